// The probe GPS buffer: the car's matched positions recorded once per fix
// while probe collection is on, and the thinned selection handed to the host
// for upload.
#include <algorithm>
#include <memory>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midprobe.h"
#include "mapengine/mapengine_loc.h"
#include "midloc_state.h"
#include "navi/mek_loc_records.h"

namespace midprobe {
namespace {

constexpr MidParamId kProbeCollection = 0x4000;
constexpr int kNoBuffer = 9;
constexpr int kBufferFull = 13;
constexpr int kNoPosition = 3;
constexpr int kSameAsLast = 8;
constexpr int kBadArgument = 1;
// The selection: the groups a full buffer is split into, the items a partial
// one writes at most before its last, and the speeds told apart.
constexpr int kFullFrom = 59;
constexpr int kGroups = 6;
constexpr int kGroupSize = 10;
constexpr int kPartialMost = 8;
constexpr int kPartialSkip = 5;
constexpr int kSlowBelow = 11, kFastAbove = 39;
constexpr int kTargetSplit = 25, kSlowTarget = 10, kFastTarget = 40;
constexpr int kGroupsWithLast = 7;

// The first count items are filled, in the order recorded. Assigning a fresh value empties the
// buffer without giving up its storage.
struct ProbeBuffer {
  MidProbeGpsItem items[kMidProbeItems];
  int count;
};
// Null while the list is not enabled; adding and uploading then answer kNoBuffer.
std::unique_ptr<ProbeBuffer> g_buffer;

int Distance(int a, int b) { return a > b ? a - b : b - a; }
// A speed of 24 is measured against 10, a speed of 25 against 40.
int TargetOf(int speed) { return speed < kTargetSplit ? kSlowTarget : kFastTarget; }

// From one group, the item whose speed is nearest its own target.
int ChooseInGroup(const MidProbeGpsItem* items, int first, int last) {
  // Both bounds are inclusive. The comparison below is strict, so an equal distance keeps the item
  // already held.
  int chosen = first;
  for (int i = first + 1; i <= last; ++i) {
    if (Distance(items[i].speed, TargetOf(items[i].speed)) < Distance(items[chosen].speed, TargetOf(items[i].speed))) {
      chosen = i;
    }
  }
  return chosen;
}

// The indexes written: item 0 first, then by the fill of the buffer.
int Select(const ProbeBuffer& buffer, int capacity, int* chosen) {
  const int n = buffer.count;
  if (n <= 0) return 0;
  int written = 0;
  chosen[written++] = 0;
  if (n <= 2) {
    if (n == 2) chosen[written++] = 1;
    return written;
  }
  if (n >= kFullFrom) {
    const int groups = std::clamp(capacity, 0, kGroups);
    for (int g = 0; g < groups; ++g) {
      const int first = 1 + g * kGroupSize;
      // Item 0 is already written, so the groups run 1 to 10, 11 to 20 and so on. The sixth starts
      // at 51 and takes whatever is left up to n - 2: 51 to 57 for 59 items. The last item stays
      // out of the groups because it is written on its own.
      const int last = g == kGroups - 1 ? n - 2 : first + kGroupSize - 1;
      chosen[written++] = ChooseInGroup(buffer.items, first, last);
    }
    if (capacity >= kGroupsWithLast) chosen[written++] = n - 1;
    return written;
  }
  // A partial buffer gives up only items slower than 11 or faster than 39 here. The search starts
  // at 2, so item 1 is passed over once there are more than two items.
  for (int i = 2; i < n && written < kPartialMost; ++i) {
    if (buffer.items[i].speed < kSlowBelow || buffer.items[i].speed > kFastAbove) {
      chosen[written++] = i;
      // The loop adds one more, so after a pick at 2 the next item looked at is 8.
      i += kPartialSkip;
    }
  }
  if (capacity >= written) chosen[written++] = n - 1;
  return written;
}

// Counter-clockwise from east, from a heading clockwise from north in 1/100
// degree.
int32_t DirectionOf(int32_t heading) {
  // North, 0, gives 90 and east, 9000, gives 0. South, 18000, gives -90 here, so the second form
  // adds the full circle and returns 270. The division drops the fraction towards zero: 9050 still
  // gives 0.
  const int32_t direction = (9000 - heading) / 100;
  return direction < 0 ? (45000 - heading) / 100 : direction;
}

}  // namespace
}  // namespace midprobe

