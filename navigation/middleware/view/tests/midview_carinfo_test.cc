// Car and road information for a car the real positioning engine places
// from GPS fixes on the writer's drive network (the middleware's way: fixes
// through MEK_LOC_, the roads served from the map), the name fallbacks to
// the area and the phrase, the road at a point, parallel roads, the car
// pictures from a writer-made icon pack blitted and checked, the car points
// and the alert sounds in order.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "guidemid/midguide.h"
#include "guidemid/midicon.h"
#include "guidemid/midimage.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midjourney.h"
#include "guidemid/midsafe_services.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_settings.h"
#include "host_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/car_picture.h"
#include "mapwriter/data_root.h"
#include "mapwriter/drive_network_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/road_packet.h"
#include "midtest/doubles.h"
#include "platform/root_testing.h"

namespace {
// Guidance's current road name; null leaves it to guidance.
const char* g_guidedRoad = nullptr;
// Engine parameter 18 (1 or more while guidance runs); -1 leaves it to the engine.
int32_t g_guidance = -1;
}  // namespace

extern "C" intptr_t __real_MEK_GetParam(uint32_t id);
extern "C" intptr_t __wrap_MEK_GetParam(uint32_t id) {
  const auto answer = hosttest::EngineParamAnswers().find(id);
  if (answer != hosttest::EngineParamAnswers().end()) return answer->second;
  return id == 18 && g_guidance >= 0 ? g_guidance : __real_MEK_GetParam(id);
}

extern "C" const char* __real_MidGuide_GetCurrentRoadName(void);
extern "C" const char* __wrap_MidGuide_GetCurrentRoadName(void) {
  return g_guidedRoad != nullptr ? g_guidedRoad : __real_MidGuide_GetCurrentRoadName();
}

namespace {

using hosttest::Named;
using hosttest::ViewCalls;

constexpr int32_t kStartMs = 100000;
constexpr int32_t kFrameMs = 250;
constexpr int32_t kSatellites = 8;

void Sign(int32_t type, tagMEKSIGNDATA* data) { MEK_LOC_SetSignInfo(type, 0, data); }

// The middleware's packet step: the roads around the car from the map.
void ServeRoads() {
  int32_t x = 0, y = 0, radius = 0;
  if (MEK_LOC_IsNeedPacketData(&x, &y, &radius) != 1) return;
  tagMEKMAPLINEPACKET* packet = nullptr;
  MEK_GetMapLine(radius, x, y, &packet);
  MEK_LOC_PacketDataFromMap(x, y, packet);
}

void SendFix(mapwriter::Point point, int32_t azimuth, double speed, int32_t time) {
  tagMEKSIGNDATA s{};
  s.letter = tagMEKSIGNCHAR{'A', {}, time};
  Sign(MEK_SIGN_STATUS, &s);
  s.value = tagMEKSIGNVALUE{kSatellites, time};
  Sign(MEK_SIGN_SATELLITES, &s);
  s.value = tagMEKSIGNVALUE{int32_t(speed * 360), time};
  Sign(MEK_SIGN_SPEED, &s);
  tagMEKSIGNDATA position{};
  position.position = tagMEKSIGNPOS{{'E', 'N'}, {}, point.x, point.y, point.x, point.y, time};
  Sign(MEK_SIGN_POSITION, &position);
  s = tagMEKSIGNDATA{};
  s.value = tagMEKSIGNVALUE{azimuth, time};
  Sign(MEK_SIGN_AZIMUTH, &s);
}

// A started engine on the drive network, positioning started at its origin,
// an open view over a frame of 480 x 272.
class CarInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mapwriter::WriteDriveNetworkRoot(data_);
    const std::string root = data_.path();
    ASSERT_EQ(MEK_Initialize(root.c_str(), root.c_str(), (data_ / "user/").c_str()), 1);
    midtest::Reset();
    view_ = std::make_unique<OpenedView>();
    MidView_ResetCarInfoState();
    hosttest::Gps() = tagQGPSINFO{};
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{1, 0, 0, 0, mapwriter::kDriveOrigin.x, mapwriter::kDriveOrigin.y, 0};
    MEK_LOC_Init(&config, &storage);
  }
  void TearDown() override {
    g_guidedRoad = nullptr;
    g_guidance = -1;
    MEK_LOC_UnInit();
    view_.reset();
    MEK_Release();
  }

  // Drives east along the main street from `fromEast` metres for `seconds`
  // at 10 m/s: a fix a second with Gaussian noise (4 m each way, seeded),
  // frames at 4 Hz, each frame's location stored in the view as the
  // positioning input does.
  void DriveEast(double fromEast, int32_t seconds, double north = 0) {
    for (int32_t elapsed = 0; elapsed <= seconds * 1000; elapsed += kFrameMs) {
      const int32_t time = kStartMs + clock_ + elapsed;
      ServeRoads();
      if (elapsed % 1000 == 0) {
        const double east = fromEast + 10.0 * elapsed / 1000 + noise_(random_);
        SendFix(mapwriter::MetresFrom(mapwriter::kDriveOrigin, east, north + noise_(random_)), 9000, 10, time);
      }
      MEK_LOC_GeneratePos(time);
      tagMEKLOCINFO location{};
      MEK_LOC_GetLocInfo(&location);
      MidView_StoreCarPosition(&location);
    }
    clock_ += seconds * 1000 + 1000;
    hosttest::Gps().valid = 1;
  }

  mapwriter::DataRoot data_;
  std::unique_ptr<OpenedView> view_;
  int32_t clock_ = 0;
  std::mt19937 random_{7};
  std::normal_distribution<double> noise_{0, 4};
};

