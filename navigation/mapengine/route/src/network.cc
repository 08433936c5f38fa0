/*
 * Decodes a route block into mesh records and checks them before use. ParseRouteBlock takes the
 * mesh count and all headers first, then each mesh's arrays in stored order from one shared
 * reader, so every array must be read or skipped to its exact size for the next to line up. Small
 * readers decode one record in its narrow or wide form, ReadArray repeats them, and Consistent
 * checks the positions that arrays hold into each other. Meshes reach the caller's vector only
 * once the whole block has passed, so a damaged block adds nothing.
 */
#include "route/network.h"

#include "bytes/bytes.h"
#include "route/route_block_layout.h"

namespace route {
namespace {

using namespace routelayout;  // the block layout's sizes and count fields

// A trimmed mesh holds its first kept links when it has more than this many;
// with fewer than kMinKeptLinks kept it is left out.
constexpr uint32_t kTrimAboveLinks = 500, kMinKeptLinks = 2;

// Reads u16 (narrow) or u32 (wide) fields.
struct FieldReader {
  // Held by reference: Word calls and direct reads on the same reader move one cursor, so they can
  // be mixed in field order.
  bytes::Reader& in;
  bool wide;
  bool Word(uint32_t* out) {
    if (wide) return in.u32le(out);
    uint16_t v = 0;
    if (!in.u16le(&v)) return false;
    *out = v;
    return true;
  }
};

bool ReadLink(bytes::Reader& in, bool wide, Link* l) {
  FieldReader f{in, wide};
  uint16_t unused = 0;
  // Fields are read in stored order and the chain stops at the first short read. Only the two node
  // fields change width, so a link takes 24 bytes narrow and 28 wide.
  return f.Word(&l->fromNode) && f.Word(&l->toNode) && in.u32le(&l->id) && in.u16le(&l->value) && in.u8(&l->flags) &&
         in.u8(&l->passing) && in.u8(&l->classByte) && in.u8(&l->typeByte) && in.u16le(&l->routeNumber) &&
         in.u16le(&unused) && in.u8(&l->headingTo) && in.u8(&l->headingFrom) && in.u32le(&l->length);
}

// The four node flags of a word whose flag bits start at `shift`.
void TakeNodeFlags(uint32_t word, int shift, Node* n) {
  // Brings the flags down to bit 0 and up again to their narrow place, so the same four masks
  // serve both forms.
  const uint32_t flags = word >> shift << kNarrowNodeFlagShift;
  n->flagT = (flags & kNodeFlagT) != 0;
  n->turnCheck = (flags & kNodeTurnCheck) != 0;
  n->boundary = (flags & kNodeBoundary) != 0;
  n->junction = (flags & kNodeJunction) != 0;
}

bool ReadNode(bytes::Reader& in, bool wide, Node* n) {
  uint32_t a = 0, b = 0;
  if (wide) {
    if (!in.u32le(&a) || !in.u32le(&n->second) || !in.u32le(&n->firstBan) || !in.u32le(&n->firstBarred)) return false;
    TakeNodeFlags(a, kWideNodeFlagShift, n);
  } else {
    uint16_t w[4];
    for (uint16_t& v : w) {
      if (!in.u16le(&v)) return false;
    }
    a = w[0];
    // What this word indexes depends on the flags: a boundary, a junction, or the first entry in
    // the successor list (see Consistent).
    n->second = w[1];
    // In the narrow form the third word holds both the first ban and the flags; in the wide form
    // the flags share the first word with the counts.
    b = w[2];
    n->firstBan = b & kNarrowFirstBanMask;
    TakeNodeFlags(b, kNarrowNodeFlagShift, n);
    n->firstBarred = w[3];
  }
  n->successorCount = a & kNodeSuccessorCountMask;
  n->banCount = a >> kNodeBanCountShift & kNodeBanCountMask;
  n->barredCount = a >> kNodeBarredCountShift & kNodeBarredCountMask;
  return true;
}

bool ReadBoundary(bytes::Reader& in, bool wide, Boundary* r) {
  FieldReader f{in, wide};
  uint32_t mesh = 0;
  if (!f.Word(&r->link) || !f.Word(&r->node) || !in.u32le(&mesh)) return false;
  r->neighbour = static_cast<int32_t>(mesh);
  // The padding brings both forms to 16 bytes: 2 + 2 + 4 + 8 narrow, 4 + 4 + 4 + 4 wide.
  return in.skip(wide ? 4 : 8);
}

bool ReadJunction(bytes::Reader& in, bool wide, Junction* j) {
  uint8_t successors = 0, bans = 0;
  if (!in.u8(&successors) || !in.u8(&bans)) return false;
  j->successorCount = successors;
  j->banCount = bans;
  FieldReader f{in, wide};
  uint16_t barred = 0, pairs = 0, firstPair = 0;
  if (!in.u16le(&barred)) return false;
  j->barredCount = barred;
  if (!wide && !in.skip(2)) return false;  // narrow: bytes 4-5 unused
  if (!f.Word(&j->firstSuccessor) || !f.Word(&j->firstBan) || !f.Word(&j->firstBarred)) return false;
  if (!in.u16le(&pairs) || !in.u16le(&firstPair)) return false;
  j->pairCount = pairs;
  j->firstPair = firstPair;
  return true;
}

bool ReadBan(bytes::Reader& in, bool wide, TurnBan* ban) {
  bytes::Reader rec(nullptr, 0);
  // The ban is cut out as a record of fixed size, so the seeks and the unread windows inside it do
  // not move the start of the next ban.
  if (!in.sub(wide ? kWideBanBytes : kNarrowBanBytes, &rec)) return false;
  FieldReader f{rec, wide};
  uint8_t count = 0;
  if (!f.Word(&ban->from) || !f.Word(&ban->to) || !rec.seek(wide ? kWideWindowCountAt : kNarrowWindowCountAt) || !rec.u8(&count)) return false;
  const size_t most = wide ? kMaxWindowsWide : kMaxWindowsNarrow;
  // A stored count above the form's limit is cut to it, so the loop below reads no more windows
  // than the form has.
  ban->windowCount = static_cast<uint8_t>(count < most ? count : most);
  if (!rec.seek(wide ? kWideWindowsAt : kNarrowWindowsAt)) return false;
  for (size_t w = 0; w < ban->windowCount; ++w) {
    if (!rec.u8(&ban->windows[w][0]) || !rec.u8(&ban->windows[w][1])) return false;
  }
  return true;
}

template <typename T, typename F>
bool ReadArray(uint32_t count, std::vector<T>* out, F&& readOne) {
  // Sized before anything is read, so the caller must have bounded the count; a failed read leaves
  // the array partly filled.
  out->resize(count);
  for (T& item : *out) {
    if (!readOne(&item)) return false;
  }
  return true;
}

// The 64-bit sum cannot wrap: 0xFFFFFFFF + 2 would come to 1 in 32 bits and pass. An empty range
// may start right at the end.
bool InRange(uint64_t first, uint64_t count, size_t size) { return first + count <= size; }
// Extension links (above baseLinks) are checked when their extension loads;
// a trimmed mesh's records may name the links it left out.
bool LinkOk(const RouteMesh& m, uint32_t p) { return m.HasLink(p) || (p >= 1 && p <= m.trimmedFrom); }

// Every position and list range a record names lies inside its array.
bool Consistent(const RouteMesh& m) {
  for (size_t i = 0; i < m.baseLinks; ++i) {
    if (!m.HasNode(m.links[i].fromNode) || !m.HasNode(m.links[i].toNode)) return false;
  }
  for (uint32_t s : m.successors) {
    if (!LinkOk(m, s)) return false;
  }
  for (const TurnPair& p : m.barred) {
    if (!LinkOk(m, p.from) || !LinkOk(m, p.to)) return false;
  }
  for (const TurnBan& b : m.bans) {
    if (!LinkOk(m, b.from) || !LinkOk(m, b.to)) return false;
  }
  for (const PairValue& v : m.pairValues) {
    if (!LinkOk(m, v.from) || !LinkOk(m, v.to)) return false;
  }
  for (const Boundary& b : m.boundaries) {
    if (!LinkOk(m, b.link)) return false;
  }
  for (const Node& n : m.nodes) {
    if (n.boundary && n.second >= m.boundaries.size()) return false;
    if (n.junction && n.second >= m.junctions.size()) return false;
    // Only a plain node uses its second word as a successor start; a junction's successor range is
    // checked from its own record below.
    if (!n.boundary && !n.junction && !InRange(n.second, n.successorCount, m.successors.size())) return false;
    if (!InRange(n.firstBan, n.banCount, m.bans.size())) return false;
    if (!InRange(n.firstBarred, n.barredCount, m.barred.size())) return false;
  }
  for (const Junction& j : m.junctions) {
    if (!InRange(j.firstSuccessor, j.successorCount, m.successors.size()) ||
        !InRange(j.firstBan, j.banCount, m.bans.size()) || !InRange(j.firstBarred, j.barredCount, m.barred.size()) ||
        !InRange(j.firstPair, j.pairCount, m.pairValues.size())) {
      return false;
    }
  }
  // These arrays have one entry per stored link, even for links trimmed away: a mesh cut from 600
  // links to 450 still lists 600.
  const size_t listed = m.trimmedFrom != 0 ? m.trimmedFrom : m.baseLinks;
  if (!m.upPositions.empty() && m.upPositions.size() != listed) return false;
  if (!m.downStarts.empty() && m.downStarts.size() != listed) return false;
  for (size_t p = 0; p < m.downStarts.size() && p < m.baseLinks; ++p) {
    // A link has one length more than its value: value 4 needs 5 entries from its start.
    if (!InRange(m.downStarts[p], m.links[p].value + 1u, m.downLengths.size())) return false;
  }
  return true;
}

// keptLinks below the link count: the links beyond are skipped.
bool ReadMeshArrays(bytes::Reader& in, bool wide, bool wantDown, const uint32_t counts[kCountFields],
                    uint32_t keptLinks, RouteMesh* m) {
  FieldReader f{in, wide};
  auto word = [&](uint32_t* v) { return f.Word(v); };
  auto pair = [&](TurnPair* p) { return f.Word(&p->from) && f.Word(&p->to); };
  auto value = [&](PairValue* v) {
    return f.Word(&v->from) && f.Word(&v->to) && in.u16le(&v->value) && in.skip(2);
  };
  // The order of this chain is the order in the block. The skip over trimmed links may use the
  // narrow size because only narrow meshes are trimmed; otherwise it skips nothing.
  if (!ReadArray(counts[kBarred], &m->barred, pair) ||
      !ReadArray(counts[kBans], &m->bans, [&](TurnBan* b) { return ReadBan(in, wide, b); }) ||
      !ReadArray(counts[kSuccessors], &m->successors, word) ||
      !ReadArray(counts[kBoundaries], &m->boundaries, [&](Boundary* b) { return ReadBoundary(in, wide, b); }) ||
      !ReadArray(counts[kNodes], &m->nodes, [&](Node* n) { return ReadNode(in, wide, n); }) ||
      !ReadArray(counts[kJunctions], &m->junctions, [&](Junction* j) { return ReadJunction(in, wide, j); }) ||
      !ReadArray(counts[kPairValues], &m->pairValues, value) ||
      !ReadArray(keptLinks, &m->links, [&](Link* l) { return ReadLink(in, wide, l); }) ||
      !in.skip(size_t{counts[kLinks] - keptLinks} * kNarrowLinkBytes) ||
      !ReadArray(counts[kUps], &m->upPositions, word)) {
    return false;
  }
  // Unwanted arrays must still be stepped over, or the next mesh would start inside them. The
  // starts vary in width, the lengths take 4 bytes in both forms.
  if (!wantDown) {
    const size_t element = wide ? 4 : 2;
    return in.skip(counts[kDownStarts] * element) && in.skip(counts[kDownLengths] * size_t{4});
  }
  return ReadArray(counts[kDownStarts], &m->downStarts, word) &&
         ReadArray(counts[kDownLengths], &m->downLengths, [&](uint32_t* v) { return in.u32le(v); });
}

}  // namespace

bool TurnBan::Holds(int halfHourSlot) const {
  for (size_t w = 0; w < windowCount; ++w) {
    // A window is a first slot and a number of slots, the end not included: 16 and 4 hold slots 16
    // to 19, from 8:00 up to 10:00.
    if (halfHourSlot >= windows[w][0] && halfHourSlot < windows[w][0] + windows[w][1]) return true;
  }
  return false;
}

// Decodes a single link with the same reader as the mesh arrays; on false, out may be partly
// written.
bool ReadLinkRecord(const uint8_t* data, size_t size, bool wide, Link* out) {
  bytes::Reader in(data, size);
  return ReadLink(in, wide, out);
}

size_t ParseRouteBlock(const uint8_t* data, size_t size, bool wide, bool wantDown, std::vector<RouteMesh>* out,
                       uint32_t totalLinks, bool trimLarge) {
  bytes::Reader in(data, size);
  uint16_t meshCount = 0;
  if (!in.u16le(&meshCount) || meshCount == 0) return 0;
  bytes::Reader headers(nullptr, 0);
  const size_t headerBytes = wide ? kWideHeaderBytes : kNarrowHeaderBytes;
  // All headers stand together ahead of the first mesh's arrays, so they get a reader of their own
  // while the main one moves on to the arrays.
  if (!in.sub(headerBytes * meshCount, &headers)) return 0;
  std::vector<RouteMesh> meshes(meshCount);
  for (RouteMesh& m : meshes) {
    uint32_t number = 0;
    uint32_t counts[kCountFields];
    FieldReader f{headers, wide};
    if (!headers.u32le(&number)) return 0;
    for (uint32_t& c : counts) {
      if (!f.Word(&c)) return 0;
    }
    if (!headers.u32le(&m.words[0]) || !headers.u32le(&m.words[1])) return 0;
    // Each element takes at least two bytes: a count the rest of the block
    // cannot hold is damage, refused before anything is sized by it.
    uint64_t least = 0;
    for (uint32_t c : counts) least += c;
    // The kept count is a share of the links, not an array of its own, so it takes no room in the
    // block.
    least -= counts[kKept];
    if (least * 2 > in.remaining()) return 0;
    m.mesh = static_cast<int32_t>(number);
    m.wide = wide;
    m.keptLinks = counts[kKept];
    // Trimming needs a narrow mesh loaded without a total link count. With 600 links and 450 kept,
    // trimmedFrom becomes 600 and 450 links are read; a mesh of exactly 500 stays whole.
    const bool trimmed = trimLarge && !wide && totalLinks == 0 && counts[kLinks] > kTrimAboveLinks &&
                         counts[kKept] < counts[kLinks];
    if (trimmed) m.trimmedFrom = counts[kLinks];
    if (!ReadMeshArrays(in, wide, wantDown, counts, trimmed ? counts[kKept] : counts[kLinks], &m)) return 0;
    // Taken before the resize below, since Consistent checks the node positions of these links
    // only.
    m.baseLinks = static_cast<uint32_t>(m.links.size());
    if (totalLinks != 0) {
      if (totalLinks < m.baseLinks) return 0;
      m.links.resize(totalLinks);  // impassable until loaded
    }
    if (!Consistent(m)) return 0;
  }
  size_t added = 0;
  for (RouteMesh& m : meshes) {
    // Meshes left out are not counted, so a block whose meshes are all left out returns 0, just as
    // a damaged one does.
    if (m.trimmedFrom != 0 && m.keptLinks < kMinKeptLinks) continue;
    out->push_back(std::move(m));
    ++added;
  }
  return added;
}

}  // namespace route
