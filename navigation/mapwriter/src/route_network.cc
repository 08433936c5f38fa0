/*
 * Turns city roads into a route network plan and writes it as blocks in route.dat files, found
 * through the index rouidx.dat. MakeRouteNetwork creates the level-0 links, and AddTurnBan adds to
 * them. WriteRouteNetwork then has BuildBlocks derive nodes, borders and junctions and pack them
 * as records, appends the blocks and notes their offsets in the index. Links and nodes are named
 * by 1-based numbers within their mesh, so a link's position must match its place in the list.
 * MakeRouteGraph joins the meshes into one graph, and DamageRouteBlock follows the index to spoil
 * a written block.
 */
#include "mapwriter/route_network.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "map/mesh_levels.h"
#include "mapwriter/formats.h"
#include "mapwriter/route_wide_blocks.h"
#include "route/route_block_layout.h"

namespace mapwriter {
namespace {

// Holds north-south as it is; east-west distances are also scaled by the cosine of latitude.
constexpr double kMetresPerMicroDegree = 0.11131949;
constexpr int kLevels = routelayout::kIndexLevels;
constexpr size_t kLevelEntriesAt = routelayout::kLevelEntriesAt, kLevelEntryBytes = routelayout::kLevelEntryBytes;
constexpr size_t kMeshTablesAt = routelayout::kMeshTablesAt, kMeshEntryBytes = routelayout::kMeshEntryBytes;
constexpr size_t kEntryFolderAt = routelayout::kEntryFolderAt, kEntryFolderBytes = routelayout::kEntryFolderBytes;
constexpr size_t kFrameBytes = routelayout::kFrameBytes;  // a block's packed and unpacked sizes
using routelayout::kExtensionFlag;
constexpr uint32_t kJunctionFlag = routelayout::kNodeJunction, kBoundaryFlag = routelayout::kNodeBoundary,
                   kTurnCheckFlag = routelayout::kNodeTurnCheck;
constexpr size_t kMaxWindows = routelayout::kMaxWindowsNarrow;
constexpr int32_t kUnitX = mapdata::kStepX[0], kUnitY = mapdata::kStepY[0];  // a unit of the mesh grid, 1e-6 degree
constexpr int32_t kBlockUnitX = mapdata::kMeshUnitsWide, kBlockUnitY = mapdata::kMeshUnitsHigh;  // a grid step

// Allows one grid unit of difference on each axis. Matches do not chain: two points may both match
// a third without matching each other.
bool SamePoint(Point a, Point b) { return std::abs(a.x - b.x) <= kUnitX && std::abs(a.y - b.y) <= kUnitY; }

double Metres(Point a, Point b) {
  // Dividing by 2e6 averages the two latitudes and turns 1e-6 degrees into degrees in one step:
  // 30000000 and 30200000 give 30.1.
  const double lat = (a.y + b.y) / 2e6 * M_PI / 180;
  const double dx = (b.x - a.x) * std::cos(lat) * kMetresPerMicroDegree;
  const double dy = (b.y - a.y) * kMetresPerMicroDegree;
  return std::sqrt(dx * dx + dy * dy);
}

// Heading of the step a -> b, counter-clockwise from east, in 2-degree steps.
uint8_t Heading(Point a, Point b) {
  // Without the cosine, headings away from the equator would lean towards east or west.
  const double lat = (a.y + b.y) / 2e6 * M_PI / 180;
  double deg = std::atan2(double(b.y - a.y), (b.x - a.x) * std::cos(lat)) * 180 / M_PI;
  if (deg < 0) deg += 360;
  // The remainder wraps a value that rounds up to a full turn: 359.5 degrees gives 180, stored as
  // 0. Due north is 45.
  return static_cast<uint8_t>(static_cast<int>(std::lround(deg / 2)) % 180);
}

// Derives a link from a road's shape and class. The road needs at least two points, since the
// headings come from its first and last segments.
RouteLink DefaultLink(const CityRoad& road) {
  RouteLink link;
  link.position = road.roadId;
  link.id = static_cast<uint32_t>(road.countryId);
  link.roadClass = road.roadClass & 15;
  // Class 0 gets width 15, classes 1 and 2 get 9, 3 to 8 get 6, and 9 upwards get 3.
  link.width = link.roadClass == 0 ? 15 : link.roadClass <= 2 ? 9 : link.roadClass >= 9 ? 3 : 6;
  std::vector<Point> points = road.points;
  // Direction 3 is driven against the order of the points; reversing them makes from, to and both
  // headings follow the traffic.
  if (road.direction == 3) std::reverse(points.begin(), points.end());
  link.oneWay = road.direction == 2 || road.direction == 3;
  link.from = points.front();
  link.to = points.back();
  double metres = 0;
  for (size_t i = 1; i < points.size(); ++i) metres += Metres(points[i - 1], points[i]);
  // Length is in tenths of a metre, rounded once after summing so that many short segments do not
  // add up rounding errors: 123.46 metres becomes 1235.
  link.length = static_cast<uint32_t>(std::lround(metres * 10));
  link.headingFrom = Heading(points[0], points[1]);
  link.headingTo = Heading(points[points.size() - 2], points.back());
  return link;
}

// What is gathered at one point of a mesh before records are written. The ban pointers lead into
// the plan, which must outlive this and keep its ban lists unchanged.
struct NodeBuild {
  Point at;
  std::vector<uint16_t> links;  // positions touching it
  std::vector<const RouteTurnBan*> barred, timed;
  bool boundary = false;
  // Has a meaning when boundary is set; it then indexes the mesh's boundaries.
  uint16_t boundaryIndex = 0;
  int junction = -1;  // index of its junction record
};

// A junction record's lists: the links and bans of all its nodes.
struct JunctionBuild {
  std::vector<uint16_t> links;
  std::vector<const RouteTurnBan*> barred, timed;
  const RouteJunction* plan;
};

// The crossing from a border node into the mesh next door; neighbourNode is the 1-based node
// number in that mesh.
struct Boundary {
  uint16_t link, neighbourNode;
  int32_t neighbourMesh;
};

// The working state of one mesh. A node's number is its index in nodes plus one, so nodes may be
// appended but not reordered once numbers have been handed out.
struct MeshBuild {
  const RouteMeshPlan* plan;
  std::vector<NodeBuild> nodes;
  std::vector<Boundary> boundaries;
  std::vector<JunctionBuild> junctions;
  // The mesh's edges in the same units as the points; y grows northwards, so south is below north.
  int32_t west, north, east, south;