std::string Gbk(const char* utf8) { return mapwriter::Gbk(utf8); }

TEST_F(CarInfoTest, CarOnTheMainStreetIsNamedAfterItsMatchedRoad) {
  DriveEast(40, 8);
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  ASSERT_GE(location.roadKey, mapwriter::kDriveMainWest);
  ASSERT_LE(location.roadKey, mapwriter::kDriveMainEast);

  tagQCARINFO info{};
  ASSERT_EQ(QZMID_GetCarInfo(&info), 0);
  EXPECT_EQ(std::string(info.roadName), Gbk(mapwriter::kDriveServedName));
  EXPECT_EQ(info.roadId, location.roadKey);
  EXPECT_EQ(info.x, location.x);
  EXPECT_EQ(info.y, location.y);
  static_assert(sizeof(tagQCARINFO) == 220, "the host's record");

  // Same road, same language: the cached name, the engine not asked again.
  ViewCalls().clear();
  tagQCARINFO again{};
  ASSERT_EQ(QZMID_GetCarInfo(&again), 0);
  EXPECT_STREQ(again.roadName, info.roadName);
  EXPECT_TRUE(Named({"MEK_GetCurRoadName"}).empty());
  // Another language looks the name up again.
  MEK_SetParam(34, 1);
  QZMID_GetCarInfo(&again);
  EXPECT_EQ(Named({"MEK_GetCurRoadName"}).size(), 1u);

  EXPECT_EQ(QZMID_GetCarInfo(nullptr), 3);

  tagQCARINFOEX extended{};
  EXPECT_EQ(QZMID_GetCarInfoEx(&extended), 0);
  EXPECT_EQ(extended.flag, location.matched);
  EXPECT_GT(extended.value, 0) << "metres to the end of the road ahead";
}

// Before the car matches a road the engine finds no distance along it: the
// extended record answers -1, its on-road word still filled.
TEST_F(CarInfoTest, ExtendedRecordWithoutAMatchedRoadAnswersMinusOne) {
  tagMEKLOCINFO location{};
  MEK_LOC_GetLocInfo(&location);
  ASSERT_EQ(location.roadKey, 0);
  tagQCARINFOEX extended{};
  extended.flag = 77;
  EXPECT_EQ(QZMID_GetCarInfoEx(&extended), -1);
  EXPECT_EQ(extended.flag, location.matched);
  EXPECT_EQ(QZMID_GetCarInfoEx(nullptr), 3);
}

