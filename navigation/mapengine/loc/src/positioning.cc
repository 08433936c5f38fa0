/*
 * Keeps the car's position and ties the samples, the road table and the two matching engines
 * together. SetSignInfo logs, checks and stores a sample, steps the engine of the current mode,
 * and on a positive result refreshes the parallel roads and the previous road. GeneratePos is the
 * display clock: it switches between GPS and gyro mode, steps engine A's display and sees whether
 * new map data is needed. The host answers such a request through PacketDataFromMap. The current,
 * display and last matched poses are separate, but a placed car sets them together.
 */
#include "loc/positioning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "comm/versions.h"
#include "loc/sign_records.h"

namespace loc {
namespace {

// Reset values: a position that stands until a storage record, a car
// position or a fix replaces it (its latitude is out of range on purpose).
constexpr Pose kResetPose{118181307, 244844850, 9000};
constexpr std::array<int32_t, 4> kResetDate{2011, 7, 1, 0};
constexpr std::array<int32_t, 4> kResetTime{14, 14, 14, 0};

// Both bounds are inclusive. The id less one is the index into params_, so ids must start at 1 and
// fit that array.
struct ParamRule {
  int32_t id;
  uint32_t low;
  uint32_t high;
  int32_t fallback;
};
constexpr ParamRule kParams[] = {
    {kParamHeadingTrustSpeed, 0, 1499, 300},
    {kParamDisplayHoldSpeed, 0, 1500, 500},
    {kParamCompassSpeed, 1, 1500, 1000},
    {kParamStrictRules, 0, 1, 0},
};

// Gyro presence works as a countdown. A burst adds 16 while the count is below the ceiling, and a
// GeneratePos call takes 1 off. One burst from 0 gives 16, then 15 at the next call, which is
// above 11 and switches gyro mode on; without further bursts it reaches 0 fifteen calls later and
// GPS mode returns.
constexpr int32_t kGyroPresenceRaise = 16;
constexpr int32_t kGyroPresenceCeiling = 24;
constexpr int32_t kGyroPresenceSwitchOn = 11;
constexpr int32_t kMaxBurstsBetweenFixes = 15;
constexpr int32_t kExternalWord = 5;
constexpr int32_t kNoOdometerSpeed = -1000;
constexpr int32_t kPreviousRoadStep = 10;        // metres from the anchor
constexpr int32_t kNearestCandidateLimit = 10000;
constexpr int32_t kMaxDisplayGap = 1499;         // ms between display calls that still count
constexpr int32_t kDefaultPeriod = 1000;
constexpr int32_t kNearbyReach = 80;             // metres, ExtendedData kind 0
constexpr int32_t kNearbyAngle = 9000;
constexpr int kMaxNearbyRoads = 100;
constexpr int kNearbyKeysOut = 10;
constexpr int kConnectDepth = 3;
constexpr int32_t kBiasDigits = 999;             // three decimal digits of the bias

const ParamRule* RuleOf(int32_t id) {
  for (const ParamRule& r : kParams) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

double ToHundredths(int32_t heading) { return heading / 100.0; }

}  // namespace

double PulseFactor(int32_t mode) {
  switch (mode) {
    case 11: return 0.3924;
    case 12: return 0.0702;
    case 13: return 0.0226;
    case 14: return 0.000335;
    case 15:
    case 200: return 0.1;
    case 100: return 0.0411;
    default: return 0.243;
  }
}

Positioning::Positioning() { Reset(); }

// The one shared instance, built on the first call.
Positioning& Module() {
  static Positioning module;
  return module;
}

void Positioning::SetPosition(Pose p) {
  current_ = p;
  display_ = p;
  lastMatched_ = p;
}

void Positioning::ResetParams() {
  for (const ParamRule& r : kParams) params_[r.id - 1] = r.fallback;
}

// Fixes, snapping and both engines build on earlier samples, so they are dropped together; one
// left over would mix old state into the new.
void Positioning::ResetEngines() {
  fixes_.Clear();
  snapper_.Forget();
  engineA_.Reset();
  engineB_.Reset();
}

int32_t Positioning::EngineStep(int32_t type) {
  return EngineAMode(mode_) ? engineA_.Step(*this, type) : engineB_.Step(*this, type);
}

// Leaves the mode, gyro bias, pulse factor and GPS status as they are. Init sets the mode before
// calling this and the others after it.
void Positioning::Reset() {
  SetPosition(kResetPose);
  currentSpeed_ = 0;
  lastMatchedTime_ = 0;
  displayDriven_ = false;
  outputRate_ = kDefaultOutputRate;
  displayPeriod_ = 0;
  generatedOnce_ = false;
  date_ = kResetDate;
  timeOfDay_ = kResetTime;
  matchedKey_ = previousKey_ = 0;
  anchorHeld_ = false;
  packetNeeded_ = true;
  packetCentre_ = {kResetPose.x, kResetPose.y};
  gyroPresence_ = gyroBurstsSinceFix_ = externalWord5_ = 0;
  lastOdometerSpeed_ = kNoOdometerSpeed;
  table_.Free();
  table_.SetGuideKeys(0, nullptr);
  store_.ClearAll();
  ResetEngines();
  ResetParams();
  log_.Empty();
}

int Positioning::Init(const tagMEKLOCCONFIG* config, const tagMEKLOCSTORAGE* storage) {
  mode_ = config ? config->mode : kModeGpsAuto;
  Reset();
  // Without a storage record the mode is taken, the reset position stands and 0 is returned.
  if (storage == nullptr) return 0;
  SetPosition({storage->x, storage->y, storage->heading});
  currentSpeed_ = 0;
  gpsStatus_ = 'V';
  packetCentre_ = {storage->x, storage->y};
  if (config) outputRate_ = config->outputRate;
  packetNeeded_ = true;
  // Emptied again so that the header records and the @INI line open the log.
  log_.Empty();
  pulseFactor_ = 0;
  // Sign 1 means negative: digits 1, 2, 3 with sign 1 give -0.123. GetStorage writes the same
  // form.
  const int32_t digits = storage->digit1 * 100 + storage->digit2 * 10 + storage->digit3;
  gyroBias_ = (storage->sign == 1 ? -digits : digits) / 1000.0;
  if (mode_ != 0) pulseFactor_ = PulseFactor(mode_);
  tagMEKVERSION version{};
  COMM_GetMapEngineVer(&version);
  AppendHeaderRecords(log_, version);
  log_.AppendFormatted("@INI %d %d %ld %ld %ld %d %d %d %d ", mode_, outputRate_, static_cast<long>(storage->x),
                       static_cast<long>(storage->y), static_cast<long>(storage->heading), storage->sign,
                       storage->digit1, storage->digit2, storage->digit3);
  return 1;
}

void Positioning::UnInit() {
  ResetEngines();
  store_.ClearAll();
  table_.Free();
  table_.SetGuideKeys(0, nullptr);
}

int Positioning::SetMode(int32_t mode) {
  // Setting the mode already in use must change nothing, since the steps below throw away samples
  // and engine state.
  if (mode == mode_) return 1;
  log_.AppendFormatted("@SMO %d ", mode);
  mode_ = mode;
  store_.ClearAll();
  ResetEngines();
  // Parameters the host has set fall back to their defaults with a change of mode, also when
  // GeneratePos makes the change. The position, the matched road and the road table stay.
  ResetParams();
  pulseFactor_ = PulseFactor(mode);
  return 1;
}

int Positioning::SetParam(int32_t id, int32_t value) {
  const ParamRule* rule = RuleOf(id);
  // As an unsigned number a negative value is above every upper bound, so the range test refuses
  // it too.
  const uint32_t v = static_cast<uint32_t>(value);
  if (rule == nullptr || v < rule->low || v > rule->high) return 0;
  params_[id - 1] = value;
  return 1;
}

int32_t Positioning::GetParam(int32_t id) const { return RuleOf(id) ? params_[id - 1] : -1; }

void Positioning::GetLocInfo(tagMEKLOCINFO* info) const {
  *info = tagMEKLOCINFO{};
  info->x = display_.x;
  info->y = display_.y;
  info->heading = Normalise(display_.heading);
  info->roadKey = matchedKey_;
  info->matched = matchedKey_ != 0 ? 1 : 0;
  info->previousRoadKey = previousKey_;
}

// The caller provides room for six values: year, month, day, then the three parts of the time.
void Positioning::GetDateTime(int32_t* out) const {
  const int32_t words[6] = {date_[0], date_[1], date_[2], timeOfDay_[0], timeOfDay_[1], timeOfDay_[2]};
  std::memcpy(out, words, sizeof words);
}

int32_t Positioning::GetStorage(tagMEKLOCSTORAGE* storage) const {
  // Rounded to the thousandth before the digits are taken, so that a bias
  // read back from a storage record gives the same digits again.
  const int32_t n = static_cast<int32_t>(std::min<double>(std::llround(std::fabs(gyroBias_) * 1000), kBiasDigits));
  storage->sign = gyroBias_ <= 0 ? 1 : 0;
  // A bias of -0.123 gives n = 123, sign 1, digits 1, 2 and 3, and the return value 12. The cap at
  // 999 keeps the first digit to one place.
  storage->digit1 = static_cast<int8_t>(n / 100);
  storage->digit2 = static_cast<int8_t>(n / 10 % 10);
  storage->digit3 = static_cast<int8_t>(n % 10);
  storage->x = current_.x;
  storage->y = current_.y;
  storage->heading = current_.heading;
  return n / 10;
}

// The request stands, and is repeated at each call, until PacketDataFromMap answers it. Outputs
// that are null are skipped.
int Positioning::IsNeedPacketData(int32_t* x, int32_t* y, int32_t* radius) const {
  if (!packetNeeded_) return 0;
  if (x) *x = current_.x;
  if (y) *y = current_.y;
  if (radius) *radius = kPacketRadius;
  return 1;
}

// Raises the request once the car is further than kPacketReach from the centre of the last packet.
// It never withdraws one.
void Positioning::CheckPacketNeeded() {
  if (current_.x > 0 && current_.y > 0 &&
      Distance({current_.x, current_.y}, packetCentre_) > kPacketReach) {
    packetNeeded_ = true;
  }
}

int Positioning::PacketDataFromMap(int32_t x, int32_t y, const tagMEKMAPLINEPACKET* packet) {
  const bool empty = packet == nullptr || packet->count <= 0;
  if (empty) log_.AppendFormatted("@ERR %d could not get map data. %ld %ld ", 0, static_cast<long>(x),
                                  static_cast<long>(y));
  // An empty answer also replaces the old table. The request counts as answered, so it is raised
  // again only when the car has moved far enough from this centre.
  table_.Build(empty ? nullptr : packet);
  packetCentre_ = {x, y};
  packetNeeded_ = false;
  // The guide keys outlive the table, so their marks have to be set anew on the roads just built.
  table_.ApplyMarks();
  return table_.count() > 0 ? 1 : 0;
}

void Positioning::UpdateGuideRoadId(int32_t count, const int32_t* keys) {
  table_.SetGuideKeys(keys ? count : 0, keys);
  table_.ApplyMarks();
}

int Positioning::SetCarPos(const tagMEKCARPOS* carpos) {
  if (carpos == nullptr) return 0;
  log_.AppendFormatted("@SCP %ld %ld %ld %ld ", static_cast<long>(carpos->roadKey), static_cast<long>(carpos->x),
                       static_cast<long>(carpos->y), static_cast<long>(carpos->heading));
  // Key 0 puts the car freely at the given pose, off any road, and drops the fixes so that no
  // history links it to the old place.
  if (carpos->roadKey == 0) {
    SetPosition({carpos->x, carpos->y, carpos->heading});
    matchedKey_ = 0;
    fixes_.Clear();
    engineA_.Reset();
    engineB_.Place(-1);
    return 1;
  }
  const int32_t road = table_.IndexOfKey(carpos->roadKey);
  if (road < 0) return 0;
  // With a road key the car's current position is snapped onto that road; the given coordinates
  // and heading go to the log only. Both refusals below come before anything is changed.
  const Point here{current_.x, current_.y};
  const SnapResult snap = snapper_.Snap(table_, here, road, false);
  if (snap.segment < 0) return 0;
  const Point foot = ClampedFoot(table_, snap);
  // Only the coordinates move; the three headings stay as they were.
  current_.x = display_.x = lastMatched_.x = foot.x;
  current_.y = display_.y = lastMatched_.y = foot.y;
  matchedKey_ = carpos->roadKey;
  // Engine A is placed by point and key, and the guide marks are cleared for it; engine B takes
  // the road's index in the table.
  if (EngineAMode(mode_)) {
    UpdateGuideRoadId(0, nullptr);
    engineA_.Place({current_.x, current_.y}, carpos->roadKey);
  } else {
    engineB_.Place(road);
  }
  return 1;
}

int32_t Positioning::SetSignInfo(int32_t type, const void* sample) {
  if (sample == nullptr) return 0;
  tagMEKSIGNDATA record{};
  TakeSample(type, sample, &record);
  if (type == MEK_SIGN_GYRO) {
    if (gyroPresence_ < kGyroPresenceCeiling) gyroPresence_ += kGyroPresenceRaise;
    ++gyroBurstsSinceFix_;
  } else if (type == MEK_SIGN_POSITION) {
    gyroBurstsSinceFix_ = 0;
  } else if (type == MEK_SIGN_EXTERNAL_DR) {
    externalWord5_ = record.words[kExternalWord];
  }
  // After more than 15 gyro bursts without a position the GPS status becomes 'V'. The count is
  // held at 15, so the next burst sets it again, until a position sample clears the count.
  if (type != MEK_SIGN_POSITION && gyroBurstsSinceFix_ > kMaxBurstsBetweenFixes) {
    gpsStatus_ = 'V';
    gyroBurstsSinceFix_ = kMaxBurstsBetweenFixes;
  }
  // In this mode an odometer sample is logged and its value kept, but it is neither stored nor
  // passed to an engine.
  if (mode_ == kModeGpsAuto && type == MEK_SIGN_ODOMETER) {
    lastOdometerSpeed_ = record.pulse.pulses;
    return LogSample(log_, type, record);
  }
  LogSample(log_, type, record);
  // A type the log does not know is refused; so is a sample older than the
  // newest of its type (a clock that restarts far behind is a new time base).
  if (SignRecordSize(type) == 0) return 0;
  const int32_t newest = store_.NewestTime(type);
  const int32_t time = SignTime(type, record);
  // A sample with the same time as the newest is accepted. The difference is taken in 64 bits
  // because two far apart stamps could overflow 32.
  if (store_.Count(type) > 0 && time < newest && int64_t{newest} - time <= kTimeBaseJump) return 0;
  // Must come before the engine step, which is told only the type and not given the sample.
  store_.Store(type, record);
  if (type == MEK_SIGN_DATE) std::copy_n(record.triple.values, 3, date_.begin());
  if (type == MEK_SIGN_TIME) std::copy_n(record.triple.values, 3, timeOfDay_.begin());

  const int32_t result = EngineStep(type);
  // Without a positive result the parallel roads, the previous road and the position log stay as
  // they are.
  if (result <= 0) return result;
  const ParallelContext context{matchedKey_, {current_.x, current_.y}, current_.heading, engineA_.state(),
                                EnglishRoadNames()};
  // Comes before TrackPreviousRoad, which reads the candidates that this search may have
  // refreshed.
  parallels_.Update(table_, candidates_, context, log_);
  TrackPreviousRoad();
  log_.AppendFormatted("@RPO %ld %ld %ld %.2f ", static_cast<long>(store_.NewestTime(type)),
                       static_cast<long>(current_.x), static_cast<long>(current_.y), ToHundredths(current_.heading));
  return result;
}

// Lets previousKey_ follow the matched road only when the car is more than 10 m from the anchor,
// so a match that flickers on the spot does not change it. The anchor is set at the first
// difference and moves when such a step has been made.
void Positioning::TrackPreviousRoad() {
  const Point here{current_.x, current_.y};
  if (matchedKey_ == previousKey_) return;
  if (!anchorHeld_) {
    previousRoadAnchor_ = here;
    anchorHeld_ = true;
  }
  if (Distance(here, previousRoadAnchor_) <= kPreviousRoadStep) return;
  if (matchedKey_ != 0) {
    previousKey_ = matchedKey_;
  } else {
    // Off any road, the nearest candidate stands in for the matched one. If none qualifies,
    // previousKey_ keeps its value.
    int32_t best = kNearestCandidateLimit;
    for (const Candidate& c : candidates_.candidates()) {
      if (c.distance < best && table_.valid(c.road)) {
        best = c.distance;
        previousKey_ = table_.road(c.road).key;
      }
    }
  }
  previousRoadAnchor_ = here;
}

void Positioning::GeneratePos(int32_t time) {
  if (gyroPresence_ > 0) --gyroPresence_;
  if (gyroPresence_ == 0 && mode_ == kModeGyroAuto) SetMode(kModeGpsAuto);
  if (gyroPresence_ > kGyroPresenceSwitchOn && mode_ == kModeGpsAuto) SetMode(kModeGyroAuto);
  if (EngineAMode(mode_)) engineA_.DisplayStep(*this, time);
  // Calls that go back in time or come after a long pause say nothing about the display rate and
  // are left out.
  if (generatedOnce_ && time > lastGenerateTime_ && int64_t{time} - lastGenerateTime_ <= kMaxDisplayGap) {
    // The new gap weighs one third. Starting from 0, calls 100 ms apart give periods of 33, 55 and
    // 70, and rates of 30, 18 and 14, closing in on the true rate.
    displayPeriod_ = (time - lastGenerateTime_ + 2 * displayPeriod_) / 3;
    // A gap of 1 or 2 ms on a zero period rounds to 0, which must not reach the division below.
    if (displayPeriod_ == 0) displayPeriod_ = kDefaultPeriod;
    outputRate_ = std::max(1, kDefaultPeriod / displayPeriod_);
  }
  lastGenerateTime_ = time;
  generatedOnce_ = true;
  CheckPacketNeeded();
  log_.AppendFormatted("@SPO %ld %ld %ld %.2f %ld ", static_cast<long>(time), static_cast<long>(display_.x),
                       static_cast<long>(display_.y), ToHundredths(display_.heading), static_cast<long>(matchedKey_));
}

// Puts out the matched road first, then roads connected to it up to three steps away whose first
// and last points both lie within the radius of the car.
int Positioning::GetConnectRoad(tagMEKCONNECTROAD* out, int count, int32_t radius) const {
  const int32_t matched = table_.IndexOfKey(matchedKey_);
  if (out == nullptr || matched < 0 || count < 1) return 0;
  int n = 0;
  auto put = [&](int32_t road) {
    const Road& r = table_.road(road);
    out[n++] = tagMEKCONNECTROAD{r.meshNo, r.roadId, r.key};
  };
  put(matched);
  const Point here{current_.x, current_.y};
  std::vector<bool> taken(table_.count(), false);
  taken[matched] = true;
  std::vector<bool> expandable(table_.count(), false);
  table_.WalkConnections(
      matched, kConnectDepth,
      [&](int32_t k, int depth, int32_t) {
        if (n >= count) return true;
        const Road& r = table_.road(k);
        const bool near = r.pointCount > 0 && Distance(r.points[0], here) <= radius &&
                          Distance(r.points[r.pointCount - 1], here) <= radius;
        const bool fresh = !taken[k] && !(depth > 1 && k == matched);
        // Only a road that was just put out is walked further, so the walk stops at roads outside
        // the radius and does not circle through ones already taken.
        expandable[k] = near && fresh;
        if (expandable[k]) {
          taken[k] = true;
          put(k);
        }
        return n >= count;
      },
      [&](int32_t k) { return static_cast<bool>(expandable[k]); });
  return n;
}

// The caller's b needs room for ten values with kind 0, three with kind 1 and two with kind 2; a
// is not written for kind 2.
int Positioning::ExtendedData(int32_t kind, int32_t* a, int32_t* b) {
  if (kind < 0 || kind > 2 || a == nullptr || b == nullptr) return 0;
  if (kind == 0) {
    // Overwrites the candidate list that TrackPreviousRoad also reads.
    candidates_.Search(table_, {current_.x, current_.y}, current_.heading, kNearbyReach, kNearbyAngle);
    std::vector<std::pair<int32_t, int32_t>> nearest;  // distance, key
    for (const Candidate& c : candidates_.candidates()) {
      const int32_t key = table_.road(c.road).key;
      auto it = std::find_if(nearest.begin(), nearest.end(), [&](const auto& e) { return e.second == key; });
      // A road found through several segments is kept once, with its shortest distance.
      if (it != nearest.end()) {
        it->first = std::min(it->first, c.distance);
      } else if (static_cast<int>(nearest.size()) < kMaxNearbyRoads) {
        nearest.emplace_back(c.distance, key);
      }
    }
    std::stable_sort(nearest.begin(), nearest.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    // At most ten keys are written, nearest first, while a receives the number of roads found, up
    // to 100.
    const int written = std::min<int>(kNearbyKeysOut, static_cast<int>(nearest.size()));
    for (int i = 0; i < written; ++i) b[i] = nearest[i].second;
    *a = static_cast<int32_t>(nearest.size());
    return 1;
  }
  if (kind == 1) {
    *a = 1;
    if (mode_ != kModeGpsExternal) {
      b[0] = current_.x;
      b[1] = current_.y;
      b[2] = current_.heading;
    } else {
      // In this mode the raw samples are given instead of the matched pose, and zeros unless both
      // position and azimuth are there.
      const tagMEKSIGNDATA* pos = store_.Peek(MEK_SIGN_POSITION, 0);
      const tagMEKSIGNDATA* azi = store_.Peek(MEK_SIGN_AZIMUTH, 0);
      b[0] = pos && azi ? pos->position.x : 0;
      b[1] = pos && azi ? pos->position.y : 0;
      b[2] = pos && azi ? azi->value.value : 0;
    }
    return 1;
  }
  b[0] = engineB_.state();
  b[1] = engineB_.motion();
  return 1;
}

}  // namespace loc
