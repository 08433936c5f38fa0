// The road name list of an area (selection mode 2): road k's flag word holds
// its name length in characters (low 5 bits); the names lie back to back at
// the start of the name blob, 2 bytes per dictionary number.
#include "poi/dictionary.h"
#include "poi/poi_state.h"

namespace {

constexpr uint16_t kNameLengthBits = 0x1F;

}  // namespace

int POI_GetRoadNameSpan(int32_t k, int32_t* offset) {
  const poi::PoiIndexState* s = poi::PoiIndex();
  const int32_t roads = s ? s->roadCounts[0] : 0;
  if (offset) *offset = 0;
  if (k < 1 || k > roads || static_cast<size_t>(roads) > s->flagWords.size()) return 0;
  int32_t at = 0;
  for (int32_t i = 0; i + 1 < k; ++i) at += 2 * (s->flagWords[static_cast<size_t>(i)] & kNameLengthBits);
  if (offset) *offset = at;
  return s->flagWords[static_cast<size_t>(k - 1)] & kNameLengthBits;
}

std::vector<uint16_t> POI_GetRoadName(int32_t k) {
  const poi::PoiIndexState* s = poi::PoiIndex();
  int32_t offset = 0;
  const int32_t length = POI_GetRoadNameSpan(k, &offset);
  std::vector<uint16_t> numbers;
  for (int32_t i = 0; i < length; ++i) {
    const size_t at = static_cast<size_t>(offset) + 2u * static_cast<size_t>(i);
    if (at + 1 >= s->names.size()) return {};  // a name beyond the list's bytes
    numbers.push_back(static_cast<uint16_t>(s->names[at] | s->names[at + 1] << 8));
  }
  return numbers;
}

std::string POI_GetRoadInitials(int32_t k) {
  const poi::PoiIndexState* s = poi::PoiIndex();
  return s ? poi::DecodeInitials(s->dict, POI_GetRoadName(k), poi::kMaxNameChars) : std::string();
}