TEST_F(CarInfoTest, WithoutARoadOrAnAreaTheNameIsThePhraseForAnUnknownPlace) {
  MidText_InitPhrases();
  hosttest::Gps().valid = 0;
  tagMEKLOCINFO far{};
  far.x = 100000000;  // no road within 500 m, no area record
  far.y = 30000000;
  MidView_StoreCarPosition(&far);
  tagQCARINFO info{};
  ASSERT_EQ(QZMID_GetCarInfo(&info), 0);
  const int32_t language = int32_t(MEK_GetParam(34));
  ASSERT_NE(MidText_GetPhraseFor(language, 29), nullptr);
  EXPECT_STREQ(info.roadName, MidText_GetPhraseFor(language, 29));
  EXPECT_EQ(info.roadId, 0);
}

// Where the name comes from when the matched road gives none: guidance's
// road while guiding (else the area), the nearest road within 500 m, the
// district's area record, the phrase outside every district.
TEST_F(CarInfoTest, NameSourcesWhenTheMatchedRoadGivesNone) {
  const std::string served = Gbk(mapwriter::kDriveServedName);
  const std::string guided = Gbk("长安街");
  MidText_InitPhrases();
  const std::string unknown = MidText_GetPhraseFor(int32_t(MEK_GetParam(34)), 29);
  struct Case {
    const char* name;
    bool fix;
    int32_t guidance;
    const char* guidedName;
    mapwriter::Point car;  // without a drive: where the car stands
    const std::string& expected;
    int32_t roadId;
  };
  const std::string district = Gbk("北京市");
  const mapwriter::Point nearMain = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 200, -60);
  const mapwriter::Point noRoadNear = mapwriter::MetresFrom(mapwriter::kDriveOrigin, -2500, -2200);
  const mapwriter::Point inDistrict = mapwriter::MetresFrom(mapwriter::kDriveOrigin, -700, -700);
  ASSERT_EQ(MEK_GetAdmincode(inDistrict.x, inDistrict.y), mapwriter::kDriveDistrictCode);
  ASSERT_EQ(MEK_GetAdmincode(noRoadNear.x, noRoadNear.y), 0);
  const Case cases[] = {
      {"guided", true, 1, guided.c_str(), nearMain, guided, 0},
      {"guided without a name", true, 1, "", noRoadNear, unknown, 0},
      {"guided without a name in the district", true, 1, "", inDistrict, district, 0},
      {"nearest without a fix", false, 0, nullptr, nearMain, served, 0},
      {"nearest with a fix off the roads", true, 0, nullptr, nearMain, served, 0},
      {"no road near without a fix, in the district", false, 0, nullptr, inDistrict, district, 0},
      {"no road near with a fix, in the district", true, 0, nullptr, inDistrict, district, 0},
  };
  for (const Case& c : cases) {
    MidView_ResetCarInfoState();
    hosttest::Gps().valid = c.fix ? 1 : 0;
    g_guidance = c.guidance;
    g_guidedRoad = c.guidedName;
    tagMEKLOCINFO location{};
    location.x = c.car.x;
    location.y = c.car.y;
    MidView_StoreCarPosition(&location);
    tagQCARINFO info{};
    ASSERT_EQ(QZMID_GetCarInfo(&info), 0) << c.name;
    EXPECT_EQ(std::string(info.roadName), c.expected) << c.name;
    EXPECT_EQ(info.roadId, c.roadId) << c.name;
    EXPECT_EQ(info.x, c.car.x) << c.name;
  }
}