using midprobe::g_buffer;

void MidProbe_EnableList(int32_t enable) {
  // Only the value 1 enables; every other value frees the buffer and what it holds.
  if (enable != 1) {
    g_buffer.reset();
    return;
  }
  // Enabling again reuses the storage but drops the items recorded so far.
  if (g_buffer == nullptr) g_buffer = std::make_unique<midprobe::ProbeBuffer>();
  *g_buffer = midprobe::ProbeBuffer{};
}

void MidProbe_Init(void) {
  int32_t collecting = 0;
  // The buffer is made here only if the stored setting is exactly 1. Changing the parameter later
  // makes none; that takes a call of MidProbe_EnableList.
  if (MidParam_Get(midprobe::kProbeCollection, &collecting) == kMidParamDone && collecting == 1) MidProbe_EnableList(1);
}

void MidProbe_Cleanup(void) { g_buffer.reset(); }

int QZMID_CleanPcdGpsBuf(void) try {
  if (g_buffer != nullptr) *g_buffer = midprobe::ProbeBuffer{};
  return 0;
} EXPORT_GUARD(-1)

int QZMID_AddPCDGPSInfo(void) try {
  int32_t collecting = 0;
  // Recording needs both the buffer and the setting, which is read anew at each call, so clearing
  // the parameter stops it while the recorded items stay.
  if (g_buffer == nullptr || MidParam_Get(midprobe::kProbeCollection, &collecting) != kMidParamDone ||
      collecting == 0) {
    return midprobe::kNoBuffer;
  }
  midprobe::ProbeBuffer& buffer = *g_buffer;
  // A full buffer keeps its oldest items and refuses new ones until an upload or a clean empties
  // it.
  if (buffer.count >= kMidProbeItems) return midprobe::kBufferFull;
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  if (location.x <= 0 || location.y <= 0) return midprobe::kNoPosition;
  const int32_t direction = midprobe::DirectionOf(location.heading);
  // A car standing still is recorded once. Directions are compared in whole degrees after
  // conversion, so a smaller turn of the heading can count as no change.
  if (buffer.count > 0) {
    const MidProbeGpsItem& last = buffer.items[buffer.count - 1];
    if (last.x == location.x && last.y == location.y && last.direction == direction) return midprobe::kSameAsLast;
  }
  const tagQGPSDATA& gps = midloc::CurrentGps();
  MidProbeGpsItem& item = buffer.items[buffer.count++];
  // The values go in by position, y before x, so they must follow the field order of the item.
  // Place and direction come from the matched location, time and speed from the receiver's record.
  item = MidProbeGpsItem{location.y,
                         location.x,
                         static_cast<uint8_t>(gps.hour),
                         static_cast<uint8_t>(gps.minute),
                         static_cast<uint8_t>(gps.second),
                         direction,
                         clamp::Truncate<int32_t>(gps.speed),
                         1};
  return 0;
} EXPORT_GUARD(midprobe::kNoBuffer)

int QZMID_GetComboStrUpload(MidProbeGpsItem* items, int capacity, int* count, int flag, int, int* word) try {
  if (g_buffer == nullptr) return midprobe::kNoBuffer;
  // Refused before the selection is made, so a bad argument or a zero flag loses no items.
  if (items == nullptr || count == nullptr || word == nullptr || flag == 0) return midprobe::kBadArgument;
  int chosen[kMidProbeSelectionMax] = {};
  const int written = midprobe::Select(*g_buffer, capacity, chosen);
  // The selection holds indexes into the buffer, so the items must be copied out before it is
  // emptied below. Items not selected are dropped with the rest, and the next upload starts from
  // new fixes. An empty buffer succeeds with a count of 0.
  for (int i = 0; i < written; ++i) items[i] = g_buffer->items[chosen[i]];
  *count = written;
  *word = 0;
  *g_buffer = midprobe::ProbeBuffer{};
  return 0;
} EXPORT_GUARD(midprobe::kNoBuffer)
