// A simulated drive for the positioning engines: a car driven at a steady
// speed along a path of the drive network, its GPS fixes (1 Hz, seeded noise
// of 3 to 5 m) handed to the module as samples, optionally a gyro and an
// odometer every 100 ms (with a drift and a scale error of their own),
// display frames at 4 Hz, and what the user would see measured against the
// truth. Fixes may instead carry unbounded Gaussian noise, and a drive may
// hold a gap (the receiver loses the sky) and one wild fix. The interface's
// own module (DriveOverMap) is fed and read through the MEK_LOC_ exports, as
// the middleware does. Test tooling.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "loc/positioning.h"
#include "mapwriter/data_root.h"
#include "mapwriter/drive_network.h"

namespace loctest {

struct DriveLeg {
  double east, north;  // metres from the drive origin, where the leg ends
  int32_t roadKey;     // the road driven on the way there
};

struct DriveOptions {
  uint32_t seed = 1;
  bool azimuthFirst = false;  // the azimuth sample before the position sample of a fix
  bool noCourse = false;      // the receiver gives no course: every azimuth sample is 0 (none)
  double speed = 10;          // m/s
  double biasNorth = 0;       // metres every fix lies north of the truth
  std::vector<DriveLeg> legs;
  // Gyro (kind 0, one reading per 100 ms burst) and odometer (0.1 m pulses,
  // as in mode 15) samples.
  bool sensors = false;
  // On this road (a tunnel) the receiver loses the sky: its fixes say 'V'
  // with 2 satellites and carry no position, heading or speed.
  int32_t outageRoad = 0;
  // Guidance: the roads of the legs are the route (handed over with every
  // packet, as the middleware does).
  bool guided = false;
  int32_t gyroDrift = 3;        // 1/100 degree added to every reading (0.03 per ms)
  double odometerScale = 1.02;  // pulses counted per true 0.1 m
  int32_t dop = -1;             // dilution of precision (x 100) sent with every fix; -1 none
  // The roads served, laid out from kDriveOrigin (metres, as the legs); the
  // drive network when empty.
  std::vector<mapwriter::PacketRoad> network;
  // Called after every 100 ms step of the truth (its samples and frame sent)
  // with the elapsed ms, the true point and the true road: for scenarios that
  // watch the engine between frames.
  std::function<void(int32_t elapsed, loc::Point truth, int32_t roadKey)> observe;
  // The bias applies only on these roads (on every road when empty).
  std::vector<int32_t> biasRoads;
  // A fix reports where the car was this long before its time stamp.
  int32_t fixLatencyMs = 0;
  // A compass reading every 100 ms: the true azimuth as a compass mounted
  // with this code (1 to 4, a quarter turn each) reads it; 0 for none.
  int8_t compassMounting = 0;
  // Roads from the map module (started over them: MapServedRoads): whenever
  // the module says a packet is needed, the packet of MEK_GetMapLine around
  // the point it names is handed over, as the middleware does (through the
  // MEK_LOC_ interface when the module driven is the interface's own).
  bool servedByMap = false;
  // Fixes every so many ms (mode 2's receiver sends 5 a second).
  int32_t fixEveryMs = 1000;
  // The clock's reading at the start; it wraps past the end of the 32-bit
  // range as a millisecond tick count does.
  int32_t startMs = 100000;
  // On this road (among high buildings) the receiver's fixes drift
  // canyonNorth metres north and canyonEast east while it still says 'A'.
  int32_t canyonRoad = 0;
  double canyonNorth = 0;
  double canyonEast = 0;
  // Mode 2's external dead-reckoning unit (drive_external.h) sends its result
  // before every fix; it finds the GPS unusable in the canyon.
  bool externalUnit = false;
  // Unbounded Gaussian fix noise: metres of standard deviation east and
  // north each (0: the bounded 3 to 5 m), and degrees of azimuth noise.
  double noiseSigma = 0;
  double headingSigma = 0;
  // For gapMs from gapAtMs the receiver has no sky: its fixes say 'V' with 2
  // satellites and carry no position, heading or speed.
  int32_t gapAtMs = -1;
  int32_t gapMs = 0;
  // The one fix at outlierAtMs lies outlierMetres north of the truth.
  int32_t outlierAtMs = -1;
  double outlierMetres = 0;
  // Satellites the receiver reports on the canyon road (8 elsewhere).
  int32_t canyonSatellites = 8;
  // Mode 0's odometer: every 100 ms a sample whose word 0 is this speed
  // (1/100 km/h); 0 for none.
  int32_t odometerSpeed = 0;
};

// What the module shows after one fix (gap fixes included).
struct FixOutcome {
  int32_t elapsed;      // ms since the drive started
  int32_t trueRoad;
  int32_t shownRoad;    // 0 when unmatched
  double shownRoadOff;  // metres from the truth to the shown road; -1 when unmatched
};

struct DriveResult {
  int fixes = 0;
  int packets = 0;                  // packets handed to the module
  int matchedAfterAcquisition = 0;  // fixes after acquisition whose match is the true road
  int fixesAfterAcquisition = 0;
  int32_t acquisitionMs = -1;        // first match after the first fix; -1 never
  std::vector<double> crossTrack;    // per display frame after acquisition: metres off the path
  std::vector<int32_t> parallelKeysOnMain;  // parallel roads listed while on the main road (distinct)
  std::vector<int32_t> parallelKeysElsewhere;  // listed while on any other road (distinct)
  std::map<int32_t, int> matchedKeys;     // fixes after acquisition by matched road
  // Per display frame on the outage (or canyon) road: the road shown and
  // metres from the true position.
  std::map<int32_t, int> outageKeys;
  std::vector<double> outageError;
  // Engine A's match state after each fix, each change once, from the first.
  std::vector<int32_t> engineAStates;
  // Engine A's match state at each fix, per true road.
  std::map<int32_t, std::vector<int32_t>> engineAStatesByRoad;
  // Parallel roads listed per true road (distinct keys, in order first seen).
  std::map<int32_t, std::vector<int32_t>> parallelKeysByRoad;
  // Per display frame after acquisition: degrees between the shown and the
  // true heading.
  std::vector<double> headingError;
  // Per fix after acquisition: metres from engine A's match to the truth.
  std::vector<double> matchError;
  std::vector<double> truthError;  // per display frame after acquisition: metres from the true position
  std::vector<FixOutcome> outcomes;  // every fix, from the first
  int displayDrivenFrames = 0;       // frames where the display led the fix (mode 2's creep)
  tagMEKLOCINFO last{};
};

DriveResult Drive(loc::Positioning& module, const DriveOptions& options);

// The roads of a drive (the drive network when roads is empty) written as map
// data under a temporary root, the map and POI modules started over it for
// as long as the object lives.
class MapServedRoads {
 public:
  explicit MapServedRoads(const std::vector<mapwriter::PacketRoad>& roads);
  ~MapServedRoads();
  MapServedRoads(const MapServedRoads&) = delete;
  MapServedRoads& operator=(const MapServedRoads&) = delete;

 private:
  mapwriter::DataRoot root_;
};

// The same drive over the map module: the drive network written as map data
// under a temporary root, the map and POI modules started over it, the interface's
// module started with config and storage, the roads served through
// MEK_GetMapLine; both modules are released afterwards.
DriveResult DriveOverMap(const tagMEKLOCCONFIG& config, const tagMEKLOCSTORAGE& storage, DriveOptions options);

// The p-th percentile (0 to 100) of values.
double Percentile(std::vector<double> values, double p);

}  // namespace loctest