// With a fix but no matched road, a car still where the last record stood
// keeps that record's name without asking the engine for the nearest road
// again; moved, or asked in another language (the road's name in that
// language then), it asks once more.
TEST_F(CarInfoTest, NameAtTheCachedPlaceIsReusedWithoutTheEngine) {
  const std::string served = Gbk(mapwriter::kDriveServedName);
  const mapwriter::Point nearMain = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 200, -60);
  struct Case {
    const char* name;
    int32_t east;  // map units the car moved after the first record
    int32_t language;  // engine parameter 34 for the second record; -1 leaves it
    size_t lookups;
  };
  const int32_t language = int32_t(MEK_GetParam(34));
  const Case cases[] = {
      {"same place, same language", 0, -1, 0},
      {"moved", 1, -1, 1},
      {"another language", 0, 1 - language, 1},
  };
  hosttest::Gps().valid = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MEK_SetParam(34, language);
    MidView_ResetCarInfoState();
    tagMEKLOCINFO location{};
    location.x = nearMain.x;
    location.y = nearMain.y;
    MidView_StoreCarPosition(&location);
    tagQCARINFO first{};
    ViewCalls().clear();
    ASSERT_EQ(QZMID_GetCarInfo(&first), 0);
    ASSERT_EQ(std::string(first.roadName), served);
    ASSERT_EQ(Named({"MEK_GetNearestRoadEx"}).size(), 1u) << "the first record asks for the nearest road";

    location.x += c.east;
    MidView_StoreCarPosition(&location);
    if (c.language >= 0) MEK_SetParam(34, c.language);
    ViewCalls().clear();
    tagQCARINFO second{};
    ASSERT_EQ(QZMID_GetCarInfo(&second), 0);
    // The served street's English name is its pinyin.
    EXPECT_EQ(std::string(second.roadName), c.language == 1 ? std::string("Renminlu") : served);
    EXPECT_EQ(second.roadId, 0);
    EXPECT_EQ(second.x, location.x);
    EXPECT_EQ(Named({"MEK_GetNearestRoadEx"}).size(), c.lookups);
    EXPECT_TRUE(Named({"MEK_GetCurRoadName"}).empty()) << "no matched road to name";
  }
  MEK_SetParam(34, language);
}

