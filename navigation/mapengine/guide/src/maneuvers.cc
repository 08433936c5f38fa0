// Which points are maneuvers, prompts and notices, road names, the name of
// the road taken after a maneuver, and the list of upcoming maneuvers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "guide/guidance.h"
#include "guide/route_progress.h"
#include "modules/poi.h"

namespace guide {
namespace {

constexpr int32_t kPairGap = 250;

}  // namespace

// The output needs room for at least one byte. The bytes are copied into 16-bit storage instead of
// being read through a cast pointer, which could be misaligned. An odd last byte is dropped, so
// five bytes give two indexes.
void ExtraAsName(const tagMEKGUIDEPOINT& p, char* out, int size) {
  out[0] = 0;
  if (p.extra == nullptr || p.extraSize < 2) return;
  std::vector<uint16_t> indexes(static_cast<size_t>(p.extraSize / 2));
  std::memcpy(indexes.data(), p.extra, indexes.size() * 2);
  POI_GetTextByIndex(indexes.data(), static_cast<int>(indexes.size()), out, size);
}

// The guide:: prefix is needed here and below: without it the name would find the member itself,
// not the free function that also takes the lane setting.
bool Guidance::IsManeuverPoint(const tagMEKGUIDEPOINT& p) const { return guide::IsManeuverPoint(p, params_.highwayLanes); }
bool Guidance::IsPromptPoint(const tagMEKGUIDEPOINT& p) const { return guide::IsPromptPoint(p, params_.highwayLanes); }
bool Guidance::IsNoticePoint(const tagMEKGUIDEPOINT& p) const { return guide::IsNoticePoint(p, params_.highwayLanes); }

// Each fallback is used only while the output is still empty: the road's own name, then the
// roundabout text, then the default. The result is the length in bytes, and 0 tells
// MakeDirectionText to look further.
int Guidance::RoadName(const tagMEKGUIDEPOINT& p, char* out, int size, bool defaultName) const {
  if (out == nullptr || size <= 0) return 0;
  out[0] = 0;
  if (p.name != nullptr && p.nameBytes > 0) POI_GetTextByIndex(p.name, p.nameBytes / 2, out, size);
  if (out[0] == 0 && p.roundabout != 0) CopyGbk(out, size, texts_.Text(kTextRoundabout));
  if (out[0] == 0 && defaultName) CopyGbk(out, size, texts_.Text(kTextNoRoad));
  return static_cast<int>(std::strlen(out));
}

void Guidance::NameAfter(const tagMEKROUTE& route, int32_t p, char* out, int size) const {
  if (p >= route.pointCount - 1) {
    CopyGbk(out, size, texts_.Text(kTextDestination));
    return;
  }
  int32_t named = p + 1;
  const tagMEKGUIDEPOINT& next = route.points[named];
  if (IsConnectingOrRoundabout(next) && !IsWaypointCode(next.maneuver)) {
    // Passes over connecting roads and roundabouts to the road they lead to. With six points and p
    // = 1, if 2 and 3 are connecting and 4 is not, point 4 is named. The scan stops before the
    // last point, so if 2 to 4 are all connecting, 4 is still the one named.
    for (int32_t i = p + 2; i <= route.pointCount - 2; ++i) {
      named = i;
      const tagMEKGUIDEPOINT& q = route.points[i];
      if (IsWaypointCode(q.maneuver) || !IsConnectingOrRoundabout(q)) break;
    }
  }
  RoadName(route.points[named], out, size, true);
}

// Uses the first named road after m that is a waypoint or neither connecting nor a roundabout. The
// direction text is added when that road does not follow m directly. If no such road has a name,
// the destination text takes its place.
void Guidance::MakeDirectionText(int32_t m, char* out, int size) const {
  const tagMEKROUTE& route = *current_;
  char name[kNameBytes];
  for (int32_t i = m + 1; i < route.pointCount; ++i) {
    const tagMEKGUIDEPOINT& q = route.points[i];
    if (IsConnectingOrRoundabout(q) && !IsWaypointCode(q.maneuver)) continue;
    if (RoadName(q, name, kNameBytes, false) == 0) continue;
    FormatGbk(out, size - 1, "%s%s", name, i == m + 1 ? "" : texts_.Text(kTextDirection));
    return;
  }
  FormatGbk(out, size - 1, "%s%s", texts_.Text(kTextDestination),
            m + 1 >= route.pointCount - 1 ? "" : texts_.Text(kTextDirection));
}

// The first entry repeats the current maneuver with its distance from the progress info; later
// entries are measured from the end of the entry before. Points ending at 1200, 1350 and 1900 give
// 150 and 550 for the second and third.
int Guidance::GetManeuvers(tagMEKMANEUVER* out, int n, int pairOnly) const {
  if (!Guiding() || current_ == nullptr || out == nullptr || n < 1) return 0;
  std::fill(out, out + n, tagMEKMANEUVER{});
  const tagMEKROUTE& route = *current_;
  const int32_t m = info_.maneuverPoint;
  out[0].distance = info_.maneuverDistance;
  out[0].code = route.points[m].maneuver;
  out[0].x = info_.maneuverX;
  out[0].y = info_.maneuverY;
  NameAfter(route, m, out[0].text, sizeof out[0].text);
  int count = 1;
  int32_t previousEnd = PointEnd(route.points[m]);
  for (int32_t i = m + 1; i < route.pointCount && count < n; ++i) {
    const tagMEKGUIDEPOINT& q = route.points[i];
    if (!IsPromptPoint(q)) continue;
    tagMEKMANEUVER& e = out[count++];
    e.code = q.maneuver;
    e.distance = PointEnd(q) - previousEnd;
    previousEnd = PointEnd(q);
    LastUsedShape(q, &e.x, &e.y);
    NameAfter(route, i, e.text, sizeof e.text);
    // Only the next prompt point matters in this mode: 180 away makes a pair and returns 2, while
    // 250 returns 1, although the second entry has been filled.
    if (pairOnly != 0) return e.distance < kPairGap ? 2 : 1;
  }
  return count;
}

}  // namespace guide
