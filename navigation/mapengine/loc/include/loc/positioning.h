// The positioning module's one state block and its operations, the bodies of
// the MEK_LOC_ interface: samples by sign type in, one road-matched car
// position, heading and road out, every input and result in the text log.
#pragma once

#include <array>
#include <cstdint>

#include "loc/candidates.h"
#include "loc/engine_a.h"
#include "loc/engine_b.h"
#include "loc/fix_history.h"
#include "loc/geometry.h"
#include "loc/parallel_roads.h"
#include "loc/road_table.h"
#include "loc/sample_store.h"
#include "loc/text_log.h"
#include "navi/mek_loc_records.h"
#include "navi/mek_map_records.h"

namespace loc {

// Positioning parameters (SetParam/GetParam ids).
enum LocParam : int32_t {
  kParamHeadingTrustSpeed = 1,   // below it a fix's own heading is not trusted
  kParamDisplayHoldSpeed = 2,    // below it the display stays while near the match
  kParamCompassSpeed = 3,        // up to it a compass reading may set the heading
  kParamStrictRules = 4,         // 1: engine A's stricter acquisition and blending
};

// Modes 0 to 2 run engine A (GPS), every other mode engine B (gyro and odometer).
constexpr int32_t kModeGpsAuto = 0;
constexpr int32_t kModeGps = 1;
constexpr int32_t kModeGpsExternal = 2;
constexpr int32_t kModeGyroAuto = 15;
inline bool EngineAMode(int32_t mode) { return mode >= kModeGpsAuto && mode <= kModeGpsExternal; }

// Metres per odometer pulse in a mode.
double PulseFactor(int32_t mode);

// The module's state block; one instance lives behind the LOC_ functions.
class Positioning {
 public:
  static constexpr int32_t kPacketRadius = 500;       // metres asked of the map
  static constexpr int32_t kPacketReach = 80;         // metres from the packet centre before a new one
  static constexpr int32_t kDefaultOutputRate = 4;
  // A sample this far (ms) behind the newest of its type starts a new time base.
  static constexpr int32_t kTimeBaseJump = 300000;

  Positioning();

  int Init(const tagMEKLOCCONFIG* config, const tagMEKLOCSTORAGE* storage);
  void UnInit();
  int SetMode(int32_t mode);
  int SetParam(int32_t id, int32_t value);
  int32_t GetParam(int32_t id) const;
  void GetLocInfo(tagMEKLOCINFO* info) const;
  void GetDateTime(int32_t* out) const;
  int32_t GetStorage(tagMEKLOCSTORAGE* storage) const;
  int IsNeedPacketData(int32_t* x, int32_t* y, int32_t* radius) const;
  int PacketDataFromMap(int32_t x, int32_t y, const tagMEKMAPLINEPACKET* packet);
  void UpdateGuideRoadId(int32_t count, const int32_t* keys);
  int SetCarPos(const tagMEKCARPOS* carpos);
  int32_t SetSignInfo(int32_t type, const void* sample);
  void GeneratePos(int32_t time);
  int GetParallelRoad(tagMEKPARALLELROAD* out, int count) const { return parallels_.Get(out, count); }
  int GetConnectRoad(tagMEKCONNECTROAD* out, int count, int32_t radius) const;
  int32_t GetLogString(char* out, int32_t length) { return log_.Drain(out, length); }
  int ExtendedData(int32_t kind, int32_t* a, int32_t* b);

  // Read by the engines and the tests.
  int32_t mode() const { return mode_; }
  char gpsStatus() const { return gpsStatus_; }
  double gyroBias() const { return gyroBias_; }
  double pulseFactor() const { return pulseFactor_; }
  int32_t gyroPresence() const { return gyroPresence_; }
  int32_t engineAState() const { return engineA_.state(); }
  bool displayDriven() const { return displayDriven_; }
  const EngineA& engineA() const { return engineA_; }
  const EngineB& engineB() const { return engineB_; }
  int32_t outputRate() const { return outputRate_; }
  const RoadTable& table() const { return table_; }
  const SampleStore& store() const { return store_; }

 private:
  friend class EngineA;
  friend class EngineB;
  friend class ExternalDeadReckoning;
  void Reset();
  void ResetParams();
  void ResetEngines();
  int32_t EngineStep(int32_t type);
  void TrackPreviousRoad();
  void CheckPacketNeeded();
  void SetPosition(Pose p);  // current, displayed and last matched

  int32_t mode_ = 0;
  Pose current_{};
  int32_t currentSpeed_ = 0;
  Pose display_{};
  Pose lastMatched_{};
  int32_t outputHeading_ = 0;
  int32_t currentAltitude_ = 0;
  int32_t displaySpeed_ = 0;
  int32_t displayAltitude_ = 0;
  int32_t lastMatchedSpeed_ = 0;
  int32_t lastMatchedAltitude_ = 0;
  // The glide towards the newest match: metres and 1/100 degree per second.
  int32_t displayStepDistance_ = 0;
  int32_t displayStepBearing_ = 0;
  int32_t displayHeadingStep_ = 0;
  bool stationary_ = false;
  bool displayDriven_ = false;  // the display leads the fix (mode 2's creep)
  int32_t lastMatchedTime_ = 0;
  std::array<int32_t, 4> date_{};
  std::array<int32_t, 4> timeOfDay_{};
  int32_t matchedKey_ = 0;
  int32_t previousKey_ = 0;
  bool anchorHeld_ = false;
  Point previousRoadAnchor_{};
  Point packetCentre_{};
  bool packetNeeded_ = true;
  int32_t outputRate_ = kDefaultOutputRate;
  int32_t displayPeriod_ = 0;
  int32_t lastGenerateTime_ = 0;
  bool generatedOnce_ = false;
  char gpsStatus_ = 'V';
  double gyroBias_ = 0;
  double pulseFactor_ = 0;
  int32_t gyroPresence_ = 0;
  int32_t gyroBurstsSinceFix_ = 0;
  int32_t externalWord5_ = 0;
  int32_t lastOdometerSpeed_ = 0;
  EngineA engineA_;
  EngineB engineB_;
  std::array<int32_t, 4> params_{};
  RoadTable table_;
  CandidateList candidates_;
  ParallelRoads parallels_;
  SampleStore store_;
  FixHistory fixes_;
  Snapper snapper_;
  TextLog log_;
};

// The module's one instance (the LOC_ functions' state).
Positioning& Module();

}  // namespace loc