// Leaving the named main street south, off every road: the positioning
// engine matches no road and keeps the nearest one as the previous road, so
// the car is named after the main street with that road's id (the nearest
// road within 500 m would name it too, without an id).
TEST_F(CarInfoTest, CarOffTheRoadsIsNamedAfterThePreviousRoad) {
  const std::string served = Gbk(mapwriter::kDriveServedName);
  struct Case {
    const char* name;
    double leaveAtEast;
  };
  const Case cases[] = {{"off the west part", 200}, {"off the middle part", 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveEast(c.leaveAtEast - 120, 12);
    tagMEKLOCINFO off{};
    for (int32_t elapsed = 0; elapsed <= 30000 && off.x == 0; elapsed += kFrameMs) {
      const int32_t time = kStartMs + clock_ + elapsed;
      ServeRoads();
      if (elapsed % 1000 == 0) {
        const double south = 8.0 * elapsed / 1000;
        SendFix(mapwriter::MetresFrom(mapwriter::kDriveOrigin, c.leaveAtEast + noise_(random_), -south + noise_(random_)),
                18000, 8, time);
      }
      MEK_LOC_GeneratePos(time);
      tagMEKLOCINFO location{};
      MEK_LOC_GetLocInfo(&location);
      MidView_StoreCarPosition(&location);
      if (location.roadKey == 0 && location.previousRoadKey != 0) off = location;
    }
    clock_ += 31000;
    ASSERT_NE(off.x, 0) << "the engine never left the roads";
    ASSERT_GE(off.previousRoadKey, mapwriter::kDriveMainWest);
    ASSERT_LE(off.previousRoadKey, mapwriter::kDriveMainEast);
    MidView_ResetCarInfoState();
    tagQCARINFO info{};
    ASSERT_EQ(QZMID_GetCarInfo(&info), 0);
    EXPECT_EQ(std::string(info.roadName), served);
    EXPECT_EQ(info.roadId, off.previousRoadKey);
  }
}

TEST_F(CarInfoTest, RoadAtAPointAndParallelRoads) {
  tagQPOI poi{};
  poi.field3 = 77;
  EXPECT_EQ(QZMID_GetRoadInfo(&poi, 0, 5, 0), 1);
  EXPECT_EQ(poi.field3, 77);
  EXPECT_EQ(QZMID_GetRoadInfo(nullptr, 5, 5, 0), 1);
  const mapwriter::Point nearMain = mapwriter::MetresFrom(mapwriter::kDriveOrigin, 150, 3);
  ASSERT_EQ(QZMID_GetRoadInfo(&poi, nearMain.x, nearMain.y, 9000), 0);
  EXPECT_EQ(poi.field3, 0);
  EXPECT_EQ(std::string(poi.firstText), Gbk(mapwriter::kDriveServedName));
  EXPECT_LE(poi.field4, 5);
  EXPECT_EQ(QZMID_GetRoadInfo(&poi, 100000000, 30000000, 0), 3);

  tagQPARALLELROAD* roads = nullptr;
  int count = 0;
  EXPECT_EQ(QZMID_GetCarParallelRoads(nullptr, &count, 0, 0), 1);
  DriveEast(40, 10);
  tagQPOI& start = MidJourney_Store()->points[kMidJourneyStart];
  start.x = 116300000;
  start.y = 39940000;
  ASSERT_EQ(QZMID_GetCarParallelRoads(&roads, &count, 0, 0), 0);
  ASSERT_GE(count, 1);
  ASSERT_LE(count, 4);
  bool auxiliary = false;
  for (int i = 0; i < count; ++i) auxiliary |= roads[i].roadId == mapwriter::kDriveAuxiliary;
  EXPECT_TRUE(auxiliary) << "the auxiliary road beside the main street";
  EXPECT_EQ(start.x, 0) << "the journey starts again from the car's new road";
  EXPECT_EQ(start.y, 0);
}

TEST_F(CarInfoTest, LanesOfTheJunctionViewCutToTheCallersRoom) {
  char lanes[8];
  std::memset(lanes, '*', sizeof lanes);
  const char highlighted[] = {'1', '2', char('A' | 0x80), 0};
  view_->record().zoomObject.signText = highlighted;
  EXPECT_EQ(QZMID_GetCarLanes(lanes, sizeof lanes), 3) << "no junction view shown";
  EXPECT_EQ(lanes[0], '*');
  view_->record().zoomViewShown = 1;
  ASSERT_EQ(QZMID_GetCarLanes(lanes, sizeof lanes), 0);
  EXPECT_STREQ(lanes, highlighted);
  EXPECT_EQ(uint8_t(lanes[2]) & 0x80, 0x80);
  std::memset(lanes, '*', sizeof lanes);
  ASSERT_EQ(QZMID_GetCarLanes(lanes, 3), 0);
  EXPECT_EQ(std::string(lanes, 3), std::string("12") + '\0') << "cut and terminated";
  EXPECT_EQ(lanes[3], '*') << "nothing past the length given";
  EXPECT_EQ(QZMID_GetCarLanes(lanes, 0), 1);
  EXPECT_EQ(QZMID_GetCarLanes(nullptr, 8), 1);
  view_->record().zoomObject.signText = nullptr;
  EXPECT_EQ(QZMID_GetCarLanes(lanes, 8), 3);
}

TEST_F(CarInfoTest, DateAndTimeFromTheGpsFixElseTheClock) {
  EXPECT_EQ(MidLoc_GetDateTime(nullptr), 0);
  MidDateTime now{};
  EXPECT_EQ(MidLoc_GetDateTime(&now), 1);
  EXPECT_GE(now.year, 2020);
  EXPECT_EQ(now.tail, kMidDateTimeTail);
  hosttest::Gps().valid = 1;
  hosttest::Gps().date = tagQDATE{2010, 6, 21};
  hosttest::Gps().time = tagQTIME{4, 46, 59};
  ASSERT_EQ(MidLoc_GetDateTime(&now), 2);
  EXPECT_EQ(now.year, 2010);
  EXPECT_EQ(now.month, 6);
  EXPECT_EQ(now.day, 21);
  EXPECT_EQ(now.hour, 4);
  EXPECT_EQ(now.minute, 46);
  EXPECT_EQ(now.second, 59);
}

TEST_F(CarInfoTest, CarPointsOfTheMapModesFromTheLayoutPoints) {
  MidView_InitSettings();
  const int32_t point[2] = {240, 136};
  ASSERT_EQ(QZMID_SetParam(0x300, point), 0);
  EXPECT_EQ(QZMID_SetCarPosition(0), 0);
  const std::vector<std::string> pairs = Named({"MidView_SetSettingPair"});
  ASSERT_EQ(pairs.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(pairs.begin(), pairs.begin() + 3),
            (std::vector<std::string>{"MidView_SetSettingPair(0,240,136)", "MidView_SetSettingPair(1,240,181)",
                                      "MidView_SetSettingPair(2,240,204)"}));
  ViewCalls().clear();
  EXPECT_EQ(QZMID_SetCarPosition(1), 0);
  EXPECT_EQ(Named({"MidView_SetSettingPair"}).back(), "MidView_SetSettingPair(11,240,136)");
  ViewCalls().clear();
  EXPECT_EQ(QZMID_SetCarPosition(2), 0);
  EXPECT_TRUE(ViewCalls().empty());
}

// Alert sounds reach the host in order: camera before user point, sound
// before text, only with the play flag.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// The safety alerts handed out, one per request (kind, play flag, text).
struct ScriptedAlert {
  int32_t kind;
  int32_t play;
  std::string text;
};
std::vector<ScriptedAlert> g_cameraAlerts;
std::vector<ScriptedAlert> g_userAlerts;

int32_t TakeScripted(std::vector<ScriptedAlert>& alerts, char* text, MidSafeAlert* alert) {
  if (alerts.empty()) return kMidSafeNothing;
  const ScriptedAlert next = alerts.front();
  alerts.erase(alerts.begin());
  std::snprintf(text, kMidSafeTextSize, "%s", next.text.c_str());
  *alert = MidSafeAlert{};
  alert->kind = next.kind;
  alert->pending = next.play;
  return kMidSafeTaken;
}

}  // namespace

