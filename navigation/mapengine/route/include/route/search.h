// The route search: a bidirectional label-setting search (one pop a side in
// turn) over the route network between two search end points, with its
// set-up (locating the ends, direct paths on one link, seeding the queues).
// Levels: the search starts on the first level (option bits 2-3, normally
// 0). When both sides have spread far enough without meeting, each side's
// frontier on links that have a position on the next level is handed over
// and the search goes on there, up to level 2, whose meshes it enters only
// where the roumesh.dat mask allows. The path's nodes then cover ranges of
// road ids on several levels, joined at the seams (path_seams.h).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "route/costs.h"
#include "route/network.h"
#include "route/pool.h"
#include "route/queue.h"
#include "route/route_files.h"
#include "route/search_records.h"

namespace route {

constexpr int kTopLevel = kLevelCount - 1;
// Level-0 grid columns of the upper mesh numbers unless a request names others.
constexpr int kDefaultGridColumns = 576;

// The mesh one level up that holds a mesh of the level (columns: the level-0
// grid's): a level-1 mesh covers 2 x 2 level-0 meshes, a level-2 mesh 9 x 9
// level-1 meshes. 0 when there is none.
inline int32_t UpperMesh(int32_t mesh, int level, int columns) {
  const int32_t levelColumns = level == 0 ? columns : columns / 2;
  const int32_t span = level == 0 ? 2 : 9;
  if (levelColumns < span || mesh < 1) return 0;
  const int32_t r = (mesh - 1) / levelColumns, c = (mesh - 1) % levelColumns;
  return r / span * (levelColumns / span) + c / span + 1;
}

// A journey point as the search sees it (made by the plan core from a
// journey record).
struct SearchEnd {
  enum Kind : int32_t { kOnLink = 0, kOnNode = 1, kOnJunction = 2 };
  int32_t kind = kOnLink;
  int32_t travel = 0;     // requested travel: 0, 1, or 2 for either
  uint32_t link = 0;      // link position (kind 0)
  uint32_t node = 0;      // node position (kinds 1, 2); 0xFFFF: not given
  int32_t mesh = 0;       // level-0 mesh number
  int32_t alongMetres = 0;  // distance along the road from its first point
  // The road runs one way against its point order: its first point is the
  // link's to node, so alongMetres counts from there.
  bool alongFromToNode = false;
  int32_t x = 0, y = 0;   // 1e-6 degree
};

// A link to avoid or a closed link, by its mesh and position at each level
// (position 0: not at that level). Marked on each mesh as it is loaded.
struct AvoidEntry {
  enum Mark : uint8_t { kClosure = 0, kAvoid = 1, kAvoidInReroute = 2 };
  int32_t mesh[kLevelCount] = {};
  uint32_t link[kLevelCount] = {};
  uint8_t mark = kAvoid;
};

// Progress callback: called with the level after every 201 pops; 1 cancels.
using ProgressCallback = int (*)(int level);

struct SearchRequest {
  CostSettings costs;
  uint8_t option = 0;         // bit 0 re-route; bits 2-3 first level (3: set-up only)
  int halfHourSlot = 0;       // hour * 2 + minute / 30
  uint32_t legTenths = 0;     // straight-line length of the leg, 0.1 m
  ProgressCallback callback = nullptr;
  int gridColumns = kDefaultGridColumns;  // level-0 grid columns, for the upper mesh numbers
  std::vector<AvoidEntry> avoid;  // the request's avoid records and traffic closures
};

struct SearchResult {
  std::vector<tagMEKPATHNODE> path;  // start link first; next pointers unset
  int resultCode = 0;                // 0, kCancelled, kTooClose, kNeighbourLoad, kCannotStart
  uint32_t cost = 0xFFFFFFFF;        // of the best meeting
  uint32_t pops[2] = {};             // per side
  uint32_t usedAvoid = 0;            // used-avoid bits of the path
  int level = 0;                     // the level the search ended on
  // The link position each seeded link id had (up to 32), for the plan core
  // to rewrite its journey points.
  std::vector<std::pair<uint32_t, uint32_t>> seeds;  // link id, position
};

class RouteSearch {
 public:
  explicit RouteSearch(RouteFiles* files);
  // 1 with a path in *out, 0 without (last error and out->resultCode set).
  // Kind 5 does not search: it answers 1 with no path (the route goes
  // straight from journey point to journey point); a kind outside 0-5 fails
  // with 0x300001D.
  int Search(const SearchRequest& request, const SearchEnd& start, const SearchEnd& end, SearchResult* out);