  // Returns the number of the node at exactly this point, adding one if needed. Adding can move
  // the vector's storage, so references into nodes do not survive a call.
  uint16_t NodeAt(Point p) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].at == p) return static_cast<uint16_t>(i + 1);
    }
    nodes.push_back({p, {}, {}, {}, false, 0});
    return static_cast<uint16_t>(nodes.size());
  }
  // Looks up without adding, for use once the links have created their nodes; a miss means the
  // plan names a point that no link ends at.
  uint16_t Find(Point p) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].at == p) return static_cast<uint16_t>(i + 1);
    }
    throw std::logic_error("no node at the point");
  }
  // Measures the distance to the four edge lines within one unit; it does not check that the point
  // lies inside the mesh.
  bool OnBorder(Point p) const {
    return std::abs(p.x - west) <= kUnitX || std::abs(p.x - east) <= kUnitX || std::abs(p.y - north) <= kUnitY ||
           std::abs(p.y - south) <= kUnitY;
  }
  // True for meshes that overlap or lie within a unit of each other, including those that meet at
  // a corner.
  bool Touches(const MeshBuild& o) const {
    return o.west <= east + kUnitX && west <= o.east + kUnitX && o.south <= north + kUnitY && south <= o.north + kUnitY;
  }
};

// The node a turn from a to b passes: their shared node, or an end of a in
// a junction that also holds an end of b.
uint16_t TurnNode(const MeshBuild& m, const RouteLink& a, const RouteLink& b) {
  // A directly shared end comes first; junctions are searched only when the links have none.
  for (Point p : {a.from, a.to}) {
    if (p == b.from || p == b.to) return m.Find(p);
  }
  auto holds = [](const RouteJunction& j, Point p) { return std::find(j.nodes.begin(), j.nodes.end(), p) != j.nodes.end(); };
  for (const RouteJunction& j : m.plan->junctions) {
    for (Point p : {a.from, a.to}) {
      // Returns the end of a, so the ban is filed at the node where the turn begins.
      if (holds(j, p) && (holds(j, b.from) || holds(j, b.to))) return m.Find(p);
    }
  }
  throw std::logic_error("turn ban between links that do not meet");
}