extern "C" int32_t __wrap_MidSafe_GetCameraAlert(char* text, MidSafeAlert* alert) {
  return TakeScripted(g_cameraAlerts, text, alert);
}
extern "C" int32_t __wrap_MidSafe_GetUserAlert(char* text, MidSafeAlert* alert) {
  return TakeScripted(g_userAlerts, text, alert);
}

namespace {

TEST_F(CarInfoTest, AlertSoundsAndTextsInOrder) {
  const MidPlayWaveCallback wave{[](int32_t sound) { Heard().push_back("wave " + std::to_string(sound)); }};
  const MidSoundCallback speech{[](const char* text, tagQSPEACHTEXT kind) {
    Heard().push_back(std::string(text) + " " + std::to_string(kind));
  }};
  ASSERT_EQ(QZMID_SetPlayWaveCallback(&wave), 0);
  ASSERT_EQ(QZMID_SetSoundCallback(&speech), 0);
  Heard().clear();
  g_cameraAlerts = {{12, 1, "camera"}, {5, 0, "quiet"}, {104, 1, ""}};
  g_userAlerts = {{1, 1, "point"}, {2, 1, "unknown"}};
  MidSafe_PlayAlertSound();
  MidSafe_PlayAlertSound();
  MidSafe_PlayAlertSound();
  MidSafe_PlayAlertSound();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"wave 1", "camera 4", "wave 3", "point 5", "quiet 4", "unknown 5",
                                               "wave 3"}));
}

