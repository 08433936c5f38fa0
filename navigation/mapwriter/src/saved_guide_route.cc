/*
 * Derives two other saved routes from a current one: an older layout whose seven journey POIs are
 * each four bytes shorter, and a long route that repeats the first point. Both copy the image
 * without its leading 4-byte sum, edit that payload and pass it to WithByteSum for a new sum.
 * Input that is too short gives an empty result.
 */
#include "mapwriter/saved_guide_route.h"

#include <algorithm>
#include <limits>

#include "mapwriter/formats.h"

namespace mapwriter {
namespace {

constexpr size_t kSumBytes = 4;
constexpr size_t kImageAt = 116, kImageBytes = 6724;
constexpr size_t kPoisAt = kImageAt + 1720;  // the journey POIs inside the file
constexpr size_t kPois = 7, kPoiBytes = 424, kDroppedWordAt = 20, kDroppedBytes = 4;
constexpr size_t kFormAt = 4, kPointsAt = kImageAt + kImageBytes;
constexpr uint32_t kFullForm = 1;
constexpr size_t kPointCountAt = kImageAt, kWholeLengthAt = kImageAt + 1632;
// Inside a point's 100-byte head.
constexpr size_t kHeadBytes = 100, kShapeCountAt = 30, kSignTextAt = 42, kNameBytesAt = 43, kExtraSizeAt = 45,
                 kIndexAt = 0, kStartDistanceAt = 48, kLengthAt = 54;

uint32_t U32At(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t{d[at]} | uint32_t{d[at + 1]} << 8 | uint32_t{d[at + 2]} << 16 | uint32_t{d[at + 3]} << 24;
}

void PutU32At(std::vector<uint8_t>* d, size_t at, uint32_t v) {
  for (size_t b = 0; b < 4; ++b) (*d)[at + b] = static_cast<uint8_t>(v >> (8 * b));
}

// Holds a distance at the largest int32. Callers multiply in 64 bits first: 40000 * 65535 is
// 2621400000, which would not fit.
int32_t HeldAtIntsEnd(int64_t metres) {
  return static_cast<int32_t>(std::min<int64_t>(metres, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::vector<uint8_t> OlderSavedGuideRoute(const std::vector<uint8_t>& current) {
  // The 6840 bytes required here reach past the last POI, which ends at 1836 + 7 * 424 = 4804.
  if (current.size() < kImageAt + kImageBytes) return {};
  std::vector<uint8_t> payload(current.begin() + kSumBytes, current.begin() + kPoisAt);
  for (size_t k = 0; k < kPois; ++k) {
    const auto poi = current.begin() + static_cast<std::ptrdiff_t>(kPoisAt + k * kPoiBytes);
    payload.insert(payload.end(), poi, poi + kDroppedWordAt);
    payload.insert(payload.end(), poi + kDroppedWordAt + kDroppedBytes, poi + kPoiBytes);
  }
  payload.insert(payload.end(), current.begin() + static_cast<std::ptrdiff_t>(kPoisAt + kPois * kPoiBytes),
                 current.end());
  return WithByteSum(payload);
}

std::vector<uint8_t> LongSavedGuideRoute(const std::vector<uint8_t>& current, int32_t count, uint16_t metres) {
  if (count < 1 || current.size() < kPointsAt + kHeadBytes || U32At(current, kFormAt) != kFullForm) return {};
  const auto head = current.begin() + static_cast<std::ptrdiff_t>(kPointsAt);
  // A point is its head, 8 bytes per shape point and three runs sized by single bytes: 3 shape
  // points with runs of 10, 4 and 0 give 100 + 24 + 14 = 138.
  const size_t pointBytes = kHeadBytes + size_t{uint16_t(head[kShapeCountAt] | head[kShapeCountAt + 1] << 8)} * 8 +
                            head[kSignTextAt] + head[kNameBytesAt] + head[kExtraSizeAt];
  if (current.size() < kPointsAt + pointBytes) return {};
  std::vector<uint8_t> payload(current.begin() + kSumBytes, head);
  const std::vector<uint8_t> point(head, head + static_cast<std::ptrdiff_t>(pointBytes));
  payload.reserve(payload.size() + size_t(count) * pointBytes);
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = payload.size();
    payload.insert(payload.end(), point.begin(), point.end());
    PutU32At(&payload, at + kIndexAt, uint32_t(i));
    PutU32At(&payload, at + kStartDistanceAt, uint32_t(HeldAtIntsEnd(int64_t{i} * metres)));
    payload[at + kLengthAt] = static_cast<uint8_t>(metres);
    payload[at + kLengthAt + 1] = static_cast<uint8_t>(metres >> 8);
  }
  // File offsets are lowered by four because the payload lacks the sum: the count at 116 lands at
  // 112.
  PutU32At(&payload, kPointCountAt - kSumBytes, uint32_t(count));
  PutU32At(&payload, kWholeLengthAt - kSumBytes, uint32_t(HeldAtIntsEnd(int64_t{count} * metres)));
  return WithByteSum(payload);
}

}  // namespace mapwriter