 private:
  // The settled label of a side on a link with a travel.
  struct Label {
    uint32_t cost = 0, length = 0, ownPart = 0;
    tagMEKPATHNODE* node = nullptr;
  };
  // The meshes a search has loaded at a level: the first count slots. The
  // slots stay from search to search, so that a search writes over the room
  // of the one before instead of allocating it again.
  struct LevelTable {
    std::vector<RouteMesh> meshes;
    // Per side and mesh: 2 a link (travel). A side's own labels lie apart
    // from the other's, so that the links it settles near each other share
    // cache lines.
    std::vector<std::vector<Label>> labels[2];
    std::unordered_map<int32_t, uint16_t> index;
    size_t count = 0;
  };
  static void ClearLevel(LevelTable* t);
  // A frontier element handed over to the next level up.
  struct HandOver {
    uint32_t linkId = 0;
    uint16_t value = 0;       // the lower link's attribute value
    int32_t upperMesh = 0;
    uint32_t up = 0;          // the lower link's up position
    SearchElement element;    // its path is the lower link's path node
  };
  struct EndInfo {
    uint16_t meshIndex = 0;
    uint32_t node = 0;  // the node to expand
    int heading = 0;
    uint16_t routeNumber = 0;
  };

  int SearchLeg(const SearchRequest& request, const SearchEnd& start, const SearchEnd& end, SearchResult* out);

  // set-up (setup.cc)
  int Setup(const SearchEnd& start, const SearchEnd& end, SearchResult* out);
  bool LocateStart(const SearchEnd& start, EndInfo* info);
  bool LocateEnd(const SearchEnd& end, EndInfo* info);
  bool LoadEndExtension(uint16_t meshIndex, uint32_t link, bool start);
  int SameMeshPath(uint16_t meshIndex, const SearchEnd& start, const SearchEnd& end, SearchResult* out);
  size_t SeedEndpoint(const SearchEnd& end, const EndInfo& info, Side side, uint8_t travel);
  bool FindStartMeet(const SearchEnd& end, const EndInfo& info, SearchResult* out);