// Builds the meshes of a level in steps that depend on each other: links create the nodes, bans
// are filed at nodes, and junctions then copy the links and bans of their nodes. Border matching
// comes last because it needs the finished nodes of the neighbours.
std::vector<MeshBuild> BuildNodes(const std::vector<RouteMeshPlan>& meshes, int level) {
  const GridLevel grid = DefaultGridLevel(level);
  std::vector<MeshBuild> built;
  for (const RouteMeshPlan& plan : meshes) {
    MeshBuild m{&plan, {}, {}, {}, 0, 0, 0, 0};
    MeshOrigin(grid, plan.mesh, &m.west, &m.north);
    m.east = m.west + grid.stepX * kBlockUnitX;
    m.south = m.north - grid.stepY * kBlockUnitY;
    for (const RouteLink& link : plan.links) {
      // A link that starts and ends at one point is listed there twice.
      m.nodes[m.NodeAt(link.from) - 1u].links.push_back(link.position);
      m.nodes[m.NodeAt(link.to) - 1u].links.push_back(link.position);
    }
    for (const RouteTurnBan& ban : plan.bans) {
      // Positions start at 1; a position of 0 wraps to a huge index and at() throws.
      const RouteLink& a = plan.links.at(ban.fromLink - 1u);
      const RouteLink& b = plan.links.at(ban.toLink - 1u);
      // A ban with neither windows nor a condition holds at all times and goes to barred; the
      // others go to timed.
      NodeBuild& node = m.nodes[TurnNode(m, a, b) - 1u];
      (ban.windows.empty() && !ban.conditional ? node.barred : node.timed).push_back(&ban);
    }
    for (const RouteJunction& j : plan.junctions) {
      JunctionBuild built{{}, {}, {}, &j};
      for (Point p : j.nodes) {
        NodeBuild& node = m.nodes[m.Find(p) - 1u];
        node.junction = static_cast<int>(m.junctions.size());
        for (uint16_t l : node.links) {
          // A link between two nodes of the same junction would otherwise be listed twice.
          if (std::find(built.links.begin(), built.links.end(), l) == built.links.end()) built.links.push_back(l);
        }
        built.barred.insert(built.barred.end(), node.barred.begin(), node.barred.end());
        built.timed.insert(built.timed.end(), node.timed.begin(), node.timed.end());
      }
      m.junctions.push_back(std::move(built));
    }
    built.push_back(std::move(m));
  }
  // Border nodes with one link meet the border node next door at the same
  // point, within a unit of the mesh grid (mesh edges are whole units of
  // their own mesh, so one border can lie a unit apart on its two sides).
  for (MeshBuild& m : built) {
    for (NodeBuild& node : m.nodes) {
      if (node.links.size() != 1 || !m.OnBorder(node.at)) continue;
      for (MeshBuild& other : built) {
        // Comparing bounds first avoids searching the nodes of distant meshes.
        if (&other == &m || !other.Touches(m)) continue;
        for (size_t j = 0; j < other.nodes.size(); ++j) {
          if (SamePoint(other.nodes[j].at, node.at) && other.nodes[j].links.size() == 1 &&
              other.OnBorder(other.nodes[j].at)) {
            node.boundary = true;
            // Taken before the append, so it is the index of the record added next.
            node.boundaryIndex = static_cast<uint16_t>(m.boundaries.size());
            m.boundaries.push_back({node.links[0], static_cast<uint16_t>(j + 1), other.plan->mesh});
          }
        }
      }
    }
  }
  return built;
}

// Writes one link as a narrow record of 24 bytes, a size that the counts in RouteBlockContent rely
// on. Its end points must already be nodes of the mesh.
void PutLink(bytes::Writer& out, const MeshBuild& m, const RouteLink& link) {
  out.u16le(m.Find(link.from));
  out.u16le(m.Find(link.to));
  out.u32le(link.id);
  out.u16le(link.idCount);
  out.u8(link.flags);
  // The top bits give the permitted travel and the low five the width: a two-way link of width 6
  // is 0x46, a one-way link 0x86, and an impassable one 0x06.
  const uint8_t passing = !link.passable ? 0 : link.oneWay ? 0x80 : 0x40;
  out.u8(static_cast<uint8_t>(passing | (link.width & 0x1F)));
  // Class in the high half and subclass in the low half: class 3, subclass 5 is 0x35.
  out.u8(static_cast<uint8_t>(link.roadClass << 4 | (link.subClass & 15)));
  // Type takes the low three bits and subtype those above: type 2, subtype 1 is 0x0A.
  out.u8(static_cast<uint8_t>((link.type & 7) | link.subType << 3));
  out.u16le(link.routeNumber);
  out.u16le(0);
  // The heading at the far end comes before the one at the start.
  out.u8(link.headingTo);
  out.u8(link.headingFrom);
  out.u32le(link.length);
}