// The sound of each alert kind at the edges of its range: cameras 4 attention
// (0), 5, 28, 29 and 100-127 warning (3), 6-27 and 30-66 camera (1); user
// points 4 attention, 1, 5, 28 and 29 warning; every other kind no sound.
TEST_F(CarInfoTest, AlertSoundsByKind) {
  const MidPlayWaveCallback wave{[](int32_t sound) { Heard().push_back("wave " + std::to_string(sound)); }};
  ASSERT_EQ(QZMID_SetPlayWaveCallback(&wave), 0);
  struct Case {
    bool camera;
    int32_t kind;
    int32_t sound;  // -1 none
  };
  const Case cases[] = {
      {true, 3, -1},   {true, 4, 0},    {true, 5, 3},    {true, 6, 1},    {true, 27, 1},   {true, 28, 3},
      {true, 29, 3},   {true, 30, 1},   {true, 66, 1},   {true, 67, -1},  {true, 99, -1},  {true, 100, 3},
      {true, 127, 3},  {true, 128, -1}, {true, -1, -1},  {false, 0, -1},  {false, 1, 3},   {false, 2, -1},
      {false, 3, -1},  {false, 4, 0},   {false, 5, 3},   {false, 6, -1},  {false, 28, 3},  {false, 29, 3},
      {false, 30, -1}, {false, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.camera ? "camera " : "user point ") << c.kind);
    g_cameraAlerts.clear();
    g_userAlerts.clear();
    (c.camera ? g_cameraAlerts : g_userAlerts).push_back({c.kind, 1, ""});
    Heard().clear();
    MidSafe_PlayAlertSound();
    const std::vector<std::string> heard =
        c.sound < 0 ? std::vector<std::string>{} : std::vector<std::string>{"wave " + std::to_string(c.sound)};
    EXPECT_EQ(Heard(), heard);
  }
}

}  // namespace

namespace {

constexpr const char* kPackPath = "/sdcard/navi/res/QResource.dat";
constexpr uint16_t kBackground = 0x4208;

// The car pictures from a pack the writer makes: kind 2 in both sets, kind 3
// in the first set only, kind 4 the writer's run-length car in the first set.
class CarImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MidImg_Init(), 1);
    mapwriter::IconPack pack = mapwriter::IconPackFromManifest(
        "version QR3.0.0.0\n"
        "picture 0x0101000B size 4x3 colours F800,001F alpha plain alphas 0,15,31\n"
        "picture 0x0102000B size 2x2 colours 07E0\n"
        "picture 0x0101000C size 1x1 colours FFFF\n");
    pack.pictures.push_back(runLengthCar_);
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    const std::string host = root_.path() + kPackPath;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    MidImg_SetPackMajorVersion(3);
    ASSERT_EQ(MidImg_OpenPack(kPackPath), 1);
    MidView_ResetCarInfoState();
  }
  void TearDown() override {
    MidView_ResetCarInfoState();
    MidImg_ClosePack();
    MidImg_Cleanup();
  }

  // The described picture drawn onto a 6 x 4 background, as the host blits it.
  static std::vector<uint16_t> Blit(const tagQBITMAP& described) {
    MidImage image{};
    image.bytesPerPixel = described.cbxPitch;
    image.stride = described.cbyPicth;
    image.width = described.cxWidth;
    image.height = described.cyHeight;
    image.bitsPerPixel = described.cBPP;
    image.pixelSize = described.cbyPicth * described.cyHeight;
    image.pixels = reinterpret_cast<uint16_t*>(described.pData);
    image.alpha = described.pAlpha;
    image.alphaSize = described.pAlpha != nullptr ? described.cxWidth * described.cyHeight : 0;
    std::vector<uint16_t> target(6 * 4, kBackground);
    MidImg_SetBlitTarget(6, 4, target.data());
    MidImg_BlitImage(&image, 1, 1, 0, 0, 0, 0, kMidBlitModeDraw);
    MidImg_SetBlitTarget(0, 0, nullptr);
    return target;
  }

  platform::ScopedRoot root_;
  const mapwriter::PackPicture runLengthCar_ = mapwriter::RunLengthCarPicture(0x0101000D);
};

