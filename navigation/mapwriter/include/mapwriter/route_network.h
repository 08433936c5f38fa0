// The route network files: dbdata/idx/rouidx.dat and one route.dat per area
// folder, written from a road plan (CityMaps::roads).
//
// Conventions of these files (the engine's reader, route/network.h, uses the
// same):
// - link and node positions count from 1 (record p is the p-th of its array;
//   0 means none); list starts (first successor entry, first barred pair,
//   first conditional ban) and the boundary or junction index held in a
//   node's second number count from 0;
// - a boundary or junction node keeps the index of its boundary or junction
//   record in its second number (the first-successor field), since such a
//   node lists no successors of its own; a junction node's turn bans are its
//   junction record's;
// - the up position and the down-list start of link position p are entry
//   p - 1 of their arrays;
// - headings (bytes 14 and 15) count counter-clockwise from east, in 2-degree
//   steps, for travel from the from node to the to node.
//
// Level 0 mirrors the roads of road list A: link position = road id in its
// mesh, link id = country-wide id, attribute value 0, one block per mesh,
// narrow records, no extensions; the id of a list-B line between list-A roads
// (PutListBLinesBetween) gets an impassable link along the line. A node lies at each distinct end point of a
// mesh's links; an end point on the mesh's border with one link on each side
// of it is a boundary node in both meshes.
//
// Levels 1 and 2 (AddUpperLevel) keep the chosen roads (highway and
// arteries): each upper link is a run of links of the level below, in one
// upper mesh (a level-1 mesh covers 2 x 2 level-0 meshes, a level-2 mesh 9 x 9
// level-1 meshes), that follow each other end to end with consecutive ids, id
// order being travel order 0, and share their attributes; a run ends where
// another chosen link meets it. Its id is the run's first id and its attribute
// value the number of further ids; its down lengths are the level-0 lengths
// in id order. Each link of a run gets the run's position as its up position
// (0 for the others). Level-2 blocks are stored unpacked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"

