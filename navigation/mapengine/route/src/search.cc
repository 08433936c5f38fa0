#include "route/search.h"

#include <algorithm>
#include <new>

#include "comm/last_error.h"
#include "route/errors.h"
#include "route/path_seams.h"
#include "route/route_tables.h"

namespace route {
namespace {

constexpr size_t kElementsPerChunk = 512, kMaxElementChunks = 8192;
constexpr size_t kPathNodesPerChunk = 5000, kMaxPathNodeChunks = 1024;
constexpr uint32_t kPopsPerCallback = 201;
constexpr uint32_t kDryPopsFree = 1000, kDryPopsTotal = 10001;
constexpr uint32_t kTooCloseTenths = 200;
constexpr uint32_t kNoCost = 0xFFFFFFFF;
constexpr uint8_t kSetupOnly = 12;

// Level change, per level 0 and 1 (lengths in 0.1 m): a side has spread far
// enough once it holds many hand-over entries beyond farOne after
// kSpreadPops pops, or a few beyond farTwo after the level's pop limit.
struct LevelThresholds {
  uint32_t farOne, farTwo;
  size_t fewHandOvers, manyHandOvers;
  uint32_t margin;  // the two sides' reach beyond the leg that holds the change
};
constexpr LevelThresholds kThresholds[2] = {{50000, 100000, 10, 500, 50000}, {150000, 600000, 10, 400, 100000}};
constexpr uint32_t kSpreadPops = 2000;
constexpr uint32_t kPopLimit[2] = {2000, 3000}, kPopLimitKindThree = 2500;


// Admission thresholds.
constexpr uint32_t kBarredFarLength = 50000, kBarredPops = 500;
constexpr uint32_t kFarLeg = 100000;  // 10 km: a long leg takes no far links far from its ends
constexpr uint32_t kMaxExtensionLoads = 5;  // an expansion loads at most five; a sixth is refused
constexpr int kTypeRestricted = 5;

// A side's label on a link and travel it has queued but not settled holds
// the cheapest cost queued there (settling writes the label whole). Notes a
// cost queued there and answers whether an element of a lower cost is queued
// already. marks: the link's search marks.
bool DearerThanQueued(uint8_t marks, uint8_t side, uint8_t travel, uint32_t cost, uint32_t* queuedCost) {
  if (!(marks & QueuedBit(side, travel)) || cost < *queuedCost) {
    *queuedCost = cost;
    return false;
  }
  return cost > *queuedCost;
}

// Whether an element on the link refuses restricted successors (the other
// side may go the other way there).
bool RefusesRestricted(const Link& own, int kind) { return own.Type() != kTypeRestricted && kind != 4; }

}  // namespace

RouteSearch::RouteSearch(RouteFiles* files) : files_(files), queues_{SearchQueue(&arrays_), SearchQueue(&arrays_)} {}

bool RouteSearch::Reset() {
  for (LevelTable& t : levels_) ClearLevel(&t);
  // The pools stay from leg to leg: a new leg only rewinds them.
  for (SearchQueue& q : queues_) q.Reset();
  bool pools = true;
  if (elements_.ChunkCount() == 0) {
    pools = elements_.Init(kElementsPerChunk, true, kMaxElementChunks);
    for (Pool<tagMEKPATHNODE>& p : nodes_) pools = p.Init(kPathNodesPerChunk, false, kMaxPathNodeChunks) && pools;
    pools = arrays_.Init() && pools;
    // Made again whole by the next leg: a pool left without its first
    // chunk would fail every search after this one.
    if (!pools) elements_.Free();
  } else {
    elements_.Rewind();
    for (Pool<tagMEKPATHNODE>& p : nodes_) p.Rewind();
  }
  seeds_.clear();
  resultCode_ = 0;
  meetCount_ = 0;
  bestCost_ = bestLength_ = kNoCost;
  bestHalves_[0] = bestHalves_[1] = nullptr;
  cancelled_ = poolFailed_ = false;
  pops_[0] = pops_[1] = 0;
  legPops_[0] = legPops_[1] = 0;
  fullLoad_[0] = fullLoad_[1] = false;
  changeState_ = 1;
  maxStep_[0] = maxStep_[1] = maxEndElement_[0] = maxEndElement_[1] = 0;
  discountedFloor_[0] = discountedFloor_[1] = kNoDiscountedLabel;
  jointStopOff_ = request_.costs.reroute || (request_.option & 1) != 0;
  commonTurnsOnly_ = OnlyCommonTurnTerms(request_.costs);
  plainCosts_ = PlainLinkCosts(request_.costs);
  meshMask_.clear();
  handOvers_[0].clear();
  handOvers_[1].clear();
  return pools;
}

bool RouteSearch::FindOrLoadMesh(int level, int32_t mesh, uint16_t* index, bool wantDown, uint8_t side) {
  LevelTable& t = levels_[level];
  auto it = t.index.find(mesh);
  if (it != t.index.end()) {
    *index = it->second;
    return true;
  }
  // Before a level search has set its side's full-load flag, large level-2
  // meshes are read trimmed.
  const bool trim = !fullLoad_[side & 1];
  std::vector<RouteMesh> uncached;
  const PlainCosts* costs = nullptr;
  const std::vector<RouteMesh>* block = files_->BlockMeshes(level, mesh, wantDown, trim, &uncached, &costs);
  if (block == nullptr) {
    COMM_SetLastError(kErrBlock);
    return false;
  }
  // Mesh indexes are 16-bit: only a search spread over more than 65,535
  // meshes of one level gets here, more than any test network holds.
  if (t.count + block->size() > UINT16_MAX) {
    COMM_SetLastError(kErrMemory);
    return false;
  }
  // Slots of earlier searches are written over, keeping their arrays' room.
  size_t found = t.count;
  for (size_t k = 0; k < block->size(); ++k) {
    const RouteMesh& from = (*block)[k];
    const size_t i = t.count++;
    if (i < t.meshes.size()) {
      t.meshes[i] = from;
    } else {
      t.meshes.push_back(from);
      for (std::vector<std::vector<Label>>& side : t.labels) side.emplace_back();
    }
    RouteMesh& m = t.meshes[i];
    if (costs != nullptr && plainCosts_) {
      // The block's own links; an extension's are costed once loaded.
      const size_t own = m.HasExtensions() ? std::min<size_t>(m.baseLinks, m.links.size()) : m.links.size();
      const uint32_t* kept = (*costs)[k].data() + static_cast<size_t>(request_.costs.kind) * m.links.size();
      for (size_t p = 0; p < own; ++p) m.links[p].searchCost = kept[p];
    }
    MarkAvoided(level, &m);
    t.index.emplace(m.mesh, static_cast<uint16_t>(i));
    // Read only where the link's marks say settled: no need to clear them.
    for (std::vector<std::vector<Label>>& side : t.labels) side[i].resize(m.links.size() * 2);
    if (m.mesh == mesh) found = i;
  }
  if (found == t.count || t.meshes[found].mesh != mesh) return false;
  *index = static_cast<uint16_t>(found);
  return true;
}

void RouteSearch::ClearLevel(LevelTable* t) {
  t->count = 0;
  t->index.clear();
}

void RouteSearch::MarkAvoided(int level, RouteMesh* m) const {
  for (const AvoidEntry& a : request_.avoid) {
    const uint32_t p = a.link[level];
    // Positions count from 1, so the mesh's last link (position = link count) is marked too.
    if (a.mesh[level] != m->mesh || p == 0 || p > m->links.size()) continue;
    // A marked link's cost is worked out afresh.
    m->links[p - 1].searchCost = kCostNotKept;
    m->links[p - 1].avoidMarks |= a.mark == AvoidEntry::kAvoid           ? kMarkOne
                                  : a.mark == AvoidEntry::kAvoidInReroute ? kMarkTwo
                                                                          : kClosed;
  }
}

[[gnu::always_inline]] inline tagMEKPATHNODE* RouteSearch::MakePathNode(const SearchElement& e, const Link& link,
                                                                       int level, uint8_t side) {
  tagMEKPATHNODE* n = nodes_[side].Get();
  if (n == nullptr) {
    poolFailed_ = true;
    COMM_SetLastError(kErrMemory);
    return nullptr;
  }
  n->link = static_cast<uint32_t>(e.travel & 1) | static_cast<uint32_t>(level) << 1 | link.id << 4;
  n->attribute = link.value;
  n->journeyPoints = static_cast<uint16_t>(e.flags);
  n->next = e.path;
  return n;
}

uint32_t RouteSearch::WorkOutLinkCost(RouteMesh& m, uint32_t position, int level, uint32_t* flags) const {
  uint32_t gathered = 0;
  const uint32_t cost = LinkCost(request_.costs, LinkRef{&m, position}, level, &gathered);
  if (gathered == 0 && !CostsFollowTraffic(request_.costs)) m.links[position - 1].searchCost = cost;
  *flags |= gathered;
  return cost;
}

[[gnu::always_inline]] inline SearchElement* RouteSearch::NewElement() {
  SearchElement* slot = elements_.Get();
  if (slot == nullptr) {
    poolFailed_ = true;
    COMM_SetLastError(kErrMemory);
  }
  return slot;
}

[[gnu::always_inline]] inline bool RouteSearch::Enqueue(SearchElement* e, Link* record, uint8_t side) {
  if (!queues_[side].Insert(e)) {
    elements_.Put(e);
    poolFailed_ = true;
    COMM_SetLastError(kErrMemory);
    return false;
  }
  if (record != nullptr) record->searchMarks |= QueuedBit(side, e->travel);
  return true;
}

bool RouteSearch::Push(const SearchElement& e) {
  SearchElement* slot = NewElement();
  if (slot == nullptr) return false;
  CopyFieldByField(e, slot);
  if (e.travel == kTravelShortcut) return Enqueue(slot, nullptr, e.side);
  RouteMesh& m = Mesh(e.meshIndex);
  Link& record = m.links[e.link - 1];
  if (level_ != 0 && Discounted(record)) {
    // A handed-over element's label is its cost, which may hold only part
    // of its link's: a meeting takes the whole link's cost off it.
    uint32_t unused = 0;
    const int64_t c = KeptLinkCost(m, record, e.link, level_, &unused);
    discountedFloor_[e.side] = std::min(discountedFloor_[e.side], int64_t{e.cost} - c);
  }
  DearerThanQueued(record.searchMarks, e.side, e.travel, e.cost,
                   &LabelAt(level_, e.side, e.meshIndex, e.link, e.travel).cost);
  return Enqueue(slot, &record, e.side);
}

bool RouteSearch::IsBarred(const SearchElement& e, const RouteMesh& m, const TurnLists& lists,
                           uint32_t successor) const {
  const uint32_t from = e.side == kForward ? e.link : successor;
  const uint32_t to = e.side == kForward ? successor : e.link;
  bool barred = false;
  for (uint32_t i = 0; i < lists.barredCount && !barred; ++i) {
    const TurnPair& p = m.barred[lists.firstBarred + i];
    barred = p.from == from && p.to == to;
  }
  for (uint32_t i = 0; i < lists.banCount && !barred; ++i) {
    const TurnBan& b = m.bans[lists.firstBan + i];
    barred = b.from == from && b.to == to && b.Holds(request_.halfHourSlot);
  }
  return barred;
}

// A successor in an extension not yet loaded: a shortcut waits as a shortcut
// element (2); a far link is refused far from the element's start on a long
// leg; others load, at most kMaxExtensionLoads an expansion.
int RouteSearch::AdmitExtension(const SearchElement& e, RouteMesh& m, const TurnLists& lists, uint32_t successor) {
  const uint32_t k = m.ExtensionOf(successor);
  if (k == 0 || m.extensions[k - 1].loaded) return 1;
  // Each answer but a load depends on the element's path or on the
  // expansion's earlier loads.
  if (m.InRange(successor, m.shortcutFirst, m.shortcutCount)) {
    jointStopOff_ = true;
    return e.link != 0 && e.length > kFarLength && IsBarred(e, m, lists, successor) ? 0 : 2;
  }
  if ((m.InRange(successor, m.farFirst, m.farCount) && e.length > kFarLength && request_.legTenths > kFarLeg) ||
      extensionLoads_ >= kMaxExtensionLoads) {
    jointStopOff_ = true;
    return 0;
  }
  ++extensionLoads_;
  if (files_->LoadExtension(&m, k)) return 1;
  jointStopOff_ = true;
  return 0;
}

[[gnu::always_inline]] inline bool RouteSearch::DropsDearer(int level) const {
  return level == 0 || (!jointStopOff_ && (bestCost_ != kNoCost || changeState_ == 0));
}

[[gnu::always_inline]] inline int RouteSearch::PrunedAbove(const SearchElement& e, const RouteMesh& m, int level,
                                                           uint8_t side) const {
  const SpreadState spread{level,         request_.costs.kind,       e.length,
                           pops_[side], pops_[0] + pops_[1], handOvers_[side].size()};
  return PrunedAboveSubClass(spread, m);
}

// A pruned successor may still be the other side's way: the joint stop is off.
[[gnu::always_inline]] inline bool RouteSearch::PrunedFarOut(const Link& successor, int prunedAbove) {
  if (successor.SubClass() <= prunedAbove) return false;
  jointStopOff_ = true;
  return true;
}

// Admit and Relax run for every successor: inlined into the expansion.
[[gnu::always_inline]] inline int RouteSearch::Admit(const SearchElement& e, RouteMesh& m, const TurnLists& lists,
                                                     const Expansion& x, uint32_t successor, uint32_t* turnFlags,
                                                     int level) {
  if (successor - 1 >= x.ownLinks) {
    // A trimmed level-2 mesh holds only its first links.
    if (successor - 1 >= x.linkCount) return 0;
    if (x.extended) {
      const int extension = AdmitExtension(e, m, lists, successor);
      if (extension != 1) return extension;
    }
  }
  const Link& s = x.links[successor - 1];
  if (PrunedFarOut(s, x.prunedAbove)) return 0;
  if (!x.hasOwn) return 1;  // a node end's own successors
  const Link& own = *x.own;
  if (successor == e.link && own.OneWay()) return 0;
  if (s.Type() == kTypeRestricted && x.refusesRestricted) {
    // The other side may go the other way here.
    jointStopOff_ = true;
    return 0;
  }
  if (level == 0 && s.routeNumber != 0 && s.routeNumber != x.startRoute && s.routeNumber != x.endRoute) {
    *turnFlags |= kTurnNumbered;
  }
  if (x.checksTurns && IsBarred(e, m, lists, successor)) {
    if (e.length > kBarredFarLength && pops_[e.side] > kBarredPops) {
      jointStopOff_ = true;
      return 0;
    }
    *turnFlags |= kTurnBarred;
  }
  return 1;
}

bool RouteSearch::AtJunction(const RouteMesh& m, uint32_t node, uint32_t atNode, int32_t junction) {
  if (junction < 0) return node == atNode;
  const Node& n = m.NodeAt(node);
  return n.junction && n.second == static_cast<uint32_t>(junction);
}

[[gnu::always_inline]] inline bool RouteSearch::Relax(const SearchElement& e, const Expansion& x, RouteMesh& m,
                                                      uint16_t meshIndex, uint32_t successor, uint32_t atNode,
                                                      int32_t junction, int exitHeading, uint32_t turnFlags,
                                                      int level, uint32_t* maxStep, uint8_t side) {
  const Link* left = x.own;
  Link& s = x.links[successor - 1];
  if (!s.Passable()) return false;
  const bool forward = side == kForward;
  // The end of s at the current node (or junction) decides the travel on it.
  int travel = -1;
  const bool atFrom = AtJunction(m, s.fromNode, atNode, junction), atTo = AtJunction(m, s.toNode, atNode, junction);
  if (forward) {
    if (atFrom) {
      travel = 0;
    } else if (!s.OneWay() && atTo) {
      travel = 1;
    }
  } else {
    if (atTo) {
      travel = 0;
    } else if (!s.OneWay() && atFrom) {
      travel = 1;
    }
  }
  if (travel < 0) return false;
  // A label this side has settled is never improved on (costs only grow
  // along a path): the element would be dropped when popped.
  if (s.searchMarks & SettledBit(side, static_cast<uint8_t>(travel))) return false;
  // Across a junction, from the node reached to another of its nodes: the
  // pair's value.
  uint32_t junctionValue = 0;
  const uint32_t entered = forward == (travel == 0) ? s.fromNode : s.toNode;
  if (junction >= 0 && entered != atNode && e.link != 0) {
    const Junction& j = m.junctions[static_cast<size_t>(junction)];
    const uint32_t from = forward ? e.link : successor, to = forward ? successor : e.link;
    for (uint32_t i = 0; i < j.pairCount; ++i) {
      const PairValue& v = m.pairValues[j.firstPair + i];
      if (v.from == from && v.to == to) {
        junctionValue = v.value;
        break;
      }
    }
  }
  uint32_t flags = e.flags;
  uint32_t cost = KeptLinkCost(m, s, successor, level, &flags);
  if (x.commonTurns) {
    cost += CommonTurnTerms(x.typeOne, s, junctionValue, turnFlags);
    *maxStep = std::max(*maxStep, cost);
  } else if (x.hasPath) {
    int entry = 0;
    if (forward) {
      entry = travel == 0 ? s.headingFrom * 2 : s.headingTo * 2 + 180;
    } else {
      entry = travel == 0 ? s.headingTo * 2 : s.headingFrom * 2 + 180;
    }
    // Taken on the circle (at most 690 before): the turn angle then stays in
    // 0-359, the range the turn amounts are given for.
    if (entry >= 360) entry -= 360;
    int angle = forward ? exitHeading - entry : entry - exitHeading;
    if (angle < 0) angle += 360;
    Transition t{left, &s, forward, e.cost, angle, junctionValue, turnFlags,
                 successor == e.link && meshIndex == e.meshIndex};
    cost += TurnCost(request_.costs, t, &flags);
    *maxStep = std::max(*maxStep, cost);
  } else {
    maxEndElement_[side] = std::max(maxEndElement_[side], e.cost + cost);
    if (seeds_.size() < 32) seeds_.push_back({s.id, successor});
  }
  const uint8_t other = side == kForward ? kBackward : kForward;
  if (level == 0 && (s.searchMarks & SettledBit(other, static_cast<uint8_t>(travel)))) {
    MeetAtSuccessor(e, m, meshIndex, s, successor, static_cast<uint8_t>(travel), e.cost + cost, flags, side);
  }
  // An element dearer than one its side has queued on the link and travel
  // would only be popped to be dropped, taking its side's turn: it is not
  // queued, and only the order of the two sides' turns changes, as it does
  // for a successor the side has settled. At level 0 that may move where a
  // level change hands over, a little. Above level 0, where a side that
  // reaches the best stops while a meeting on a numbered road may still come
  // cheaper, the order of the turns decides which such meetings are seen: it
  // is queued there until the level makes no more hand-overs or level-change
  // decisions (after a meeting, or once a side reached what the other has
  // queued), and while the joint stop is off.
  if (DearerThanQueued(s.searchMarks, side, static_cast<uint8_t>(travel), e.cost + cost,
                       &LabelAt(level, side, meshIndex, successor, static_cast<uint8_t>(travel)).cost) &&
      DropsDearer(level)) {
    return false;
  }
  if (level != 0 && Discounted(s)) discountedFloor_[side] = std::min(discountedFloor_[side], int64_t{e.cost});
  // Written straight into the queue's element.
  SearchElement* next = NewElement();
  if (next == nullptr) return false;
  next->side = side;
  next->travel = static_cast<uint8_t>(travel);
  next->link = successor;
  next->node = forward == (travel == 0) ? s.toNode : s.fromNode;
  next->meshIndex = meshIndex;
  next->cost = e.cost + cost;
  next->length = e.length + s.length;
  next->ownPart = s.length;
  next->flags = flags;
  next->path = e.path;
  return Enqueue(next, &s, side);
}

[[gnu::always_inline]] inline RouteSearch::Expansion RouteSearch::ExpansionOf(const SearchElement& e, const Link* own,
                                                                             RouteMesh& m, bool settled) const {
  Expansion x;
  x.own = own;
  x.hasOwn = settled || own != nullptr;
  x.hasPath = settled || e.path != nullptr;
  x.links = m.links.data();
  x.linkCount = m.links.size();
  x.extended = m.HasExtensions();
  x.ownLinks = x.extended ? std::min<size_t>(m.baseLinks, x.linkCount) : x.linkCount;
  x.refusesRestricted = x.hasOwn && RefusesRestricted(*own, request_.costs.kind);
  x.commonTurns = x.hasPath && commonTurnsOnly_;
  x.kind = request_.costs.kind;
  if (x.commonTurns) x.typeOne = TypeOneTermsBeside(x.kind, *own);
  x.startRoute = startRoute_;
  x.endRoute = endRoute_;
  return x;
}

// Whether level 2's mesh mask lets a search enter the mesh.
bool RouteSearch::MaskAllows(int level, int32_t mesh) const {
  if (level != kTopLevel || meshMask_.empty()) return true;
  return mesh >= 1 && static_cast<size_t>(mesh) <= meshMask_.size() && meshMask_[static_cast<size_t>(mesh) - 1] != 0;
}

// Across a boundary node: the crossing link in the neighbouring mesh.
size_t RouteSearch::ExpandBoundary(const SearchElement& e, Boundary b, int exitHeading, int level) {
  if (!MaskAllows(level, b.neighbour)) return 0;
  uint16_t neighbour = 0;
  if (!FindOrLoadMesh(level, b.neighbour, &neighbour, false, e.side)) {
    resultCode_ = kNeighbourLoad;
    jointStopOff_ = true;
    return 0;
  }
  RouteMesh& n = Mesh(neighbour);
  if (!n.HasNode(b.node) || !n.NodeAt(b.node).boundary) return 0;
  const uint32_t link = n.boundaries[n.NodeAt(b.node).second].link;
  if (!n.HasLink(link)) return 0;  // trimmed away
  const uint32_t k = n.ExtensionOf(link);
  if (k != 0 && !files_->LoadExtension(&n, k)) {
    jointStopOff_ = true;
    return 0;
  }
  // The crossing link is a successor like any other: pruned far out too.
  if (PrunedFarOut(n.LinkAt(link), PrunedAbove(e, n, level, e.side))) return 0;
  const Expansion x = ExpansionOf(e, e.link != 0 ? &Mesh(e.meshIndex).LinkAt(e.link) : nullptr, n, false);
  return Relax(e, x, n, neighbour, link, b.node, -1, exitHeading, 0, level, &maxStep_[e.side], e.side) ? 1 : 0;
}

// Runs for every pop that settles: inlined into the search loop.
[[gnu::always_inline]] inline size_t RouteSearch::ExpandAt(const SearchElement& e, const RouteMesh& m,
                                                           uint16_t meshIndex, uint32_t nodePosition, int exitHeading,
                                                           int level, bool settled, uint8_t side) {
  const Node& node = m.NodeAt(nodePosition);
  if (node.boundary) return ExpandBoundary(e, m.boundaries[node.second], exitHeading, level);
  if (node.junction) return ExpandJunction(e, meshIndex, nodePosition, node.second, exitHeading, level);
  const TurnLists lists{node.second,   node.successorCount, node.firstBarred, node.barredCount,
                        node.firstBan, node.banCount,       -1};
  uint32_t turnFlags = 0;
  if (node.flagT) turnFlags |= kTurnNodeFlagT;
  if (node.turnCheck) turnFlags |= kTurnCheckNode;
  return ExpandLists(e, meshIndex, nodePosition, lists, turnFlags, exitHeading, level, settled, side);
}

size_t RouteSearch::ExpandNode(const SearchElement& e, uint16_t meshIndex, uint32_t nodePosition, int exitHeading,
                               int level) {
  return ExpandAt(e, Mesh(meshIndex), meshIndex, nodePosition, exitHeading, level, false, e.side);
}

size_t RouteSearch::ExpandJunction(const SearchElement& e, uint16_t meshIndex, uint32_t atNode, uint32_t junction,
                                   int exitHeading, int level) {
  const Junction& j = Mesh(meshIndex).junctions[junction];
  const TurnLists lists{j.firstSuccessor, j.successorCount, j.firstBarred, j.barredCount,
                        j.firstBan,       j.banCount,       static_cast<int32_t>(junction)};
  return ExpandLists(e, meshIndex, atNode, lists, 0, exitHeading, level, false, e.side);
}

// Runs for every expansion: inlined into the node's and the junction's.
// settled: the element is a popped one, settled on its link with its path.
[[gnu::always_inline]] inline size_t RouteSearch::ExpandLists(const SearchElement& e, uint16_t meshIndex,
                                                              uint32_t atNode, const TurnLists& lists,
                                                              uint32_t turnFlags, int exitHeading, int level,
                                                              bool settled, uint8_t side) {
  RouteMesh& m = levels_[level].meshes[meshIndex];
  const int prunedAbove = PrunedAbove(e, m, level, side);
  const Link* own = settled || e.link != 0 ? &m.LinkAt(e.link) : nullptr;
  Node* noted = nullptr;
  const uint8_t as = settled ? RepeatableAs(*own, m, lists, prunedAbove) : 0;
  if (as != 0) {
    Node& node = m.NodeAt(atNode);
    if (node.expandedAs[side] == as && e.cost > node.expandedCost[side] && DropsDearer(level)) return 0;
    if (node.expandedAs[side] == 0) noted = &node;
  }
  size_t queued = 0;
  extensionLoads_ = 0;
  Expansion x = ExpansionOf(e, own, m, settled);
  x.prunedAbove = prunedAbove;
  x.checksTurns = lists.barredCount != 0 || lists.banCount != 0;
  // The side's dearest step, kept in a register over the loop.
  uint32_t maxStep = maxStep_[side];
  const uint32_t* const successors = m.successors.data() + lists.firstSuccessor;
  const uint32_t* const successorsEnd = successors + lists.successorCount;
  for (const uint32_t* next = successors; next != successorsEnd; ++next) {
    const uint32_t successor = *next;
    uint32_t flags = turnFlags;
    const int admitted = Admit(e, m, lists, x, successor, &flags, level);
    if (admitted == 0) continue;
    if (admitted == 2) {
      // Entered only once all else within a numbered road's amount is done.
      jointStopOff_ = true;
      SearchElement shortcut = e;
      shortcut.travel = kTravelShortcut;
      shortcut.link = successor;
      shortcut.node = atNode;
      shortcut.meshIndex = meshIndex;
      shortcut.cost = e.cost + kNumberedRoad;
      shortcut.ownPart = 0;
      if (atNode != 0 && Push(shortcut)) ++queued;
      continue;
    }
    if (Relax(e, x, m, meshIndex, successor, atNode, lists.junction, exitHeading, flags, level, &maxStep, side)) {
      ++queued;
    }
  }
  maxStep_[side] = maxStep;
  if (noted != nullptr && !poolFailed_) {
    noted->expandedAs[side] = as;
    noted->expandedCost[side] = e.cost;
  }
  return queued;
}

// A plain node's successors cost the same step from every element that
// reaches it with the same terms beside its own link (kinds 3 and 4 with
// common turn terms alone, no barred pairs or bans, no extensions, nothing
// pruned). Once a side has expanded the node from one such element, a dearer
// one finds every successor settled or queued cheaper, so while the side
// leaves out dearer successors (DropsDearer) it would queue nothing; each
// meeting it would make at level 0 the cheaper one made or its partner will
// make at no more cost, and its steps are the cheaper one's. Such an
// expansion is left out. The terms (type 1 beside the own link, restricted
// successors refused), plus one; 0 where steps may differ. own: the settled
// element's link.
[[gnu::always_inline]] inline uint8_t RouteSearch::RepeatableAs(const Link& own, const RouteMesh& m,
                                                                const TurnLists& lists, int prunedAbove) const {
  if (!commonTurnsOnly_ || lists.junction >= 0 || lists.barredCount != 0 || lists.banCount != 0 ||
      m.HasExtensions() || prunedAbove != kNothingPruned) {
    return 0;
  }
  const int kind = request_.costs.kind;
  return static_cast<uint8_t>(1 + (TypeOneTermsBeside(kind, own).besideTypeOne ? 1 : 0) +
                              (RefusesRestricted(own, kind) ? 2 : 0));
}

// A shortcut element enters its link at the node it waited at (or another
// node of that node's junction) and takes the link whole.
bool RouteSearch::ResolveShortcut(SearchElement* e) {
  RouteMesh& m = Mesh(e->meshIndex);
  const uint32_t k = m.ExtensionOf(e->link);
  if (k != 0 && !files_->LoadExtension(&m, k)) return false;
  const Link& l = m.LinkAt(e->link);
  if (!l.Passable()) return false;
  const Node& at = m.NodeAt(e->node);
  const int32_t junction = at.junction ? static_cast<int32_t>(at.second) : -1;
  const bool atFrom = AtJunction(m, l.fromNode, e->node, junction), atTo = AtJunction(m, l.toNode, e->node, junction);
  const bool forward = e->side == kForward;
  int travel = -1;
  if (forward ? atFrom : atTo) {
    travel = 0;
  } else if (!l.OneWay() && (forward ? atTo : atFrom)) {
    travel = 1;
  }
  if (travel < 0) return false;
  e->travel = static_cast<uint8_t>(travel);
  e->node = forward == (travel == 0) ? l.toNode : l.fromNode;
  e->cost += LinkCost(request_.costs, LinkRef{&m, e->link}, 0, &e->flags);
  e->length += l.length;
  e->ownPart = l.length;
  return true;
}

[[gnu::always_inline]] inline size_t RouteSearch::Expand(const SearchElement& e, const RouteMesh& m, int level,
                                                        uint8_t side) {
  const Link& link = m.LinkAt(e.link);
  int heading = 0;
  if (side == kForward) {
    heading = e.travel == 0 ? link.headingTo * 2 : (link.headingFrom + 90) * 2;
  } else {
    heading = e.travel == 1 ? (link.headingTo + 90) * 2 : link.headingFrom * 2;
  }
  ++pops_[side];
  ++legPops_[side];
  AddHandOver(e, m, link, level);
  if (heading >= 360) heading -= 360;  // at most 690
  return ExpandAt(e, m, e.meshIndex, e.node, heading, level, true, side);
}

[[gnu::always_inline]] inline void RouteSearch::Settle(const SearchElement& e, tagMEKPATHNODE* node, Link& link,
                                                       int level, uint8_t side) {
  link.searchMarks |= SettledBit(side, e.travel);
  LabelAt(level, side, e.meshIndex, e.link, e.travel) = {e.cost, e.length, e.ownPart, node};
}

[[gnu::always_inline]] inline uint64_t RouteSearch::JoinedCost(uint32_t cost, uint32_t ownPart, const Label& h,
                                                               RouteMesh& m, const Link& link, uint32_t position,
                                                               int level) const {
  // The two halves must cover the shared link between them.
  if (link.length > uint64_t{ownPart} + h.ownPart) return kNoJoin;
  uint32_t unused = 0;
  const uint32_t c = KeptLinkCost(m, link, position, level, &unused);
  const uint64_t sum = uint64_t{cost} + h.cost;
  uint64_t total = sum > c ? sum - c : 0;
  if (link.routeNumber != 0 && link.routeNumber != startRoute_ && link.routeNumber != endRoute_ &&
      total > kNumberedRoad) {
    total -= kNumberedRoad;
  }
  return total;
}

void RouteSearch::KeepMeeting(uint64_t total, uint32_t length, const Label& h, const Link& link,
                              tagMEKPATHNODE* node, uint8_t side) {
  const uint8_t other = side == kForward ? kBackward : kForward;
  bestCost_ = static_cast<uint32_t>(total);
  const uint64_t lengths = uint64_t{length} + h.length;
  bestLength_ = static_cast<uint32_t>(lengths > link.length ? std::min<uint64_t>(lengths - link.length, kNoCost) : 0);
  bestHalves_[side] = node;
  bestHalves_[other] = h.node;
}

[[gnu::always_inline]] inline void RouteSearch::TestMeet(const SearchElement& e, tagMEKPATHNODE* node, RouteMesh& m,
                                                         const Link& link, int level, uint8_t side) {
  const uint8_t other = side == kForward ? kBackward : kForward;
  const uint8_t marks = link.searchMarks;
  if (!(marks & SettledBit(other, e.travel))) {
    // The sides are about to meet here: this level finishes the search.
    if (marks & QueuedBit(other, e.travel)) changeState_ = 0;
    return;
  }
  const Label& h = LabelAt(level, other, e.meshIndex, e.link, e.travel);
  const uint64_t total = JoinedCost(e.cost, e.ownPart, h, m, link, e.link, level);
  if (total == kNoJoin) return;
  ++meetCount_;
  if (total < bestCost_) KeepMeeting(total, e.length, h, link, node, side);
}

// At level 0 a successor the other side has settled makes a meeting as it is
// reached, before this side settles it or leaves it out as dearer than one
// it queued: the joint stop then needs only one side's dearest step (see
// MeetingSettled). Its half ends on a path node of its own, made only when
// the meeting is the best so far.
void RouteSearch::MeetAtSuccessor(const SearchElement& e, RouteMesh& m, uint16_t meshIndex, const Link& s,
                                  uint32_t successor, uint8_t travel, uint32_t cost, uint32_t flags, uint8_t side) {
  const uint8_t other = side == kForward ? kBackward : kForward;
  const Label& h = LabelAt(0, other, meshIndex, successor, travel);
  const uint64_t total = JoinedCost(cost, s.length, h, m, s, successor, 0);
  if (total == kNoJoin) return;
  ++meetCount_;
  if (total >= bestCost_) return;
  SearchElement half;
  half.travel = travel;
  half.flags = flags;
  half.path = e.path;
  tagMEKPATHNODE* node = MakePathNode(half, s, 0, side);
  if (node != nullptr) KeepMeeting(total, e.length + s.length, h, s, node, side);
}

[[gnu::always_inline]] inline bool RouteSearch::SettleElement(SearchElement* e, RouteMesh& m, int level,
                                                              uint8_t side) {
  Link& link = m.links[e->link - 1];
  tagMEKPATHNODE* node = MakePathNode(*e, link, level, side);
  if (node == nullptr) return false;
  e->path = node;
  Settle(*e, node, link, level, side);
  TestMeet(*e, node, m, link, level, side);
  return true;
}

bool RouteSearch::SettleSeed(SearchElement* e) { return SettleElement(e, Mesh(e->meshIndex), level_, e->side); }

// Far-spread flags and the hold on a level change. True: both sides have
// spread far enough, the level stops to hand over.
[[gnu::always_inline]] inline bool RouteSearch::WatchLevelChange(const SearchElement& e, int level, uint8_t side) {
  const LevelThresholds& t = kThresholds[level];
  const uint32_t limit = popLimit_;
  const uint8_t s = side;
  if (bestCost_ == kNoCost && changeState_ != 0) {
    // Both tests need more pops than spreadPopFloor_: tested first, it
    // spares the rest on the pops before.
    if (!farSpread_[s] && pops_[s] > spreadPopFloor_) {
      const size_t held = handOvers_[s].size();
      if ((held >= t.manyHandOvers && e.length > t.farOne && pops_[s] > kSpreadPops) ||
          (e.length > t.farTwo && held >= t.fewHandOvers && pops_[s] > limit)) {
        farSpread_[s] = true;
      }
    }
    if (farSpread_[0] && farSpread_[1] && changeState_ == 1) return true;
  }
  return false;
}

[[gnu::always_inline]] inline int RouteSearch::CheckElement(SearchElement* e, int level, RouteMesh** mesh,
                                                             uint8_t side) {
  const uint8_t s = side, o = s == kForward ? kBackward : kForward;
  if (level < kTopLevel && WatchLevelChange(*e, level, side)) return 2;
  if (bestCost_ != kNoCost && e->cost >= bestCost_) {
    done_[s] = true;
    return done_[0] && done_[1] ? 2 : 0;
  }
  next_ = static_cast<Side>(o);
  if (e->travel == kTravelShortcut && (level != 0 || !ResolveShortcut(e))) return 0;
  farthest_[s] = std::max(farthest_[s], e->length);
  if (level < kTopLevel) {
    // Once the two sides together reach across the leg, a level change
    // waits until each side has popped a pop limit more.
    const uint32_t limit = popLimit_;
    if (changeState_ == 1 && !held_ &&
        request_.legTenths <= uint64_t{farthest_[0]} + farthest_[1] + kThresholds[level].margin) {
      changeState_ = 2;
      held_ = true;
      heldPops_[0] = pops_[0];
      heldPops_[1] = pops_[1];
    } else if (changeState_ == 2 && pops_[0] > heldPops_[0] + limit && pops_[1] > heldPops_[1] + limit) {
      changeState_ = 1;
    }
  }
  RouteMesh& m = levels_[level].meshes[e->meshIndex];
  *mesh = &m;
  if (m.LinkAt(e->link).searchMarks & SettledBit(s, e->travel)) return 0;
  if (!SettleElement(e, m, level, side)) return 0;
  if (queueDry_ && ++dryPops_ > kDryPopsFree) return pops_[0] + pops_[1] < kDryPopsTotal ? 1 : 0;
  return 1;
}

// Whether no meeting still to come can beat the best one, so that the level
// may stop before each side's own cost reaches the best (which the search
// would otherwise wait for: the result is the same, found earlier).
//
// Take any path the level could still find cheaper, and on it the first link
// whose forward cost is not below the forward side's last popped cost (tf);
// every link before it the forward side has settled, every link from where
// the backward cost drops below tb the backward side has. A path is found
// once one link is settled by both; if not yet, either that link is settled
// by neither (cost >= tf + tb less the link's cost) or the two sides' settled
// links touch (cost >= tf + tb less the two steps across the seam). A step,
// a link's cost and the turn onto it, is at most the side's dearest so far,
// so once tf + tb reaches the best plus both dearest steps nothing cheaper is
// left. At level 0 a side that reaches a link the other has settled meets
// there at once (MeetAtSuccessor), so settled links that touch have met and
// a path not yet found has a link settled by neither, which the forward side
// reached from its last settled link before it; taken from the other end
// (the last link the backward side has not settled) such a link was reached
// by the backward side. A link's cost is at most the dearest step of a side
// that reached it, so at level 0 the best plus the lesser of the two dearest
// steps is enough while the two together stay below a numbered road's
// amount. A successor across a mesh border is entered without that amount
// while the other side may pay it on the same link, and a meeting on a
// numbered road takes the amount off once, so such a meeting may come up to
// the amount cheaper than the two sides' costs say: two dearest steps that
// together reach it cover that, the lesser alone would not (and steps below
// it cover it with neither rule). This needs each step to depend on the two
// links alone and every successor a settled link admits to be queued: an
// admission that looked at the element's length, pops, loads or type (which
// the two sides judge differently), a shortcut, a re-route's extra or a dry
// queue turns it off.
// The elements a level starts from (the first links of a node or junction
// end; above level 0 the handed-over elements), queued with no settled link
// before them, must all have been popped (tf above the dearest of them). A
// side's elements at or above the best are dropped unsettled, so its reach
// counts up to the best only.
// Above level 0 a meeting on a numbered road counts a numbered road's amount
// below its path's cost (level 0 charged that amount on every step onto the
// road, so there the steps cover it), so a path of cost >= tf + tb less the
// steps may still be met up to that amount cheaper. Such a meeting on link L
// counts the forward label less L's cost plus the backward label (not below
// 0), less the amount. The forward label less L's cost is at least the cost
// L was reached from: for an element queued on L already at least the
// side's floor (discountedFloor_), for one still to come at least tf, and
// none is still to come once the side is done (it settles no more). The
// backward label is at least its own such part. So the level stops once
// either tf + tb reaches the best plus that amount plus both dearest steps,
// or tf + tb reaches the best plus both dearest steps and the two sides'
// parts together reach the best plus the amount.
// A handed-over element holds only the pieces of its upper link beyond its
// lower link, and two such halves meet only where they cover the link: a
// link where both sides start is met through a chain the reasoning above
// does not see, so two sides handed over onto one link and travel keep the
// stop off (RaiseLevel).
[[gnu::always_inline]] inline bool RouteSearch::MeetingSettled(int level) const {
  if (bestCost_ == kNoCost || jointStopOff_ || queueDry_ || poolFailed_) return false;
  uint64_t reach = 0;
  for (int s = 0; s < 2; ++s) {
    if (top_[s] <= maxEndElement_[s]) return false;
    // Elements at or above the best are dropped unsettled.
    reach += std::min(top_[s], bestCost_);
  }
  const uint64_t steps = uint64_t{maxStep_[0]} + maxStep_[1];
  if (level == 0 && steps < kNumberedRoad) return reach >= uint64_t{bestCost_} + std::min(maxStep_[0], maxStep_[1]);
  if (reach < uint64_t{bestCost_} + steps) return false;
  if (level == 0 || reach >= uint64_t{bestCost_} + kNumberedRoad + steps) return true;
  int64_t discountedReach = 0;
  for (int s = 0; s < 2; ++s) {
    const int64_t reached = std::min(top_[s], bestCost_);
    discountedReach += done_[s] ? discountedFloor_[s] : std::min(discountedFloor_[s], reached);
  }
  return discountedReach >= int64_t{bestCost_} + kNumberedRoad;
}

// The pop loop, made once for each level with the level a constant, so that
// the tests that depend on it fold.
// Checks a popped element and expands it when it settles; side: e's.
[[gnu::always_inline]] inline int RouteSearch::Visit(SearchElement* e, int level, uint8_t side) {
  RouteMesh* m = nullptr;
  const int verdict = CheckElement(e, level, &m, side);
  if (verdict == 1) Expand(*e, *m, level, side);
  return verdict;
}

void RouteSearch::SearchLevel(int level) {
  if (level == 0) {
    PopLoop(0);
  } else if (level == 1) {
    PopLoop(1);
  } else {
    PopLoop(kTopLevel);
  }
}

[[gnu::always_inline]] inline void RouteSearch::PopLoop(int level) {
  level_ = level;
  popLimit_ = level >= kTopLevel                        ? 0
              : level == 0 && request_.costs.kind == 3 ? kPopLimitKindThree
                                                       : kPopLimit[level];
  spreadPopFloor_ = std::min(kSpreadPops, popLimit_);
  pops_[0] = pops_[1] = 0;
  fullLoad_[0] = fullLoad_[1] = true;
  farSpread_[0] = farSpread_[1] = false;
  farthest_[0] = farthest_[1] = 0;
  changeState_ = 1;
  held_ = false;
  handOvers_[0].clear();
  handOvers_[1].clear();
  done_[0] = done_[1] = false;
  top_[0] = top_[1] = 0;
  queueDry_ = false;
  dryPops_ = sinceCallback_ = 0;
  next_ = kForward;
  for (;;) {
    if (request_.callback != nullptr && sinceCallback_ >= kPopsPerCallback) {
      sinceCallback_ = 0;
      if (request_.callback(level) == 1) {
        resultCode_ = kCancelled;
        cancelled_ = true;
        bestCost_ = kNoCost;
        return;
      }
    }
    if (done_[next_]) next_ = next_ == kForward ? kBackward : kForward;
    SearchElement* e = queues_[next_].Pop();
    if (e == nullptr) {
      // A side that runs dry before any meeting and without settling a link
      // the other side has queued has searched all it can reach without
      // touching the other: there is no path. Where the sides touched, the
      // other side (which may admit successors this one refused) goes on
      // and meets on such a link.
      if (bestCost_ == kNoCost && changeState_ != 0) break;
      if (next_ == kForward && resultCode_ != 0) resultCode_ = kCannotStart;
      done_[next_] = true;
      next_ = next_ == kForward ? kBackward : kForward;
      e = queues_[next_].Pop();
      if (e == nullptr) break;
      queueDry_ = true;
    }
    ++sinceCallback_;
    top_[e->side] = e->cost;
    if (MeetingSettled(level)) {
      elements_.Put(e);
      break;
    }
    // Made once for each side, with the side a constant.
    const int verdict = e->side == kForward ? Visit(e, level, kForward) : Visit(e, level, kBackward);
    elements_.Put(e);
    if (verdict == 2) break;
  }
  if (bestCost_ == kNoCost) {
    meetCount_ = 0;
    if (!poolFailed_) COMM_SetLastError(kErrNoMeetPath);
  }
}

[[gnu::always_inline]] inline void RouteSearch::AddHandOver(const SearchElement& e, const RouteMesh& m,
                                                           const Link& link, int level) {
  if (level >= kTopLevel || bestCost_ != kNoCost || changeState_ == 0) return;
  if (e.link > m.upPositions.size() || m.upPositions[e.link - 1] == 0) return;
  const int32_t upper = UpperMesh(m.mesh, level, request_.gridColumns);
  if (upper == 0) return;
  handOvers_[e.side].push_back({link.id, link.value, upper, m.upPositions[e.link - 1], e});
}

void RouteSearch::AppendChain(const tagMEKPATHNODE* node, SearchResult* out) {
  std::vector<tagMEKPATHNODE> reversed;
  for (; node != nullptr; node = node->next) reversed.push_back(*node);
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    tagMEKPATHNODE n = *it;
    n.next = nullptr;
    out->path.push_back(n);
  }
}

