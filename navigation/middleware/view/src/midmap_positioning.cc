// Positioning from the configured origin: the positioning module's start, the
// roads it asks for, the car, and the main map recentred on it.
#include <cstdint>

#include "guidemid/midcfg.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"

namespace {

constexpr MidParamId kLocModeParam = 0x1100;
constexpr int32_t kLocOutputRate = 10;
constexpr int32_t kHeadingScale = 100;  // degrees to 1/100 degree
constexpr int32_t kMoveToCar = 2;
constexpr uint32_t kEngineGlFrame = 78;

struct Start {
  int32_t x;  // shifted by the map data's offset
  int32_t y;
  int32_t heading;  // 1/100 degree
};

// Starts the positioning module at the point (1e-6 degree, unshifted) and
// heading (degrees), with the storage word's four bytes (sign and the bias
// digits, low byte first).
Start StartPositioning(int32_t x, int32_t y, int32_t heading, int32_t storageWord) {
  tagMEKLOCCONFIG config{};
  MidParam_Get(kLocModeParam, &config.mode);
  config.outputRate = kLocOutputRate;
  int32_t dx = 0;
  int32_t dy = 0;
  MEK_GetMapOffset(MidCfg_GetDataPath(), &dx, &dy);
  tagMEKLOCSTORAGE storage{};
  const auto word = static_cast<uint32_t>(storageWord);
  storage.sign = static_cast<int8_t>(word & 0xFF);
  storage.digit1 = static_cast<int8_t>((word >> 8) & 0xFF);
  storage.digit2 = static_cast<int8_t>((word >> 16) & 0xFF);
  storage.digit3 = static_cast<int8_t>(word >> 24);
  // Wrapping sums: a far-off configured point must not overflow.
  storage.x = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(dx));
  storage.y = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(dy));
  storage.heading = static_cast<int32_t>(static_cast<int64_t>(heading) * kHeadingScale);
  MEK_LOC_Init(&config, &storage);
  return Start{storage.x, storage.y, storage.heading};
}

Start StartFromConfiguration() {
  int32_t point[2] = {0, 0};
  int32_t heading = 0;
  int32_t storage = 0;
  MidCfg_GetOrigin(point, &heading, &storage);
  return StartPositioning(point[0], point[1], heading, storage);
}

void FeedRoadsAsked() {
  int32_t x = 0;
  int32_t y = 0;
  int32_t radius = 0;
  if (MEK_LOC_IsNeedPacketData(&x, &y, &radius) == 0) return;
  tagMEKMAPLINEPACKET* packet = nullptr;
  if (MEK_GetMapLine(radius, x, y, &packet) == 1) MEK_LOC_PacketDataFromMap(x, y, packet);
}

// The main map follows the car again and shows it where positioning has it.
void RecentreOnCar() {
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  MEK_MoveMap(main, kMoveToCar, 0, 0);
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  location.heading /= kHeadingScale;
  MEK_MAP_SetLocInfo(&location, main);
  MidView_StoreCarPosition(&location);
  MEK_SetParam(kEngineGlFrame, MidView_IsGlPath() ? 1 : 0);
}

}  // namespace

extern "C" {

void MidLoc_Startup(void) { StartFromConfiguration(); }

void MidMap_StartPositioning(void) {
  const Start start = StartFromConfiguration();
  FeedRoadsAsked();
  int32_t extra = 0;
  MidCfg_GetOriginExtra(&extra);
  const tagMEKCARPOS car{start.x, start.y, start.heading, extra};
  MEK_LOC_SetCarPos(&car);
  RecentreOnCar();
}

void MidMap_SetOriginCCP(int32_t x, int32_t y, int32_t heading) {
  StartPositioning(x, y, heading, 0);
  RecentreOnCar();
}

}  // extern "C"