// One mesh as a narrow block's content: N = 1, the header, the arrays. Up
// positions when withUp (a level above is written), down lists above level 0.
std::vector<uint8_t> RouteBlockContent(const MeshBuild& m, bool withUp, bool withDown) {
  // Each array grows in a writer of its own, so an index is that writer's size divided by its
  // record size: 2 bytes for a successor, 4 for a barred turn, 16 for a timed one.
  bytes::Writer successors, barred, timed, nodes, boundaries, junctions, pairValues, links, ups, downStarts,
      downLengths;
  auto putBans = [&](const std::vector<const RouteTurnBan*>& always, const std::vector<const RouteTurnBan*>& windowed) {
    for (const RouteTurnBan* ban : always) {
      barred.u16le(ban->fromLink);
      barred.u16le(ban->toLink);
    }
    for (const RouteTurnBan* ban : windowed) {
      if (ban->windows.size() > kMaxWindows) throw std::logic_error("more than 5 ban windows");
      timed.u16le(ban->fromLink);
      timed.u16le(ban->toLink);
      timed.u8(0);
      timed.u8(static_cast<uint8_t>(ban->windows.size()));
      // Unused window slots are filled with zeros to keep the record at 16 bytes; the count
      // written just before tells how many are real.
      for (size_t w = 0; w < kMaxWindows; ++w) {
        timed.u8(w < ban->windows.size() ? ban->windows[w].first : 0);
        timed.u8(w < ban->windows.size() ? ban->windows[w].second : 0);
      }
    }
  };
  for (const NodeBuild& node : m.nodes) {
    // The first indices are read before this node appends anything, so they point at its own
    // entries.
    const uint16_t firstSuccessor = static_cast<uint16_t>(successors.size() / 2);
    const uint16_t firstBarred = static_cast<uint16_t>(barred.size() / 4);
    const uint16_t firstTimed = static_cast<uint16_t>(timed.size() / 16);
    // The lists of such a node are written with its junction record below; here it gives just the
    // junction's index and a flag.
    if (node.junction >= 0) {
      nodes.u16le(0);
      nodes.u16le(static_cast<uint16_t>(node.junction));
      nodes.u16le(static_cast<uint16_t>(kJunctionFlag));
      nodes.u16le(0);
      continue;
    }
    // A boundary node has one link, which its boundary record already names, so it adds no
    // successors and stores its boundary index in their place.
    if (!node.boundary) {
      for (uint16_t p : node.links) successors.u16le(p);
    }
    putBans(node.barred, node.timed);
    const size_t successorCount = node.boundary ? 0 : node.links.size();
    // Three counts share one 16-bit word, with successors in the low bits and the two ban counts
    // shifted above them.
    nodes.u16le(static_cast<uint16_t>(successorCount | node.timed.size() << routelayout::kNodeBanCountShift |
                                      node.barred.size() << routelayout::kNodeBarredCountShift));
    nodes.u16le(node.boundary ? node.boundaryIndex : firstSuccessor);
    // Two links leave a single way on, so the flag is set from three links upwards.
    const bool turnCheck = node.links.size() > 2;
    nodes.u16le(static_cast<uint16_t>(firstTimed | (node.boundary ? kBoundaryFlag : 0) |
                                      (turnCheck ? kTurnCheckFlag : 0)));
    nodes.u16le(firstBarred);
  }
  for (const JunctionBuild& j : m.junctions) {
    // As with nodes, the starts are taken before the junction's own entries are appended.
    const size_t firstSuccessor = successors.size() / 2, firstBarred = barred.size() / 4;
    const size_t firstTimed = timed.size() / 16, firstPair = pairValues.size() / 8;
    for (uint16_t p : j.links) successors.u16le(p);
    putBans(j.barred, j.timed);
    for (const RoutePairValue& v : j.plan->pairValues) {
      pairValues.u16le(v.fromLink);
      pairValues.u16le(v.toLink);
      pairValues.u16le(v.value);
      pairValues.u16le(0);
    }
    // A junction record is 16 bytes: counts of links and of timed and barred turns, then where
    // their entries start, and last the count and start of its pair values.
    junctions.u8(static_cast<uint8_t>(j.links.size()));
    junctions.u8(static_cast<uint8_t>(j.timed.size()));
    junctions.u16le(static_cast<uint16_t>(j.barred.size()));
    junctions.u16le(0);
    junctions.u16le(static_cast<uint16_t>(firstSuccessor));
    junctions.u16le(static_cast<uint16_t>(firstTimed));
    junctions.u16le(static_cast<uint16_t>(firstBarred));
    junctions.u16le(static_cast<uint16_t>(j.plan->pairValues.size()));
    junctions.u16le(static_cast<uint16_t>(firstPair));
  }
  for (const Boundary& b : m.boundaries) {
    boundaries.u16le(b.link);
    boundaries.u16le(b.neighbourNode);
    boundaries.u32le(static_cast<uint32_t>(b.neighbourMesh));
    // Pads the boundary record to 16 bytes.
    boundaries.zeros(8);
  }
  for (const RouteLink& link : m.plan->links) {
    if (link.extension != 0) break;  // extension links follow the block's own
    PutLink(links, m, link);
    // When no level above is written, this array stays empty and its count is 0.
    if (withUp) ups.u16le(link.up);
    if (!withDown) continue;
    // idCount leaves out the first id, so a link joined from three has idCount 2 and three
    // lengths.
    if (link.downLengths.size() != link.idCount + 1u) throw std::logic_error("one down length per covered id");
    // Index of the link's first length, taken before its lengths are added.
    downStarts.u16le(static_cast<uint16_t>(downLengths.size() / 4));
    for (uint32_t length : link.downLengths) downLengths.u32le(length);
  }

  bytes::Writer out;
  out.u16le(1);
  out.u32le(static_cast<uint32_t>(m.plan->mesh));
  // Zero in the plan stands for all links of the block.
  const size_t kept = m.plan->keptLinks != 0 ? m.plan->keptLinks : links.size() / 24;
  // The order here is that of the header, not of the arrays that follow: pair values are counted
  // last but stored right after the junctions.
  const size_t counts[12] = {barred.size() / 4,      timed.size() / 16,      successors.size() / 2,
                             m.boundaries.size(),    m.nodes.size(),         junctions.size() / 16,
                             links.size() / 24,      ups.size() / 2,         downStarts.size() / 2,
                             downLengths.size() / 4, kept,                   pairValues.size() / 8};
  for (size_t c : counts) {
    // This also covers the indices cast to 16 bits above, since a start is not larger than the
    // final count of its array.
    if (c > 0xFFFF) throw std::logic_error("route mesh too large for narrow records");
    out.u16le(static_cast<uint16_t>(c));
  }
  out.u32le(0);
  out.u32le(0);
  for (const bytes::Writer* part :
       {&barred, &timed, &successors, &boundaries, &nodes, &junctions, &pairValues, &links, &ups, &downStarts,
        &downLengths}) {
    out.bytes(part->data().data(), part->size());
  }
  return out.data();
}

