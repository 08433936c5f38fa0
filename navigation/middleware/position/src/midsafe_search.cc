// The two searches of each fix: the user's points and the safety data ahead
// of the car. Each resets its alert, asks the engine, and either hands the
// results to the host's callback or decides which alert is to be spoken.
#include <cstring>

#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_wrn.h"
#include "midsafe_state.h"

namespace midsafe {
namespace {

constexpr int32_t kCameraAlwaysSetting = 8;
constexpr int32_t kAlertShownSetting = 18;
constexpr int32_t kEngineTextSize = 1024;

// Result flags of the engine's searches.
constexpr int32_t kNearFlag = 0x01;
constexpr int32_t kSecondFlag = 0x02;
constexpr int32_t kSpokenFlag = 0x04;
constexpr int32_t kTextFlag = 0x08;
constexpr int32_t kApproachFlag = 0x20;
// The callback block is filled for a current point or any of these.
constexpr int32_t kBlockFlags = 0x13;

constexpr int32_t kUserPointKind = 1;

// A kind without a switch bit, such as 1 or 70, is never switched on here, which is why
// DecideUserPrompt tests kind 1 against kSwitchUserPoint itself.
bool Switched(int32_t switches, int32_t kind) {
  const int32_t bit = SwitchBitOf(kind);
  return bit != 0 && (switches & bit) != 0;
}

// The leading 1 marks a user point, where DataEntry writes 0; the closing 0 stands where DataEntry
// gives the distance.
MidSafeEntry UserEntry(const tagMEKUSERSAFEPOINT& point, int32_t current) {
  return MidSafeEntry{1, current, uint8_t(point.type), uint8_t(point.speedLimit), point.direction, point.x, point.y, 0};
}

MidSafeEntry DataEntry(const tagMEKSAFEALERT& point, int32_t current) {
  return MidSafeEntry{0, current, point.type, point.speedLimit, point.direction, point.x, point.y, point.distance};
}

// Entry 0 the current point, then the first three found.
template <typename Point, typename MakeEntry>
void CallHost(const char* text, int32_t flags, const Point& current, const Point* found, int32_t count,
              MakeEntry makeEntry) {
  // The block and its items live in this stack frame, so the host must copy what it wants to keep
  // before its callback returns.
  MidSafeCallbackBlock block{};
  block.flags = flags;
  block.entries = block.items;
  // Without a usable current position or one of the flags the count stays 0, yet the host is still
  // called with the text and flags.
  if ((current.x > 0 && current.y > 0) || (flags & kBlockFlags) != 0) {
    block.items[0] = makeEntry(current, 1);
    int32_t filled = 1;
    for (int32_t i = 0; found != nullptr && i < count && filled < kMidSafeEntries; ++i) {
      block.items[filled++] = makeEntry(found[i], 0);
    }
    block.count = filled;
  }
  Callback()(text, &block);
}

// In mode 0 the approach flag shuts out the plain text branch; in other modes both flags are
// handled in turn, so the text flag can set pending again after approach cleared it. With flags
// 0x28, kind 1 and switch 0x01 both ways keep the text and end with pending 1, but only the
// non-zero mode records currentKind.
void DecideUserPrompt(UserAlertState& s, int32_t flags, int32_t mode, int32_t switches, int32_t kind,
                      const char* text) {
  if (mode == 0) {
    if ((flags & kApproachFlag) != 0) {
      s.pending = 0;
      s.approach = 1;
      if ((flags & kTextFlag) != 0 && kind == kUserPointKind && (switches & kSwitchUserPoint) != 0) {
        KeepText(s.text, text);
        s.pending = 1;
      }
    } else if ((flags & kTextFlag) != 0) {
      s.currentKind = kind;
      // Kind 28 is left out in mode 0, as in the loop of MidSafe_CheckUserPoints; other modes
      // admit it through IsCameraKind.
      const bool prompted = (kind == 4 || kind == 5 || kind == 29) && Switched(switches, kind);
      s.pending = prompted ? 1 : 0;
    }
    return;
  }
  if ((flags & kApproachFlag) != 0) {
    s.pending = 0;
    s.approach = 1;
  }
  if ((flags & kTextFlag) != 0) {
    s.currentKind = kind;
    const bool userPrompted = kind == kUserPointKind && (switches & kSwitchUserPoint) != 0;
    if (userPrompted || (IsCameraKind(kind) && Switched(switches, kind))) {
      KeepText(s.text, text);
      s.pending = 1;
    } else {
      s.pending = 0;
    }
  }
}

// Approach clears pending first, so a result without the text flag ends with nothing to speak.
// Other modes keep the text for a switched-on kind, while mode 0 keeps it for few cases and still
// sets pending.
void DecideDataPrompt(CameraAlertState& s, int32_t flags, int32_t mode, int32_t switches,
                      const tagMEKSAFEALERT& current, const char* text) {
  const int32_t kind = current.type;
  if ((flags & kApproachFlag) != 0) {
    s.pending = 0;
    s.approach = 1;
  }
  if ((flags & kTextFlag) == 0) return;
  if (mode != 0) {
    s.currentKind = kind;
    if (Switched(switches, kind)) {
      KeepText(s.text, text);
      s.pending = 1;
    } else {
      s.pending = 0;
    }
    return;
  }
  // With mode 0, flags 0x28, kind 4, limit 60 and switch 0x02 the text is kept and pending is 1;
  // with flags 0x08 pending is still 1 but no text is kept.
  const bool speeding = (flags & kApproachFlag) != 0 && current.speedLimit != 0 &&
                        (kind == 4 || IsLimitKind(kind)) && Switched(switches, kind);
  if (speeding) KeepText(s.text, text);
  s.currentKind = kind;
  s.pending = Switched(switches, kind) ? 1 : 0;
}

// Called once per found point in the engine's order. Camera, sign and limit each have one slot, so
// the last point of a group is the one that stays.
void KeepFound(CameraAlertState& s, const tagMEKSAFEALERT& point, const tagMEKSAFEALERT& current,
               int32_t cameraAlways) {
  const ShownAlert shown{point.type, point.distance, point.x, point.y, point.speedLimit, 1};
  if (IsCameraKind(point.type)) {
    // near comes from the engine's flag or from a point kept earlier in the same loop, so a sign
    // found first lets a later camera through even when cameraAlways is not 1.
    if (cameraAlways != 1 && s.near == 0) return;
    s.near = 1;
    s.secondNear = 1;
    s.camera = shown;
    // Each kept camera adds its limit until the ten slots are full; further values are dropped.
    if (s.valueCount < kValueSlots) s.values[s.valueCount++] = point.speedLimit;
  } else if (IsSignKind(point.type)) {
    s.near = 1;
    s.secondNear = 1;
    // The kind comes from the current point, not from the sign just found.
    s.currentKind = current.type;
    s.sign = shown;
  } else if (IsLimitKind(point.type)) {
    s.limit = shown;
  } else {
    // A kind in none of the three groups, such as 70, withdraws the prompt that DecideDataPrompt
    // may have set.
    s.pending = 0;
  }
}

}  // namespace
}  // namespace midsafe

