// The user point search: the user's cameras and speed limits ahead of the
// car, the nearest announced.
#include <algorithm>

#include "comm/guarded.h"
#include "modules/wrn.h"
#include "wrn/alert_text.h"
#include "wrn/safety_types.h"
#include "wrn/wrn_state.h"

namespace wrn {
namespace {

// Camera and zone distances: the safety block's, or none in range without it.
Ranges UserRanges(const Car& car) {
  const SafetyBlock* safety = State().safety.get();
  if (safety == nullptr) {
    // With cameraFar at 200, cameras at that distance or beyond go back to idle, while nearer ones
    // can keep their state.
    Ranges none;
    none.cameraFar = 200;
    return none;
  }
  return RangesFor(car.speed, safety->params[kCameraDistanceParam], safety->params[kZoneDistanceParam]);
}

void CheckUserPoint(UserBlock* user, const Car& car, const Ranges& r, size_t index, int32_t* flags) {
  tagMEKUSERSAFEPOINT& point = user->points[index];
  // The state sits inside the point, so it is copied out with the point; SerializeUserPoints
  // writes kIdle in its place.
  uint8_t& state = point.alertState;
  const int32_t type = uint8_t(point.type);
  DirectionCheck check;
  check.userSearch = true;
  auto addHit = [&](int32_t metres, uint8_t hitState) {
    // User points belong to no mesh, so the slot is always 0 and the index refers straight to
    // user->points.
    user->hits.push_back(Hit{metres, hitState, 0, uint16_t(index)});
  };
  switch (UserKind(type)) {
    case Kind::kZone: {
      check.speedType = true;
      if (state == kIdle || state == kInRange) {
        if (!InBox(car, point.x, point.y, r.zoneNear)) return;
        const int32_t metres = RhumbDistance(car.x, car.y, point.x, point.y);
        if (metres < r.zoneNear && DirectionTest(car, point.x, point.y, point.direction, metres, check) == kAhead) {
          state = kInRange;
          addHit(metres, kInRange);
        }
      } else if (state == kAnnounced) {
        const int32_t metres = InBox(car, point.x, point.y, r.zoneFar) ? RhumbDistance(car.x, car.y, point.x, point.y)
                                                                         : r.zoneFar;
        // An announced zone is followed on distance alone, with no direction test, until zoneFar
        // releases it and it may be announced again.
        if (metres < r.zoneFar)
          addHit(metres, kAnnounced);
        else
          state = kIdle;
      }
      return;
    }
    case Kind::kCamera: {
      const int32_t metres = InBox(car, point.x, point.y, r.cameraFar) ? RhumbDistance(car.x, car.y, point.x, point.y)
                                                                         : r.cameraFar;
      // This is also the way back for a passed camera: neither branch below accepts kPassed, so it
      // stays silent until the car is this far away.
      if (metres >= r.cameraFar) {
        state = kIdle;
        return;
      }
      const int test = DirectionTest(car, point.x, point.y, point.direction, metres, check);
      if (state == kIdle || state == kInRange) {
        if (test == kAhead && metres < r.cameraNear) {
          state = kInRange;
          addHit(metres, kInRange);
        }
      } else if (state == kAnnounced) {
        if (test == kBehind) {
          state = kPassed;
          *flags |= kPassedFlag;
          return;
        }
        // As in the data search, the distance is the one expected a step later: 50 metres at 27
        // metres per step is reported as 23. Below 1 the camera is passed but still gives one last
        // hit at 0.
        int32_t left = metres - car.metresPerStep;
        if (left < 1) {
          state = kPassed;
          *flags |= kPassedFlag;
          left = 0;
        }
        addHit(left, kAnnounced);
      }
      return;
    }
    default: return;
  }
}

}  // namespace
}  // namespace wrn

int32_t WRN_SearchUserData(uint32_t directionAndSpeed, int32_t x, int32_t y, int32_t, int32_t, int32_t* count,
                           tagMEKUSERSAFEPOINT** results, char* text, tagMEKUSERSAFEPOINT* announcedOut) {
  using namespace wrn;
  UserBlock* user = State().user.get();
  if (count != nullptr) *count = 0;
  if (results != nullptr) *results = nullptr;
  // Leaving before the heading gate means steps without any user points do not count towards a
  // steady heading.
  if (user == nullptr || user->points.empty()) return 0;
  user->results.clear();
  user->hits.clear();
  const Car car = UnpackCar(directionAndSpeed, x, y);
  if (!HeadingIsSteady(&user->heading, car.direction)) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&]() -> int32_t {
  const Ranges ranges = UserRanges(car);
  int32_t flags = 0;
  for (size_t i = 0; i < user->points.size(); ++i) CheckUserPoint(user, car, ranges, i, &flags);

  const Hit* announced = nullptr;
  const Hit* camera = nullptr;
  const Hit* zone = nullptr;
  for (const Hit& hit : user->hits) {
    if (hit.state == kInRange && (announced == nullptr || hit.distance < announced->distance)) announced = &hit;
    // A reference to one of the two pointers, so the assignment below updates camera or zone
    // itself. On equal distances the earlier point stays, with no margin as in the data search.
    const Hit*& nearest = UserKind(uint8_t(user->points[hit.index].type)) == Kind::kCamera ? camera : zone;
    if (nearest == nullptr || hit.distance < nearest->distance) nearest = &hit;
  }
  // The camera comes first in the results, whereas the data search puts the zone first.
  for (const Hit* hit : {camera, zone}) {
    if (hit == nullptr) continue;
    const tagMEKUSERSAFEPOINT& point = user->points[hit->index];
    flags |= hit == camera ? kCameraFlag : kZoneFlag;
    if (point.speedLimit != 0 && point.speedLimit < car.speed) flags |= kSpeedingFlag;
    // Copied before the announced point is marked below, so its entry here still shows kInRange
    // while announcedOut shows kAnnounced.
    user->results.push_back(point);
  }
  if (announced != nullptr) {
    tagMEKUSERSAFEPOINT& point = user->points[announced->index];
    point.alertState = kAnnounced;
    flags |= kAnnouncedFlag;
    // Rounding, speeding and language come from the user block's own parameters, although the
    // ranges come from the safety block's.
    WRN_BuildAlertText(uint8_t(point.type), point.speedLimit, ToldDistance(announced->distance, user->params[kRoundingParam]),
                       TextCode(point.speedLimit, car.speed, user->params[kSpeedingParam]), user->params[kLanguageParam],
                       text);
    if (announcedOut != nullptr) *announcedOut = point;
  }
  // The results pointer leads into the block and holds until the next search clears the vector.
  if (count != nullptr) *count = int32_t(user->results.size());
  if (results != nullptr) *results = user->results.empty() ? nullptr : user->results.data();
  return flags;
  });
}