// A mesh's extension links: per extension, its first position and records.
struct ExtensionBuild {
  uint16_t first = 0;
  bytes::Writer records;
};

// Groups the links after the block's own by extension number. RouteBlockContent stops at the first
// extension link, so a plain link after one would be lost there; here it raises an error.
std::vector<ExtensionBuild> ExtensionRecords(const MeshBuild& m) {
  std::vector<ExtensionBuild> out;
  bool inBlock = true;
  for (const RouteLink& link : m.plan->links) {
    if (link.extension == 0) {
      if (!inBlock) throw std::logic_error("the block's links come before extension links");
      continue;
    }
    inBlock = false;
    // The size of out is the number of the extension being filled: numbers 1, 1, 2 make two
    // groups, while 1, 3 throws.
    if (link.extension == out.size() + 1) {
      out.emplace_back();
      out.back().first = link.position;
    } else if (link.extension != out.size()) {
      throw std::logic_error("extensions numbered from 1 in position order");
    }
    PutLink(out.back().records, m, link);
  }
  return out;
}

// A level-0 block with extensions: the extension header, the frame, the
// extension numbers, the directory and the extensions' link records.
// A wide block (content widened already) writes the header's numbers, the
// directory's positions and counts as u32 and its extension links wide.
std::vector<uint8_t> ExtendedBlock(const RouteMeshPlan& plan, const std::vector<uint8_t>& content,
                                   const std::vector<ExtensionBuild>& extensions, bool wide) {
  // Framed ahead of the rest because its size is the first number of the header.
  bytes::Writer framed;
  PutFramedBlock(framed, content);
  const size_t total = plan.links.size();
  bytes::Writer out;
  auto number = [&](size_t v) { wide ? out.u32le(static_cast<uint32_t>(v)) : out.u16le(static_cast<uint16_t>(v)); };
  out.u32le(static_cast<uint32_t>(framed.size()));  // the directory follows the numbers
  for (size_t v : {total, extensions.size(), size_t{plan.farFirst}, size_t{plan.farCount}, size_t{plan.shortcutFirst},
                   size_t{plan.shortcutCount}}) {
    number(v);
  }
  out.bytes(framed.data().data(), framed.size());
  // One number per link of the mesh, with 0 for links inside the block, so a reader can tell from
  // a position where its record lies.
  for (const RouteLink& link : plan.links) out.u16le(link.extension);
  const size_t entryBytes = wide ? 12 : 8;
  std::vector<std::vector<uint8_t>> records;
  for (const ExtensionBuild& e : extensions) records.push_back(wide ? WidenRouteLinkRecords(e.records.data()) : e.records.data());
  size_t before = 0;
  for (size_t k = 0; k < extensions.size(); ++k) {
    // From the end of entry k to its records.
    const size_t entryEnd = (k + 1) * entryBytes, recordsAt = extensions.size() * entryBytes + before;
    out.u32le(static_cast<uint32_t>(recordsAt - entryEnd));
    number(extensions[k].first);
    // Counted on the narrow records even for a wide block, since these have the known size; the
    // running offset below uses the bytes really written.
    number(extensions[k].records.size() / routelayout::kNarrowLinkBytes);
    before += records[k].size();
  }
  for (const std::vector<uint8_t>& r : records) out.bytes(r.data(), r.size());
  return out.data();
}

struct BlockBuild {
  std::vector<uint8_t> content;
  std::vector<ExtensionBuild> extensions;
};

std::vector<BlockBuild> BuildBlocks(const RouteNetworkPlan& plan, int level) {
  std::vector<BlockBuild> blocks;
  // The level test comes first and keeps the index inside the array at the top level.
  const bool withUp = level + 1 < kLevels && !plan.levels[level + 1].empty();
  for (const MeshBuild& m : BuildNodes(plan.levels[level], level)) {
    // Blocks keep the order of the plan's meshes, which WriteRouteNetwork relies on to pair them
    // by index.
    blocks.push_back({RouteBlockContent(m, withUp, level > 0), ExtensionRecords(m)});
  }
  return blocks;
}

}  // namespace

