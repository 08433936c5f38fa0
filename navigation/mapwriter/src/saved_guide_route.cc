#include "mapwriter/saved_guide_route.h"

#include "mapwriter/formats.h"

namespace mapwriter {
namespace {

constexpr size_t kSumBytes = 4;
constexpr size_t kImageAt = 116, kImageBytes = 6724;
constexpr size_t kPoisAt = kImageAt + 1720;  // the journey POIs inside the file
constexpr size_t kPois = 7, kPoiBytes = 424, kDroppedWordAt = 20, kDroppedBytes = 4;

}  // namespace

std::vector<uint8_t> OlderSavedGuideRoute(const std::vector<uint8_t>& current) {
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

}  // namespace mapwriter
