// The label list: requests measured with the advance width table, placed on
// the screen, in the world or (at country scales) beside their picture, and
// tested against the labels accepted in this pass. The list holds 500 records
// and never counts more than 499 after an append, so the last record is
// overwritten by the next one.
#include <algorithm>
#include <cstring>

#include "comm/common_context.h"
#include "map/map_module.h"
#include "map/view_objects.h"
#include "modules/icon.h"
#include "modules/view.h"

namespace mapdata {
namespace {

// Name lengths are cut to this before the name is copied into the label object.
constexpr int32_t kNameCopyLimit = 127;
constexpr int kMaxLines = 3;
constexpr int kSpaceCode = 32;
constexpr int kLowTypeLimit = 30;
constexpr int32_t kDefaultSummaryType = 52;
constexpr int32_t kFlagTextBeside = 0x04, kFlagNoPicture = 0x10, kFlagNoName = 0x20, kFlagMarkedOnly = 0x40;

// Takes the lower half of a packed pair with its sign: 0x011001E0 gives 480, and a low half of
// 0xFFFF gives -1.
int32_t LowHalf(int32_t v) { return static_cast<int16_t>(v & 0xFFFF); }

// Null until the module state exists; callers then fall back to fixed values.
const MapParams* Params() { return MapState() ? &MapState()->params : nullptr; }

// Types up to 100 are their own summary type. Larger ones are looked up in the logo table, and 52
// is used when there is no table or the type lies beyond its end.
int32_t SummaryTypeOf(int32_t type) {
  if (type <= 100) return type;
  const tagMEKLOGOTYPE* table = nullptr;
  const int n = ICON_GetLogoTable(&table);
  const int32_t index = type & 0x7FFFFFFF;
  if (table == nullptr || index >= n) return kDefaultSummaryType;
  return table[index].summaryType;
}

// Width in pixels of the two-byte units [from, to) at the text size.
int TextWidth(const char* units, int size, int from, int to) {
  // Widths are in 1/1024 of the text size and looked up by the low seven bits of a unit's first
  // byte. Two units of width 512 at size 16 give 16 * 1024 / 1024 = 16 pixels. Without parameters
  // a unit counts as a full text size.
  const MapParams* p = Params();
  int64_t sum = 0;
  for (int i = from; i < to; ++i) sum += p ? p->advanceWidths[static_cast<uint8_t>(units[2 * i]) & 0x7F] : 1024;
  return static_cast<int>(size * sum / 1024);
}

struct Placement {
  float scaleX, scaleY;  // world units per pixel (1 on the screen)
  float x, y;            // anchor
  float down;            // +1 on the screen, -1 in the world (y grows north)
};

// The edges are sorted because a down of -1 swaps them: y 100 with 10 above and 20 below gives 110
// and 80, stored as 80 to 110. BoxesMeet relies on the lower value coming first.
void BoxAround(const Placement& at, float halfW, float above, float below, float box[4]) {
  // above/below in pixels along the placement's down direction.
  const float y1 = at.y - at.down * above * at.scaleY, y2 = at.y + at.down * below * at.scaleY;
  box[0] = at.x - halfW * at.scaleX;
  box[2] = at.x + halfW * at.scaleX;
  box[1] = std::min(y1, y2);
  box[3] = std::max(y1, y2);
}

void Grow(const float in[4], float dx, float dy, float out[4]) {
  out[0] = in[0] - dx;
  out[1] = in[1] - dy;
  out[2] = in[2] + dx;
  out[3] = in[3] + dy;
}

// The result is a rank: PlaceAndTest lets a higher style remove a lower one. The first matching
// test decides, so their order is part of the ranking.
int32_t StyleOf(const LabelRequest& r, int forced, bool hasPicture, bool hasName) {
  if (forced) return kStyleTop;
  if (r.summaryType <= 32 || (r.scale > 6 && r.type < kLowTypeLimit && r.fullSize != 1)) return kStyleTop;
  if (r.requestedStyle == kRequestedStyleLayerPoi) return kStyleTop;
  if (hasPicture || (r.type >= 90 && r.type <= 97)) return kStylePicture;
  if (r.scale > 6 || r.type >= kLowTypeLimit) return hasName ? kStyleName : kStyleNoName;
  // Not reached: a type below 30 is its own summary type, which took style 5
  // above.
  return kStyleLowName;
}

// Keeps the order of the remaining labels. The next label moves to index i, so a loop that removes
// must not advance.
void RemoveLabel(ViewObjects& v, int i) {
  std::move(v.labels + i + 1, v.labels + v.labelCount, v.labels + i);
  --v.labelCount;
}

// Placement beside the picture with the style contest.
int PlaceAndTest(ViewObjects& v, LabelRequest& r, int forced, Label* out) {
  // Every box is kept in screen pixels, so that point labels and road name
  // characters are compared in one unit in every view mode.
  const Placement at{1, 1, r.screenX, r.screenY, 1};
  int pw = r.pictureWidth, ph = r.pictureHeight;
  // A picture index other than 0 and -1 fixes the size at 32 by 32. Otherwise the requested size
  // is capped at 16, so 24 by 24 becomes 16 by 16, unless the request asks for full size.
  if (r.pictureIndex != 0 && r.pictureIndex != -1) {
    pw = ph = 32;
  } else if (r.fullSize != 1) {
    pw = std::min(pw, 16);
    ph = std::min(ph, 16);
  }
  const bool hasPicture = pw > 0 && ph > 0;
  LabelLayout layout;
  if (r.nameLength > 0) MAP_LayoutLabelText(r, &layout);
  const bool hasName = r.nameLength > 0 && layout.width > 0;
  Label& l = *out;
  l.pictureWidth = pw;
  l.pictureHeight = ph;
  if (hasName) {
    float shift = 0;
    const MapParams* p = Params();
    // The shift moves both edges of the box down. With a picture height of 16, a text height of 16
    // and text size 16 it is 24, and the box runs from 16 to 48 below the anchor instead of from 8
    // above to 24 below.
    if (p && (p->displayFlags & kFlagTextBeside) && (r.marked == 1 || (r.type < kLowTypeLimit && r.scale > 4))) {
      shift = layout.height / 2.0f + r.textSize;
    }
    BoxAround(at, std::max(layout.width, pw) / 2.0f, ph / 2.0f - shift, ph / 2.0f + layout.height + shift, l.box);
  } else {
    BoxAround(at, pw / 2.0f, ph / 2.0f, ph / 2.0f, l.box);
  }
  // The text is centred on the anchor and starts at the lower edge of the picture.
  const float textX = at.x - layout.width / 2.0f * at.scaleX;
  const float textY = at.y + at.down * (ph / 2.0f) * at.scaleY;
  l.object.textX = static_cast<int32_t>(textX);
  l.object.textY = static_cast<int32_t>(textY);
  l.nameLength = hasName ? r.nameLength : 0;
  l.style = StyleOf(r, forced, hasPicture, hasName);
  // A forced label skips the contest, but its box is already filled in, because later labels are
  // tested against it.
  if (forced) return 1;
  // Gaps are stored as negative numbers, so the sign is turned to widen the box: a gap of -5 adds
  // 5 on each side.
  const float gapX = -r.gap * at.scaleX, gapY = -r.gap * at.scaleY;
  for (int i = 0; i < v.labelCount;) {
    float grown[4];
    // Grown again in each round, since the box may have shrunk to the picture alone in the round
    // before.
    Grow(l.box, gapX, gapY, grown);
    if (!BoxesMeet(grown, v.labels[i].box, 0)) {
      ++i;
      continue;
    }
    // Only a strictly lower style gives way; between equals the label accepted first stays.
    if (v.labels[i].style < l.style) {
      RemoveLabel(v, i);
      continue;
    }
    // A label that loses to an equal or higher style can survive only as a bare picture. That way
    // out is closed in 3D, for an empty box, without a picture and for summary types 26 to 36.
    const bool noBox = l.box[2] <= l.box[0] || l.box[3] <= l.box[1];
    if (r.mode == kMekView3D || noBox || !hasPicture || (r.summaryType >= 26 && r.summaryType <= 36)) return 0;
    // Keep the picture alone, a little larger than itself.
    l.nameLength = 0;
    // Adds a sixteenth of the size on each side, so a picture 16 wide claims 18.
    constexpr float margin = 1.0f / 16;
    float picture[4];
    BoxAround(at, pw / 2.0f, ph / 2.0f, ph / 2.0f, picture);
    Grow(picture, (picture[2] - picture[0]) * margin, (picture[3] - picture[1]) * margin, l.box);
    if (BoxesMeet(l.box, v.labels[i].box, 0)) return 0;
    ++i;
  }
  return 1;
}

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Country place names: fixed short names of the special regions by text mode.
void ShortenRegionName(LabelRequest& r) {
  struct Rename {
    int mode;  // 0, 1, or -1 for the other modes
    const char* contains;
    const char* text;
  };
  // A row applies when the text mode fits and the name contains the second column; the third then
  // replaces the whole name. In mode 1 a longer name with "Hong Kong" in it is cut to those 9
  // characters.
  static const Rename kRenames[] = {
      {0, "\xcf\xe3\xb8\xdb\xcc\xd8\xb1\xf0\xd0\xd0\xd5\xfe\xc7\xf8", "\xcf\xe3\xb8\xdb"},
      {0, "\xb0\xc4\xc3\xc5\xcc\xd8\xb1\xf0\xd0\xd0\xd5\xfe\xc7\xf8", "\xb0\xc4\xc3\xc5"},
      {1, "Hong Kong", "Hong Kong"},
      {1, "Macau", "Macau"},
      {-1, "\xcf\xe3\xb8\xdb\xcc\xd8\x84\x65\xd0\xd0\xd5\xfe\x85\x5e", "\xcf\xe3\xb8\xdb"},
      {-1, "\xb0\xc4\xe9\x54\xcc\xd8\x84\x65\xd0\xd0\xd5\xfe\x85\x5e", "\xb0\xc4\xe9\x54"},
  };
  const int32_t textMode = static_cast<int32_t>(MapTextMode());
  // Modes 0 and 1 have rows of their own; all other values share the rows marked -1.
  const int mode = textMode == 0 || textMode == 1 ? textMode : -1;
  for (const Rename& n : kRenames) {
    if (n.mode == mode && Contains(r.name, n.contains)) {
      // The array is cleared first so that no bytes of the longer old name stay behind the new
      // one.
      std::memset(r.name, 0, sizeof r.name);
      std::strcpy(r.name, n.text);
      r.nameLength = static_cast<int32_t>(std::strlen(n.text));
      return;
    }
  }
}

// Names that contain one of these are sent to the left of their picture by PlaceCountryName, even
// when the right side is free.
bool SecondPositionCity(const char* name) {
  static const char* const kCities[] = {"\xd6\xd0\xc9\xbd\xca\xd0", "Zhongshan", "\xd6\xe9\xba\xa3\xca\xd0", "Zhuhai"};
  for (const char* c : kCities) {
    if (Contains(name, c)) return true;
  }
  return false;
}

bool MeetsAccepted(const ViewObjects& v, const float box[4]) {
  for (int i = 0; i < v.labelCount; ++i) {
    if (BoxesMeet(box, v.labels[i].box, 0)) return true;
  }
  return false;
}

// Scale levels 0-2: beside the picture (right, else left at level 2), on the screen.
int PlaceCountryName(ViewObjects& v, LabelRequest& r, Label* out) {
  // Comes before the layout, so that the box is measured for the shortened name.
  ShortenRegionName(r);
  LabelLayout layout;
  if (r.nameLength > 0) MAP_LayoutLabelText(r, &layout);
  const bool hasName = r.nameLength > 0;
  const int pw = std::min(r.pictureWidth, 16), ph = std::min(r.pictureHeight, 16);
  const bool hasPicture = pw > 0 && ph > 0;
  Label& l = *out;
  l.pictureWidth = pw;
  l.pictureHeight = ph;
  l.nameLength = hasName ? r.nameLength : 0;
  l.style = kStyleTop;
  const float x = r.screenX, y = r.screenY;
  // Half the taller of picture and text: 16 and 18 give 9, so the box covers both.
  const float h = std::max<float>(ph, layout.height) / 2.0f;
  auto right = [&](float box[4]) {
    box[0] = x - pw / 2.0f;
    box[2] = x + pw / 2.0f + layout.width;
    box[1] = y - h;
    box[3] = y + h;
    l.object.textX = static_cast<int32_t>(x + pw / 2.0f);
  };
  auto left = [&](float box[4]) {
    box[0] = x - pw / 2.0f - layout.width;
    box[2] = x + pw / 2.0f;
    box[1] = y - h;
    box[3] = y + h;
    l.object.textX = static_cast<int32_t>(box[0]);
  };
  l.object.textY = static_cast<int32_t>(y - layout.height / 2.0f);
  // At levels 0 and 1 a name is accepted without a test, yet its box is recorded.
  if (r.scale < 2) {
    right(l.box);
    return 1;
  }
  // The right side is taken if it is free and the city is not one of the exceptions. Otherwise the
  // left side is the last try, and a meeting there refuses the label.
  if (hasPicture && hasName) {
    right(l.box);
    if (!MeetsAccepted(v, l.box) && !SecondPositionCity(r.name)) return 1;
    left(l.box);
    return MeetsAccepted(v, l.box) ? 0 : 1;
  }
  // A picture without a name is accepted untested.
  if (hasPicture) {
    right(l.box);
    return 1;
  }
  // A name without a picture is centred on the anchor and has no second position to fall back on.
  l.box[0] = x - layout.width / 2.0f;
  l.box[2] = x + layout.width / 2.0f;
  l.box[1] = y - layout.height / 2.0f;
  l.box[3] = y + layout.height / 2.0f;
  l.object.textX = static_cast<int32_t>(l.box[0]);
  return MeetsAccepted(v, l.box) ? 0 : 1;
}

}  // namespace

// Touching edges count as meeting. The margin widens the first box on all sides, so with a margin
// of 5 boxes exactly 5 apart still meet.
bool BoxesMeet(const float a[4], const float b[4], float margin) {
  return a[0] - margin <= b[2] && b[0] <= a[2] + margin && a[1] - margin <= b[3] && b[1] <= a[3] + margin;
}

void MAP_ClearLabels() {
  ViewObjects* v = ViewObjectState();
  if (v == nullptr) return;
  v->labelCount = 0;
  // The names placed in 3D are this pass's: a view drawn again places them again.
  v->names3D.clear();
}

void AppendLabel(const Label& label) {
  ViewObjects* v = ViewObjectState();
  if (v == nullptr) return;
  v->labels[v->labelCount] = label;
  if (++v->labelCount >= kLabelCapacity) v->labelCount = kLabelCapacity - 1;
}

void MAP_InitLabelRequest(LabelRequest* r, const tagMEKMAPOBJECT* o) {
  const MapParams* p = Params();
  static const int32_t kGaps[3] = {-5, -20, -60};
  // The gap follows the mode the request held before this refresh.
  r->gap = r->mode == kMekView3D ? -5 : kGaps[p ? std::clamp(p->labelStyle, 0, 2) : 0];
  r->mode = o->mode;
  // Width and height share one word, the width in the low half: 0x00200010 means 16 wide and 32
  // high. The main view is packed the same way below.
  r->pictureWidth = p ? LowHalf(p->pictureSize) : 16;
  r->pictureHeight = p ? (p->pictureSize >> 16 & 0xFFFF) : 16;
  r->area[0] = r->area[1] = 0;
  r->area[2] = p ? LowHalf(p->mainView) : 480;
  r->area[3] = p ? (p->mainView >> 16 & 0xFFFF) : 272;
  r->scale = VIEW_GetScaleLevel(o);
}

void MAP_LayoutLabelText(const LabelRequest& r, LabelLayout* out) {
  *out = LabelLayout{};
  // Measured as two-byte units: a single-byte character takes a unit of its own.
  char text[kNameBytes] = {};
  int32_t length = std::clamp(r.nameLength, 0, kNameBytes);
  // Works on a copy, since the conversion rewrites its buffer and the request has to keep its
  // original name.
  std::memcpy(text, r.name, static_cast<size_t>(length));
  MAP_ToTwoByteText(text, &length);
  const int units = length / 2;
  if (units == 0) return;
  bool twoByte = false;
  // In the English mode the check is skipped, and all text is measured with the width table.
  if (MapTextMode() != kEnglishTextMode) {
    for (int i = 0; i < units && !twoByte; ++i) twoByte = static_cast<uint8_t>(text[2 * i]) > 127 || text[2 * i + 1] != 0;
  }
  if (twoByte) {
    // Fewer than 15 bytes means up to seven units on one line. Nine units are 18 bytes: the break
    // falls at unit 4, leaving 4 and 5 units, and the width is (9 + 1) / 2 = 5 text sizes.
    if (length < 15) {
      out->lines = 1;
      out->width = units * r.textSize;
    } else {
      out->lines = 2;
      out->breaks[0] = length / 4;
      out->width = (units + 1) / 2 * r.textSize;
    }
    out->height = out->lines * r.textSize;
    return;
  }
  const MapParams* p = Params();
  auto advance = [&](int i) { return p ? p->advanceWidths[static_cast<uint8_t>(text[2 * i]) & 0x7F] : 0; };
  const int32_t limit = p ? 7 * p->advanceWidths[0] + p->advanceWidths[kSpaceCode] : 5248;
  int lineStart = 0, lastSpace = -1, spaces = 0;
  int32_t running = 0;
  out->lines = 1;
  for (int i = 0; i < units; ++i) {
    if (text[2 * i] == ' ') {
      // A line is broken only on reaching a space, and then at the space before it, so the word
      // just finished moves down whole. At least two spaces are needed: a long first word followed
      // by one more stays on one line. After the third line no more breaks are made.
      if (spaces++ > 0 && running > limit && lastSpace > lineStart && out->lines < kMaxLines) {
        out->breaks[out->lines - 1] = lastSpace + 1;
        out->width = std::max(out->width, TextWidth(text, r.textSize, lineStart, lastSpace));
        lineStart = lastSpace + 1;
        running = 0;
        // The moved word is already on the new line, so its width is counted again from the line's
        // start.
        for (int k = lineStart; k < i; ++k) running += advance(k);
        ++out->lines;
      }
      lastSpace = i;
    }
    running += advance(i);
  }
  out->width = std::max(out->width, TextWidth(text, r.textSize, lineStart, units));
  out->height = out->lines * r.textSize;
}

// Kind 1 reads entry 0, or entry 1 in 3D with triangles kept; kind 2 reads entry 2; other kinds
// use the type itself, from 0 to 99. The general label size is returned when the table is empty,
// the index lies outside it or the entry is not positive.
int32_t MAP_GetLabelSize(int32_t type, int kind, const tagMEKMAPOBJECT* o) {
  const MapParams* p = Params();
  const int32_t fallback = p ? LowHalf(p->labelSize) : 18;
  const ViewObjects* v = ViewObjectState();
  if (v == nullptr || v->labelSizes.empty()) return fallback;
  int32_t index;
  if (kind == 1) {
    index = p && p->keepTriangles == 1 && o && o->mode == kMekView3D ? 1 : 0;
  } else if (kind == 2) {
    index = 2;
  } else {
    index = type;
    // A negative type has no entry of its own and is first turned into its summary type.
    if (type < 0) {
      int32_t summary = -1;
      if (!ICON_GetSumType(type, &summary)) return fallback;
      index = summary;
    }
    if (index < 0 || index > 99) return fallback;
  }
  if (static_cast<size_t>(index) >= v->labelSizes.size() || v->labelSizes[size_t(index)] <= 0) return fallback;
  return v->labelSizes[size_t(index)];
}

// Pads each single-byte character with a zero: "AB" becomes 41 00 42 00 with length 4. The buffer
// must hold kNameBytes, as the text can double. Run it once only: the zero after the first
// character ends a second pass, which would leave just "A".
void MAP_ToTwoByteText(char* text, int32_t* length) {
  char out[kNameBytes] = {};
  int n = 0;
  for (int i = 0; i < *length && text[i] != 0 && n + 2 <= kNameBytes;) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      out[n++] = static_cast<char>(c);
      out[n++] = 0;
      ++i;
    } else {
      // A first byte at the very end without its partner is dropped rather than paired with a byte
      // beyond the text.
      if (i + 1 >= *length) break;
      out[n++] = text[i];
      out[n++] = text[i + 1];
      i += 2;
    }
  }
  std::memcpy(text, out, static_cast<size_t>(n));
  if (n < kNameBytes) text[n] = 0;
  *length = n;
}