// Makes a level-0 plan in which a road's id within its mesh is also its link's position. List-A
// roads must come with rising ids in each mesh, and gaps must be covered by list-B lines.
RouteNetworkPlan MakeRouteNetwork(const CityMaps& maps, const std::string& areaFolder, const RouteLinkAdjust& adjust) {
  RouteNetworkPlan plan;
  plan.areaFolder = areaFolder;
  std::map<int32_t, size_t> meshIndex;
  for (const CityMeshBlock& m : maps.meshes) {
    // Meshes without roads get an entry too, and later an empty block.
    meshIndex[m.mesh] = plan.levels[0].size();
    plan.levels[0].push_back({m.mesh, {}, {}, {}});
  }
  std::map<std::pair<int32_t, uint16_t>, const CityRoad*> listB;
  for (const CityRoad& road : maps.roads) {
    if (!road.listA) listB[{road.mesh, road.roadId}] = &road;
  }
  for (const CityRoad& road : maps.roads) {
    if (!road.listA) continue;
    RouteLink link = DefaultLink(road);
    // Runs after the defaults are set, so the caller's changes win; the idle links added below do
    // not pass through it.
    if (adjust) adjust(road, link);
    std::vector<RouteLink>& links = plan.levels[0][meshIndex.at(road.mesh)].links;
    // With four links present, id 4 is refused as repeated or falling, while id 7 first needs idle
    // links for 5 and 6.
    if (links.size() >= road.roadId) throw std::logic_error("road ids of a mesh must rise");
    // The ids of list-B lines between keep their positions with links along
    // the lines that no route drives.
    while (links.size() + 1 < road.roadId) {
      const auto line = listB.find({road.mesh, static_cast<uint16_t>(links.size() + 1)});
      if (line == listB.end() || line->second->points.size() < 2) throw std::logic_error("road ids of a mesh must run from 1");
      RouteLink idle = DefaultLink(*line->second);
      idle.passable = false;
      links.push_back(idle);
    }
    links.push_back(link);
  }
  return plan;
}

// Files a ban with its level-0 mesh. Its link positions are not checked here; BuildNodes throws
// later if they do not exist or the links do not meet.
void AddTurnBan(RouteNetworkPlan& plan, int32_t mesh, const RouteTurnBan& ban) {
  for (RouteMeshPlan& m : plan.levels[0]) {
    if (m.mesh == mesh) {
      m.bans.push_back(ban);
      return;
    }
  }
  throw std::logic_error("turn ban in a mesh without route links");
}

// Gives the narrow contents before widening or framing, in mesh order and without extension links.
std::vector<std::vector<uint8_t>> RouteBlockContents(const RouteNetworkPlan& plan, int level) {
  std::vector<std::vector<uint8_t>> contents;
  for (BlockBuild& b : BuildBlocks(plan, level)) contents.push_back(std::move(b.content));
  return contents;
}

// Numbers the points of all level-0 links across meshes. The graph keeps pointers to the plan's
// links, so the link lists must not grow while it is used. Its links follow mesh and link order,
// which AddLevelOne counts on to walk both together.
RouteGraph MakeRouteGraph(const RouteNetworkPlan& plan) {
  RouteGraph graph;
  std::map<std::pair<int32_t, int32_t>, int> ids;
  auto id = [&](Point p) {
    // Points get numbers in the order they are first met; equal coordinates share one, even across
    // meshes.
    auto [it, added] = ids.emplace(std::make_pair(p.x, p.y), graph.nodeCount);
    if (added) {
      ++graph.nodeCount;
      graph.nodes.push_back(p);
    }
    return it->second;
  };
  for (const RouteMeshPlan& m : plan.levels[0]) {
    for (const RouteLink& l : m.links) graph.links.push_back({m.mesh, &l, id(l.from), id(l.to)});
  }
  // Road ends met by one link only: those a grid unit apart are one point.
  std::vector<int> degree(static_cast<size_t>(graph.nodeCount)), same(static_cast<size_t>(graph.nodeCount));
  for (const RouteGraphLink& l : graph.links) {
    ++degree[static_cast<size_t>(l.from)];
    ++degree[static_cast<size_t>(l.to)];
  }
  std::vector<int> ends;
  for (int n = 0; n < graph.nodeCount; ++n) {
    // A node stands for itself until it is merged with another.
    same[static_cast<size_t>(n)] = n;
    if (degree[static_cast<size_t>(n)] == 1) ends.push_back(n);
  }
  // Sorted by x, only near neighbours need comparing.
  std::sort(ends.begin(), ends.end(), [&](int a, int b) { return graph.nodes[size_t(a)].x < graph.nodes[size_t(b)].x; });
  for (size_t i = 0; i < ends.size(); ++i) {
    const Point a = graph.nodes[static_cast<size_t>(ends[i])];
    // The search ends at the first node more than a unit further along x, as the later ones are
    // further still.
    for (size_t j = i + 1; j < ends.size() && graph.nodes[static_cast<size_t>(ends[j])].x - a.x <= kUnitX; ++j) {
      // Copies the representative of the earlier node, not its own number, so a chain of near ends
      // collapses into one. Merged nodes remain in nodes but no link refers to them.
      if (SamePoint(a, graph.nodes[static_cast<size_t>(ends[j])])) same[static_cast<size_t>(ends[j])] = same[static_cast<size_t>(ends[i])];
    }
  }
  for (RouteGraphLink& l : graph.links) {
    l.from = same[static_cast<size_t>(l.from)];
    l.to = same[static_cast<size_t>(l.to)];
  }
  return graph;
}

