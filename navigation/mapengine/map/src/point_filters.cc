// Point display filters: the client's user point type and special point
// lists, the logo code table, the type masks of map parameter 15, the
// attribute bits by display kind, the ramp rule and the bend test of road
// names placed character by character.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/icon.h"
#include "modules/view.h"

namespace mapdata {
namespace {

// The point filters each judge a type on their own: LogoEntryOf turns a negative type into a logo
// table entry, whose logo code or summary type is then tested. A LogoPair maps a logo code to the
// value searched for in the client's lists. Those lists live in the ViewObjects state, where the
// two setters at the end replace them and the filters read them afresh on each call. Apart from
// this, MAP_IsNameStraight compares headings from ScreenHeading between neighbouring label
// anchors.
struct LogoPair {
  int32_t code, value;
};
// The first five pairs serve logo codes 20000-22502, the last five 30000-32602.
constexpr LogoPair kLogoPairs[10] = {{21200, 122800}, {21201, 122800}, {20202, 122700}, {21203, 122600},
                                     {22301, 122500}, {31300, 122800}, {31302, 122800}, {31301, 122700},
                                     {31303, 122600}, {32401, 122500}};
constexpr int32_t kNamedFeatures[15] = {190204, 190203, 190307, 190306, 190310, 190201, 190202, 190100,
                                        190108, 190106, 190105, 190104, 190103, 190110, 190102};
constexpr int32_t kFlagFeatureList = 0x80;
constexpr int32_t kPlainPointTypes = 89;
constexpr int kMaxNameBend = 60;

// Searches the first count entries only; a negative count is taken as 0 and one beyond the list as
// its size.
bool Listed(const std::vector<int32_t>& list, int32_t count, int32_t value) {
  const size_t n = std::min(list.size(), static_cast<size_t>(std::max(count, 0)));
  return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n), value) !=
         list.begin() + static_cast<std::ptrdiff_t>(n);
}

// The second limit covers the wrap at 360: headings 350 and 10 differ by 340, which is no sharp
// bend. Exactly 60 still passes.
bool SharpBend(int a, int b) {
  const int d = std::abs(a - b) % 360;
  return d > kMaxNameBend && d < 360 - kMaxNameBend;
}

}  // namespace

// Degrees from 0 to 359, counted from rightward towards smaller y: a second point straight above
// the first gives 90. Adding 360 before the remainder lifts the negative half of atan2.
int ScreenHeading(float x1, float y1, float x2, float y2) {
  constexpr double kDegrees = 180 / 3.14159265358979323846;
  const int h = static_cast<int>(std::lround(std::atan2(double(y1) - y2, double(x2) - x1) * kDegrees));
  return (h + 360) % 360;
}

// The sign bit marks a logo type and the other 31 bits are the table index, so 0x80000005 means
// entry 5. An index past the table gives null, which callers must check.
const tagMEKLOGOTYPE* LogoEntryOf(int32_t type) {
  if (type >= 0) return nullptr;
  const tagMEKLOGOTYPE* table = nullptr;
  const int n = ICON_GetLogoTable(&table);
  const int32_t index = type & 0x7FFFFFFF;
  return table != nullptr && index < n ? &table[index] : nullptr;
}

// The list holds pair values, not logo codes: code 31301 is looked up as 122700. Without a
// positive count no point is special.
int MAP_IsSpecialPoi(int32_t type) {
  const ViewObjects* v = ViewObjectState();
  const tagMEKLOGOTYPE* logo = LogoEntryOf(type);
  if (v == nullptr || logo == nullptr || v->specialCount <= 0) return 0;
  const int32_t c = logo->logoCode;
  const bool specialCode = (c >= 21200 && c <= 21203) || c == 22301 || (c >= 31300 && c <= 31303) || c == 32401;
  if (!specialCode) return 0;
  int32_t value = 0;
  for (const LogoPair& p : kLogoPairs) {
    if (p.code == c) value = p.value;
  }
  return Listed(v->specialPoints, v->specialCount, value) ? 1 : 0;
}

// A count of 0 turns the filter off. Otherwise types 0 to 89 are refused, higher ones pass, and
// negative ones are judged by logo code.
int MAP_PassesUserPoiTypes(int32_t type) {
  const ViewObjects* v = ViewObjectState();
  if (type > kPlainPointTypes || v == nullptr || v->userTypeCount == 0) return 1;
  if (type >= 0) return 0;
  const tagMEKLOGOTYPE* logo = LogoEntryOf(type);
  if (logo == nullptr) return 1;
  const int32_t c = logo->logoCode;
  const LogoPair* first;
  if (c >= 20000 && c <= 22502) {
    first = kLogoPairs;
  } else if (c >= 30000 && c <= 32602) {
    first = kLogoPairs + 5;
  } else {
    return 1;
  }
  // Code 22301 passes if 122500 is listed. A negative count, which the setter stores unchanged,
  // refuses the whole group, as does a code in the range without a pair.
  for (const LogoPair* p = first; p != first + 5; ++p) {
    if (p->code == c) return v->userTypeCount > 0 && Listed(v->userTypes, v->userTypeCount, p->value) ? 1 : 0;
  }
  return 0;
}