  // search (search.cc)
  // False when the pools cannot be made (nothing is kept of them then).
  bool Reset();
  // side: whose load it is (its full-load flag decides on trimming).
  bool FindOrLoadMesh(int level, int32_t mesh, uint16_t* index, bool wantDown, uint8_t side);
  void MarkAvoided(int level, RouteMesh* m) const;
  void SearchLevel(int level);
  // The level's pops until it stops (level: a constant where inlined).
  void PopLoop(int level);
  bool WatchLevelChange(const SearchElement& e, int level, uint8_t side);
  // m, link: the element's mesh and link record.
  void AddHandOver(const SearchElement& e, const RouteMesh& m, const Link& link, int level);
  void EmptyQueues();
  void RaiseLevel(int level);
  void MakeMeshMask();
  bool MaskAllows(int level, int32_t mesh) const;
  bool HandOverElement(const HandOver& h, uint16_t meshIndex, SearchElement* out);
  // *mesh: the element's mesh, once the element is past the level's checks.
  int CheckElement(SearchElement* e, int level, RouteMesh** mesh, uint8_t side);
  // CheckElement, then the expansion when it says so; its verdict.
  int Visit(SearchElement* e, int level, uint8_t side);
  // level: the search's (level_), a constant where inlined.
  bool MeetingSettled(int level) const;
  // Settles an element on a path node of its own (false when none is left)
  // and looks for a meeting there; SettleSeed does it for the set-up.
  // m: the element's mesh; link: the element's link record there.
  bool SettleElement(SearchElement* e, RouteMesh& m, int level, uint8_t side);
  bool SettleSeed(SearchElement* e);
  // level: the search's (level_), a constant where inlined.
  void Settle(const SearchElement& e, tagMEKPATHNODE* node, Link& link, int level, uint8_t side);
  void TestMeet(const SearchElement& e, tagMEKPATHNODE* node, RouteMesh& m, const Link& link, int level, uint8_t side);
  // The cost of the path that a half of one side (its cost and own part of
  // the link) makes with the other side's label h on the same link and
  // travel; kNoJoin when the two do not cover the link between them.
  static constexpr uint64_t kNoJoin = UINT64_MAX;
  uint64_t JoinedCost(uint32_t cost, uint32_t ownPart, const Label& h, RouteMesh& m, const Link& link,
                      uint32_t position, int level) const;
  // Makes a meeting of cost total the best: node is side's half, h the other's.
  void KeepMeeting(uint64_t total, uint32_t length, const Label& h, const Link& link, tagMEKPATHNODE* node,
                   uint8_t side);
  // e: the settled element whose successor s (at position successor, with
  // travel, cost and flags as queued) the other side has settled.
  void MeetAtSuccessor(const SearchElement& e, RouteMesh& m, uint16_t meshIndex, const Link& s, uint32_t successor,
                       uint8_t travel, uint32_t cost, uint32_t flags, uint8_t side);
  Label& LabelAt(int level, uint8_t side, uint16_t meshIndex, uint32_t link, uint8_t travel) {
    return levels_[level].labels[side][meshIndex][(link - 1) * 2 + travel];
  }
  // side: e's.
  size_t Expand(const SearchElement& e, const RouteMesh& m, int level, uint8_t side);
  // The successors and turn bans of a node or of a junction record.
  struct TurnLists {
    uint32_t firstSuccessor = 0, successorCount = 0;
    uint32_t firstBarred = 0, barredCount = 0;
    uint32_t firstBan = 0, banCount = 0;
    int32_t junction = -1;  // the junction record's index in junction mode
  };
  size_t ExpandNode(const SearchElement& e, uint16_t meshIndex, uint32_t nodePosition, int exitHeading, int level);
  // m: the mesh at meshIndex.
  size_t ExpandAt(const SearchElement& e, const RouteMesh& m, uint16_t meshIndex, uint32_t nodePosition,
                  int exitHeading, int level, bool settled, uint8_t side);
  size_t ExpandBoundary(const SearchElement& e, Boundary b, int exitHeading, int level);
  // A junction record's successors (junction: its index), entered at atNode
  // (0: a junction end).
  size_t ExpandJunction(const SearchElement& e, uint16_t meshIndex, uint32_t atNode, uint32_t junction,
                        int exitHeading, int level);
  size_t ExpandLists(const SearchElement& e, uint16_t meshIndex, uint32_t atNode, const TurnLists& lists,
                     uint32_t turnFlags, int exitHeading, int level, bool settled, uint8_t side);
  // What the admissions of one expansion share: the element's own link (null
  // for a node end's own successors), the sub-class above which successors
  // are pruned and what each successor's admission and cost read of the plan
  // and of the successors' mesh, held here where no mark stored into a link
  // record makes the compiler read it again.
  struct Expansion {
    const Link* own = nullptr;
    bool hasOwn = false;   // own is set
    bool hasPath = false;  // the element has a path (turns are costed)
    int prunedAbove = kNothingPruned;
    Link* links = nullptr;  // the mesh's link records
    size_t linkCount = 0;
    // Positions up to here are the block's own: in the mesh and in no
    // extension (the others are checked one by one).
    size_t ownLinks = 0;
    bool extended = false;           // the mesh has extensions
    bool checksTurns = false;        // the node or junction has barred pairs or conditional bans
    bool refusesRestricted = false;  // restricted successors are refused (own link not restricted, kind not 4)
    bool commonTurns = false;        // the element has a path and turns cost their common terms alone
    int kind = 0;
    TypeOneTerms typeOne;  // beside the own link (with commonTurns)
    uint16_t startRoute = 0, endRoute = 0;
  };
  // How a settled element's successors at a node are admitted and costed
  // when every element reaching the node that way gives each the same step
  // (0 otherwise; see ExpandLists).
  uint8_t RepeatableAs(const Link& own, const RouteMesh& m, const TurnLists& lists, int prunedAbove) const;
  // Whether a side leaves out a successor dearer than one it has queued on
  // the link and travel (see Relax).
  bool DropsDearer(int level) const;
  // Whether a meeting on the link counts a numbered road's amount off.
  bool Discounted(const Link& link) const {
    return link.routeNumber != 0 && link.routeNumber != startRoute_ && link.routeNumber != endRoute_;
  }
  // Everything but the pruning; m: the successors' mesh.
  // settled: e is a popped element (with its own link and a path).
  Expansion ExpansionOf(const SearchElement& e, const Link* own, RouteMesh& m, bool settled) const;
  // The sub-class above which the side leaves successors in m out (see
  // PrunedAboveSubClass), and whether it leaves out this one.
  int PrunedAbove(const SearchElement& e, const RouteMesh& m, int level, uint8_t side) const;
  bool PrunedFarOut(const Link& successor, int prunedAbove);
  int Admit(const SearchElement& e, RouteMesh& m, const TurnLists& lists, const Expansion& x, uint32_t successor,
            uint32_t* turnFlags, int level);
  int AdmitExtension(const SearchElement& e, RouteMesh& m, const TurnLists& lists, uint32_t successor);
  bool IsBarred(const SearchElement& e, const RouteMesh& m, const TurnLists& lists, uint32_t successor) const;
  bool ResolveShortcut(SearchElement* e);
  // x.own: the element's own link record (read when the element has a path);
  // m: the mesh at meshIndex, which holds the successor (x made for it).
  // maxStep: the side's dearest step so far, raised to this one's.
  bool Relax(const SearchElement& e, const Expansion& x, RouteMesh& m, uint16_t meshIndex, uint32_t successor,
             uint32_t atNode, int32_t junction, int exitHeading, uint32_t turnFlags, int level, uint32_t* maxStep,
             uint8_t side);
  // Whether a node is atNode or, in junction mode, one of the junction's.
  static bool AtJunction(const RouteMesh& m, uint32_t node, uint32_t atNode, int32_t junction);
  // A whole link's cost at the level, kept in its record for the rest of
  // the search unless it gathered used-avoid bits or follows the traffic.
  // record: the link's record in m.
  uint32_t KeptLinkCost(RouteMesh& m, const Link& record, uint32_t position, int level, uint32_t* flags) const {
    const uint32_t kept = record.searchCost;
    return kept != kCostNotKept ? kept : WorkOutLinkCost(m, position, level, flags);
  }
  uint32_t WorkOutLinkCost(RouteMesh& m, uint32_t position, int level, uint32_t* flags) const;
  // An element from the pool (null, with the failure noted, when none is
  // left), queued by Enqueue (which marks it queued on its link's record,
  // null for a shortcut element); Push queues a copy of e.
  SearchElement* NewElement();
  bool Enqueue(SearchElement* e, Link* record, uint8_t side);
  bool Push(const SearchElement& e);
  tagMEKPATHNODE* MakePathNode(const SearchElement& e, const Link& link, int level, uint8_t side);
  void FinishPath(SearchResult* out);
  void AppendChain(const tagMEKPATHNODE* node, SearchResult* out);