using namespace midsafe;

// Gives 1 once the engine has been asked, also when the host's callback took the results, and 0
// when alerts are off or start-up has not run. The reset comes before that test, so switching
// alerts off also drops the last alert.
int32_t MidSafe_CheckUserPoints(void) {
  UserAlertState* s = UserState();
  const int32_t alertsOn = ReadParam(kAlertsOn);
  MidSafe_ResetUserAlert();
  if (alertsOn == 0 || s == nullptr) return 0;

  const CarAtSearch car = CarForSearch();
  const int32_t mode = ReadParam(kPromptMode);
  const int32_t switches = ReadParam(kPromptSwitches);
  int32_t count = 0;
  tagMEKUSERSAFEPOINT* found = nullptr;
  char text[kEngineTextSize] = {};
  tagMEKUSERSAFEPOINT current{};
  const int32_t flags = MEK_WRN_SearchUserData(car.speedAndHeading, car.x, car.y, 0, 0, &count, &found, text, &current);
  // The loops below index found, so a count without an array must become 0.
  if (found == nullptr) count = 0;
  // KeepText measures the text with strlen and the host gets a bare pointer, so the buffer is
  // terminated before either use.
  TerminateGbkText(text, sizeof text);

  // With a callback set nothing is decided here: the state stays as the reset left it.
  if (Callback() != nullptr) {
    CallHost(text, flags, current, found, count, UserEntry);
    return 1;
  }
  s->near = (flags & kNearFlag) != 0 ? 1 : 0;
  s->kindOneFlag = (flags & kSecondFlag) != 0 ? 1 : 0;
  s->spoken = (flags & kSpokenFlag) != 0 ? 1 : 0;
  DecideUserPrompt(*s, flags, mode, switches, current.type, text);

  s->foundCount = count;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKUSERSAFEPOINT& point = found[i];
    // Later matches overwrite earlier ones. Setting kindOneFlag here makes MidSafe_GetUserAlert
    // report kind 1 ahead of any camera kind, even if the engine's second flag was not raised.
    if (point.type == kUserPointKind && mode == 1) {
      s->kindOneFlag = 1;
      s->kindOnePoint = point;
    } else if (point.type == 4 || point.type == 5 || point.type == 29 || (point.type == 28 && mode != 0)) {
      s->cameraFlag = 1;
      s->cameraKind = point.type;
      s->cameraPoint = point;
    }
  }
  return 1;
}