TEST_F(CarImageTest, BothSetsDescribedAndBlitted) {
  tagQBITMAP first{};
  tagQBITMAP second{};
  first.nID = 1234;
  ASSERT_EQ(QZMID_GetCarImage(2, &first, &second), 0);
  EXPECT_EQ(first.nID, 1234) << "word 0 is the host's";
  EXPECT_EQ(first.cxWidth, 4);
  EXPECT_EQ(first.cyHeight, 3);
  EXPECT_EQ(first.cbyPicth, 8);
  EXPECT_EQ(second.cxWidth, 2);
  EXPECT_EQ(second.pAlpha, nullptr);

  // Pixel k has colour F800 / 001F and alpha 0 / 15 / 31 in turn.
  const std::vector<uint16_t> drawn = Blit(first);
  EXPECT_EQ(drawn[1 * 6 + 1], kBackground) << "pixel 0: alpha 0";
  EXPECT_EQ(drawn[1 * 6 + 3], 0xF800) << "pixel 2: opaque red";
  const uint16_t blended = drawn[1 * 6 + 2];  // pixel 1: blue at 15 / 32 over the grey
  EXPECT_GT(blended & 0x1F, kBackground & 0x1F);
  EXPECT_LT(blended & 0x1F, 0x1F);
  EXPECT_EQ(drawn[0], kBackground) << "outside the picture";
  EXPECT_EQ(Blit(second)[1 * 6 + 2], 0x07E0);

  // The same kind again hands out the same pictures.
  tagQBITMAP again{};
  ASSERT_EQ(QZMID_GetCarImage(2, &again, nullptr), 0);
  EXPECT_EQ(again.pData, first.pData);
}

// The pack codes the car in runs; the host copies height x row bytes of
// plain pixels and width x height alpha values.
TEST_F(CarImageTest, RunLengthCarComesOutAsThePicturesPixels) {
  ASSERT_TRUE(runLengthCar_.runLengthPixels && runLengthCar_.runLengthAlpha);
  tagQBITMAP first{};
  ASSERT_EQ(QZMID_GetCarImage(4, &first, nullptr), 0);
  ASSERT_EQ(first.cxWidth, mapwriter::kCarPictureWidth);
  ASSERT_EQ(first.cyHeight, mapwriter::kCarPictureHeight);
  ASSERT_EQ(first.cbyPicth, 2 * mapwriter::kCarPictureWidth);
  ASSERT_NE(first.pAlpha, nullptr);
  const size_t count = runLengthCar_.pixels.size();
  const auto* pixels = reinterpret_cast<const uint16_t*>(first.pData);
  EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + count), runLengthCar_.pixels);
  EXPECT_EQ(std::vector<uint8_t>(first.pAlpha, first.pAlpha + count), runLengthCar_.alpha);
}

TEST_F(CarImageTest, AFailedLoadIsTriedAgainAndKindsOutsideTheSetAreRefused) {
  tagQBITMAP first{};
  tagQBITMAP second{};
  EXPECT_EQ(QZMID_GetCarImage(3, &first, &second), -1);
  EXPECT_EQ(first.cxWidth, 1);
  second = tagQBITMAP{};
  EXPECT_EQ(QZMID_GetCarImage(3, nullptr, &second), -1) << "the missing picture is not taken as held";
  EXPECT_EQ(second.pData, nullptr);

  tagQBITMAP untouched{};
  untouched.cxWidth = 99;
  for (int kind : {5, -1}) EXPECT_EQ(QZMID_GetCarImage(kind, &untouched, &untouched), 1) << kind;
  EXPECT_EQ(untouched.cxWidth, 99);
}

}  // namespace
