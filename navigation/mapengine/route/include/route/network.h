// The route network's mesh records, read from route.dat blocks.
//
// Conventions of the data (the writer, mapwriter/route_network.h, follows
// them): link and node positions count from 1 (0 means none); list starts
// (first successor, first barred pair, first conditional ban, first pair
// value) and the boundary or junction index count from 0; a boundary or
// junction node holds that index in its second number (the first-successor
// field); the up position and down-list start of link position p are entry
// p - 1 of their arrays; headings count counter-clockwise from east.
//
// A block is checked whole before any of it is used: every count against the
// bytes read, every list range and every position a record names against the
// array it indexes. A block that fails any check is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace route {

constexpr int kLevelCount = 3;
constexpr uint32_t kCostNotKept = 0xFFFFFFFF;

// A link's search marks: bits 0-1 queued by the forward side (travel 0, 1),
// bits 2-3 settled by it, bits 4-7 the same for the backward side.
constexpr uint8_t QueuedBit(uint8_t side, uint8_t travel) { return static_cast<uint8_t>(1u << (side * 4u + travel)); }
constexpr uint8_t SettledBit(uint8_t side, uint8_t travel) { return static_cast<uint8_t>(4u << (side * 4u + travel)); }

// Link attributes (the 20-byte attribute record), its two nodes and what a
// search keeps of it: its marks and its cost (in the record, which the
// search reads anyway, rather than in arrays of their own; 32 bytes, so that
// no record straddles two cache lines).
struct Link {
  uint32_t fromNode = 0, toNode = 0;
  uint32_t id = 0;
  uint16_t value = 0;     // covers ids id .. id + value
  uint8_t flags = 0;      // byte 6
  uint8_t passing = 0;    // byte 7
  uint8_t classByte = 0;  // byte 8
  uint8_t typeByte = 0;   // byte 9
  uint16_t routeNumber = 0;
  uint8_t headingTo = 0, headingFrom = 0;  // 2-degree steps
  uint8_t searchMarks = 0;  // queued and settled bits per side and travel
  uint8_t avoidMarks = 0;   // bit 0 mark 1, bit 1 mark 2, bit 2 closed
  uint32_t length = 0;      // 0.1 m
  uint32_t searchCost = kCostNotKept;  // the search's cost of the whole link, once worked out

  int RoadClass() const { return classByte >> 4; }
  int SubClass() const { return classByte & 15; }
  int Width() const { return passing & 0x1F; }
  int Type() const { return typeByte & 7; }
  int SubType() const { return typeByte >> 3; }
  bool FlagT() const { return (flags & 0x04) != 0; }
  bool OneWay() const { return (passing & 0x80) != 0; }
  bool TwoWay() const { return (passing & 0xC0) == 0x40; }
  bool Passable() const { return (passing & 0xC0) != 0; }
};
static_assert(sizeof(Link) == 32, "a link record fills half a cache line");

struct Node {
  uint8_t successorCount = 0, banCount = 0, barredCount = 0;
  uint32_t second = 0;  // first successor, or the boundary / junction index
  uint32_t firstBan = 0, firstBarred = 0;
  bool flagT = false, turnCheck = false, boundary = false, junction = false;
  // A search's note, per side, of the cheapest element it expanded the node
  // from: how its successors were admitted and costed (0: not yet) and its
  // cost. A block's nodes hold none; a search writes them in its copies.
  uint8_t expandedAs[2] = {};
  uint32_t expandedCost[2] = {};
};

struct Boundary {
  uint32_t link = 0;      // the crossing link in this mesh
  uint32_t node = 0;      // the node position in the neighbour
  int32_t neighbour = 0;  // neighbour mesh number
};

struct Junction {
  uint32_t successorCount = 0, banCount = 0, barredCount = 0;
  uint32_t firstSuccessor = 0, firstBan = 0, firstBarred = 0;
  uint32_t pairCount = 0, firstPair = 0;
};

struct TurnPair {
  uint32_t from = 0, to = 0;
};

struct TurnBan {
  uint32_t from = 0, to = 0;
  uint8_t windowCount = 0;
  uint8_t windows[5][2] = {};  // start slot, number of slots

  bool Holds(int halfHourSlot) const;
};

struct PairValue {
  uint32_t from = 0, to = 0;
  uint16_t value = 0;  // units of 10 cost units
};

// Links of a mesh stored outside its block, read when the search needs them.
struct Extension {
  uint32_t first = 0, count = 0;  // link positions first .. first + count - 1
  uint64_t recordsAt = 0;         // the link records' offset in route.dat
  bool loaded = false;
};

// One resident mesh with its search marks.
struct RouteMesh {
  int32_t mesh = 0;
  bool wide = false;
  // With extensions: the block's own links are positions 1 .. baseLinks; the
  // positions above, up to links.size(), lie in extensions and stay
  // impassable until theirs is loaded.
  uint32_t baseLinks = 0;
  std::vector<uint16_t> extensionOf;  // per position - 1: 0 the block, k extension k
  std::vector<Extension> extensions;
  uint32_t farFirst = 0, farCount = 0, shortcutFirst = 0, shortcutCount = 0;
  std::string area;  // route.dat's area folder ("" national)
  uint32_t keptLinks = 0;
  // Trimmed (a large level-2 mesh read before its level search): the link
  // count the block holds, of which only the first keptLinks were read;
  // records may name the others. 0 when whole.
  uint32_t trimmedFrom = 0;
  uint32_t words[2] = {};
  std::vector<TurnPair> barred;
  std::vector<TurnBan> bans;
  std::vector<uint32_t> successors;
  std::vector<Boundary> boundaries;
  std::vector<Node> nodes;
  std::vector<Junction> junctions;
  std::vector<PairValue> pairValues;
  std::vector<Link> links;
  std::vector<uint32_t> upPositions;
  std::vector<uint32_t> downStarts;
  std::vector<uint32_t> downLengths;

  const Link& LinkAt(uint32_t position) const { return links[position - 1]; }
  const Node& NodeAt(uint32_t position) const { return nodes[position - 1]; }
  Node& NodeAt(uint32_t position) { return nodes[position - 1]; }
  bool HasLink(uint32_t position) const { return position >= 1 && position <= links.size(); }
  bool HasNode(uint32_t position) const { return position >= 1 && position <= nodes.size(); }
  bool HasExtensions() const { return !extensions.empty(); }
  // The extension holding a position, 0 for the block's own links.
  uint32_t ExtensionOf(uint32_t position) const { return extensionOf.empty() ? 0 : extensionOf[position - 1]; }
  bool InRange(uint32_t position, uint32_t first, uint32_t count) const {
    return position >= first && position - first < count;
  }
};

// Parses an unpacked block: u16 mesh count, the mesh headers (36 bytes narrow,
// 60 wide), then each mesh's arrays. Appends the meshes to out and returns
// their number; 0 (out unchanged) for an empty or damaged block. Without
// wantDown, the down lists are left out. totalLinks above 0: the block's
// meshes have extensions, positions up to it (see RouteMesh). trimLarge
// (narrow blocks without extensions): a mesh of more than 500 links keeps
// only its first kept links (header field 12), and one keeping fewer than 2
// is left out of out and of the count.
size_t ParseRouteBlock(const uint8_t* data, size_t size, bool wide, bool wantDown, std::vector<RouteMesh>* out,
                       uint32_t totalLinks = 0, bool trimLarge = false);
// One link record (24 bytes narrow, 28 wide).
bool ReadLinkRecord(const uint8_t* data, size_t size, bool wide, Link* out);

}  // namespace route