// Passes when pointDrawing shares at least one bit with the mask of the logo's summary type. Types
// without a logo entry or with a summary type outside the table are refused.
int MAP_PassesTypeMask(int32_t type, int32_t pointDrawing) {
  const tagMEKLOGOTYPE* logo = LogoEntryOf(type);
  const MapModule* m = MapState();
  if (logo == nullptr || m == nullptr) return 0;
  // Summary types and the type mask (map parameter record) each selects.
  static const int32_t kMaskedTypes[][2] = {{42, 0}, {53, 1}, {43, 2}, {44, 3}, {47, 4}, {59, 4}, {41, 5}, {45, 6}};
  for (const auto& t : kMaskedTypes) {
    if (t[0] == logo->summaryType) return (pointDrawing & m->params.typeMasks[t[1]]) != 0 ? 1 : 0;
  }
  return 0;
}

// While the display flag is off everything passes. Once it is on, non-negative types fail too,
// since they have no logo entry.
int MAP_PassesFeatureList(int32_t type) {
  const MapModule* m = MapState();
  if (m == nullptr || (m->params.displayFlags & kFlagFeatureList) == 0) return 1;
  const tagMEKLOGOTYPE* logo = LogoEntryOf(type);
  if (logo == nullptr) return 0;
  return std::find(std::begin(kNamedFeatures), std::end(kNamedFeatures), logo->logoCode) != std::end(kNamedFeatures)
             ? 1 : 0;
}

int MAP_GetAttributeBit(uint16_t attributes, int kind) {
  int bit;
  switch (kind) {
    case 2: case 10: bit = 11; break;
    case 3: case 5: case 11: bit = 13; break;
    case 4: case 6: case 12: bit = 15; break;
    case 7: bit = 5; break;
    case 8: bit = 7; break;
    case 9: bit = 9; break;
    default: return 0;
  }
  // The shift binds tighter than the mask: kind 7 with attributes 0x20 gives 0x20 >> 5 & 1 = 1.
  return attributes >> bit & 1;
}

// The form sits in bits 24 to 28 of the road word. Exits and entrances are refused at scales 5 to
// 7, both ends included.
int MAP_PassesRampRule(uint32_t roadWord, int scale) {
  const uint32_t form = roadWord >> 24 & 0x1F;
  return (form == kFormExit || form == kFormEntrance) && scale >= 5 && scale <= 7 ? 0 : 1;
}

// Headings are taken in screen pixels (ScreenHeading), not by COMM_CalcAngle:
// the anchors are screen points, and the world measure's horizontal scale and
// 57.325 factor would bend a straight name by up to several degrees.
int MAP_IsNameStraight(const Label* labels, int first, int count) {
  // Two labels give a single heading, so there is nothing to compare.
  if (count < 3) return 1;
  auto heading = [&](int i) {
    const Label& a = labels[first + i];
    const Label& b = labels[first + i + 1];
    return ScreenHeading(a.anchorX, a.anchorY, b.anchorX, b.anchorY);
  };
  // The loops run outward from the middle and together compare each neighbouring pair of headings
  // once: 5 labels give 2-3, then 2-1 and 1-0. Only single bends count, so a long gentle curve
  // passes.
  const int middle = (count - 1) / 2;
  for (int i = middle; i + 2 < count; ++i) {
    if (SharpBend(heading(i), heading(i + 1))) return 0;
  }
  for (int i = middle; i > 0; --i) {
    if (SharpBend(heading(i), heading(i - 1))) return 0;
  }
  return 1;
}

// The answer is in flag, not in the return value. It is written only below level 8, so the caller
// must clear it first.
int MAP_IsOverviewScale(const tagMEKMAPOBJECT* mapObject, int* flag) {
  if (VIEW_GetScaleLevel(mapObject) < 8) *flag = 1;
  return 1;
}

}  // namespace mapdata

int MAP_SetUserPoiTypeList(int32_t count, const int32_t* values) {
  mapdata::ViewObjects* v = mapdata::ViewObjectState();
  if (v == nullptr) return 0;
  // The count is kept apart from the copied list because 0 and negative counts act differently in
  // MAP_PassesUserPoiTypes. A positive count without values is reset to 0, which lets all types
  // pass.
  v->userTypeCount = count;
  v->userTypes.clear();
  if (count > 0 && values != nullptr) v->userTypes.assign(values, values + count);
  if (count > 0 && values == nullptr) v->userTypeCount = 0;
  return 1;
}

int MAP_SetSpecialPoiList(int32_t count, const int32_t* values) {
  mapdata::ViewObjects* v = mapdata::ViewObjectState();
  if (v == nullptr) return 0;
  // Here 0 and negative counts act alike: MAP_IsSpecialPoi answers 0 for both.
  v->specialCount = count;
  v->specialPoints.clear();
  if (count > 0 && values != nullptr) v->specialPoints.assign(values, values + count);
  if (count > 0 && values == nullptr) v->specialCount = 0;
  return 1;
}
