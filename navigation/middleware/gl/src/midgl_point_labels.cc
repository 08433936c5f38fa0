// The GL frame's point label lists and label sizes: see guidemid/midgl_points.h.
#include <algorithm>
#include <cstring>

#include "guidemid/midgl_points.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_icon.h"
#include "midgl_point_rules.h"

namespace midgl {

bool Between(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A type of zero or more comes back unchanged. A negative type that the engine leaves unanswered
// stays negative, and LabelListOf then puts its label in the catch-all list.
int32_t SummaryType(int32_t type) {
  int32_t summary = type;
  if (type < 0) MEK_GetSumType(type, &summary);
  return summary;
}

}  // namespace midgl

namespace {

using midgl::Between;

constexpr MidParamId kParamLanguage = 1;
constexpr MidParamId kParamFontSizeClass = 0x405;
constexpr int32_t kDefaultSize = 20;
constexpr int32_t kOwnClassDefaultSize = 17;
constexpr int32_t kLargestSize = 127;
constexpr int16_t kSplitAtBlanks = 2;
constexpr int32_t kEnglish = 1;

// Returns the label's list, or -1 for no label. The lists run in order: city types 10-20, place
// types 26-60, types 90-97, then one for the rest. Type 37 gives 37 - 26 = 11 after the city
// lists, directly behind type 36 at 10. With parameter 0x420 at 2, types 26-36 keep their labels
// and 37-60 lose them.
int32_t LabelListOf(int32_t t, int32_t cityPoints, int32_t otherPoints) {
  if (Between(t, 10, 20)) return cityPoints == midgl::kHidden ? -1 : t - 10;
  if (Between(t, 26, 36)) return Between(otherPoints, 0, 2) || otherPoints == 4 ? t - 26 + kMidGlCityLabelLists : -1;
  if (Between(t, 37, 60)) return Between(otherPoints, 0, 1) || otherPoints == 4 ? t - 26 + kMidGlCityLabelLists : -1;
  if (Between(t, 90, 97)) return t - 90 + kMidGlCityLabelLists + kMidGlPlaceLabelLists;
  if (t == midgl::kUserMapType) return -1;
  return kMidGlOtherLabelList;
}

// MakeLists runs this twice, first to count and then to fill, so both runs must pick the same
// points. Indexes are emitted in input order.
template <typename Emit>
void SortLabels(const tagMEKLABELOBJECT* points, int32_t count, MidGlLabelLists* lists, Emit emit) {
  const int32_t cityPoints = MidView_ParamWord(midgl::kParamCityPoints);
  const int32_t otherPoints = MidView_ParamWord(midgl::kParamOtherPoints);
  for (int32_t i = 0; i < count; ++i) {
    if (MidText_IsWiderThan(points[i].text, kMidGlLabelWidthLimit) != 0) continue;
    const int32_t list = LabelListOf(midgl::SummaryType(points[i].type), cityPoints, otherPoints);
    if (list >= 0 && list < kMidGlLabelLists) emit(&lists->lists[list], i);
  }
}

// The theme class of a type's label size, or 0 for the default.
int32_t SizeClassOf(int32_t type) {
  // The shifted ranges join up: 63-72 become 98-107 and 79-113 become 108-142, just below the
  // types 143-150 that keep their own number.
  if (type == 73) return 67;
  if (Between(type, 63, 72)) return type + 35;
  if (Between(type, 79, 113)) return type + 29;
  if (Between(type, 143, 150)) return type;
  return 0;
}

}  // namespace

extern "C" {

// The lists are emptied before the other arguments are checked, so a call without points leaves
// valid empty lists. The indexes lie in the caller's memory, which must outlive their use.
void MidGL_SortPointLabels(const tagMEKLABELOBJECT* points, int32_t count, MidGlLabelLists* lists,
                           MidGlIndexMemory* memory) {
  if (lists == nullptr) return;
  std::memset(lists, 0, sizeof(*lists));
  if (points == nullptr || count <= 0 || memory == nullptr) return;
  midgl::MakeLists(lists->lists, kMidGlLabelLists, memory,
                   [&](auto emit) { SortLabels(points, count, lists, emit); });
}

int32_t MidGL_LabelSizeSlot(void) {
  switch (MidView_ParamWord(kParamFontSizeClass)) {
    case 0: return 3;
    case 2: return 2;
    default: return 0;
  }
}

void MidGL_SetLabelSize(DrawLabelFont* font, int32_t size) {
  // The font fields are 8 bits wide; unclamped, a size of 200 would turn into -56.
  const auto s = static_cast<int8_t>(std::clamp(size, 0, kLargestSize));
  font->Size = s;
  font->CharWidth = s;
  font->CharHeight = s;
}

void MidGL_FillLabelSizes(MidGlLabelSizes* sizes) {
  if (sizes == nullptr) return;
  const int32_t slot = MidGL_LabelSizeSlot();
  const int16_t mode = MidView_ParamWord(kParamLanguage) == kEnglish ? kSplitAtBlanks : 0;
  for (int32_t type = 0; type < kMidGlLabelSizeTypes; ++type) {
    DrawLabelFont& font = sizes->fonts[type];
    // The table is reused from frame to frame, so each entry starts again from its defaults.
    font = DrawLabelFont{};
    const int32_t sizeClass = SizeClassOf(type);
    int32_t size = kDefaultSize;
    if (sizeClass != 0) {
      size = MidView_GetWidth(sizeClass, slot);
      // A theme without a positive width for the class falls back to 17 for types 143-150 and to
      // 20 for the others.
      if (size <= 0) size = Between(type, 143, 150) ? kOwnClassDefaultSize : kDefaultSize;
    }
    MidGL_SetLabelSize(&font, size);
    font.LayoutMode = mode;
  }
}

// One table shared by all callers; it holds zeroed fonts until MidGL_FillLabelSizes has run.
MidGlLabelSizes* MidGL_LabelSizes(void) {
  static MidGlLabelSizes sizes;
  return &sizes;
}

}  // extern "C"