// Gives 1 only when the results were kept in the state; unlike the user search it gives 0 when the
// callback took them. The getter depends on ready, which the reset clears and only the last step
// sets, so a search that stops early yields no alert.
int32_t MidSafe_SearchAhead(int32_t linkCount, const int32_t* links) {
  CameraAlertState* s = CameraState();
  const int32_t alertsOn = ReadParam(kAlertsOn);
  MidSafe_ResetCameraAlert();
  if (s == nullptr) return 0;
  s->running = 1;
  // The reset leaves 0 here; -1 says that no kind has been decided yet.
  s->currentKind = -1;
  if (alertsOn == 0) return 0;

  const int32_t cameraAlways = MidView_GetSetting(kCameraAlwaysSetting);
  const CarAtSearch car = CarForSearch();
  const int32_t mode = ReadParam(kPromptMode);
  const int32_t switches = ReadParam(kPromptSwitches);
  MidView_SetSetting(kAlertShownSetting, 0);
  char text[kEngineTextSize] = {};
  tagMEKSAFEALERT current{};
  int32_t count = 0;
  tagMEKSAFEALERT* found = nullptr;
  // The engine must not be told of links that are not there.
  if (links == nullptr) linkCount = 0;
  const int32_t flags = MEK_WRN_SearchInDataWithString(car.speedAndHeading, car.x, car.y, linkCount, links, text,
                                                       &current, &count, &found);
  if (found == nullptr) count = 0;
  TerminateGbkText(text, sizeof text);

  if (Callback() != nullptr) {
    CallHost(text, flags, current, found, count, DataEntry);
    return 0;
  }
  s->near = (flags & kNearFlag) != 0 ? 1 : 0;
  s->secondNear = (flags & kSecondFlag) != 0 ? 1 : 0;
  s->spoken = (flags & kSpokenFlag) != 0 ? 1 : 0;
  s->text[0] = '\0';
  DecideDataPrompt(*s, flags, mode, switches, current, text);

  s->foundCount = count;
  // This is the engine's own array, not a copy: the state must not free it, and the next reset
  // drops the pointer.
  s->found = found;
  // Has to follow the flags and DecideDataPrompt, because KeepFound reads near and may change
  // near, currentKind and pending.
  for (int32_t i = 0; i < count; ++i) KeepFound(*s, found[i], current, cameraAlways);
  s->running = 0;
  s->ready = 1;
  return 1;
}