  RouteMesh& Mesh(uint16_t index) { return levels_[level_].meshes[index]; }
  const RouteMesh& Mesh(uint16_t index) const { return levels_[level_].meshes[index]; }

  RouteFiles* files_;
  SearchRequest request_;
  int level_ = 0;
  LevelTable levels_[kLevelCount];
  Pool<SearchElement> elements_;
  Pool<tagMEKPATHNODE> nodes_[2];
  BucketArrays arrays_;
  SearchQueue queues_[2];
  struct SeedPair {
    uint32_t id, position;
  };
  std::vector<SeedPair> seeds_;
  uint16_t startRoute_ = 0, endRoute_ = 0;
  // The plan's turn costs are their common terms alone: no angle to work out.
  bool commonTurnsOnly_ = false;
  // The plan's link costs are the cached blocks' plain costs (see BlockCache).
  bool plainCosts_ = false;
  int resultCode_ = 0;
  uint32_t seededFlags_ = 0;  // flags of the links seeded in this leg's set-up

  // Level search state.
  uint32_t pops_[2] = {};     // of the level
  uint32_t legPops_[2] = {};  // of the whole leg
  bool done_[2] = {}, queueDry_ = false;
  uint32_t dryPops_ = 0, sinceCallback_ = 0;
  uint32_t popLimit_ = 0;  // the level's pop limit for a level change
  uint32_t spreadPopFloor_ = 0;  // a side is not far spread before it pops more than this
  Side next_ = kForward;
  uint32_t meetCount_ = 0;
  uint32_t bestCost_ = 0xFFFFFFFF, bestLength_ = 0xFFFFFFFF;
  tagMEKPATHNODE* bestHalves_[2] = {};
  // Level change: per side the hand-over list, the far-spread flag and the
  // farthest length popped; state 1 normal, 2 held, 0 off (a side reached
  // what the other has queued); the pop counts when held.
  std::vector<HandOver> handOvers_[2];
  std::vector<uint8_t> meshMask_;  // level 2: one byte per mesh, 0 = not entered (empty: no mask)
  bool farSpread_[2] = {};
  // Per side: large level-2 meshes are read whole (set by every level
  // search; clear while the set-up reads the ends' meshes).
  bool fullLoad_[2] = {};
  uint32_t farthest_[2] = {};
  int changeState_ = 1;
  bool held_ = false;
  uint32_t heldPops_[2] = {};
  uint32_t extensionLoads_ = 0;  // of the expansion under way
  // The joint stop at level 0: the cost each side popped last, its dearest
  // step from a settled link to a successor (link and turn cost) and its
  // dearest element queued straight from a node or junction end; off for the
  // leg once an admission or a cost depended on more than the two links
  // (see MeetingSettled).
  uint32_t top_[2] = {}, maxStep_[2] = {}, maxEndElement_[2] = {};
  // Above level 0, per side: the least a label of a link with a discounted
  // meeting (see Discounted) it has queued can cost less its link's cost
  // (the cost the element was reached from; see MeetingSettled). Below 0
  // for a handed-over element that costs less than its whole link.
  int64_t discountedFloor_[2] = {};
  // The floor before a side queues any such link: above every cost, and two
  // of them add up without overflow.
  static constexpr int64_t kNoDiscountedLabel = int64_t{1} << 32;
  bool jointStopOff_ = false;
  bool cancelled_ = false;
  bool poolFailed_ = false;
};

}  // namespace route
