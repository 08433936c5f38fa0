// Signposts along the current road and guide posts (exits, service areas,
// toll gates) up to the next maneuver.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "guide/guidance.h"
#include "guide/route_object.h"
#include "guide/route_progress.h"
#include "modules/icon.h"

namespace guide {
namespace {

constexpr int32_t kSignpostPictureKind = 1;
constexpr uint8_t kSignpostsChecked = 0x02;  // bit of pictureChecks
constexpr int8_t kFirstPostCode = 6, kLastPostCode = 9, kExitPostKind = 7;
constexpr int8_t kFirstExitCode = 68, kLastExitCode = 70;
constexpr uint8_t kMaskServiceArea = 0x01, kMaskExit = 0x02, kMaskNinth = 0x04;
constexpr int8_t kHighwayClass = 10;

// Lengths are compared first, so memcmp reads no further than either name. Two points without a
// name, both of length 0, count as the same.
bool SameName(const tagMEKGUIDEPOINT& a, const tagMEKGUIDEPOINT& b) {
  return a.nameBytes == b.nameBytes &&
         (a.nameBytes <= 0 || std::memcmp(a.name, b.name, static_cast<size_t>(a.nameBytes)) == 0);
}

// Both signpost pictures of a point exist; asked once per point, a missing
// one clearing both ids.
bool SignpostsExist(tagMEKGUIDEPOINT& p) {
  if (p.signpostPictures[0] == 0 || p.signpostPictures[1] == 0) return false;
  // The bit is set before the pictures are asked for, so each point is asked once whatever the
  // answer. A failure is remembered by the cleared ids, which the test above catches on later
  // calls.
  if ((p.pictureChecks & kSignpostsChecked) == 0) {
    p.pictureChecks = static_cast<uint8_t>(p.pictureChecks | kSignpostsChecked);
    int32_t unused = 0;
    for (int32_t id : p.signpostPictures) {
      if (ICON_CheckPicture(kSignpostPictureKind, id, p.guideRoadNo, &unused) == 0) {
        p.signpostPictures[0] = p.signpostPictures[1] = 0;
        return false;
      }
    }
  }
  return true;
}

// Road kinds that continue a highway past its exits (ramps, service and
// junction roads).
bool IsHighwayAnnex(const tagMEKGUIDEPOINT& p) {
  // Only the low five bits are the road kind; the upper bits must be masked off before comparing.
  const uint8_t kind = p.roadKind & 0x1F;
  return kind == 3 || kind == 5 || kind == 6 || kind == 8 || kind == 17;
}

}  // namespace

int Guidance::GetSignPost(tagMEKSIGNPOST* out, int n, int toManeuver) {
  if (!Guiding() || current_ == nullptr || out == nullptr || n < 1 || progress_.currentPoint < 0) return 0;
  tagMEKROUTE& route = *current_;
  const int32_t here = progress_.currentPoint;
  // With toManeuver 1 the search stops at the next maneuver, otherwise at the end of the route.
  // Both limits are inclusive.
  const int32_t end = toManeuver == 1 ? std::min(info_.maneuverPoint, route.pointCount - 1) : route.pointCount - 1;
  int count = 0;
  for (int32_t i = here; i <= end && count < n; ++i) {
    tagMEKGUIDEPOINT& p = route.points[i];
    // The picture check comes last, so it is made only for points on a road of the same name with
    // a usable sign position. A road of another name is skipped, not taken as the end: the name
    // may come back further on.
    if (!SameName(p, route.points[here]) || p.signShape >= p.shapeCount || !SignpostsExist(p)) continue;
    // On segment k the car is between shape points k and k + 1, so a sign at point k is already
    // passed. On segment 3 a sign at point 3 is left out and one at point 4 is listed.
    if (i == here && progress_.segment >= p.signShape) continue;
    tagMEKSIGNPOST& e = out[count++];
    e.x = p.shape[2 * p.signShape];
    e.y = p.shape[2 * p.signShape + 1];
    // Measured from the car along the route: a point starting at 1200 m with its sign 300 m in,
    // seen after 1000 m driven, gives 500.
    e.distance = AddMetres(p.startDistance, int64_t{ShapeDistances(p)[p.signShape]} - progress_.driven);
    e.pictures[0] = p.signpostPictures[0];
    e.pictures[1] = p.signpostPictures[1];
  }
  return count;
}

// Returns 0 for a point that is no guide post or whose kind is masked out. Needs a current route
// and a valid index, which GetGuidePost checks first.
int Guidance::GuidePostKind(int32_t i) const {
  const tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& p = route.points[i];
  const int8_t c = p.maneuver;
  const uint8_t mask = params_.guidePostMask;
  if (c >= kFirstPostCode && c <= kLastPostCode) {
    // Code 6 and code 9 each have a mask bit of their own; 7 and 8 share the exit bit. The code
    // itself is the kind reported.
    const bool allowed = c == kFirstPostCode ? (mask & kMaskServiceArea) != 0
                         : c == kLastPostCode ? (mask & kMaskNinth) != 0
                                              : (mask & kMaskExit) != 0;
    return allowed ? c : 0;
  }
  // The cases from here on all report the exit kind, so without its bit none can apply.
  if ((mask & kMaskExit) == 0) return 0;
  if (c >= kFirstExitCode && c <= kLastExitCode) return kExitPostKind;
  if (c == kCodeTollGate && p.roadClass == kHighwayClass) return kExitPostKind;
  if (i + 1 < route.pointCount) {
    const tagMEKGUIDEPOINT& next = route.points[i + 1];
    // The last highway point before a ramp or another annex road counts as an exit even though its
    // own maneuver code does not say so.
    if (p.roadClass == kHighwayClass && next.roadClass != kHighwayClass && IsHighwayAnnex(next)) return kExitPostKind;
  }
  return 0;
}

int Guidance::GetGuidePost(tagMEKGUIDEPOST* out, int n) const {
  if (!Guiding() || current_ == nullptr || out == nullptr || n < 1 || progress_.currentPoint < 0) return 0;
  const tagMEKROUTE& route = *current_;
  const int32_t here = progress_.currentPoint;
  const bool onHighway = route.points[here].roadClass == kHighwayClass;
  const bool limited = params_.guideMode == kGuideModeLimited;
  int count = 0;
  for (int32_t i = here; i < route.pointCount && count < n; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    if (i > info_.maneuverPoint) {
      // Past the maneuver only along a highway and the roads that belong to it.
      const bool stays = p.roadClass == kHighwayClass || (!limited && IsHighwayAnnex(p));
      // The list ends at the first road that leaves the highway; posts on a later highway are not
      // picked up.
      if (!onHighway || !stays) break;
    }
    const int kind = GuidePostKind(i);
    if (kind == 0) continue;
    // The entry is filled in place before it is known to count, so out[count] may hold a nameless
    // leftover after the return. Only the first count entries are valid.
    tagMEKGUIDEPOST& e = out[count];
    e = tagMEKGUIDEPOST{};
    e.distance = std::max(PointEnd(p) - progress_.driven, 0);
    e.kind = kind;
    e.signValue = p.signValue;
    // A toll gate takes the name of the road after it even when it has extra text. The last point
    // of the route has no next road, so without usable extra text it stays nameless and is
    // dropped.
    if (p.extraSize >= 2 && p.maneuver != kCodeTollGate) {
      ExtraAsName(p, e.name, kNameBytes);
    } else if (i + 1 < route.pointCount) {
      RoadName(route.points[i + 1], e.name, kNameBytes, false);
    }
    if (e.name[0] != 0) ++count;  // an entry without a name is taken by the next one
  }
  return count;
}

}  // namespace guide
