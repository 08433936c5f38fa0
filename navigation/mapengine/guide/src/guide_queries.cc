/*
 * Answers two queries from the guide data: the pictures and shapes of a road with the roads its
 * record links to, and the shapes of the roads along a path. Both open a reader of their own, copy
 * each record out of it, decode the copy and collect the results in vectors. The finished vectors
 * are then moved into one plain array, which the caller gives back to the matching free function.
 * A failure that ends a query, running out of memory included, leaves the caller's pointer null
 * and returns 0.
 */
#include "guide/guide_queries.h"

#include <algorithm>
#include <new>

#include "guide/guide_data.h"

namespace guide {
namespace {

// Both bits lie above the low byte, which carries the link's code in the same word: code 5 with
// meeting ends gives 0x01000005.
constexpr uint32_t kEndsMeet = 1u << 24, kEndsApart = 1u << 25;

// A road's record, copied out of the reader's buffer so that other roads can
// be read meanwhile.
struct StoredRecord {
  std::vector<uint8_t> bytes;
  bool roundabout = false;
};

// The roundabout mark comes from the index entry, not from the record's bytes, so it has to travel
// with the copy for Decode to pass on. A record of length zero counts as a failure.
bool ReadStored(GuideDataReader &reader, uint32_t road, StoredRecord *out) {
  GuideIndexEntry entry;
  if (!reader.Entry(road, &entry)) return false;
  const size_t length = reader.ReadRecord(road, entry);
  if (length == 0) return false;
  out->bytes.assign(reader.record(), reader.record() + length);
  out->roundabout = entry.roundabout;
  return true;
}

bool Decode(const StoredRecord &r, uint32_t road, uint32_t next, int travel, DecodedGuideRoad *out) {
  return DecodeGuideRecord(r.bytes.data(), r.bytes.size(), road, next, travel, r.roundabout, out);
}

// An entry as built: its fixed fields and the shape handed out with it.
template <typename Entry>
struct Built {
  Entry entry{};
  std::vector<int32_t> shape;  // x, y pairs
};

// Moves built entries into one allocation the free functions release; null
// when memory runs out (nothing then stays allocated).
template <typename Entry>
Entry *HandOut(const std::vector<Built<Entry>> &built) {
  // The trailing parentheses clear the entries, so every shape pointer is null until its own
  // allocation succeeds.
  auto *list = new (std::nothrow) Entry[built.size()]();
  if (list == nullptr) return nullptr;
  for (size_t i = 0; i < built.size(); ++i) {
    list[i] = built[i].entry;
    list[i].shape = nullptr;
    if (built[i].shape.empty()) continue;
    list[i].shape = new (std::nothrow) int32_t[built[i].shape.size()];
    if (list[i].shape == nullptr) {
      // Entries before i are complete. Those without a shape hold null, which delete[] accepts.
      for (size_t k = 0; k < i; ++k) delete[] list[k].shape;
      delete[] list;
      return nullptr;
    }
    std::copy(built[i].shape.begin(), built[i].shape.end(), list[i].shape);
    // The vector holds two numbers per point, so ten numbers make a count of five.
    list[i].shapeCount = static_cast<int32_t>(built[i].shape.size() / 2);
  }
  return list;
}

// The array does not carry its length, so count must be the number the query returned. The pointer
// is cleared afterwards, which makes a second call do nothing.
template <typename Entry>
void FreeEntries(Entry **list, int32_t count) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t i = 0; i < count; ++i) delete[](*list)[i].shape;
  delete[] * list;
  *list = nullptr;
}

bool SamePoint(const std::vector<int32_t> &a, size_t i, const std::vector<int32_t> &b, size_t k) {
  return a[i * 2] == b[k * 2] && a[i * 2 + 1] == b[k * 2 + 1];
}

}  // namespace

// A node stands for attribute + 1 consecutive road numbers. First road 100 with attribute 2 gives
// 100, 101, 102 without the travel bit and 102, 101, 100 with it. When a node would pass the limit
// the result is false, and out keeps the roads of the nodes before it.
bool ChainRoads(const tagMEKPATHNODE *chain, int32_t count, size_t limit, std::vector<ChainRoad> *out) {
  out->clear();
  for (const tagMEKPATHNODE *node = chain; node != nullptr && count > 0; node = node->next, --count) {
    const uint32_t first = node->link >> kLinkIdShift, travel = node->link & kTravelBit, n = node->attribute;
    if (out->size() + n + 1 > limit) return false;
    for (uint32_t k = 0; k <= n; ++k) {
      out->push_back(ChainRoad{travel == 0 ? first + k : first + n - k, static_cast<int>(travel)});
    }
  }
  return true;
}

