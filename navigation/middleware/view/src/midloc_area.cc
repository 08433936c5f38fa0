// The administrative-area announcement: see guidemid/midloc_area.h.
#include "guidemid/midloc_area.h"

#include <cstring>

#include "guidemid/midhost_callbacks.h"
#include "guidemid/midloc_fix.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midsys.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_poi.h"

namespace {

// Decides, fix by fix, when the car has entered another administrative area, and writes the text
// announcing it. Each update asks the engine for the code at the located position and compares it
// with the last accepted code in the shared state. A crossing goes out once the start has settled
// and the pause after the previous one is over.
constexpr MidParamId kParamAnnounce = 0xe04;
constexpr MidParamId kParamCompare = 0xe05;
constexpr int32_t kCompareCodes = 0;
constexpr int32_t kCompareCities = 1;
constexpr int32_t kCityDivisor = 100;
constexpr int32_t kSettlingChanges = 5;
constexpr int32_t kFixesBetweenAnnouncements = 1200;
constexpr int32_t kEnterPhrase = 1;
constexpr int8_t kValidFix = 1;
constexpr size_t kNameSize = sizeof(tagMEKADAREA::city);

struct AreaState {
  int32_t lastCode = -1;
  bool settling = true;
  bool ready = true;
  int32_t fixes = 0;
  int32_t changes = 0;
};

AreaState g_area;

// An engine name as a terminated text.
struct Name {
  explicit Name(const char (&from)[kNameSize]) { CopyBoundedGbkText(text, from); }
  bool Empty() const { return text[0] == '\0'; }
  char text[kNameSize];
};

bool SameArea(int32_t a, int32_t b, int32_t compare) {
  // Dropping the last two digits leaves the city: 440305 and 440306 both give 4403, so they differ
  // as codes but not as cities.
  return compare == kCompareCodes ? a == b : a / kCityDivisor == b / kCityDivisor;
}

// The phrase and two names joined into text of size bytes, cut where a
// character ends.
void WriteAnnouncement(char* text, int32_t size, const char* phrase, const Name& first, const Name& second) {
  char joined[kMidAreaTextSize + 2 * kNameSize];
  MidSys_Sprintf(joined, sizeof joined, "%s%s%s", phrase, first.text, second.text);
  CopyBoundedGbkText(text, size_t(size), joined, sizeof joined);
}

}  // namespace

extern "C" {

// A result of 1 does not mean that text was written: the early returns leave it untouched, so the
// caller has to clear it beforehand.
int32_t MidLoc_UpdateAdminArea(char* text, int32_t size) {
  if (text == nullptr || size < 1) return 0;
  tagQGPSINFO gps{};
  QZMID_GetGpsInfo(&gps);
  const int32_t announce = MidView_ParamWord(kParamAnnounce);
  if (gps.valid != kValidFix) return 1;
  if (!g_area.ready && ++g_area.fixes > kFixesBetweenAnnouncements) g_area.ready = true;
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  const int32_t code = MEK_GetAdmincode(location.x, location.y);
  // The fifth differing fix is taken as the starting area. Since lastCode then equals code, the
  // comparison below returns and the start itself is not announced.
  if (g_area.settling && code != g_area.lastCode && ++g_area.changes >= kSettlingChanges) {
    g_area.settling = false;
    g_area.lastCode = code;
  }
  const int32_t compare = MidView_ParamWord(kParamCompare);
  if (compare != kCompareCodes && compare != kCompareCities) return 1;
  if (SameArea(code, g_area.lastCode, compare)) return 1;
  // lastCode stays as it was here, so a crossing made during the pause is announced later if the
  // car is still outside the old area.
  if (!g_area.ready || g_area.settling) return 1;
  g_area.ready = false;
  g_area.fixes = 0;
  g_area.lastCode = code;
  // Runs before the names and the announce parameter are checked, so a crossing is passed on even
  // when no text follows.
  MidLoc_CallCrossArea(code);
  tagMEKADAREA area{};
  MEK_GetAdareaInfoEx(code, &area);
  const Name province(area.province), city(area.city), district(area.district);
  if (city.Empty() && district.Empty()) return 0;
  if (announce == 0) return 1;
  const char* phrase = MidText_GetPhrase(kEnterPhrase);
  if (phrase == nullptr) phrase = "";
  if (compare == kCompareCodes && !district.Empty()) {
    WriteAnnouncement(text, size, phrase, city, district);
  } else {
    WriteAnnouncement(text, size, phrase, province, city);
  }
  return 1;
}

void MidLoc_ResetAdminArea(void) { g_area = AreaState{}; }

}  // extern "C"
