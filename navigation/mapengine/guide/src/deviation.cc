// Deviation from the current route and what guidance prepares for planning
// again: the thresholds, the confirmation against the car's road binding, the
// roads just ahead avoided after a re-route and the detour on request. The
// avoid list itself belongs to the user data module; guidance only adds to it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "comm/geometry.h"
#include "comm/last_error.h"
#include "guide/guidance.h"
#include "guide/route_progress.h"
#include "modules/user.h"

namespace guide {
namespace {

// Last errors that tell why CheckDeviate turned a deviation down.
constexpr uint32_t kErrNearStart = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x1D);
constexpr uint32_t kErrBindingFar = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x1F);
constexpr int32_t kCheckedLevel = 2;
constexpr int32_t kBindingFarMetres = 90;
constexpr int32_t kNearStartMetres = 60;
constexpr int32_t kForgetDetoursWithin = 5000;
constexpr uint8_t kNoAvoidFlag = 0x08;
constexpr int kMaxDetours = 20;

// A dueLevel of at least 3 keeps kCheckedLevel (2) below it, so a rejected check stops being due
// until the level climbs again.
bool Accepted(const tagMEKDEVIATEPARAM& p) {
  return p.dueLevel >= 3 && p.dueLevel <= 20 && p.wideMatchScore > 10 && p.wideMatchScore >= p.onRouteScore &&
         p.onRouteScore > 10 && p.unmatchedFixes > 0 && p.radiusMargin > 0 && p.farScore > 0;
}

}  // namespace

int Guidance::SetDeviateParam(const tagMEKDEVIATEPARAM* p) {
  if (p == nullptr || !Accepted(*p)) return 0;
  params_.deviate = *p;
  return 1;
}

int Guidance::IsNeedToCheckDeviate() const { return progress_.level >= params_.deviate.dueLevel ? 1 : 0; }

// Confirms or rejects a suspected deviation from the car's road binding b. Each rejection drops
// the level to 2; a null b does so without setting an error.
int Guidance::CheckDeviate(const tagMEKBINDROAD* b) {
  if (b == nullptr) {
    progress_.level = kCheckedLevel;
    return 0;
  }
  if (b->distance >= kBindingFarMetres) {
    COMM_SetLastError(kErrBindingFar);
    progress_.level = kCheckedLevel;
    return 0;
  }
  const tagMEKBINDROAD& start = progress_.start;
  // Still bound to the start road on the same side and under 60 m from the route's first shape
  // point, the car has not yet left the start.
  if (current_ != nullptr && b->meshNo == start.meshNo && b->roadId == start.roadId && b->sideFlag == start.sideFlag) {
    const tagMEKGUIDEPOINT& first = current_->points[0];
    if (COMM_CalcDistance(progress_.location.x, progress_.location.y, first.shape[0], first.shape[1]) < kNearStartMetres) {
      COMM_SetLastError(kErrNearStart);
      progress_.level = kCheckedLevel;
      return 0;
    }
  }
  // Holding the level at dueLevel keeps IsNeedToCheckDeviate true after a confirmed deviation.
  progress_.level = params_.deviate.dueLevel;
  info_.maneuver = kCodeDeviating;
  CopyGbk(progress_.voiceText, kVoiceTextBytes, texts_.Text(kTextDeviating));
  return 1;
}

// Reads the first shape point, so p must have a shape.
void Guidance::AddDetourRecord(const tagMEKGUIDEPOINT& p, tagMEKAVOIDINFO* out) const {
  *out = tagMEKAVOIDINFO{};
  out->meshNo = static_cast<int32_t>(p.meshNo);
  out->roadNo = p.roadNo;
  out->guideRoadNo = p.guideRoadNo;
  out->roadClass = p.roadClass;
  out->x = p.shape[0];
  out->y = p.shape[1];
  out->exclusion = p.flags & kNoAvoidFlag;
  RoadName(p, out->name, sizeof out->name, true);
}

// Puts the roads just ahead on the temporary avoid list before planning again, so that the new
// route differs. It returns 1 even when there is nothing to avoid.
int Guidance::PrepareRecalculate() {
  COMM_SetLastError(0);
  if (current_ == nullptr || !params_.reRouteAvoids || progress_.reRoutes < 1) return 1;
  const int32_t remaining = current_->statistic.ahead[0];
  // Within 5000 m of the end nothing is avoided, and the roads remembered from the last re-route
  // are forgotten.
  if (remaining <= kForgetDetoursWithin) {
    detourCount_ = 0;
    return 1;
  }
  if (remaining <= params_.reRouteDistance && progress_.uTurnReRoutes == 0) return 1;
  tagMEKAVOIDINFO made[kMaxDetours];
  int made_count = 0;
  int64_t summed = 0;  // a saved route's lengths may sum past int
  // Starts after the car's own road; with no current point (-1) it starts at point 1.
  for (int32_t i = std::max(progress_.currentPoint, 0) + 1; i < current_->pointCount && made_count < kMaxDetours; ++i) {
    const tagMEKGUIDEPOINT& p = current_->points[i];
    if (p.shapeCount < 2) continue;
    // Tested before adding, so the road that crosses the limit is still taken: with a
    // reRouteDistance of 1000 and roads of 400 m, the sums before each are 0, 400 and 800, and the
    // fourth road, at 1200, ends the loop.
    if (summed >= params_.reRouteDistance) break;
    summed += p.length;
    // A flagged road is not avoided, but its length has already counted towards the distance.
    if (p.flags & kNoAvoidFlag) continue;
    AddDetourRecord(p, &made[made_count]);
    USER_AddTempAvoidInfo(made[made_count]);
    ++made_count;
  }
  // The previous re-route's roads are avoided once more, then replaced by the new ones, so a road
  // not picked again drops out after one further re-route.
  for (int32_t k = 0; k < detourCount_; ++k) USER_AddTempAvoidInfo(detours_[k]);
  std::copy(made, made + made_count, detours_);
  detourCount_ = made_count;
  return 1;
}

std::vector<tagMEKAVOIDINFO> Guidance::DetourRecords(int32_t metres) const {
  std::vector<tagMEKAVOIDINFO> records;
  if (current_ == nullptr) return records;
  int64_t passed = 0;  // a saved route's lengths may sum past int
  // A distance of 0 or less gives no records; otherwise the road that reaches the distance is
  // included whole.
  for (int32_t i = std::max(progress_.currentPoint, 0) + 1; i < current_->pointCount && passed < metres; ++i) {
    const tagMEKGUIDEPOINT& p = current_->points[i];
    passed += p.length;
    if (p.flags & kNoAvoidFlag) continue;
    records.emplace_back();
    AddDetourRecord(p, &records.back());
  }
  return records;
}

// Unlike PrepareRecalculate, this leaves detours_ alone, so these roads are not added again at the
// next re-route.
int Guidance::SetDetour(int32_t metres) {
  if (current_ == nullptr) return 0;
  for (const tagMEKAVOIDINFO& record : DetourRecords(metres)) USER_AddTempAvoidInfo(record);
  return 1;
}

}  // namespace guide
