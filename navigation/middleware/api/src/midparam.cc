// The registry's dispatchers and the ids with rules of their own: the
// language, texts, layout rectangles and points of the two layout sets,
// drawing-engine and view-setting mirrors, engine bit groups, the
// day/night word and the guidance, traffic and safety mirrors.
#include <cstring>

#include "draw3d/qre.h"
#include "exportguard/export_guard.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midimg_caches.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_wrn.h"
#include "midcfg_record.h"
#include "midparam_internal.h"

namespace {

using midcfg::CopyText;
using midcfg::ReadI32;
using midcfg::TextAt;
using midcfg::WriteI32;

// Rectangles 0-7 of a set: ids 0x100-0x107 name set 0 and ids 0x200-0x207 set 1.
constexpr int kLayoutItems = 8;
constexpr int kLayoutPoints = 4;
// Callers that do not know an id's width read into kMidParamValueMax bytes:
// no value may be wider.
static_assert(midcfg::kRectBytes <= kMidParamValueMax && midcfg::kPointBytes <= kMidParamValueMax,
              "a layout value is wider than kMidParamValueMax");

// Drawing-engine parameters, view settings and safety parameters mirrored.
constexpr int32_t kDrawPreDraw = 12;
constexpr int32_t kDrawMirror = 10;
constexpr int32_t kSettingCursor = 9;
constexpr int32_t kSettingRoutePainter = 37;
constexpr int32_t kSettingNorthArrow = 33;
constexpr int32_t kSettingScaleBar = 43;
constexpr int32_t kSafetyMode = 1;
constexpr int32_t kSafetyModeOn = 4;
constexpr int32_t kSafetyModeOff = 3;
// Engine parameters with rules of their own.
constexpr uint32_t kEngineScreenSize = 0;
constexpr uint32_t kEngineInsetSize = 1;
constexpr uint32_t kEngineCarPoint = 10;
constexpr uint32_t kEngineTrafficShown = 19;
constexpr uint32_t kEngineGuideActive = 20;
constexpr uint32_t kEngineLanguage = 34;
constexpr uint32_t kEngineBitGroups = 41;
constexpr uint32_t kEngineRouteOptions = 48;
constexpr uint32_t kEngineDrawing = 67;
constexpr uint32_t kEngineFeature90 = 90;
// Bits of engine parameter 41 owned by 0x419 (bits 1-3) and 0x420 (bits 4-7).
constexpr uint32_t kLabelBits = 0xE;
// These bits and kLabelBits must not overlap, or setting one style would clear part of the other.
constexpr uint32_t kRoadBits = 0xF0;
// Value-block fields of the ids with rules of their own.
constexpr size_t kDrawingField = 7992;
constexpr size_t kHideArrowField = 7996;
constexpr size_t kLabelStyleField = 8040;
constexpr size_t kRoadStyleField = 8044;
constexpr size_t kTrafficShownField = 9472;
constexpr size_t kGuideActiveField = 9660;
constexpr size_t kRouteOptionsField = 9760;
constexpr size_t kSafetyRectSet0 = 10756;
constexpr size_t kSafetyRectSet1 = 10772;
constexpr size_t kSafetyModeField = 10792;
// View layers resized by the layout rectangles 0, 1 and 2.
constexpr int32_t kMainLayer = 0;
constexpr int32_t kInsetLayer = 1;
constexpr int32_t kSecondLayer = 2;

// The registry's own words.
int32_t g_frameWord = 0;    // 0x2
int32_t g_largeFonts = 1;   // 0x40f
int32_t g_cursorShown = 1;  // 0x413
int32_t g_cursorMode = 1;   // 0x414

// Copied rather than cast, so the caller's buffer needs no particular alignment.
int32_t Word(const void* value) {
  int32_t word;
  std::memcpy(&word, value, sizeof word);
  return word;
}
void PutWord(void* value, int32_t word) { std::memcpy(value, &word, sizeof word); }
bool FirstSetActive() { return ReadI32(midparam::Live(), midcfg::kLayoutSelector) == 0; }

// Rectangles 0-6 of a set lie one after the other, 16 bytes each, so rectangle 2 starts 32 bytes
// after the first. Rectangle 7 is stored at an offset of its own and must not be reached by that
// arithmetic.
size_t RectOffset(int set, int k) {
  if (k == kLayoutItems - 1) return set == 0 ? midcfg::kLayoutSet0Rect7 : midcfg::kLayoutSet1Rect7;
  return (set == 0 ? midcfg::kLayoutSet0Rects : midcfg::kLayoutSet1Rects) + midcfg::kRectBytes * static_cast<size_t>(k);
}

// Width in the low 16 bits, height in the high 16 bits, of an inclusive
// rectangle.
uint32_t PackedSize(const int32_t* rect, int32_t* width, int32_t* height) {
  *width = static_cast<int32_t>(static_cast<uint32_t>(rect[2]) + 1u - static_cast<uint32_t>(rect[0]));
  *height = static_cast<int32_t>(static_cast<uint32_t>(rect[3]) + 1u - static_cast<uint32_t>(rect[1]));
  return (static_cast<uint32_t>(*width) & 0xFFFFu) | static_cast<uint32_t>(*height) << 16;
}

// Stores the rectangle in the named set, then passes the size of rectangles 0, 1 and 2 on; 3-7 are
// only stored. The numbers of rectangle and view layer differ: rectangle 1 resizes layer 2, and
// rectangle 2 resizes layer 1. Only rectangles 0 and 2 also have an engine parameter.
void SetLayoutRect(int set, int k, const void* value) {
  std::memcpy(midparam::Live() + RectOffset(set, k), value, midcfg::kRectBytes);
  int32_t rect[4];
  std::memcpy(rect, value, sizeof rect);
  int32_t width = 0;
  int32_t height = 0;
  uint32_t packed = PackedSize(rect, &width, &height);
  switch (k) {
    case 0:
      MEK_SetParam(kEngineScreenSize, static_cast<intptr_t>(packed));
      MidView_SetScreenSize(kMainLayer, width, height);
      break;
    case 1: MidView_SetScreenSize(kSecondLayer, width, height); break;
    case 2:
      MEK_SetParam(kEngineInsetSize, static_cast<intptr_t>(packed));
      MidView_SetScreenSize(kInsetLayer, width, height);
      break;
    default: break;
  }
}

// Car screen points: ids 0x300-0x302, 0x306 are points 0-3 of set 0, ids
// 0x303-0x305, 0x307 of set 1.
bool PointOf(MidParamId id, int* set, int* k) {
  static constexpr MidParamId kIds[2][kLayoutPoints] = {{0x300, 0x301, 0x302, 0x306}, {0x303, 0x304, 0x305, 0x307}};
  // The ids are not contiguous, as 0x306 and 0x307 are the fourth points, so the table is searched
  // instead of computing the index. For 0x304 it yields set 1, point 1.
  for (int s = 0; s < 2; ++s) {
    for (int p = 0; p < kLayoutPoints; ++p) {
      if (kIds[s][p] == id) {
        *set = s;
        *k = p;
        return true;
      }
    }
  }
  return false;
}

size_t PointOffset(int set, int k) {
  return (set == 0 ? midcfg::kLayoutSet0Points : midcfg::kLayoutSet1Points) + midcfg::kPointBytes * static_cast<size_t>(k);
}

void SetPoint(int set, int k, const void* value) {
  std::memcpy(midparam::Live() + PointOffset(set, k), value, midcfg::kPointBytes);
  // Points 1-3 live in the value block only; point 0 is also the engine's car point.
  if (k != 0) return;
  int32_t point[2];
  std::memcpy(point, value, sizeof point);
  MEK_SetParam(kEngineCarPoint, static_cast<intptr_t>(static_cast<uint32_t>(point[0]) | static_cast<uint32_t>(point[1]) << 16));
}

// Texts: the live field (or the working copy) is what get hands out.
char* TextOf(MidParamId id) {
  // A null result tells GetOwn and SetOwn that the id is not a text, so they go on to their
  // switches. 0x603 is the fourth string of its group, hence the three path sizes skipped.
  switch (id) {
    case 0x5: return TextAt(midparam::Live(), midcfg::kMapDataPath);
    case 0x6: return TextAt(midparam::Live(), midcfg::kPoiDataPath);
    case 0x603: return TextAt(midparam::Live(), midcfg::kTmcStrings + 3 * kMidPathSize);
    case 0xd01: return MidCfg_GetTextCopy(0);
    case 0xd02: return MidCfg_GetTextCopy(1);
    default: return nullptr;
  }
}

// Texts longer than kMidPathSize - 1 bytes are cut. The two data paths also exist as working
// copies beside the live block, and those have to change along with the field.
void SetText(MidParamId id, char* field, const void* value) {
  const auto* text = static_cast<const char*>(value);
  CopyText(field, kMidPathSize, text);
  if (id == 0x5) CopyText(MidCfg_GetDataPath(), kMidPathSize, text);
  if (id == 0x6) CopyText(MidCfg_GetPoiPath(), kMidPathSize, text);
}

void UpdateGuideTraffic() { MEK_GUIDE_UpdateTrafficInfo(MEK_GetCurrentGuideRoute()); }

// Replaces only the owned bits of parameter 41, because two ids share that word. With 0x2F in
// force, owned 0xE and bits 0x6, clearing leaves 0x21 and the result is 0x27. The bits passed must
// lie within owned, since they are not masked.
void SetEngineBits(uint32_t owned, uint32_t bits) {
  uint32_t word = static_cast<uint32_t>(midparam::EngineWord(kEngineBitGroups)) & ~owned;
  MEK_SetParam(kEngineBitGroups, static_cast<intptr_t>(static_cast<int32_t>(word | bits)));
}

// Value 0 sets bit 1, value 2 sets bits 1 and 2, and value 3 sets bit 3. Value 1 and any unlisted
// value leave all three clear.
uint32_t LabelBits(int32_t value) {
  switch (value) {
    case 0: return 0x2;
    case 2: return 0x6;
    case 3: return 0x8;
    default: return 0;
  }
}

// Values 1 to 4 give 0x10, 0x20, 0x40 and 0x80, one bit each. The range test also keeps the shift
// count between 0 and 3; other values clear the group.
uint32_t RoadBits(int32_t value) { return value >= 1 && value <= 4 ? 0x10u << (value - 1) : 0; }

// Returns false for an id without rules here, which sends MidParam_Get on to GetField. Several
// cases first refresh the live block from the engine or view, so a get can change the block.
bool GetOwn(MidParamId id, void* value) {
  uint8_t* live = midparam::Live();
  if (id >= 0x100 && id < 0x100 + kLayoutItems) {
    // Both id ranges read the set in use, not the set the id names: with a nonzero selector, 0x102
    // and 0x202 both return rectangle 2 of set 1. Only a set tells the two ranges apart.
    std::memcpy(value, live + RectOffset(FirstSetActive() ? 0 : 1, id - 0x100), midcfg::kRectBytes);
    return true;
  }
  if (id >= 0x200 && id < 0x200 + kLayoutItems) {
    std::memcpy(value, live + RectOffset(FirstSetActive() ? 0 : 1, id - 0x200), midcfg::kRectBytes);
    return true;
  }
  int set = 0;
  int k = 0;
  if (PointOf(id, &set, &k)) {
    // As with the rectangles, the set found from the id is ignored and only the point number
    // counts: 0x300 and 0x303 return the same point.
    std::memcpy(value, live + PointOffset(FirstSetActive() ? 0 : 1, k), midcfg::kPointBytes);
    return true;
  }
  if (char* text = TextOf(id)) {
    // The caller's buffer needs room for kMidPathSize bytes here, not just for a word.
    CopyText(static_cast<char*>(value), kMidPathSize, text);
    return true;
  }
  switch (id) {
    case 0x1:
      // The engine's word is the one in force, so it is copied into the live block before the
      // answer is read from there. 0x409, 0x600 and 0xa00 work the same way.
      WriteI32(live, midcfg::kLanguage, midparam::EngineWord(kEngineLanguage));
      PutWord(value, ReadI32(live, midcfg::kLanguage));
      return true;
    case 0x2: PutWord(value, g_frameWord); return true;
    case 0x409:
      WriteI32(live, kDrawingField, midparam::EngineWord(kEngineDrawing));
      PutWord(value, ReadI32(live, kDrawingField));
      return true;
    case 0x40f: PutWord(value, g_largeFonts); return true;
    case 0x412: QRE_GetParam(kDrawMirror, value); return true;
    case 0x413: PutWord(value, g_cursorShown); return true;
    case 0x414: PutWord(value, g_cursorMode); return true;
    case 0x419: PutWord(value, ReadI32(live, kLabelStyleField)); return true;
    case 0x420: PutWord(value, ReadI32(live, kRoadStyleField)); return true;
    case 0x421: PutWord(value, MidView_GetSetting(kSettingRoutePainter)); return true;
    case 0x505: {
      // The stored word is the starting value handed to the view; whatever the record holds
      // afterwards is stored and returned.
      int32_t record[1] = {ReadI32(live, midcfg::kDayNightWord)};
      MidView_GetDayNightMode(record);
      WriteI32(live, midcfg::kDayNightWord, record[0]);
      PutWord(value, record[0]);
      return true;
    }
    case 0x600:
      WriteI32(live, kTrafficShownField, midparam::EngineWord(kEngineTrafficShown));
      PutWord(value, ReadI32(live, kTrafficShownField));
      // This get has a side effect: it also updates the traffic information of the current guide
      // route, as the set does.
      UpdateGuideTraffic();
      return true;
    case 0xa00:
      WriteI32(live, kGuideActiveField, midparam::EngineWord(kEngineGuideActive));
      PutWord(value, ReadI32(live, kGuideActiveField));
      return true;
    case 0xa02:
      // The field means hidden while the view setting means shown, so the value is inverted:
      // setting 0 gives 1, any other gives 0.
      WriteI32(live, kHideArrowField, MidView_GetSetting(kSettingNorthArrow) == 0 ? 1 : 0);
      PutWord(value, ReadI32(live, kHideArrowField));
      return true;
    case 0xa0e: PutWord(value, midparam::EngineWord(kEngineFeature90)); return true;
    case 0xb03: PutWord(value, ReadI32(live, kRouteOptionsField)); return true;
    case 0xf01: case 0xf02:
      // Both ids return the rectangle of the set in use, whereas a set writes 0xf01 to set 0 and
      // 0xf02 to set 1.
      std::memcpy(value, live + (FirstSetActive() ? kSafetyRectSet0 : kSafetyRectSet1), midcfg::kRectBytes);
      return true;
    case 0xf04:
      // Any mode but 3 reads back as 1, so the answer is 0 or 1 even if the field was set to
      // something else.
      WriteI32(live, kSafetyModeField, MEK_WRN_GetSystemParam(kSafetyMode) != kSafetyModeOff ? 1 : 0);
      PutWord(value, ReadI32(live, kSafetyModeField));
      return true;
    default: return false;
  }
}

// Unlike GetOwn, this takes the layout set from the id, so the set not in use can be filled too.
// 0x505 and 0xa00 have no case here, so a set of them falls through to SetField.
bool SetOwn(MidParamId id, const void* value) {
  uint8_t* live = midparam::Live();
  if (id >= 0x100 && id < 0x100 + kLayoutItems) {
    SetLayoutRect(0, id - 0x100, value);
    return true;
  }
  if (id >= 0x200 && id < 0x200 + kLayoutItems) {
    SetLayoutRect(1, id - 0x200, value);
    return true;
  }
  int set = 0;
  int k = 0;
  if (PointOf(id, &set, &k)) {
    SetPoint(set, k, value);
    return true;
  }
  if (char* text = TextOf(id)) {
    SetText(id, text, value);
    return true;
  }
  switch (id) {
    case 0x1: {
      const int32_t language = Word(value);
      WriteI32(live, midcfg::kLanguage, language);
      // The language is held by the engine, the phrases and the live block, so all three are
      // changed together; the road list is marked dirty after the new language is in place.
      MEK_SetParam(kEngineLanguage, language);
      MidText_SelectLanguage(language);
      MidGuide_MarkRoadListDirty();
      return true;
    }
    case 0x2: g_frameWord = Word(value); return true;
    case 0x409: {
      const int32_t drawing = Word(value);
      WriteI32(live, kDrawingField, drawing);
      // The drawing engine only gets 0 or 1, while the map engine gets the whole word: a value of
      // 2 arrives as 1 and as 2.
      QRE_SetParam(kDrawPreDraw, drawing != 0 ? 1 : 0);
      MEK_SetParam(kEngineDrawing, drawing);
      return true;
    }
    case 0x40f:
      g_largeFonts = Word(value);
      // Both image caches are emptied once the new word is stored, so that later lookups start
      // without entries made under the old one.
      MidImg_ClearSlots();
      MidImg_ClearIconCache();
      return true;
    case 0x412: QRE_SetParam(kDrawMirror, Word(value)); return true;
    case 0x413: g_cursorShown = Word(value); return true;
    case 0x414:
      g_cursorMode = Word(value);
      // Mode 1 becomes view setting 3 and every other mode 0. A get returns the word as it was
      // given, not the setting.
      MidView_SetSetting(kSettingCursor, g_cursorMode == 1 ? 3 : 0);
      return true;
    case 0x419:
      WriteI32(live, kLabelStyleField, Word(value));
      // The field keeps the value as given, even one that LabelBits maps to no bits, so a get
      // returns exactly what was set.
      SetEngineBits(kLabelBits, LabelBits(Word(value)));
      return true;
    case 0x420:
      WriteI32(live, kRoadStyleField, Word(value));
      SetEngineBits(kRoadBits, RoadBits(Word(value)));
      return true;
    case 0x421: MidView_SetSetting(kSettingRoutePainter, Word(value)); return true;
    case 0x600:
      WriteI32(live, kTrafficShownField, Word(value));
      MEK_SetParam(kEngineTrafficShown, Word(value));
      UpdateGuideTraffic();
      return true;
    case 0xa02: {
      const int32_t hidden = Word(value);
      WriteI32(live, kHideArrowField, hidden);
      // One word drives both the north arrow and the scale bar. Only 1 hides them; the field is
      // read back from the arrow alone.
      MidView_SetSetting(kSettingNorthArrow, hidden == 1 ? 0 : 1);
      MidView_SetSetting(kSettingScaleBar, hidden == 1 ? 0 : 1);
      return true;
    }
    case 0xa0e: MEK_SetParam(kEngineFeature90, Word(value)); return true;
    case 0xb03: {
      const int32_t options = Word(value);
      WriteI32(live, kRouteOptionsField, options);
      // Each low bit is sent as its own call on the same parameter: the bit number when set, the
      // bit number plus 4 when clear. Options 5 (binary 0101) send 0, 5, 2, 7. Higher bits are
      // stored but not sent.
      for (int32_t bit = 0; bit < 4; ++bit) {
        MEK_SetParam(kEngineRouteOptions, (options >> bit & 1) != 0 ? bit : bit + 4);
      }
      return true;
    }
    case 0xf01: std::memcpy(live + kSafetyRectSet0, value, midcfg::kRectBytes); return true;
    case 0xf02: std::memcpy(live + kSafetyRectSet1, value, midcfg::kRectBytes); return true;
    case 0xf04:
      WriteI32(live, kSafetyModeField, Word(value));
      MEK_WRN_SetSystemParam(kSafetyMode, Word(value) == 1 ? kSafetyModeOn : kSafetyModeOff);
      return true;
    default: return false;
  }
}

}  // namespace

