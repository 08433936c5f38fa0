// The module state: lifecycle, parameters with their side effects, route
// slots, starting and stopping guidance.
#include "guide/guidance.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "comm/gbk.h"
#include "guide/route_object.h"

namespace guide {
namespace {

// The single owner of the state. Pointers from State() are valid only until DropState or the next
// CreateState.
std::unique_ptr<Guidance> g_state;

// Paired by index with kLeastStart: index 0 starts at an average of 100 and a least of 60, index
// 12 at 20 and 5.
constexpr int32_t kAverageStart[] = {100, 80, 60, 60, 60, 60, 40, 40, 40, 40, 30, 30, 20};
constexpr int32_t kLeastStart[] = {60, 40, 20, 20, 20, 20, 20, 20, 10, 10, 10, 10, 5};
constexpr int kLastPlanKindForSelection = 3;

}  // namespace

// Indexes beyond the start lists get 0. The samples begin equal to the start average, so index 0
// has 100 in each of its samples and their mean agrees with average[0].
SpeedTable::SpeedTable() {
  for (size_t k = 0; k < average.size(); ++k) {
    average[k] = k < std::size(kAverageStart) ? kAverageStart[k] : 0;
    least[k] = k < std::size(kLeastStart) ? kLeastStart[k] : 0;
    samples[k].fill(average[k]);
  }
}

Guidance* State() { return g_state.get(); }

// The new state is built before reset destroys the old one. If the allocation fails, the old state
// is dropped too and the answer is false.
bool CreateState() {
  g_state.reset(new (std::nothrow) Guidance());
  return g_state != nullptr;
}

void DropState() { g_state.reset(); }

// The remainder in C++ keeps the sign, so one turn is added before the second remainder. -90 gives
// -90, then 270; 450 gives 90, then 450, then 90. The result is always 0 to 359.
int32_t LocationHeadingDegrees(const tagMEKLOCINFO& location) {
  constexpr int32_t kFullTurnDegrees = 360;
  return (location.heading % kFullTurnDegrees + kFullTurnDegrees) % kFullTurnDegrees;
}

// Null text gives an empty string. GbkFit gets size - 1 as its limit, which leaves a byte for the
// terminator: a size of 5 holds at most 4 bytes of text. memmove allows text to overlap out.
void CopyGbk(char* out, int size, const char* text) {
  if (out == nullptr || size <= 0) return;
  size_t n = 0;
  if (text != nullptr) {
    n = GbkFit(text, std::strlen(text), static_cast<size_t>(size - 1));
    std::memmove(out, text, n);
  }
  out[n] = 0;
}

void FormatGbk(char* out, int size, const char* format, ...) {
  if (out == nullptr || size <= 0) return;
  // Formatting goes to a larger buffer first, so that the cut to size is made by CopyGbk and not
  // by vsnprintf, which counts plain bytes. It also lets an argument point into out.
  char wide[4 * kVoiceTextBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(wide, sizeof wide, format, args);
  va_end(args);
  CopyGbk(out, size, wide);
}

Guidance::Guidance() {
  progress_.radius.fill(0);
  ClearProgress();
}

// Frees only routes held by slots. A route given to StartGuide without a slot is not freed here.
Guidance::~Guidance() {
  StopGuide();
  for (tagMEKROUTE*& r : slots_) {
    GUIDE_FreeRoute(r);
    r = nullptr;
  }
}

int Guidance::SetParam(uint32_t id, intptr_t value) {
  if (id == kParamGuiding) {
    if (value == 0) {
      // The order matters. StopGuide must come first because ClearRoutes refuses while a route is
      // current, and the slots must be searched before ClearRoutes empties them. Otherwise a route
      // held by a slot would be freed twice. A non-zero value starts nothing and still answers 1.
      tagMEKROUTE* was = StopGuide();
      bool inSlot = std::find(slots_.begin(), slots_.end(), was) != slots_.end();
      ClearRoutes();
      if (!inSlot) GUIDE_FreeRoute(was);
    }
    return 1;
  }
  // Stored before the side effects, since they read the new value from params_.
  const int result = StoreParam(&params_, id, value);
  if (id == kParamLanguage) {
    texts_.Fill(params_.language);
    if (Guiding() && progress_.currentPoint >= 0) {
      RefreshCurrentName();
      // Resets the prepared maneuver to none, as ClearProgress does, before progress is worked out
      // again at the same place with the new texts.
      progress_.preparedManeuver = -1;
      UpdateProgress(progress_.currentPoint, progress_.segment, progress_.x, progress_.y);
      // A copy, so that the argument does not alias the stored location inside the progress that
      // the call works on.
      const tagMEKLOCINFO stored = progress_.location;
      SetLocInfo(&stored, nullptr);
    }
  }
  // An open junction view depends on the screen size and the language, so it is opened again at
  // the same point. A negative point means no view is open.
  if ((id == kParamJunctionScreen || id == kParamLanguage) && Guiding() && view_.point >= 0) {
    OpenJunctionView(view_.point);
  }
  return result;
}

intptr_t Guidance::GetParam(uint32_t id) const {
  // Reports the view as closed on road classes above 20, though the stored flag stays set: class
  // 21 reads 0, class 20 reads the flag.
  if (id == kParamJunctionOpen && Guiding() && params_.junctionOpen && params_.junctionShown && current_ != nullptr &&
      progress_.currentPoint >= 0 && current_->points[progress_.currentPoint].roadClass > 20) {
    return 0;
  }
  return ReadParam(params_, id);
}

// Holding a route twice would free it twice, hence the search for it before the search for an
// empty slot.
int Guidance::AddRoute(tagMEKROUTE* route) {
  if (route == nullptr) return 0;
  if (std::find(slots_.begin(), slots_.end(), route) != slots_.end()) return 1;
  auto empty = std::find(slots_.begin(), slots_.end(), nullptr);
  if (empty == slots_.end()) return 0;
  *empty = route;
  return 1;
}

int Guidance::RemoveRoute(tagMEKROUTE* route, bool free) {
  if (route == nullptr || route == current_) return 0;
  auto at = std::find(slots_.begin(), slots_.end(), route);
  if (at == slots_.end()) return 0;
  // Closes the gap and keeps the order: removing A from A, B, C leaves B, C. The move leaves the
  // last slot's old value behind, so it is nulled next.
  std::move(at + 1, slots_.end(), at);
  slots_.back() = nullptr;
  if (free) GUIDE_FreeRoute(route);
  return 1;
}

// Returns how many were written, at most n, not how many are held.
int Guidance::RouteList(tagMEKROUTE** out, int n) const {
  if (out == nullptr || n < 1) return 0;
  int count = 0;
  for (tagMEKROUTE* r : slots_) {
    if (r != nullptr && count < n) out[count++] = r;
  }
  return count;
}

int Guidance::ClearRoutes() {
  if (current_ != nullptr) return 0;
  for (tagMEKROUTE*& r : slots_) {
    GUIDE_FreeRoute(r);
    r = nullptr;
  }
  return 1;
}

// A current route that had no slot gets slot 0 and is owned from then on. With no current route,
// all held routes are freed.
int Guidance::ConfirmCurrent() {
  for (tagMEKROUTE*& r : slots_) {
    if (r != current_) GUIDE_FreeRoute(r);
    r = nullptr;
  }
  slots_[0] = current_;
  return 1;
}

int Guidance::StartGuide(tagMEKROUTE* route) {
  if (route == nullptr) return 0;
  // Set before Restart, which refuses when not guiding. The low byte of option tells a re-route:
  // 0x101 gives 1, 0x100 gives 0.
  params_.guiding = 1;
  current_ = route;
  return Restart(route->option & 0xFF);
}

void Guidance::AdoptCurrent(tagMEKROUTE* route) {
  AddRoute(route);  // held by a slot, so that release frees it
  current_ = route;
  params_.guiding = route != nullptr ? 1 : 0;
  if (route != nullptr) Restart(0);
}

// Also works when nothing is current and then returns null; the destructor relies on this.
tagMEKROUTE* Guidance::StopGuide() {
  ClearProgress();
  info_ = tagMEKGUIDEINFO{};
  DropJunctionView();
  params_.guiding = 0;
  tagMEKROUTE* was = current_;
  current_ = nullptr;
  return was;
}

int Guidance::ChangeSelRoute(int kind) {
  if (kind < 0 || kind > kLastPlanKindForSelection) return 0;
  for (tagMEKROUTE* r : slots_) {
    if (r == nullptr || r->planKind != kind) continue;
    // Already guiding on this kind counts as success, and progress is kept instead of restarting.
    if (r == current_) return 1;
    StopGuide();
    return StartGuide(r);
  }
  return 0;
}

// Indexes go to -1 because 0 is a valid point. The re-route counters, the GPS minutes and the
// stored location are left alone, since Restart carries them across.
void Guidance::ClearProgress() {
  ProgressState& s = progress_;
  s.arrivalPrompted = false;
  s.voiceText[0] = s.towards[0] = s.currentName[0] = s.nextName[0] = s.exitText[0] = 0;
  s.speedingFixes = s.serviceStage = s.promptStage = 0;
  s.noticePrompted = -1;
  s.preparedManeuver = s.stageManeuver = s.currentPoint = -1;
  s.startPrompted = false;
  s.fixes = s.segment = s.x = s.y = s.alongSegment = s.driven = 0;
  s.prompt = tagMEKVOICEPROMPT{};
  s.missedWaypoint = s.wrongRoadFixes = s.unmatchedFixes = 0;
  s.radius.fill(0);
  s.level = 0;
  s.start = tagMEKBINDROAD{};
  s.noticeDistance = s.code6Distance = 0;
  s.noticePoint = s.code6Point = -1;
}

int Guidance::Restart(int reRoute) {
  if (!Guiding() || current_ == nullptr || current_->points == nullptr || current_->pointCount < 1) {
    // A route without points is refused, but the progress of the route before
    // it goes too: its point index would be read against this one.
    ClearProgress();
    info_ = tagMEKGUIDEINFO{};
    DropJunctionView();
    return 0;
  }
  info_ = tagMEKGUIDEINFO{};
  DropJunctionView();
  progress_.resetMinutes = std::max(progress_.gpsMinutes, 0);
  if (reRoute != 0) {
    ++progress_.reRoutes;
  } else {
    progress_.reRoutes = progress_.uTurnReRoutes = 0;
    detourCount_ = 0;
  }
  ClearProgress();
  // Must follow ClearProgress, which empties start.
  progress_.start = current_->journey[0];
  tagMEKGUIDEPOINT& last = current_->points[current_->pointCount - 1];
  last.maneuver = kCodeDestination;
  // The flag is up only during this first update, so later updates do not count as re-routing.
  progress_.reRouting = reRoute != 0;
  UpdateProgress(0, 0, current_->points[0].shape[0], current_->points[0].shape[1]);
  progress_.reRouting = false;
  if (reRoute != 0) {
    // Counts re-routes in a row that begin with a U-turn: two such give 2, and one with another
    // first maneuver gives 0.
    progress_.uTurnReRoutes = info_.maneuver == kCodeUTurn ? progress_.uTurnReRoutes + 1 : 0;
  }
  return 1;
}

void Guidance::StoreLocInfo(const tagMEKLOCINFO* location) {
  if (location != nullptr) progress_.location = *location;
}

int32_t Guidance::CurrentGuideRoadId() const {
  if (!Guiding() || current_ == nullptr || progress_.currentPoint < 0) return 0;
  return current_->points[progress_.currentPoint].guideRoadNo;
}

int32_t Guidance::CurrentWidthClass() const {
  if (!Guiding() || current_ == nullptr || progress_.currentPoint < 0) return 0;
  return current_->points[progress_.currentPoint].widthClass;
}

int32_t Guidance::GetLastMissedWaypoint() {
  const int32_t w = progress_.missedWaypoint;
  progress_.missedWaypoint = 0;
  return w;
}

}  // namespace guide
