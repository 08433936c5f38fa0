/*
 * Moves a simulated car along its legs in 100 ms steps and feeds the module what a receiver and
 * sensors would report at each step. Within a step the order is road packet, sensor samples,
 * external unit, fix or outage, display frame, observer. After a fix or a frame the module's
 * answer is read back, measured against the truth and added to the result. Noise comes from one
 * seeded generator shared by the whole drive, so an added or dropped draw shifts the noise of
 * later fixes.
 */
#include "drive_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "drive_external.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/drive_network_root.h"
#include "mapwriter/road_packet.h"
#include "modules/map.h"
#include "modules/poi.h"

namespace loctest {
namespace {

constexpr int32_t kTruthStepMs = 100;
constexpr int32_t kFrameEveryMs = 250;
constexpr double kNoiseMin = 3, kNoiseMax = 5;
constexpr int32_t kSatellites = 8;
constexpr int32_t kSatellitesInOutage = 2;
constexpr double kPi = 3.141592653589793;
constexpr double kMetresPerPulse = 0.1;

// The heading is in 1/100 degree counter-clockwise from east, as Path::At computes it; ToAzimuth
// converts it for the samples.
struct Truth {
  mapwriter::Point point;
  int32_t heading;  // module convention
  int32_t roadKey;
};

loc::Point ToLoc(mapwriter::Point p) { return {p.x, p.y}; }

// The module as the middleware reaches it: through the MEK_LOC_ exports when
// it is the interface's own module (DriveOverMap), else directly.
bool IsInterfaceModule(const loc::Positioning& module) { return &module == &loc::Module(); }

void Sign(loc::Positioning& module, int32_t type, const tagMEKSIGNDATA* sample) {
  if (IsInterfaceModule(module)) {
    MEK_LOC_SetSignInfo(type, 0, sample);
  } else {
    module.SetSignInfo(type, sample);
  }
}

void LocInfo(loc::Positioning& module, tagMEKLOCINFO* info) {
  if (IsInterfaceModule(module)) {
    MEK_LOC_GetLocInfo(info);
  } else {
    module.GetLocInfo(info);
  }
}

void GeneratePos(loc::Positioning& module, int32_t time) {
  if (IsInterfaceModule(module)) {
    MEK_LOC_GeneratePos(time);
  } else {
    module.GeneratePos(time);
  }
}

int ParallelRoads(loc::Positioning& module, tagMEKPARALLELROAD* out, int count) {
  return IsInterfaceModule(module) ? MEK_LOC_GetParallelRoad(out, count) : module.GetParallelRoad(out, count);
}

class Path {
 public:
  explicit Path(const std::vector<DriveLeg>& legs) : legs_(legs) {}

  // Where the car is after metres of driving; false past the end.
  bool At(double metres, Truth* truth) const {
    // Walks the legs, taking each passed leg's length off metres. With legs of 100 m and 50 m, 120
    // m passes the first, leaves 20 and lies 0.4 along the second.
    double east = 0, north = 0;
    for (const DriveLeg& leg : legs_) {
      const double length = std::hypot(leg.east - east, leg.north - north);
      // A point exactly on a joint belongs to the leg that ends there, so the road key changes one
      // step later.
      if (metres <= length) {
        const double f = length > 0 ? metres / length : 0;
        // Adding a full turn before fmod lifts atan2's negative angles: due south is -9000 and
        // becomes 27000.
        const int32_t heading = static_cast<int32_t>(std::lround(
            std::fmod(std::atan2(leg.north - north, leg.east - east) * 18000 / kPi + 36000, 36000)));
        *truth = {mapwriter::MetresFrom(mapwriter::kDriveOrigin, east + f * (leg.east - east),
                                        north + f * (leg.north - north)),
                  heading, leg.roadKey};
        return true;
      }
      metres -= length;
      east = leg.east;
      north = leg.north;
    }
    // The caller's truth stays as it was; Drive ends its loop on this result.
    return false;
  }

  // Metres from p to the path.
  double Off(loc::Point p) const {
    // Takes the nearest of all the legs, not the one being driven, so a display that lags along
    // the path still counts as on it. Without legs the result stays 1e9.
    double best = 1e9;
    mapwriter::Point from = mapwriter::kDriveOrigin;
    for (const DriveLeg& leg : legs_) {
      const mapwriter::Point to = mapwriter::MetresFrom(mapwriter::kDriveOrigin, leg.east, leg.north);
      best = std::min<double>(best, loc::SegmentDistance(p, ToLoc(from), ToLoc(to), false));
      from = to;
    }
    return best;
  }

