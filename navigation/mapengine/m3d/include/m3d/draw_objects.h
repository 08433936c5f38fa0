// The hits of a view among the cached blocks' records, and what the getters
// share: absolute points, the turned box of a record.
#pragma once

#include <cstdint>
#include <vector>

#include "m3d/block_cache.h"

namespace m3d {

constexpr int kMaxHits = 9999;

// With display mode 2 the screen getters leave out classes 41..83.
constexpr int32_t kFlatDisplayMode = 2;
constexpr uint8_t kFirstHiddenClass = 41;
constexpr uint8_t kLastHiddenClass = 83;

struct Hit {
  int entry;  // cache entry
  uint32_t offset;  // record offset in the decoded block
  bool inside;  // wholly inside the view rectangle
};

// Hits among the line (or area) records of the listed entries, in block
// order, at most kMaxHits.
std::vector<Hit> CollectHits(const M3dState& s, const std::vector<int>& entries, const WorldBox& view, bool lines);

// The record's steps made absolute in s.points (x, y pairs); false when the
// record has more points than the view's point buffers take.
bool AbsolutePoints(M3dState& s, const CacheEntry& e, const std::vector<Step>& steps);

// The record's box in world units.
WorldBox AbsoluteBox(const CacheEntry& e, const std::vector<Step>& steps);

// The drawing class of a record: in flag-1 blocks a class above 100 stands
// for class - 100.
uint8_t DrawClass(const CacheEntry& e, uint8_t raw);

}  // namespace m3d
