// Copying a bus transfer scheme.
#include "bus_scheme_copy.h"

#include <cstring>

namespace midsearch {
namespace {

// Deep-copies a decoded scheme in three levels: the scheme record, its segments, and each
// segment's stops and point lists. The records are first copied with the host's pointers still in
// them; each list is then copied through its old pointer, and only after that is the pointer
// turned to the owned vector. Counts are bounded before they size a copy, and an empty list gets a
// null pointer.
int32_t Bounded(int32_t count, const void* array) {
  if (array == nullptr || count < 0) return 0;
  return count > kMaxBusPieces ? kMaxBusPieces : count;
}

// `pairs` x and y pairs.
std::vector<int32_t> CopyPoints(const int32_t* points, int32_t* pairs) {
  *pairs = Bounded(*pairs, points);
  // The points lie as x, y, x, y, so 3 pairs copy 6 integers.
  return std::vector<int32_t>(points, points + 2 * static_cast<size_t>(*pairs));
}

}  // namespace

int32_t BusSegmentCount(const BusTravelScheme& scheme) {
  // Only the low half counts, read as signed: 0x00010002 gives 2 segments, while 0xffff reads as
  // -1 and gives none.
  return Bounded(static_cast<int16_t>(scheme.segmentCount & 0xffff), scheme.segments);
}

BusSchemeCopy::BusSchemeCopy(const BusTravelScheme& from) : scheme_(from) {
  if (from.description != nullptr) text_.assign(from.description, strnlen(from.description, kMaxBusText));
  scheme_.description = &text_[0];
  firstWalkPoints_ = CopyPoints(from.firstWalkPoints, &scheme_.firstWalkPointCount);
  scheme_.firstWalkPoints = firstWalkPoints_.empty() ? nullptr : firstWalkPoints_.data();
  const int32_t count = BusSegmentCount(from);
  segments_.assign(from.segments, from.segments + count);
  stops_.resize(static_cast<size_t>(count));
  routePoints_.resize(static_cast<size_t>(count));
  walkPoints_.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < segments_.size(); ++i) {
    BusSegment& segment = segments_[i];
    segment.stopCount = Bounded(segment.stopCount, segment.stops);
    stops_[i].assign(segment.stops, segment.stops + segment.stopCount);
    segment.stops = stops_[i].empty() ? nullptr : stops_[i].data();
    routePoints_[i] = CopyPoints(segment.routePoints, &segment.routePointCount);
    segment.routePoints = routePoints_[i].empty() ? nullptr : routePoints_[i].data();
    walkPoints_[i] = CopyPoints(segment.walkAfterPoints, &segment.walkAfterPointCount);
    segment.walkAfterPoints = walkPoints_[i].empty() ? nullptr : walkPoints_[i].data();
  }
  scheme_.segmentCount = count;
  scheme_.segments = segments_.empty() ? nullptr : segments_.data();
}

}  // namespace midsearch