 private:
  std::vector<DriveLeg> legs_;
};

int32_t ToAzimuth(int32_t heading) {
  // Changes counter-clockwise from east into clockwise from north: east 0 gives 9000, west 18000
  // gives 27000, and north 9000 gives 0, sent as 36000. The added turn keeps the remainder from
  // going negative.
  const int32_t azimuth = (9000 - heading + 36000) % 36000;
  return azimuth == 0 ? 36000 : azimuth;  // 0 means no azimuth
}

// Metres east and north the next fix lies off the truth.
std::pair<double, double> FixNoise(const DriveOptions& o, std::mt19937& random) {
  if (o.noiseSigma > 0) {
    std::normal_distribution<double> noise(0, o.noiseSigma);
    const double east = noise(random);
    return {east, noise(random)};
  }
  std::uniform_real_distribution<double> size(kNoiseMin, kNoiseMax), angle(0, 2 * kPi);
  // Size and angle are drawn separately, which puts the fix on a ring 3 to 5 m from the truth and
  // never right on it.
  const double r = size(random), a = angle(random);
  return {r * std::cos(a), r * std::sin(a)};
}

int32_t NoisyHeading(int32_t heading, const DriveOptions& o, std::mt19937& random) {
  // Returns before drawing, so a drive without heading noise uses the generator for position noise
  // alone.
  if (o.headingSigma <= 0) return heading;
  std::normal_distribution<double> noise(0, o.headingSigma * 100);
  return loc::Normalise(heading + static_cast<int32_t>(std::lround(noise(random))));
}

void SendFix(loc::Positioning& module, const Truth& truth, int32_t time, double biasNorth, int32_t satellites,
             const DriveOptions& o, std::mt19937& random) {
  // The position noise is drawn first and the azimuth noise below it, both before either sample is
  // sent, so azimuthFirst changes the order of the samples but not their values.
  const auto [east, north] = FixNoise(o, random);
  const mapwriter::Point fix = mapwriter::MetresFrom(truth.point, east, north + biasNorth);
  const double speed = o.speed;
  const bool azimuthFirst = o.azimuthFirst;
  tagMEKSIGNDATA s{};
  s.letter = tagMEKSIGNCHAR{'A', {}, time};
  Sign(module, MEK_SIGN_STATUS, &s);
  s.value = tagMEKSIGNVALUE{satellites, time};
  Sign(module, MEK_SIGN_SATELLITES, &s);
  // From m/s to 1/100 km/h: 10 m/s gives 3600.
  s.value = tagMEKSIGNVALUE{static_cast<int32_t>(speed * 360), time};
  Sign(module, MEK_SIGN_SPEED, &s);
  tagMEKSIGNDATA azimuth{};
  azimuth.value = tagMEKSIGNVALUE{o.noCourse ? 0 : ToAzimuth(NoisyHeading(truth.heading, o, random)), time};
  tagMEKSIGNDATA position{};
  position.position = tagMEKSIGNPOS{{'E', 'N'}, {}, fix.x, fix.y, fix.x, fix.y, time};
  if (azimuthFirst) Sign(module, MEK_SIGN_AZIMUTH, &azimuth);
  Sign(module, MEK_SIGN_POSITION, &position);
  if (!azimuthFirst) Sign(module, MEK_SIGN_AZIMUTH, &azimuth);
}

void SendCompass(loc::Positioning& module, const Truth& truth, int32_t time, int8_t mounting) {
  tagMEKSIGNDATA s{};
  // Each mounting code above 1 adds a quarter turn: heading east (9000), code 3 reads 27000, and
  // code 4 comes to 0, which is sent as 36000.
  const int32_t azimuth = (ToAzimuth(truth.heading) + (mounting - 1) * 9000) % 36000;
  s.compass = tagMEKSIGNCOMPASS{mounting, {}, azimuth == 0 ? 36000 : azimuth, time};
  Sign(module, MEK_SIGN_COMPASS, &s);
}

void AddOnce(std::vector<int32_t>& keys, int32_t key) {
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

void SendDop(loc::Positioning& module, int32_t time, int32_t dop) {
  tagMEKSIGNDATA s{};
  s.triple = tagMEKSIGNTRIPLE{{dop, dop, dop}, time};
  Sign(module, MEK_SIGN_DOP, &s);
}

// The speed goes into the word that Sensors fills with a pulse count, under the same sign type.
void SendOdometerSpeed(loc::Positioning& module, int32_t speed, int32_t time) {
  tagMEKSIGNDATA s{};
  s.pulse = tagMEKSIGNPULSE{speed, kTruthStepMs, time};
  Sign(module, MEK_SIGN_ODOMETER, &s);
}

void SendOutage(loc::Positioning& module, int32_t time) {
  tagMEKSIGNDATA s{};
  s.letter = tagMEKSIGNCHAR{'V', {}, time};
  Sign(module, MEK_SIGN_STATUS, &s);
  s.value = tagMEKSIGNVALUE{kSatellitesInOutage, time};
  Sign(module, MEK_SIGN_SATELLITES, &s);
}

// The gyro and odometer of the last 100 ms.
class Sensors {
 public:
  // Readings are differences from the previous call, so this has to run on every step for them to
  // fit the 100 ms interval they state. The first call has no earlier heading and its gyro reading
  // is the drift alone.
  void Send(loc::Positioning& module, const Truth& truth, double metres, int32_t time, const DriveOptions& o) {
    tagMEKSIGNDATA s{};
    s.gyro.count = 1;
    s.gyro.kind = 0;
    // The module turns its heading by minus the reading (clockwise positive).
    s.gyro.readings[0] = (started_ ? -loc::Turn(heading_, truth.heading) : 0) + o.gyroDrift;
    s.gyro.interval = kTruthStepMs;
    s.gyro.time = time;
    Sign(module, MEK_SIGN_GYRO, &s);
    // The part of a pulse cut off by the whole-number count is carried to the next call, or the
    // odometer would fall short over a long drive. At 10 m/s and a scale of 1.02 a step makes 10.2
    // pulses: 10 are sent and 0.2 is kept.
    const double pulses = (metres - metres_) * o.odometerScale / kMetresPerPulse + fraction_;
    // Cleared so that nothing of the gyro sample is left in the odometer's.
    s = tagMEKSIGNDATA{};
    s.pulse = tagMEKSIGNPULSE{static_cast<int32_t>(pulses), kTruthStepMs, time};
    fraction_ = pulses - s.pulse.pulses;
    Sign(module, MEK_SIGN_ODOMETER, &s);
    heading_ = truth.heading;
    metres_ = metres;
    started_ = true;
  }

 private:
  bool started_ = false;
  int32_t heading_ = 0;
  double metres_ = 0;
  double fraction_ = 0;
};

// The middleware's packet step: 1 when a packet was handed over.
int ServeFromMap(loc::Positioning& module, const std::vector<int32_t>* route) {
  const bool facade = IsInterfaceModule(module);
  int32_t x = 0, y = 0, radius = 0;
  // The module names the point and radius it wants; the map is asked for just that area, and the
  // same point goes back with the packet.
  if ((facade ? MEK_LOC_IsNeedPacketData(&x, &y, &radius) : module.IsNeedPacketData(&x, &y, &radius)) != 1) return 0;
  // A null route means no guidance and no route call; otherwise the route goes in ahead of the
  // packet.
  const int32_t n = route ? static_cast<int32_t>(route->size()) : 0;
  if (route && facade) MEK_LOC_UpdateGuideRoadId(n, route->data());
  if (route && !facade) module.UpdateGuideRoadId(n, route->data());
  tagMEKMAPLINEPACKET* packet = nullptr;
  MEK_GetMapLine(radius, x, y, &packet);
  if (facade) {
    MEK_LOC_PacketDataFromMap(x, y, packet);
  } else {
    module.PacketDataFromMap(x, y, packet);
  }
  return 1;
}

// Metres from p to the road with key; -1 when no road has it.
double RoadOff(const std::vector<mapwriter::PacketRoad>& roads, int32_t key, loc::Point p) {
  // The first road with the key decides. One with fewer than two points has no segment and gives
  // 1e9, not -1.
  for (const mapwriter::PacketRoad& road : roads) {
    if (road.key != key) continue;
    double best = 1e9;
    for (size_t i = 1; i < road.points.size(); ++i) {
      best = std::min<double>(best, loc::SegmentDistance(p, ToLoc(road.points[i - 1]), ToLoc(road.points[i]), false));
    }
    return best;
  }
  return -1;
}

// Call it after the fix's samples, as it reads what the module shows now. The distance runs from
// the true point to the shown road, so it tells how wrong the choice of road is, not how far off
// the displayed position lies.
void RecordOutcome(loc::Positioning& module, int32_t elapsed, const Truth& truth,
                   const std::vector<mapwriter::PacketRoad>& roads, DriveResult& result) {
  tagMEKLOCINFO info;
  LocInfo(module, &info);
  result.outcomes.push_back(
      {elapsed, truth.roadKey, info.roadKey, info.roadKey != 0 ? RoadOff(roads, info.roadKey, ToLoc(truth.point)) : -1});
}

}  // namespace

MapServedRoads::MapServedRoads(const std::vector<mapwriter::PacketRoad>& roads) {
  // The data must be on disk before the modules are started over its path.
  mapwriter::WriteDriveNetworkRoot(root_, roads.empty() ? mapwriter::DriveNetwork() : roads);
  MAP_Init(root_.path().c_str());
  POI_Init(root_.path().c_str(), nullptr, 0, 0, -1);  // its dictionary decodes the road names
}

MapServedRoads::~MapServedRoads() {
  // The modules stop in the reverse order of their start. The data root is a member, so it is
  // destroyed only after this body has run.
  POI_Uninit();
  MAP_Release();
}

DriveResult DriveOverMap(const tagMEKLOCCONFIG& config, const tagMEKLOCSTORAGE& storage, DriveOptions options) {
  // Declared first so that it is destroyed last: the map modules keep running until the
  // positioning module has been shut down.
  const MapServedRoads served(options.network);
  MEK_LOC_Init(&config, &storage);
  options.servedByMap = true;
  DriveResult result = Drive(loc::Module(), options);
  MEK_LOC_UnInit();
  return result;
}

DriveResult Drive(loc::Positioning& module, const DriveOptions& options) {
  const std::vector<mapwriter::PacketRoad> roads = options.network.empty() ? mapwriter::DriveNetwork() : options.network;
  // Built once and handed over at each request when the roads do not come from the map module.
  const mapwriter::RoadPacket packet(roads);
  const Path path(options.legs);
  std::mt19937 random(options.seed);
  DriveResult result;
  Truth truth{};
  Sensors sensors;
  ExternalUnit unit;
  // One road is watched for the outage figures; when both are set, the outage road wins over the
  // canyon.
  const int32_t watchedRoad = options.outageRoad != 0 ? options.outageRoad : options.canyonRoad;
  std::vector<int32_t> route;
  for (const DriveLeg& leg : options.legs) route.push_back(leg.roadKey);
  // The position is worked out afresh from the elapsed time, so rounding does not build up: 2500
  // ms at 10 m/s is 25 m. The speed must be above 0, or the car never passes the end of the path
  // that stops the loop.
  for (int32_t elapsed = 0; path.At(options.speed * elapsed / 1000.0, &truth); elapsed += kTruthStepMs) {
    // Added as unsigned because signed overflow is undefined: 2147483600 plus 100 wraps to
    // -2147483596.
    const auto time = static_cast<int32_t>(static_cast<uint32_t>(options.startMs) + static_cast<uint32_t>(elapsed));
    int32_t x = 0, y = 0, radius = 0;
    // Roads go in before the step's samples, so a fix sent in the same step can already be matched
    // against them.
    if (options.servedByMap) {
      result.packets += ServeFromMap(module, options.guided ? &route : nullptr);
    } else if (module.IsNeedPacketData(&x, &y, &radius) == 1) {
      if (options.guided) module.UpdateGuideRoadId(static_cast<int32_t>(route.size()), route.data());
      module.PacketDataFromMap(x, y, packet.packet());
      ++result.packets;
    }
    if (options.sensors) sensors.Send(module, truth, options.speed * elapsed / 1000.0, time, options);
    if (options.odometerSpeed != 0) SendOdometerSpeed(module, options.odometerSpeed, time);
    if (options.compassMounting != 0) SendCompass(module, truth, time, options.compassMounting);
    const bool fixDue = elapsed % options.fixEveryMs == 0;
    const bool canyon = truth.roadKey == options.canyonRoad;
    if (fixDue && options.externalUnit) {
      unit.Send(module, time, options.speed * elapsed / 1000.0, truth.heading,
                !canyon && truth.roadKey != options.outageRoad);
    }
    // The end is exclusive: a gap of 30000 ms from 15000 takes the fixes from 15000 to 44000, and
    // the one at 45000 is normal again. The defaults give no gap.
    const bool inGap = elapsed >= options.gapAtMs && elapsed < options.gapAtMs + options.gapMs;
    // An outage is counted and recorded as a fix but draws no noise and stays out of the
    // acquisition and match figures below.
    if (fixDue && (truth.roadKey == options.outageRoad || inGap)) {
      SendOutage(module, time);
      ++result.fixes;
      RecordOutcome(module, elapsed, truth, roads, result);
    } else if (fixDue) {
      if (options.dop >= 0) SendDop(module, time, options.dop);
      // What the receiver saw is kept apart from the truth: latency and canyon drift change only
      // this copy, while the results are measured against the car's real place.
      Truth seen = truth;
      // Early in the drive the delayed time would be negative, so it is held at the start of the
      // path.
      if (options.fixLatencyMs > 0) path.At(options.speed * std::max(0, elapsed - options.fixLatencyMs) / 1000.0, &seen);
      if (canyon) seen.point = mapwriter::MetresFrom(seen.point, options.canyonEast, 0);
      const auto& biased = options.biasRoads;
      const bool bias = biased.empty() || std::find(biased.begin(), biased.end(), truth.roadKey) != biased.end();
      // The time must equal that of a fix that is due, or the outlier is never sent.
      const double outlier = elapsed == options.outlierAtMs ? options.outlierMetres : 0;
      SendFix(module, seen, time,
              (bias ? options.biasNorth : 0) + (canyon ? options.canyonNorth : 0) + outlier,
              canyon ? options.canyonSatellites : kSatellites, options, random);
      ++result.fixes;
      RecordOutcome(module, elapsed, truth, roads, result);
      tagMEKLOCINFO info;
      LocInfo(module, &info);
      auto& states = result.engineAStates;
      if (states.empty() || states.back() != module.engineAState()) states.push_back(module.engineAState());
      result.engineAStatesByRoad[truth.roadKey].push_back(module.engineAState());
      tagMEKPARALLELROAD listed[10];
      const int listedCount = ParallelRoads(module, listed, 10);
      const bool onMain = truth.roadKey >= mapwriter::kDriveMainWest && truth.roadKey <= mapwriter::kDriveMainEast;
      // Looking the road up creates its entry, so a road with a fix but no parallel roads listed
      // appears with an empty list.
      auto& listedOnThisRoad = result.parallelKeysByRoad[truth.roadKey];
      for (int i = 0; i < listedCount; ++i) {
        AddOnce(listedOnThisRoad, listed[i].key);
        AddOnce(onMain ? result.parallelKeysOnMain : result.parallelKeysElsewhere, listed[i].key);
      }
      // Set before the test below, so the acquiring fix itself is counted as the first one after
      // acquisition.
      if (result.acquisitionMs < 0 && info.roadKey != 0) result.acquisitionMs = elapsed;
      if (result.acquisitionMs >= 0) {
        ++result.fixesAfterAcquisition;
        ++result.matchedKeys[info.roadKey];
        // Measures engine A's own match, which is read separately from the position shown in info.
        result.matchError.push_back(loc::DistanceReal(module.engineA().record(0).matched, ToLoc(truth.point)));
        if (info.roadKey == truth.roadKey) ++result.matchedAfterAcquisition;
      }
    }
    if (elapsed % kFrameEveryMs == 0) {
      // The frame follows the step's fix, so it is generated with the newest samples already in
      // the module.
      GeneratePos(module, time);
      tagMEKLOCINFO info;
      LocInfo(module, &info);
      if (result.acquisitionMs >= 0) {
        // Distance to the path ignores being ahead or behind along it; truthError below includes
        // that.
        result.crossTrack.push_back(path.Off({info.x, info.y}));
        result.headingError.push_back(std::abs(loc::Turn(info.heading, truth.heading)) / 100.0);
        result.truthError.push_back(loc::DistanceReal({info.x, info.y}, ToLoc(truth.point)));
      }
      if (module.displayDriven()) ++result.displayDrivenFrames;
      // Counted whether or not a road has been acquired, unlike the figures above.
      if (watchedRoad != 0 && truth.roadKey == watchedRoad) {
        ++result.outageKeys[info.roadKey];
        result.outageError.push_back(loc::DistanceReal({info.x, info.y}, ToLoc(truth.point)));
      }
    }
    if (options.observe) options.observe(elapsed, ToLoc(truth.point), truth.roadKey);
  }
  LocInfo(module, &result.last);
  return result;
}

double Percentile(std::vector<double> values, double p) {
  // An empty list gives 0, which would pass any upper limit, so a caller should also check that
  // values were collected.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Picks the nearest rank without interpolating: for 21 values the 95th percentile is 0.95 * 20 +
  // 0.5 = 19.5, cut to index 19, the second largest. p must not be negative.
  const size_t i = std::min(values.size() - 1, static_cast<size_t>(p / 100 * (values.size() - 1) + 0.5));
  return values[i];
}

}  // namespace loctest