// An empty area folder stands for china.
std::string RouteDatPath(const std::string& areaFolder) {
  return "dbdata/" + (areaFolder.empty() ? std::string("china") : areaFolder) + "/route.dat";
}

// Writes the route.dat files and then the index. offsetBias is added to the block offsets kept in
// the index, so DamageRouteBlock must be given the same value.
void WriteRouteNetwork(const DataRoot& root, const RouteNetworkPlan& plan, int32_t offsetBias) {
  bytes::Writer header;
  PutCommonHeader(header, CommonHeader{});
  // The headers go in before the blocks are appended, so the offsets returned by Append already
  // account for them.
  root.Write(RouteDatPath(plan.areaFolder), header.data());
  for (const auto& [mesh, area] : plan.meshAreas) root.Write(RouteDatPath(area), header.data());

  // LevelOneMesh works out mesh numbers from plan.columns; another width would put blocks under
  // the wrong index entries.
  if (plan.columns != DefaultGridLevel(0).columns) throw std::logic_error("route levels follow the default grid");
  // Mesh tables one after the other, from 160; a level without meshes is absent.
  uint32_t meshCount[kLevels] = {}, table[kLevels] = {};
  size_t end = kMeshTablesAt;
  for (int level = 0; level < kLevels; ++level) {
    // Level 0 keeps its table even when empty; a skipped level leaves its count and table position
    // at zero.
    if (plan.levels[level].empty() && level > 0) continue;
    const GridLevel grid = DefaultGridLevel(level);
    // The table has room for each mesh of the grid, used or not, so an entry is found from the
    // mesh number alone.
    meshCount[level] = static_cast<uint32_t>(grid.columns) * static_cast<uint32_t>(grid.rows);
    if (level == 0 && plan.levelZeroToLastMesh) {
      int32_t last = 0;
      for (const RouteMeshPlan& m : plan.levels[0]) last = std::max(last, m.mesh);
      // Cuts the table after the highest mesh in use: meshes 5 and 12 give 12 entries.
      meshCount[0] = static_cast<uint32_t>(last);
    }
    table[level] = static_cast<uint32_t>(end);
    // The next level's table starts where this one ends, and the final value is the size of the
    // index file.
    end += kMeshEntryBytes * meshCount[level];
  }
  std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces;
  bytes::Writer head;
  PutCommonHeader(head, CommonHeader{});
  head.zeros(kLevelEntriesAt - head.size());
  for (int level = 0; level < kLevels; ++level) {
    head.zeros(routelayout::kLevelMeshCountAt);
    head.u32le(meshCount[level]);
    head.u32le(table[level]);
  }
  if (head.size() != kMeshTablesAt) throw std::logic_error("rouidx header layout");
  pieces.emplace_back(0, head.data());

  for (int level = 0; level < kLevels; ++level) {
    const std::vector<BlockBuild> blocks = BuildBlocks(plan, level);
    for (size_t i = 0; i < blocks.size(); ++i) {
      const RouteMeshPlan& mesh = plan.levels[level][i];
      const bool wide = plan.wideMeshes[level].count(mesh.mesh) != 0;
      const std::vector<uint8_t> content = wide ? WidenRouteBlockContent(blocks[i].content) : blocks[i].content;
      bytes::Writer block;
      // The flags collected here are stored in the same word as the block's offset.
      uint32_t flags = wide ? routelayout::kWideFlag : 0;
      if (!blocks[i].extensions.empty()) {
        if (level != 0) throw std::logic_error("extensions are written at level 0 only");
        const std::vector<uint8_t> extended = ExtendedBlock(mesh, content, blocks[i].extensions, wide);
        block.bytes(extended.data(), extended.size());
        flags |= kExtensionFlag;
      } else if (level == 2) {  // stored as it is
        // Packed and unpacked sizes are equal because the content is not compressed.
        block.u32le(static_cast<uint32_t>(content.size()));
        block.u32le(static_cast<uint32_t>(content.size()));
        block.bytes(content.data(), content.size());
      } else {
        PutFramedBlock(block, content);
      }
      const auto moved = plan.meshAreas.find(mesh.mesh);
      // Meshes can be moved to another area's file at level 0; blocks of higher levels stay in the
      // plan's own folder.
      const std::string& area = level == 0 && moved != plan.meshAreas.end() ? moved->second : plan.areaFolder;
      const size_t at = root.Append(RouteDatPath(area), block.data());
      bytes::Writer entry;
      // The flags are merged into the offset, so the biased offset must leave their bits free.
      entry.u32le(static_cast<uint32_t>(at + static_cast<size_t>(offsetBias)) | flags);
      entry.u32le(0);
      std::string name = area;
      // Pads the folder name with zeros to the fixed eight bytes of the entry.
      name.resize(8, '\0');
      entry.bytes(name.data(), 8);
      // Mesh numbers start at 1, so mesh 1 has the first entry of its level's table.
      pieces.emplace_back(table[level] + kMeshEntryBytes * (static_cast<size_t>(mesh.mesh) - 1), entry.data());
    }
  }
  // Written last, once the offsets of the blocks are known.
  root.WriteSparse("dbdata/idx/rouidx.dat", end, pieces);
}