namespace mapwriter {

// Route link attributes (the 20-byte attribute record) and where it runs.
struct RouteLink {
  uint16_t position = 0;      // within its mesh, from 1
  uint32_t id = 0;            // first covered road id
  uint16_t idCount = 0;       // attribute value n: ids id .. id + n
  uint8_t flags = 0;          // byte 6 (bit 2 flag T)
  bool oneWay = false;        // passable only from the from node to the to node
  bool passable = true;
  uint8_t width = 6;          // 0-31
  uint8_t roadClass = 8;      // 0-15
  uint8_t subClass = 0;
  uint8_t type = 3;           // 1-5
  uint8_t subType = 0;
  uint16_t routeNumber = 0;
  Point from{}, to{};         // end points (the from node and the to node)
  uint8_t headingTo = 0, headingFrom = 0;  // 2-degree steps, counter-clockwise from east
  uint32_t length = 0;        // 0.1 m
  uint16_t up = 0;            // position on the next level up (0 = none)
  uint8_t extension = 0;      // level 0: 0 in the block, k in extension k (after the block's links)
  std::vector<uint32_t> downLengths;  // levels 1-2: one length per covered id
};

// A turn from link to link through their shared node, barred always or in
// half-hour windows [start, start + count).
struct RouteTurnBan {
  uint16_t fromLink = 0, toLink = 0;
  std::vector<std::pair<uint8_t, uint8_t>> windows;  // empty: always barred
  // Written as a conditional ban even without windows (a window count of 0).
  bool conditional = false;
};

// Nodes grouped into one junction: its record lists every link touching
// them as a successor, their turn bans, and the extra cost (units of 10) of
// passing from one link to another across the junction.
struct RoutePairValue {
  uint16_t fromLink = 0, toLink = 0, value = 0;
};
struct RouteJunction {
  std::vector<Point> nodes;  // end points of the mesh's links
  std::vector<RoutePairValue> pairValues;
};

struct RouteMeshPlan {
  int32_t mesh = 0;
  std::vector<RouteLink> links;  // in position order
  std::vector<RouteTurnBan> bans;
  std::vector<RouteJunction> junctions;  // junction positions count from 1
  // With extension links: the far-link and shortcut ranges (first position,
  // count) of the extension header.
  uint16_t farFirst = 0, farCount = 0, shortcutFirst = 0, shortcutCount = 0;
  // The kept link count of the header (the links a large level-2 mesh keeps
  // when read trimmed); 0 writes the link count.
  uint16_t keptLinks = 0;
};

struct RouteNetworkPlan {
  int columns = 576;                     // level-0 grid columns
  std::string areaFolder;                // route.dat's folder under dbdata ("" = china)
  std::map<int32_t, std::string> meshAreas;  // level-0 meshes kept in another area's route.dat
  std::vector<RouteMeshPlan> levels[3];
  // Meshes of each level whose blocks are written wide (32-bit records,
  // 60-byte headers; a level-0 block with extensions takes the 28-byte
  // extension header, 12-byte directory entries and 28-byte extension links).
  std::set<int32_t> wideMeshes[3];
  // rouidx.dat's level-0 mesh table ends at the highest level-0 mesh the
  // plan holds (its mesh count then differs from the grid's columns x rows);
  // by default it spans the whole grid.
  bool levelZeroToLastMesh = false;
};

// Level 0 from the road plan: defaults by road (class = map class & 15,
// width 15 for class 0, 9 for classes 1-2, 3 for 9 and above, else 6;
// direction 2 one way in point order, 3 against it), then `adjust` may change
// any link. Lengths follow the points (0.1 m).
using RouteLinkAdjust = std::function<void(const CityRoad&, RouteLink&)>;
RouteNetworkPlan MakeRouteNetwork(const CityMaps& maps, const std::string& areaFolder,
                                  const RouteLinkAdjust& adjust = {});
// Level 1 or 2 over the links of the level below that `keep` chooses (by
// default classes 0-2 for level 1, 0-1 for level 2); those links get their up
// positions. Call it for level 1 after the turn bans and adjustments, then
// for level 2.
using RouteLinkFilter = std::function<bool(const RouteLink&)>;
void AddUpperLevel(RouteNetworkPlan& plan, int level, const RouteLinkFilter& keep = {});
// The level-1 mesh of a level-0 mesh, and the level-2 mesh of a level-1 mesh,
// on a grid of `columns` level-0 columns.
int32_t LevelOneMesh(int32_t mesh, int columns);
int32_t LevelTwoMesh(int32_t levelOneMesh, int columns);
// Adds a barred pair or a time-window ban at the node the two links share.
void AddTurnBan(RouteNetworkPlan& plan, int32_t mesh, const RouteTurnBan& ban);

// The level-0 links as a plain graph for reference searches: every link end
// a graph node, the two ends of a road at a mesh border (a grid unit apart at
// most) one node.
struct RouteGraphLink {
  int32_t mesh = 0;
  const RouteLink* link = nullptr;
  int from = 0, to = 0;  // graph nodes
};
struct RouteGraph {
  int nodeCount = 0;
  std::vector<RouteGraphLink> links;  // in plan order, mesh after mesh
  std::vector<Point> nodes;           // where each graph node lies
};
RouteGraph MakeRouteGraph(const RouteNetworkPlan& plan);

// The unpacked content of each mesh's block at the level, in plan order.
std::vector<std::vector<uint8_t>> RouteBlockContents(const RouteNetworkPlan& plan, int level = 0);

// The route.dat of an area folder ("" = china), relative to the data root.
std::string RouteDatPath(const std::string& areaFolder);

// Writes rouidx.dat (sparse mesh tables of the levels made) and the route.dat
// blocks (packed, offsets biased by offsetBias).
void WriteRouteNetwork(const DataRoot& root, const RouteNetworkPlan& plan, int32_t offsetBias);

// Damage done on disk to one mesh's block, for the reader's failure paths.
enum class RouteBlockDamage {
  kGarbled,       // the packed bytes overwritten: the block no longer unpacks
  kRunsPastEnd,   // the frame holds more packed bytes than route.dat has left
  kNoMeshes,      // the block unpacks to content that holds no mesh
};
// Damages the block of the mesh at the level, found through rouidx.dat as the
// engine finds it (block offsets biased by offsetBias). Plain level-0 and
// level-1 blocks only.
void DamageRouteBlock(const DataRoot& root, int level, int32_t mesh, int32_t offsetBias, RouteBlockDamage damage);

// dbdata/china/roumesh.dat: the region of each level-2 mesh and, per plan
// kind 0-4, the regions that may be passed from each region to each.
struct RouteRegions {
  int columns = 576;  // level-0 grid columns: (columns / 18)^2 level-2 meshes
  uint16_t regionCount = 0;
  std::map<int32_t, uint16_t> regionOfMesh;  // level-2 mesh -> region from 1
  // passable[kind][{from, to}]: regions (from 1) that may be passed.
  std::map<std::pair<uint16_t, uint16_t>, std::vector<uint16_t>> passable[5];
};
void WriteRouteRegions(const DataRoot& root, const RouteRegions& regions);

// dbdata/china/roucity.dat: the city codes and, for each ordered pair of
// cities (indexes in code order), the cities between them; the offset table
// (kind 1) splits each pair's set into four sets by city index mod 4.
struct RouteCities {
  std::vector<uint32_t> codes;
  bool offsetTable = false;
  std::map<std::pair<size_t, size_t>, std::vector<size_t>> between;
};
void WriteRouteCities(const DataRoot& root, const RouteCities& cities);

}  // namespace mapwriter
