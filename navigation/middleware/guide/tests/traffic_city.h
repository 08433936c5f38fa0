// The writer's city with its traffic data in location mode: a traffic city
// selected, traffic display on, a view holding the car, English phrases and
// a sound callback that keeps what it hears; events handed in as the codec
// hands them over.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview_fix_services.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/traffic_data.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"

namespace traffic_city {

inline constexpr int32_t kAccident = 0x2109FF, kJam = 0x290200;
inline constexpr double kMetresPerMicroDegreeY = 0.1111536;  // near 39.9 N

struct Spoken {
  std::string text;
  tagQSPEACHTEXT kind;
};
inline std::vector<Spoken> g_spoken;
inline void Speak(const char* text, tagQSPEACHTEXT kind) { g_spoken.push_back({text, kind}); }

class TrafficCity : public GuideCity {
 protected:
  void SetUp() override {
    mapwriter::WriteTrafficLocationMode(root_, mapwriter::MakeTrafficCity(maps_), 0);
    GuideCity::SetUp();
    view_.emplace();
    MidText_InitPhrases();
    MEK_SetParam(34, 1);  // English phrases
    SelectCityOfDistrict();
    SetLimits(3000);
    g_spoken.clear();
    const MidSoundCallback callback{Speak};
    ASSERT_EQ(QZMID_SetSoundCallback(&callback), 0);
    PlaceCar(Deg(116.29), Deg(39.956), 90);
  }
  void TearDown() override {
    MidTmc_Cleanup();
    MidTmcPrompt_Cleanup();
    MEK_LOC_UnInit();
    view_.reset();
    GuideCity::TearDown();
  }
  // Traffic configured and shown; a district of Beijing selects the city
  // (its municipality's code) and turns the traffic display on.
  static void SelectCityOfDistrict() {
    constexpr int32_t kHaidian = 110108, kBeijing = 110000, kTrafficOn = 1;
    uint8_t* live = MidCfg_LiveBlock();
    ASSERT_NE(live, nullptr);
    std::memcpy(live + midcfg::kTmcFlag, &kTrafficOn, sizeof kTrafficOn);
    ASSERT_EQ(MidParam_Set(kMidParamTrafficShown, &kTrafficOn), kMidParamDone);
    int city = kHaidian;
    ASSERT_EQ(QZMID_TMC_SelectCity(&city), 0);
    EXPECT_EQ(city, kBeijing);
    EXPECT_EQ(MEK_GetParam(19), 1) << "traffic display on";
  }
  static void SetLimits(int32_t metres) {
    for (MidParamId id : {0x607, 0x608, 0x609, 0x610}) ASSERT_EQ(MidParam_Set(id, &metres), kMidParamDone);
  }
  // The car where positioning and the view hold it, heading in degrees
  // counter-clockwise from east.
  static void PlaceCar(int32_t x, int32_t y, int32_t heading) {
    MEK_LOC_UnInit();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, x, y, heading * 100};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    tagMEKLOCINFO car{};
    car.x = x;
    car.y = y;
    car.heading = heading;
    MidView_StoreCarPosition(&car);
    const tagMEKGPSPOINT gps{};
    MEK_GUIDE_SetLocInfo(&car, &gps);
  }
  struct Event {
    uint32_t id;
    int32_t kind;
    double x, y;
  };
  // The decoded messages as the codec hands them over.
  static int Update(const std::vector<Event>& events) {
    std::vector<TrafficEventDetail> details(events.size());
    std::vector<TrafficContent> content(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      details[i].messageId = events[i].id;
      details[i].x = static_cast<uint32_t>(Deg(events[i].x));
      details[i].y = static_cast<uint32_t>(Deg(events[i].y));
      content[i] = {0, events[i].kind, 1001, 0, 1, 0, 0, events[i].kind, 0, &details[i]};
    }
    return QZMID_TMC_Update(content.data(), static_cast<int>(content.size()));
  }
  static std::vector<std::string> Heard() {
    std::vector<std::string> texts;
    for (const Spoken& s : g_spoken) {
      EXPECT_EQ(s.kind, kQSpeechTraffic);
      texts.push_back(s.text);
    }
    g_spoken.clear();
    return texts;
  }

  std::optional<OpenedView> view_;
};

}  // namespace traffic_city
