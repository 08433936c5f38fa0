// The configuration push: after the map engine starts, the configured values
// reach the engine and the safety alerts in this fixed order. Engine
// parameters 18, 20, 42, 47 and 90 are not pushed; they reach the engine only
// through the registry.
#include <cstdint>
#include <iterator>

#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_poi.h"
#include "mapengine/mapengine_tur.h"
#include "mapengine/mapengine_wrn.h"
#include "midcfg_record.h"

namespace midcfg {
namespace {

// A 32-bit read where int16 is due would take in the neighbouring field: 7900 and 7902 in
// kViewPushes are two bytes apart, as are 9524 and 9526 in kGuidePushes.
struct Push {
  uint32_t engine;
  size_t offset;
  bool int16;
};

// Orders 5-16, 18-22 and 24-30: engine parameter <- value-block field.
constexpr Push kViewPushes[] = {{8, 7904, false},  {3, 7896, false},  {4, 7900, true},   {5, 7902, true},
                                {14, 7980, false}, {15, 7984, false}, {16, 7988, false}, {67, 7992, false},
                                {26, 9600, false}, {19, 9472, false}, {69, 9476, false}, {34, kLanguage, false}};
constexpr Push kGuidePushes[] = {{17, 9664, false}, {22, 9524, true}, {23, 9526, true}, {25, 9528, false},
                                 {24, 9556, false}};
constexpr Push kRoutePushes[] = {{28, 9608, false}, {45, 9668, false}, {30, 9672, false}, {31, 9708, false},
                                 {37, 9748, false}, {21, 9752, false}, {46, 9756, false}};
constexpr Push kUserPushes[] = {{43, 9612, false}, {44, 9616, false}, {80, 9684, false}, {81, 9688, false},
                                {82, 9692, false}, {83, 9696, false}, {84, 9700, false}};
constexpr Push kLastPushes[] = {{87, 7624, false}, {88, 9620, false}};

constexpr uint32_t kEngineStandardProduct = 68;
constexpr uint32_t kEngineScreenSize = 0;
constexpr uint32_t kEngineInsetSize = 1;
constexpr uint32_t kEngineCarPoint = 10;
constexpr uint32_t kEngineShowTrack = 27;
// The push forces this field to 0, so a value loaded into it does not outlast MidCfg_PushToEngine.
constexpr size_t kShowTrackField = 9604;
constexpr uint32_t kEngineAreaList = 75;
constexpr uint32_t kEngineHeadingSteps = 39;
constexpr intptr_t kHeadingSteps = 36;
constexpr size_t kInsetRect = 7704;
constexpr int32_t kSafetyMode = 1;
constexpr int32_t kSafetyModeOn = 4;
constexpr int32_t kSafetyModeOff = 3;
constexpr size_t kSafetyModeField = 10792;
constexpr int32_t kSafetyValues[] = {4, 5, 6};
constexpr size_t kSafetyValueFields[] = {10808, 10812, 10816};
constexpr MidParamId kRouteOptionsParam = 0xb03;
constexpr size_t kRouteOptionsField = 9760;
constexpr MidParamId kLabelStyleParam = 0x419;
constexpr size_t kLabelStyleField = 8040;
constexpr int32_t kUserPathFlag = 1;

template <size_t N>
void PushAll(const uint8_t* live, const Push (&pushes)[N]) {
  // Entries go out in table order. ReadI16 returns a signed value, so a stored half-word 0xFFFF is
  // pushed as -1, not 65535.
  for (const Push& push : pushes) {
    MEK_SetParam(push.engine, push.int16 ? ReadI16(live, push.offset) : ReadI32(live, push.offset));
  }
}

// The rectangle is four words, left, top, right, bottom, with both edges included, hence the + 1.
// For 0, 0, 799, 479 the width is 800 and the height 480, packed as 480 << 16 | 800. The mask
// keeps a width beyond 16 bits out of the height half, and the unsigned arithmetic wraps instead
// of overflowing.
intptr_t PackedSize(const uint8_t* live, size_t rect) {
  const auto left = static_cast<uint32_t>(ReadI32(live, rect));
  const auto top = static_cast<uint32_t>(ReadI32(live, rect + 4));
  const auto right = static_cast<uint32_t>(ReadI32(live, rect + 8));
  const auto bottom = static_cast<uint32_t>(ReadI32(live, rect + 12));
  return static_cast<intptr_t>(((right + 1 - left) & 0xFFFFu) | (bottom + 1 - top) << 16);
}

// x goes into the low half and y into the high half, so (400, 300) becomes 300 << 16 | 400.
// Masking x keeps the sign bits of a negative one out of y.
intptr_t PackedPoint(const uint8_t* live, size_t point) {
  return static_cast<intptr_t>((static_cast<uint32_t>(ReadI32(live, point)) & 0xFFFFu) |
                               static_cast<uint32_t>(ReadI32(live, point + 4)) << 16);
}

// For ids whose set does more than one plain engine call. The registry writes the same value back
// into the same field, so the live block does not change.
void SetThroughRegistry(MidParamId id, const uint8_t* live, size_t field) {
  const int32_t value = ReadI32(live, field);
  MidParam_Set(id, &value);
}

}  // namespace
}  // namespace midcfg

