/*
 * Guides a car along a loaded track in either direction. Each Update matches the position to a
 * track point, finds the next turn and the way left, picks at most one prompt text and reports
 * whether the car strays. Start has to come first: it notes the track's slot and load number,
 * detects the turns and puts the match at the starting end. Match moves matched_, which NextTurn,
 * AlongTrack and TrackHeading then read, so it must run before them. The outcome gathers in
 * result_ and is copied to the caller, while the prompt text stays in prompt_.
 */
#include "user/track_navi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "clamp/clamp.h"
#include "comm/geometry.h"
#include "comm/last_error.h"
#include "modules/map.h"
#include "user/errors.h"
#include "user/params.h"

namespace user {
namespace {

// Prompt texts (GBK): the 500, 300, 200 and 100 metre marks, then "near".
constexpr const char* kEndTexts[] = {
    "\xC7\xB0\xB7\xBD\xCE\xE5\xB0\xD9\xC3\xD7\xB5\xBD\xB4\xEF\xC4\xBF\xB5\xC4\xB5\xD8",  // 前方五百米到达目的地
    "\xC7\xB0\xB7\xBD\xC8\xFD\xB0\xD9\xC3\xD7\xB5\xBD\xB4\xEF\xC4\xBF\xB5\xC4\xB5\xD8",  // 前方三百米到达目的地
    "\xC7\xB0\xB7\xBD\xC1\xBD\xB0\xD9\xC3\xD7\xB5\xBD\xB4\xEF\xC4\xBF\xB5\xC4\xB5\xD8",  // 前方两百米到达目的地
    "\xC7\xB0\xB7\xBD\xD2\xBB\xB0\xD9\xC3\xD7\xB5\xBD\xB4\xEF\xC4\xBF\xB5\xC4\xB5\xD8",  // 前方一百米到达目的地
    "\xC7\xB0\xB7\xBD\xB5\xBD\xB4\xEF\xC4\xBF\xB5\xC4\xB5\xD8\xB8\xBD\xBD\xFC",  // 前方到达目的地附近
};
constexpr const char* kLeftTexts[] = {
    "\xC7\xB0\xB7\xBD\xCE\xE5\xB0\xD9\xC3\xD7\xD7\xF3\xD7\xAA",  // 前方五百米左转
    "\xC7\xB0\xB7\xBD\xC8\xFD\xB0\xD9\xC3\xD7\xD7\xF3\xD7\xAA",  // 前方三百米左转
    "\xC7\xB0\xB7\xBD\xC1\xBD\xB0\xD9\xC3\xD7\xD7\xF3\xD7\xAA",  // 前方两百米左转
    "\xC7\xB0\xB7\xBD\xD2\xBB\xB0\xD9\xC3\xD7\xD7\xF3\xD7\xAA",  // 前方一百米左转
    "\xC7\xB0\xB7\xBD\xD7\xF3\xD7\xAA",  // 前方左转
};
constexpr const char* kRightTexts[] = {
    "\xC7\xB0\xB7\xBD\xCE\xE5\xB0\xD9\xC3\xD7\xD3\xD2\xD7\xAA",  // 前方五百米右转
    "\xC7\xB0\xB7\xBD\xC8\xFD\xB0\xD9\xC3\xD7\xD3\xD2\xD7\xAA",  // 前方三百米右转
    "\xC7\xB0\xB7\xBD\xC1\xBD\xB0\xD9\xC3\xD7\xD3\xD2\xD7\xAA",  // 前方两百米右转
    "\xC7\xB0\xB7\xBD\xD2\xBB\xB0\xD9\xC3\xD7\xD3\xD2\xD7\xAA",  // 前方一百米右转
    "\xC7\xB0\xB7\xBD\xD3\xD2\xD7\xAA",  // 前方右转
};
constexpr const char kOffTrackText[] = "\xB3\xB5\xC1\xBE\xCE\xBB\xD6\xC3\xC6\xAB\xC0\xEB\xB9\xEC\xBC\xA3";  // 车辆位置偏离轨迹
constexpr const char kAgainstTrackText[] = "\xD0\xD0\xB3\xB5\xB7\xBD\xCF\xF2\xC6\xAB\xC0\xEB\xB5\xBC\xBA\xBD\xB7\xBD\xCF\xF2";  // 行车方向偏离导航方向
constexpr const char kBackOnTrackText[] = "\xC4\xFA\xD2\xD1\xBB\xD8\xB5\xBD\xB9\xEC\xBC\xA3\xC9\xCF";  // 您已回到轨迹上

// Index k here goes with index k of the text tables and of the prompted flags; the near prompt
// follows as index 4.
constexpr int kMarks[] = {500, 300, 200, 100};
constexpr int kMarkWindow = 20;      // metres either side of a mark
constexpr int kNearMetres = 40;
constexpr int kEndPromptFrom = 600;  // no end prompt from this far
constexpr int kEndApproach = 500;    // a pending end shows as turn direction 2
constexpr int kNearPrompt = 4;       // index of the "near" flag and text

constexpr int kMinTurnPoints = 7;
constexpr int kTurnLookAhead = 3;
constexpr int kSmallChange = 5;      // degrees that end the look-ahead
constexpr int kTurnAfterTurn = 60;   // a change needed right after a turn
constexpr int kTurnSum = 40;

constexpr int kSearchMetres = 30;    // also the off-track distance
constexpr int kFarMetres = 10000;
constexpr int kRefinePoints = 5;
constexpr int kFootLimit = 1000000;
constexpr int kTurnShownWithin = 31;  // points ahead

constexpr int kMaxSamples = 10;
constexpr int kHeadingSamples = 8;
constexpr int kWrongHeading = 100;    // degrees
constexpr int kToleratedUpdates = 20;
constexpr int kOffTrackRepeat = 200;  // updates between off-track prompts
constexpr int kWrongHeadingRepeat = 100;
constexpr int kBackOnTrackAfter = 20;
constexpr int kGrowthLimit = 10;
constexpr int kDropMetres = 50;
constexpr int kHeadingSegments = 3;

// The states given out in the result; kIdle also reports the arrival.
enum State : int16_t { kOnTrack = 0, kOffTrack = 1, kAgainstTrack = 2, kIdle = 3, kNoPoints = -1 };
constexpr int16_t kEndPending = 2;

// The signed change, from -180 to 180: going from 350 to 10 is -340 at first, which becomes 20.
int NormalisedChange(int from, int to) {
  int change = (to % 360) - (from % 360);
  if (change > 180) change -= 360;
  if (change < -180) change += 360;
  return change;
}

int Angle(const TrackPoint& a, const TrackPoint& b) { return COMM_CalcAngle(a.x, a.y, b.x, b.y); }

// +1 when c lies right of the line a -> b (negative cross product), else -1.
int TurnSide(const TrackPoint& a, const TrackPoint& b, const TrackPoint& c) {
  const double cross = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
  return cross < 0 ? 1 : -1;
}

}  // namespace

// The smaller angle between two headings, 0 to 180: 10 and 350 are 340 apart, which gives 20.
int HeadingDifference(int a, int b) {
  int d = std::abs(a - b) % 360;
  return d > 180 ? 360 - d : d;
}

// Adds up the heading changes at point i and the two points after it, ending early at a change
// under 5 degrees, and notes a turn at i when the sum passes 40 either way. Changes of 20, 15 and
// 10 make 45 and so a turn; 20, 15 and 3 end at 35 and make none. Fewer than 7 points give no
// turns.
std::vector<TrackTurn> DetectTurns(const std::vector<TrackPoint>& p) {
  std::vector<TrackTurn> turns;
  const int count = static_cast<int>(p.size());
  if (count < kMinTurnPoints) return turns;
  const size_t maxTurns = static_cast<size_t>(count / 2);
  // Far enough back that point 1 does not count as right after a turn: 1 - (-3) is 4.
  int previousTurn = -kTurnLookAhead;
  // Points up to i + 3 are read below, so this end keeps them inside the track.
  for (int i = 1; i <= count - 6; ++i) {
    // At the two points behind a turn the same bend would easily be noted again, so a sharper
    // first change is asked for there.
    const bool rightAfterTurn = i - previousTurn >= 1 && i - previousTurn <= 2;
    int sum = 0;
    int first = 0;
    for (int s = 0; s < kTurnLookAhead; ++s) {
      // Right after a turn a gentle first change is given up before the
      // second change is looked at, whatever that change would be.
      if (s == 1 && rightAfterTurn && std::abs(first) < kTurnAfterTurn) {
        sum = 0;
        break;
      }
      const int change = NormalisedChange(Angle(p[i - 1 + s], p[i + s]), Angle(p[i + s], p[i + s + 1]));
      if (std::abs(change) < kSmallChange) break;
      if (s == 0) first = change;
      sum += change;
    }
    if (std::abs(sum) > kTurnSum && turns.size() < maxTurns) {
      // The side is taken from the bend at i itself, not from the sign of the sum.
      turns.push_back(TrackTurn{i, TurnSide(p[i - 1], p[i], p[i + 1])});
      previousTurn = i;
    }
  }
  return turns;
}

// Puts the match and the next turn at the end the drive begins from. Without turns turnNumber_ is
// -1 and nextTurn_ is the destination point.
void TrackNavi::GoToStart(const TrackSlot& slot) {
  const int last = static_cast<int>(slot.points.size()) - 1;
  if (forward_) {
    matched_ = 0;
    turnNumber_ = turns_.empty() ? -1 : 0;
    nextTurn_ = turns_.empty() ? last : turns_.front().index;
  } else {
    matched_ = last;
    turnNumber_ = static_cast<int>(turns_.size()) - 1;
    nextTurn_ = turns_.empty() ? 0 : turns_.back().index;
  }
}

int TrackNavi::Start(int direction, Tracks* tracks) {
  ModuleParams().flags |= kFlagTrackNavi;
  *this = TrackNavi();
  forward_ = direction == 1;
  slot_ = tracks->currentSlot();
  const TrackSlot* slot = tracks->CurrentSlot();
  if (slot == nullptr || slot->points.empty()) return 0;
  // The slot index alone is not enough: the load number tells this track from a later one put into
  // the same slot.
  load_ = slot->load;
  // A single point gives no line to follow: the navigation ends at once, and the answer is the 1
  // from Stop.
  if (slot->points.size() == 1) return Stop(tracks);
  bool turnsFound = true;
  try {
    turns_ = DetectTurns(slot->points);
  } catch (const std::bad_alloc&) {
    // Without memory for the turn list the navigation runs without turns.
    turns_.clear();
    turnsFound = false;
    COMM_SetLastError(kErrMemory);
  }
  GoToStart(*slot);
  const TrackPoint& first = slot->points[static_cast<size_t>(matched_)];
  MAP_SetQueryPosition(first.x, first.y);
  const TrackPoint& destination = forward_ ? slot->points.back() : slot->points.front();
  result_.forward = forward_ ? 1 : 0;
  result_.destX = destination.x;
  result_.destY = destination.y;
  // 0 here means that the turn list is missing; the navigation is running all the same.
  return turnsFound ? 1 : 0;
}

int TrackNavi::Stop(Tracks* tracks) {
  ModuleParams().flags &= ~kFlagTrackNavi;
  // Only the navigated track itself: a slot another load reused holds a
  // track the driver loaded since, which stays.
  if (const TrackSlot* slot = tracks->LoadedSlot(slot_, load_)) {
    // A copy, as Unload resets the slot that holds the name.
    const std::string name = slot->name;
    tagMEKTRACKINFO info{};
    // The flag comes from the track's file: a track marked as shown stays loaded after the
    // navigation.
    if (tracks->GetInfo(name.c_str(), &info) == 1 && info.shown == 0) tracks->Unload(name.c_str());
  }
  *this = TrackNavi();
  return 1;
}

// Walks from the last match in travel direction to the nearest track point and returns the
// distance to the track line. The match does not move back here; RestartTest is the way out when
// it has run too far ahead. p must hold at least one point.
int TrackNavi::Match(const std::vector<TrackPoint>& p, int32_t x, int32_t y) {
  const int last = static_cast<int>(p.size()) - 1;
  if (matched_ > last) matched_ = last;
  const int step = forward_ ? 1 : -1;
  const int end = forward_ ? last : 0;
  // Points 10000 metres away or more do not count; when there are no nearer ones, the match stays
  // where it was.
  int nearest = kFarMetres;
  int nearestIndex = matched_;
  // The walk stops at the first close point from which the track leads away
  // again: stopping at the first point within the search distance would
  // leave the match behind the car for good on closely spaced tracks.
  for (int j = matched_;; j += step) {
    // With distances 40, 25, 12, 18 the walk ends at 18 and matches the point at 12. With 50, 60,
    // 25 it goes on past 60, as 50 is not close enough to settle for.
    const int d = COMM_CalcRoughDistance(x, y, p[j].x, p[j].y);
    if (d < nearest) {
      nearest = d;
      nearestIndex = j;
    } else if (nearest < kSearchMetres) {
      break;
    }
    if (j == end) break;
  }
  arrived_ = nearestIndex == end;
  int best = nearest;
  // Beside a long segment the car can be far from both end points and still be on the track, so
  // the segments up to five points either side are measured too.
  const int from = nearestIndex - kRefinePoints < 0 ? 0 : nearestIndex - kRefinePoints;
  const int to = nearestIndex + kRefinePoints > last ? last : nearestIndex + kRefinePoints;
  for (int k = from; k < to; ++k) {
    int32_t fx = x, fy = y;
    int d;
    // A result under the limit means that the foot point can be used; otherwise the nearer end of
    // the segment counts.
    if (COMM_ProjectPointOnSegment(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y, &fx, &fy) < kFootLimit) {
      d = COMM_CalcRoughDistance(x, y, fx, fy);
    } else {
      d = std::min(COMM_CalcRoughDistance(x, y, p[k].x, p[k].y),
                   COMM_CalcRoughDistance(x, y, p[k + 1].x, p[k + 1].y));
    }
    if (d < best) best = d;
  }
  matched_ = nearestIndex;
  return best;
}

// Moves the next turn on past the match and fills in the turn, its position and the distance to
// it. 1 means that a turn lies ahead, 0 that the target is the destination. With turns at 12, 30
// and 55 and a match at 40, nextTurn_ goes from 12 over 30 to 55.
int TrackNavi::NextTurn(const std::vector<TrackPoint>& p, int distanceFromTrack) {
  const int last = static_cast<int>(p.size()) - 1;
  const int count = static_cast<int>(turns_.size());
  bool ahead;
  // A match that jumped past several turns moves on past all of them, so the
  // turn shown is never one the car has already passed.
  if (forward_) {
    while (turnNumber_ >= 0 && matched_ >= nextTurn_ && turnNumber_ + 1 < count) {
      nextTurn_ = turns_[++turnNumber_].index;
      // The marks are spoken anew for the next turn.
      for (bool& f : turnPrompted_) f = false;
    }
    ahead = turnNumber_ >= 0 && nextTurn_ > matched_;
  } else {
    while (turnNumber_ >= 0 && matched_ <= nextTurn_ && turnNumber_ > 0) {
      nextTurn_ = turns_[--turnNumber_].index;
      for (bool& f : turnPrompted_) f = false;
    }
    ahead = turnNumber_ >= 0 && nextTurn_ < matched_;
  }
  const int target = ahead ? nextTurn_ : (forward_ ? last : 0);
  // A track file may hold two thousand points a country apart: summed in 64
  // bits and held at int's end, so a distance never wraps to a negative one.
  int64_t along = 0;
  for (int k = std::min(matched_, target); k < std::max(matched_, target); ++k) {
    along += COMM_CalcDistance(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y);
  }
  int direction = 0;
  if (ahead && std::abs(nextTurn_ - matched_) < kTurnShownWithin) {
    // A right turn in the recorded order is a left turn when driven backwards.
    direction = forward_ ? turns_[turnNumber_].direction : -turns_[turnNumber_].direction;
  }
  result_.turn = static_cast<int16_t>(direction);
  result_.turnX = p[target].x;
  result_.turnY = p[target].y;
  result_.toNextTurn = clamp::Saturate<int32_t>(along + distanceFromTrack);
  return ahead ? 1 : 0;
}

int TrackNavi::AlongTrack(const std::vector<TrackPoint>& p) const {
  const int last = static_cast<int>(p.size()) - 1;
  const int from = forward_ ? matched_ : 0;
  const int to = forward_ ? last : matched_;
  int64_t sum = 0;  // held at int's end as the distance to the next turn
  for (int k = from; k < to; ++k) sum += COMM_CalcRoughDistance(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y);
  return clamp::Saturate<int>(sum);
}

// Averages up to three segments behind the match as unit vectors, since plain degrees fail around
// 0: 350 and 10 must give 0, not 180. At the starting end, where nothing lies behind, the first
// segment ahead is taken. Needs at least two points, which Update checks.
int TrackNavi::TrackHeading(const std::vector<TrackPoint>& p) const {
  const int last = static_cast<int>(p.size()) - 1;
  double east = 0, north = 0;
  auto add = [&](const TrackPoint& a, const TrackPoint& b) {
    const double radians = Angle(a, b) * M_PI / 180.0;
    east += std::cos(radians);
    north += std::sin(radians);
  };
  if (forward_) {
    for (int k = std::max(matched_ - kHeadingSegments, 0); k < matched_; ++k) add(p[k], p[k + 1]);
    if (matched_ == 0) add(p[0], p[1]);
  } else {
    for (int k = std::min(matched_ + kHeadingSegments, last); k > matched_; --k) add(p[k], p[k - 1]);
    if (matched_ == last) add(p[last], p[last - 1]);
  }
  const int degrees = static_cast<int>(std::lround(std::atan2(north, east) * 180.0 / M_PI));
  // Brings the -180 to 180 of atan2 to 0 to 359.
  return (degrees + 360) % 360;
}

// A mark is spoken once per turn, when the distance is less than 20 metres from it: 481 to 519 for
// the 500 mark. An update that jumps over this window leaves the mark out.
void TrackNavi::TurnPrompt(int toTurn) {
  if (result_.turn != 1 && result_.turn != -1) return;
  const char* const* texts = result_.turn < 0 ? kLeftTexts : kRightTexts;
  for (int k = 0; k < kNearPrompt; ++k) {
    if (std::abs(toTurn - kMarks[k]) < kMarkWindow && !turnPrompted_[k]) {
      turnPrompted_[k] = true;
      prompt_ = texts[k];
      return;
    }
  }
  if (toTurn < kNearMetres && !turnPrompted_[kNearPrompt]) {
    turnPrompted_[kNearPrompt] = true;
    prompt_ = texts[kNearPrompt];
  }
}

// A turn prompt of the same update goes first; the end mark stays unspoken and may still come
// while the car is in its window. The flags are not cleared between turns, so a mark is spoken
// once per navigation.
void TrackNavi::EndPrompt(int remaining) {
  if (remaining >= kEndPromptFrom || !prompt_.empty()) return;
  for (int k = 0; k < kNearPrompt; ++k) {
    if (std::abs(remaining - kMarks[k]) < kMarkWindow && !endPrompted_[k]) {
      endPrompted_[k] = true;
      prompt_ = kEndTexts[k];
      return;
    }
  }
  if (remaining < kNearMetres && !endPrompted_[kNearPrompt]) {
    endPrompted_[kNearPrompt] = true;
    prompt_ = kEndTexts[kNearPrompt];
  }
}

// Starts the matching over from the beginning of the track after the way left has grown past its
// recorded value on 11 updates without a drop of more than 50 metres between them.
bool TrackNavi::RestartTest(const TrackSlot& slot, int remaining, int along) {
  Counters& c = counters_;
  if (remaining > c.previousRemaining) {
    c.previousRemaining = remaining;
    ++c.growth;
  } else if (remaining < c.previousRemaining - kDropMetres) {
    c.previousRemaining = along;
    c.growth = 0;
    c.restarts = 0;
  }
  // Two restarts are the most until such a drop, so a car that simply drives away does not restart
  // the match for ever.
  if (c.restarts > 1 || c.growth <= kGrowthLimit) return false;
  GoToStart(slot);
  ++c.restarts;
  c.growth = 0;
  return true;
}

// Runs after the turn and end prompts and replaces their text with its own. The distance is judged
// before the heading, as a direction means little away from the track.
void TrackNavi::Deviation(const std::vector<TrackPoint>& p, int distanceFromTrack, int remaining) {
  Counters& c = counters_;
  if (distanceFromTrack > kSearchMetres) {
    ++c.offTrack;
    ++c.offTrackPrompt;
    if (c.offTrack <= kToleratedUpdates) return;
    result_.state = kOffTrack;
    result_.toNextTurn = remaining;
    // Filled up so that the 21st update speaks at once. The counter then begins at 0, and the
    // prompt returns at the 221st and the 421st.
    if (c.offTrack == kToleratedUpdates + 1) c.offTrackPrompt = kOffTrackRepeat;
    if (c.offTrackPrompt == kOffTrackRepeat) {
      c.offTrackPrompt = 0;
      prompt_ = kOffTrackText;
    }
    return;
  }
  // The heading is judged from the eighth update after a start on.
  if (samples_ >= kHeadingSamples && HeadingDifference(TrackHeading(p), heading_) > kWrongHeading) {
    ++c.wrongHeading;
    ++c.wrongHeadingPrompt;
    if (c.wrongHeading <= kToleratedUpdates) return;
    result_.state = kAgainstTrack;
    result_.toNextTurn = remaining;
    result_.turn = 0;
    // As above with a shorter repeat: the prompt comes at the 21st, the 121st and the 221st
    // update.
    if (c.wrongHeading == kToleratedUpdates + 1) c.wrongHeadingPrompt = kWrongHeadingRepeat;
    if (c.wrongHeadingPrompt == kWrongHeadingRepeat) {
      c.wrongHeadingPrompt = 0;
      prompt_ = kAgainstTrackText;
    }
    return;
  }
  // Must look at the off-track count before it is cleared below. The first good update sets 1, so
  // the prompt comes with the twentieth.
  if (c.offTrack > kToleratedUpdates) {
    c.backOnTrack = 1;
  } else if (c.backOnTrack > 0 && ++c.backOnTrack == kBackOnTrackAfter) {
    c.backOnTrack = 0;
    prompt_ = kBackOnTrackText;
  }
  c.offTrack = 0;
  c.wrongHeading = 0;
  c.wrongHeadingPrompt = 0;
}

// Answers 0 just for a null out; other troubles are told by the state. The prompt pointer in *out
// leads into prompt_ and holds until the next Update, Start or Stop.
int TrackNavi::Update(const Tracks& tracks, const tagMEKLOCINFO& location, tagMEKTRACKNAVIINFO* out) {
  if (out == nullptr) return 0;
  prompt_.clear();
  result_.prompt = nullptr;
  if ((ModuleParams().flags & kFlagTrackNavi) == 0) {
    result_ = tagMEKTRACKNAVIINFO{};
    result_.state = kIdle;
    *out = result_;
    return 1;
  }
  heading_ = location.heading;
  if (samples_ < kMaxSamples) ++samples_;
  const TrackSlot* slot = tracks.LoadedSlot(slot_, load_);
  if (slot == nullptr || slot->points.size() < 2) {
    result_.state = kNoPoints;
    result_.turn = -1;
    *out = result_;
    return 1;
  }
  const std::vector<TrackPoint>& p = slot->points;
  result_.state = kOnTrack;
  const int d = Match(p, location.x, location.y);
  const bool turnAhead = NextTurn(p, d) == 1;
  // Has to run between NextTurn, which sets the distance and clears the flags, and the line below
  // that may replace the distance with the whole way left.
  TurnPrompt(result_.toNextTurn);
  const int along = AlongTrack(p);
  const int remaining = clamp::Saturate<int>(int64_t{along} + d);
  result_.remaining = remaining;
  if (!turnAhead) result_.toNextTurn = remaining;
  if (result_.turn == 0 && remaining < kEndApproach) result_.turn = kEndPending;
  EndPrompt(remaining);
  // After a restart the match no longer belongs to this position, so the deviation is not judged
  // in this update.
  if (!RestartTest(*slot, remaining, along)) {
    Deviation(p, d, remaining);
    // Arrival needs a car that is not straying; the way left is then just the distance from the
    // track.
    if (result_.state == kOnTrack && arrived_) {
      result_.remaining = d;
      result_.state = kIdle;
    }
  }
  if (!prompt_.empty()) result_.prompt = prompt_.c_str();
  *out = result_;
  return 1;
}

}  // namespace user