extern "C" {

int32_t MidParam_Get(MidParamId id, void* value) {
  // The ids with their own rules are tried first, and GetField runs only if GetOwn declines. The
  // value pointer must not be null here, as the copies write through it unchecked.
  return GetOwn(id, value) || midparam::GetField(id, value) ? kMidParamDone : kMidParamUnknown;
}

int32_t MidParam_Set(MidParamId id, const void* value) {
  return SetOwn(id, value) || midparam::SetField(id, value) ? kMidParamDone : kMidParamUnknown;
}

// The values must match the initialisers above. Only the words are reset: the cursor setting of
// the view and the image caches are not touched.
void MidParam_ResetWords(void) {
  g_frameWord = 0;
  g_largeFonts = 1;
  g_cursorShown = 1;
  g_cursorMode = 1;
}

int32_t QZMID_GetParam(MidParamId id, void* value) try {
  // Null is turned away here, before the dispatcher, and reported like an unknown id.
  return value != nullptr ? MidParam_Get(id, value) : kMidParamUnknown;
} EXPORT_GUARD(kMidParamUnknown)
int32_t QZMID_SetParam(MidParamId id, const void* value) try {
  return value != nullptr ? MidParam_Set(id, value) : kMidParamUnknown;
} EXPORT_GUARD(kMidParamUnknown)

}  // extern "C"