using namespace midcfg;

// The configuration must be loaded first: the numbers come from the live block, but the three
// paths at the end come from the record's path copies, which the load fills after completing the
// live paths.
extern "C" int32_t MidCfg_PushToEngine(void) {
  uint8_t* live = MidCfg_LiveBlock();
  // The flag is inverted: a product variant sends 0, anything else 1.
  MEK_SetParam(kEngineStandardProduct, MidCfg_IsProductVariant() ? 0 : 1);
  MEK_SetParam(kEngineScreenSize, PackedSize(live, kLayoutSet0Rects));
  MEK_SetParam(kEngineInsetSize, PackedSize(live, kInsetRect));
  // Point 0 of the set in use: selector 0 takes set 0, any other value set 1.
  MEK_SetParam(kEngineCarPoint, PackedPoint(live, ReadI32(live, kLayoutSelector) == 0 ? kLayoutSet0Points
                                                                                        : kLayoutSet1Points));
  PushAll(live, kViewPushes);
  MidText_InitPhrases();
  // The engine already got the same field as parameter 34, the last view push. Phrases and engine
  // must be given the same language, as a set of id 0x1 also does.
  MidText_SelectLanguage(ReadI32(live, kLanguage));
  PushAll(live, kGuidePushes);
  // Field and engine are cleared together so that the block agrees with what the engine was told.
  WriteI32(live, kShowTrackField, 0);
  MEK_SetParam(kEngineShowTrack, 0);
  PushAll(live, kRoutePushes);
  // Only a stored 1 switches the mode on (4); 0, 2 or any other value sends 3.
  MEK_WRN_SetSystemParam(kSafetyMode, ReadI32(live, kSafetyModeField) == 1 ? kSafetyModeOn : kSafetyModeOff);
  PushAll(live, kUserPushes);
  // The two arrays run in parallel: parameter 4 takes field 10808, 5 takes 10812 and 6 takes
  // 10816.
  for (size_t i = 0; i < std::size(kSafetyValues); ++i) {
    MEK_WRN_SetSystemParam(kSafetyValues[i], ReadI32(live, kSafetyValueFields[i]));
  }
  // The registry splits this word into four calls on engine parameter 48, one for each of its low
  // bits.
  SetThroughRegistry(kRouteOptionsParam, live, kRouteOptionsField);
  PushAll(live, kLastPushes);
  MEK_SetParam(kEngineAreaList, 1);
  MEK_SetParam(kEngineHeadingSteps, kHeadingSteps);
  // Merged by the registry into bits 1-3 of engine parameter 41, with the other bits of that word
  // kept.
  SetThroughRegistry(kLabelStyleParam, live, kLabelStyleField);
  const char* userPoiPath = TheRecord().pathCopies[kUserPoiCopy].data();
  // An empty copy means that neither the settings nor the defaults name such a path; the call is
  // then left out. The same holds for the next two paths.
  if (userPoiPath[0] != '\0') MEK_ResetUserPoiPath(userPoiPath, 0, 0, kUserPathFlag);
  const char* safetyPath = TheRecord().pathCopies[kSafetyCopy].data();
  if (safetyPath[0] != '\0') MEK_WRN_SetUserDataPath(safetyPath, 0, 0, kUserPathFlag);
  const char* tourPath = TheRecord().pathCopies[kTourCopy].data();
  if (tourPath[0] != '\0') MEK_TUR_SetDataPath(tourPath, ReadI32(live, kTourDataOption), 0, 0);
  return 0;
}