// Spoils one block already written by WriteRouteNetwork, changing bytes in place so that the index
// and the other blocks stay as they were. Level 2 is refused because its blocks are stored without
// compression.
void DamageRouteBlock(const DataRoot& root, int level, int32_t mesh, int32_t offsetBias, RouteBlockDamage damage) {
  if (level < 0 || level > 1 || mesh < 1) throw std::logic_error("plain level-0 and level-1 blocks only");
  const std::string index = "dbdata/idx/rouidx.dat";
  const std::vector<uint8_t> levelEntry =
      root.Read(index, kLevelEntriesAt + kLevelEntryBytes * static_cast<size_t>(level), kLevelEntryBytes);
  bytes::Reader levelIn(levelEntry.data(), levelEntry.size());
  uint32_t meshCount = 0, table = 0;
  // A mesh beyond the table is refused here, before its entry is read from whatever follows.
  if (!levelIn.skip(4) || !levelIn.u32le(&meshCount) || !levelIn.u32le(&table) ||
      static_cast<uint32_t>(mesh) > meshCount) {
    throw std::logic_error("no such mesh in rouidx.dat");
  }
  const std::vector<uint8_t> entry =
      root.Read(index, table + kMeshEntryBytes * (static_cast<size_t>(mesh) - 1), kMeshEntryBytes);
  bytes::Reader entryIn(entry.data(), entry.size());
  uint32_t word = 0;
  entryIn.u32le(&word);
  word &= ~routelayout::kWideFlag;  // wide blocks share the plain frame
  // A block with extensions starts with another header, so the frame is not at its offset. A word
  // below the bias cannot be a stored offset, as with an empty entry when the bias is positive.
  if ((word & kExtensionFlag) != 0 || word < static_cast<uint32_t>(offsetBias)) {
    throw std::logic_error("no plain block for the mesh");
  }
  const char* folder = reinterpret_cast<const char*>(entry.data()) + kEntryFolderAt;
  // The name may fill its field without a closing zero, so its length is limited to the field.
  const std::string routeDat = RouteDatPath(std::string(folder, strnlen(folder, kEntryFolderBytes)));
  const size_t at = word - static_cast<uint32_t>(offsetBias);
  const std::vector<uint8_t> frame = root.Read(routeDat, at, kFrameBytes);
  bytes::Reader frameIn(frame.data(), frame.size());
  // The first number of the frame is the packed size, which bounds what may be overwritten.
  uint32_t stored = 0;
  frameIn.u32le(&stored);
  switch (damage) {
    case RouteBlockDamage::kGarbled:
      // The sizes stay right and just the packed bytes are replaced, so the fault shows up when
      // unpacking.
      root.Patch(routeDat, at + kFrameBytes, std::vector<uint8_t>(stored, 0xA5));
      return;
    case RouteBlockDamage::kRunsPastEnd: {
      const uintmax_t fileBytes = std::filesystem::file_size(root / routeDat);
      bytes::Writer longer;
      // One byte more than the file holds after the frame: in a file of 1000 bytes with the block
      // at 900 and a frame of 8, 92 bytes remain and 93 are claimed.
      longer.u32le(static_cast<uint32_t>(fileBytes - at - kFrameBytes + 1));
      root.Patch(routeDat, at, longer.data());
      return;
    }
    case RouteBlockDamage::kNoMeshes: {
      bytes::Writer empty;
      // A block begins with its number of meshes, which RouteBlockContent writes as 1; zero bytes
      // make it 0.
      PutFramedBlock(empty, std::vector<uint8_t>(16, 0));
      // A longer replacement would run into the block behind it; a shorter one leaves the old tail
      // in place.
      if (empty.size() > kFrameBytes + size_t{stored}) throw std::logic_error("block too small to replace");
      root.Patch(routeDat, at, empty.data());
      return;
    }
  }
}

}  // namespace mapwriter