// Changes the request it is given: the summary type is filled in, and flags may clear its name
// length and picture size. A caller that uses the request again has to set these anew.
int MAP_AddLabel(LabelRequest* r, int forced, const tagMEKMAPOBJECT* o) {
  ViewObjects* v = ViewObjectState();
  const MapParams* p = Params();
  if (v == nullptr || p == nullptr || o == nullptr || v->labelCount >= kLabelCapacity) return 0;
  r->summaryType = SummaryTypeOf(r->type);
  const int32_t flags = p->displayFlags;
  // Types below 30 pass this filter even when they are not marked.
  if ((flags & kFlagMarkedOnly) && r->marked != 1 && r->type >= kLowTypeLimit) return 0;
  if ((flags & kFlagNoName) && ((r->summaryType >= 37 && r->summaryType <= 89) || r->summaryType >= 100)) {
    r->nameLength = 0;
  }
  if (flags & kFlagNoPicture) r->fullSize = r->pictureWidth = r->pictureHeight = 0;
  r->nameLength = std::clamp(r->nameLength, 0, kNameCopyLimit);
  Label label;
  label.object.type = r->type;
  label.object.picture = static_cast<int16_t>(r->pictureIndex > 0 ? r->pictureIndex : 0);
  label.object.display = r->display;
  label.anchorX = r->screenX;
  label.anchorY = r->screenY;
  int accepted;
  // Below scale 3 the country placement is used, and it takes no account of forced.
  if (r->scale < 3) {
    accepted = PlaceCountryName(*v, *r, &label);
  } else {
    if (forced && r->type == 11 && r->scale == 4 && o->mode == kMekViewHeadingUp) return 0;
    accepted = PlaceAndTest(*v, *r, forced, &label);
  }
  if (!accepted || v->labelCount >= kLabelCapacity) return 0;
  // The length comes from the placement, not the request, so a label reduced to its picture copies
  // no text.
  if (label.nameLength > 0) std::memcpy(label.object.text, r->name, static_cast<size_t>(label.nameLength));
  // The world position is filled in only for 3D views above scale 6.
  if (o->mode == kMekView3D && r->scale > 6) {
    VIEW_TransfTo3dWor(const_cast<tagMEKMAPOBJECT*>(o), r->worldX, r->worldY, &label.object.world[0],
                       &label.object.world[1], &label.object.world[2]);
  }
  AppendLabel(label);
  return 1;
}

// Copies the list and leaves it as it is, so later labels are still tested against it. An empty
// list returns 0 and does not touch the output.
int MAP_CopyLabels(ObjectArena arena, ObjectList* list) {
  ViewObjects* v = ViewObjectState();
  if (v == nullptr || list == nullptr || v->labelCount == 0 || *arena.used > arena.limit) return 0;
  const size_t bytes = sizeof(tagMEKLABELOBJECT) * static_cast<size_t>(v->labelCount);
  auto* out = reinterpret_cast<tagMEKLABELOBJECT*>(arena.Take(bytes));
  if (out == nullptr) return 0;
  for (int i = 0; i < v->labelCount; ++i) {
    out[i] = v->labels[i].object;
    // The anchors are set after the object is copied, since the copy would overwrite them. They
    // lose their fraction: 12.9 becomes 12.
    out[i].anchorX = static_cast<int32_t>(v->labels[i].anchorX);
    out[i].anchorY = static_cast<int32_t>(v->labels[i].anchorY);
  }
  list->count = v->labelCount;
  list->items = out;
  list->used = *arena.used;
  return 1;
}

}  // namespace mapdata