void RouteSearch::FinishPath(SearchResult* out) {
  AppendChain(bestHalves_[kForward], out);
  for (const tagMEKPATHNODE* n = bestHalves_[kBackward]->next; n != nullptr; n = n->next) {
    tagMEKPATHNODE copy = *n;
    copy.next = nullptr;
    out->path.push_back(copy);
  }
  JoinLevelSeams(&out->path);
  for (const tagMEKPATHNODE& n : out->path) out->usedAvoid |= n.journeyPoints;
  out->usedAvoid |= seededFlags_;
}

int RouteSearch::Search(const SearchRequest& request, const SearchEnd& start, const SearchEnd& end,
                        SearchResult* out) {
  const int kind = request.costs.kind;
  if (kind < 0 || kind > kStraightKind) {
    *out = SearchResult{};
    COMM_SetLastError(kErrPlanKind);
    return 0;
  }
  if (kind == kStraightKind) {
    *out = SearchResult{};
    return 1;
  }
  try {
    return SearchLeg(request, start, end, out);
  } catch (const std::bad_alloc&) {
    for (LevelTable& t : levels_) t = LevelTable{};
    *out = SearchResult{};
    COMM_SetLastError(kErrMemory);
    return 0;
  }
}

int RouteSearch::SearchLeg(const SearchRequest& request, const SearchEnd& start, const SearchEnd& end,
                           SearchResult* out) {
  *out = SearchResult{};
  request_ = request;
  request_.costs.hasAvoidEntries = !request.avoid.empty();
  level_ = request.option >> 2 & 3;
  if (!Reset()) {
    COMM_SetLastError(kErrMemory);
    return 0;
  }
  int found = 0;
  if (level_ > kTopLevel) level_ = 0;
  if (Setup(start, end, out) == 0) {
    out->resultCode = resultCode_;
    return 0;
  }
  if (!out->path.empty()) {
    found = 1;
  } else if (request.option < kSetupOnly) {
    const int first = level_;
    for (int level = first;; ++level) {
      if (level > first) {
        EmptyQueues();
        RaiseLevel(level);
        ClearLevel(&levels_[level - 1]);  // the lower level's links are done with
      }
      SearchLevel(level);
      if (cancelled_ || bestCost_ != kNoCost || level >= kTopLevel || handOvers_[0].empty() ||
          handOvers_[1].empty()) {
        break;
      }
    }
    if (!cancelled_ && bestCost_ != kNoCost) {
      if (bestLength_ > kTooCloseTenths) {
        FinishPath(out);
        found = 1;
      } else {
        COMM_SetLastError(kErrTooClose);
        resultCode_ = kTooClose;
      }
    }
  }
  // A search that dropped an element for want of memory may have missed the
  // path: it keeps the memory code rather than answering "no path".
  if (!found && !cancelled_ && !poolFailed_ && resultCode_ != kTooClose) COMM_SetLastError(kErrNoPath);
  out->cost = bestCost_;
  out->pops[0] = legPops_[0];
  out->pops[1] = legPops_[1];
  out->level = level_;
  out->resultCode = resultCode_;
  for (const SeedPair& seed : seeds_) out->seeds.emplace_back(seed.id, seed.position);
  for (LevelTable& t : levels_) ClearLevel(&t);
  return found;
}

}  // namespace route
