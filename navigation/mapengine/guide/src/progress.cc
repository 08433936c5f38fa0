// The per-fix pass: store the fix, match it to the current route, learn the
// class speeds, move the progress (current point, distances, the guidance
// info of the next maneuver) and let the prompts speak.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "comm/geometry.h"
#include "guide/guidance.h"
#include "guide/route_object.h"
#include "guide/route_progress.h"
#include "mapengine/mapengine_map.h"
#include "modules/poi.h"

namespace guide {
namespace {

constexpr int32_t kMinutesPerHour = 60;
constexpr int32_t kReRouteMemoryMinutes = 10;
constexpr int32_t kFirstSpeedClass = 10;
constexpr int32_t kSpeedSamples = 20;
constexpr int32_t kHighwayClass = 10;
constexpr int32_t kSpeedingFirst = 5, kSpeedingSecond = 10;
// In metres: how long after a maneuver prompts may be held back, the stretch where they are held
// back in any case, and how far the next maneuver must be for the rest.
constexpr int32_t kSuppressAfterManeuver = 30, kSuppressNear = 5, kSuppressAhead = 100;

}  // namespace

// Fills the table on first use. A first entry of 1 marks a table not yet computed; the first real
// distance is 0, so the two cannot be confused. The const is cast away for this, so the route must
// be in writable memory. Returns null when the point has no table.
const uint16_t* ShapeDistances(const tagMEKGUIDEPOINT& pc) {
  auto& p = const_cast<tagMEKGUIDEPOINT&>(pc);
  if (p.shapeDistances != nullptr && p.shapeDistances[0] == 1) {
    // In 64 bits: a loaded route's shape points may lie off the globe, where
    // each leg reads as the farthest distance an int holds.
    int64_t sum = 0;
    p.shapeDistances[0] = 0;
    for (int i = 1; i < p.shapeCount; ++i) {
      sum += COMM_CalcDistance(p.shape[2 * i - 2], p.shape[2 * i - 1], p.shape[2 * i], p.shape[2 * i + 1]);
      // The table holds 16 bits, so distances stop at 65535 instead of wrapping; the sum itself
      // goes on unshortened.
      p.shapeDistances[i] = static_cast<uint16_t>(std::min<int64_t>(sum, 0xFFFF));
    }
  }
  return p.shapeDistances;
}

// The end is at the last shape point the route uses, which may come before the end of the shape.
// Without a distance table the point's length stands in.
int32_t PointEnd(const tagMEKGUIDEPOINT& p) {
  const uint16_t* d = ShapeDistances(p);
  return AddMetres(p.startDistance, d != nullptr ? d[p.lastShape] : p.length);
}

void LastUsedShape(const tagMEKGUIDEPOINT& p, int32_t* x, int32_t* y) {
  *x = p.shape[2 * p.lastShape];
  *y = p.shape[2 * p.lastShape + 1];
}

// Returns 1 only when the fix was matched to the current route. The location is stored in every
// case, and the GPS time is noted before matching, so the reroute counters age off the route too.
int Guidance::SetLocInfo(const tagMEKLOCINFO* location, const tagMEKGPSPOINT* gps) {
  StoreLocInfo(location);
  if (!Guiding() || current_ == nullptr || current_->points == nullptr) return 0;
  ++progress_.fixes;
  if (gps != nullptr) NoteGpsTime(*gps);
  RouteMatch m;
  if (!MatchToRoute(progress_.location, &m)) {
    DropJunctionView();
    return 0;
  }
  // The car went back to an earlier point, so the junction view opened for the road ahead is
  // closed.
  if (m.point < progress_.currentPoint) DropJunctionView();
  if (gps != nullptr) LearnSpeed(m.point, *gps);
  UpdateProgress(m.point, m.segment, m.x, m.y);
  // Must follow UpdateProgress, which clears the voice text at its start and would wipe the
  // speeding warning. The warning replaces any text the prompts left.
  if (gps != nullptr) CheckSpeeding(m.point, *gps);
  return 1;
}

void Guidance::NoteGpsTime(const tagMEKGPSPOINT& gps) {
  ProgressState& s = progress_;
  s.gpsMinutes = gps.hour * kMinutesPerHour + gps.minute;
  // Times are minutes of the day, 14:25 being 865. The counters are cleared once the difference
  // reaches 11 minutes, and the period starts again from this fix.
  if (s.gpsMinutes - s.resetMinutes > kReRouteMemoryMinutes) {
    s.reRoutes = s.uTurnReRoutes = 0;
    detourCount_ = 0;
    s.resetMinutes = s.gpsMinutes;
  }
}

bool Guidance::LearnSpeed(int32_t point, const tagMEKGPSPOINT& gps) {
  // Class 10 goes to slot 0. Classes outside the table are not learned.
  const int32_t k = current_->points[point].roadClass - kFirstSpeedClass;
  if (k < 0 || k >= static_cast<int32_t>(speeds_.average.size())) return false;
  const auto speed = static_cast<int32_t>(gps.speedKmh);
  // Fixes slower than the class's least speed are ignored, so standing or crawling traffic does
  // not pull the average down.
  if (speed < speeds_.least[k]) return false;
  // The second picks the slot, so 5, 25 and 45 share slot 5 and a newer fix overwrites the older
  // one. One sample changing by 40 km/h moves the average by 2.
  speeds_.samples[k][gps.second % kSpeedSamples] = speed;
  int32_t sum = 0;
  for (int32_t v : speeds_.samples[k]) sum += v;
  speeds_.average[k] = sum / kSpeedSamples;
  return true;
}

void Guidance::CheckSpeeding(int32_t point, const tagMEKGPSPOINT& gps) {
  if (!params_.speeding) return;
  const int32_t limit =
      current_->points[point].roadClass == kHighwayClass ? params_.speedLimitHighway : params_.speedLimit;
  if (gps.speedKmh > limit) {
    ++progress_.speedingFixes;
    // Tested for equality, so a stretch of speeding is warned about at its fifth and tenth fix and
    // then no more. One fix at or below the limit starts the count again.
    if (progress_.speedingFixes == kSpeedingFirst || progress_.speedingFixes == kSpeedingSecond) {
      CopyGbk(progress_.voiceText, kVoiceTextBytes, texts_.Text(kTextSpeeding));
    }
  } else {
    progress_.speedingFixes = 0;
  }
}

// Needs a valid currentPoint. The last call, with true, is reached only when the road has no name
// and no area name was found either.
void Guidance::RefreshCurrentName() {
  const tagMEKGUIDEPOINT& p = current_->points[progress_.currentPoint];
  if (RoadName(p, progress_.currentName, kNameBytes, false) > 0) return;
  // A road without a name is called by its district, else city, else
  // province.
  tagMEKADAREA area{};
  if (p.shapeCount > 0 && POI_GetAdareaInfoEx(MEK_GetAdmincodeEx(p.shape[0], p.shape[1], nullptr), &area) == 1) {
    for (const char* name : {area.district, area.city, area.province}) {
      const std::string text(name, strnlen(name, sizeof area.city));
      if (text.empty()) continue;
      CopyGbk(progress_.currentName, kNameBytes, text.c_str());
      return;
    }
  }
  RoadName(p, progress_.currentName, kNameBytes, true);
}

void Guidance::UpdateProgress(int32_t point, int32_t segment, int32_t x, int32_t y) {
  ProgressState& s = progress_;
  tagMEKROUTE& route = *current_;
  // Text and prompt belong to one fix: what the caller has not fetched by now is dropped.
  s.voiceText[0] = 0;
  s.prompt = tagMEKVOICEPROMPT{};
  const bool changed = point != s.currentPoint;
  s.currentPoint = point;
  // Comes after currentPoint is set, because the name is read from that point, and only on a
  // change, as it may need an area lookup.
  if (changed) RefreshCurrentName();
  const tagMEKGUIDEPOINT& p = route.points[point];
  s.segment = segment;
  s.x = x;
  s.y = y;
  s.alongSegment = COMM_CalcDistance(p.shape[2 * segment], p.shape[2 * segment + 1], x, y);
  // Driven metres are counted from the start of the route: a point starting at 1000, a segment
  // starting 300 into it and 40 along the segment give 1340. The distances below all subtract this
  // value, so it must be set first.
  s.driven = AddMetres(p.startDistance, int64_t{s.alongSegment} + ShapeDistances(p)[segment]);
  route.statistic.ahead[0] = MetresLeft(route.statistic.length, s.driven);
  if (view_.point >= 0 && s.driven > view_.end) DropJunctionView();

  // An index outside the route becomes -1 with distance 0, so users need to test the point and not
  // the distance.
  s.code6Point = p.nextCode6 >= 0 && p.nextCode6 < route.pointCount ? p.nextCode6 : -1;
  s.code6Distance = s.code6Point >= 0 ? std::max(PointEnd(route.points[s.code6Point]) - s.driven, 0) : 0;
  s.noticePoint = p.nextNotice >= 0 && p.nextNotice < route.pointCount ? p.nextNotice : -1;
  s.noticeDistance = s.noticePoint >= 0 ? std::max(PointEnd(route.points[s.noticePoint]) - s.driven, 0) : 0;

  // The point's own next maneuver: inside a roundabout that is the road
  // entering it, so its exit stays the maneuver until the car leaves the ring.
  const int32_t m = p.nextManeuver >= 0 && p.nextManeuver < route.pointCount ? p.nextManeuver : route.pointCount - 1;
  const int32_t d = std::max(PointEnd(route.points[m]) - s.driven, 0);
  // A new maneuver starts its prompts from the first stage again.
  if (m != s.stageManeuver) {
    s.promptStage = 0;
    s.stageManeuver = m;
  }
  // Reads the remaining length set above, and sets maneuverPoint, which the signpost and guide
  // post lists use as their limit.
  FillInfo(m);
  info_.maneuverDistance = d;
  if (m != s.preparedManeuver) PrepareManeuverTexts(m);
  info_.minutes = TravelMinutesFromCar(m);
  SpeakPrompts(point, m, d);
  OpenQualifyingView(m);
}

// The first rule that applies speaks.
void Guidance::SpeakPrompts(int32_t point, int32_t m, int32_t d) {
  ProgressState& s = progress_;
  const tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& p = route.points[point];
  if (point > 0) {
    const int32_t previousEnd = PointEnd(route.points[point - 1]);
    const int32_t after = s.driven - previousEnd;
    // Just after a maneuver the prompts keep silent: within 5 m in any case, up to 30 m only while
    // the next maneuver is at least 100 m off. At 20 m past, one 300 m ahead waits and one 80 m
    // ahead is spoken.
    if (after >= 0 && after <= kSuppressAfterManeuver && IsManeuverPoint(route.points[point - 1]) &&
        (after <= kSuppressNear || d >= kSuppressAhead)) {
      return;
    }
  }
  // Marked as done before the attempt, so it is tried once. If it yields no text, the rules below
  // still get their turn on this fix.
  if (!s.startPrompted) {
    s.startPrompted = true;
    MakeStartPrompt(d);
    if (s.voiceText[0] != 0) return;
  }
  if (ArrivalPrompt()) return;
  if (NoticePrompt(d)) return;
  const tagMEKGUIDEPOINT& mp = route.points[m];
  const bool connecting = IsConnectingOrRoundabout(mp);
  const bool waypointHere = IsWaypointCode(mp.maneuver);
  // A maneuver on a connecting or roundabout road is not announced, unless it is a waypoint or the
  // car's own road carries a waypoint or destination code.
  if (!connecting || waypointHere || IsWaypointCode(p.maneuver) || p.maneuver == kCodeDestination) MakePrompt(m, d);
}

void Guidance::FillInfo(int32_t m) {
  const tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& p = route.points[m];
  // The deviating and arrived codes outlast the refill. They are read here because the old value
  // is overwritten below.
  const int8_t keep = info_.maneuver == kCodeDeviating || info_.maneuver == kCodeArrived ? info_.maneuver : 0;
  info_.meshNo = p.meshNo;
  info_.guideRoadNo = p.guideRoadNo;
  info_.remainingLength = route.statistic.ahead[0];
  info_.roadNo = p.roadNo;
  info_.ownCode = p.journeySlot;
  info_.roadClass = static_cast<uint8_t>(p.roadClass);
  info_.signText = p.signText;
  // The names are pointers into progress_, not copies, so a copy of info_ handed to a caller
  // changes its texts with later fixes.
  info_.currentRoadName = progress_.currentName;
  info_.nextRoadName = progress_.nextName;
  info_.exitText = progress_.exitText;
  info_.maneuver = keep != 0 ? keep : p.maneuver;
  info_.flags = p.flags;
  info_.maneuverPoint = m;
  LastUsedShape(p, &info_.maneuverX, &info_.maneuverY);
}

int32_t Guidance::TravelMinutesFromCar(int32_t to) const {
  const int32_t from = std::max(progress_.currentPoint, 0);
  // Only the part driven on the current point counts: 1340 driven with the point starting at 1000
  // gives 340. Before the first match the route is timed from point 0.
  const int32_t drivenOnPoint = progress_.driven - current_->points[from].startDistance;
  return TravelMinutes(*current_, from, to, std::max(drivenOnPoint, 0));
}

// The voice text is handed out once and then cleared, while the info can be fetched again at will.
// Returns 1 whenever guiding on a route, with or without a text.
int Guidance::GetNavigateInfo(tagMEKGUIDEINFO* info, tagMEKVOICEPROMPT* prompt, char* text, int textSize,
                              int withDirection) {
  if (!Guiding() || current_ == nullptr) return 0;
  // Rewrites nextName in place; info_.nextRoadName points to that buffer, so the info returned
  // shows the direction text.
  if (withDirection != 0 && progress_.preparedManeuver >= 0) {
    MakeDirectionText(progress_.preparedManeuver, progress_.nextName, kNameBytes);
  }
  if (info != nullptr) *info = info_;
  if (prompt != nullptr) *prompt = tagMEKVOICEPROMPT{};
  if (progress_.voiceText[0] != 0) {
    // A buffer too short for the text drops it, and its prompt stays empty:
    // kept for the next fix's call the text would be spoken late, and the
    // prompt describes that text only.
    const int length = static_cast<int>(std::strlen(progress_.voiceText));
    // A text of 30 bytes needs a buffer of at least 33.
    if (text != nullptr && length + 2 < textSize) {
      std::memcpy(text, progress_.voiceText, static_cast<size_t>(length) + 1);
      if (prompt != nullptr) *prompt = progress_.prompt;
    }
    progress_.voiceText[0] = 0;
  }
  return 1;
}

}  // namespace guide