int32_t ReadRoadPicInfo(const std::string &root, uint32_t road, tagMEKROADPICINFO **out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  try {
    GuideDataReader reader;
    StoredRecord own;
    std::vector<GuideLink> links;
    DecodedGuideRoad self;
    // The first link's road is passed as the next road because decoding skips links, signs and
    // extras when that is 0, and the road's own picture is read from them.
    if (!reader.Open(root) || !ReadStored(reader, road, &own) ||
        !ReadGuideLinks(own.bytes.data(), own.bytes.size(), &links) ||
        !Decode(own, road, links.empty() ? 0 : links.front().road, 0, &self)) {
      return 0;
    }
    // Entry 0 is the road itself, entry 1 stays blank and link k fills entry k + 2, so three links
    // give five entries.
    std::vector<Built<tagMEKROADPICINFO>> built(links.size() + 2);
    built[0].entry.roadNo = road;
    built[0].entry.pictureId = self.junctionPictures[0];
    // Decoding may append extra points for the next road. The used index marks the last point of
    // the road's own shape, so the copy stops there.
    const size_t used = self.usedIndex + 1u;
    built[0].shape.assign(self.shape.begin(), self.shape.begin() + static_cast<std::ptrdiff_t>(used * 2));
    for (size_t k = 0; k < links.size(); ++k) {
      Built<tagMEKROADPICINFO> &b = built[k + 2];
      b.entry.roadNo = links[k].road;
      b.entry.pictureId = links[k].secondPicture;
      StoredRecord next;
      DecodedGuideRoad nextRoad;
      // A linked road that can't be read or decoded keeps its entry, with an empty shape and the
      // ends-apart bit.
      if (ReadStored(reader, links[k].road, &next) && Decode(next, links[k].road, 0, 0, &nextRoad)) {
        b.shape = std::move(nextRoad.shape);
      }
      const bool meet = !b.shape.empty() && SamePoint(self.shape, used - 1, b.shape, 0);
      b.entry.code = static_cast<uint8_t>(links[k].code) | (meet ? kEndsMeet : kEndsApart);
    }
    *out = HandOut(built);
    return *out == nullptr ? 0 : static_cast<int32_t>(built.size());
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

void FreeRoadPicInfo(tagMEKROADPICINFO **list, int32_t count) { FreeEntries(list, count); }

int32_t GetShapNodeInfo(const std::string &root, tagMEKSHAPENODE **out, int32_t count, const tagMEKPATHNODE *chain) {
  if (out == nullptr) return 0;
  *out = nullptr;
  try {
    std::vector<ChainRoad> roads;
    GuideDataReader reader;
    if (count <= 0 || !ChainRoads(chain, count, kMaxChainRoads, &roads) || roads.empty() || !reader.Open(root)) {
      return 0;
    }
    std::vector<Built<tagMEKSHAPENODE>> built;
    for (size_t i = 0; i < roads.size(); ++i) {
      // The last road has no successor and passes 0, so it is decoded without links, signs or
      // extras.
      const uint32_t next = i + 1 < roads.size() ? roads[i + 1].road : 0;
      StoredRecord r;
      DecodedGuideRoad d;
      // A road that fails is left out without a placeholder, so the result can be shorter than the
      // path and its indexes need not match the path's.
      if (!ReadStored(reader, roads[i].road, &r) || !Decode(r, roads[i].road, next, roads[i].travel, &d)) continue;
      built.emplace_back();
      built.back().shape = std::move(d.shape);
    }
    if (built.empty()) return 0;
    *out = HandOut(built);
    return *out == nullptr ? 0 : static_cast<int32_t>(built.size());
  } catch (const std::bad_alloc &) {
    return 0;
  }
}

void FreeShapNodeInfo(tagMEKSHAPENODE **list, int32_t count) { FreeEntries(list, count); }

}  // namespace guide
