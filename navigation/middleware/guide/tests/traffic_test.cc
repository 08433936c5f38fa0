// The traffic exports: decoded messages reach the engine with their details
// copied (the codec frees its own texts right after the call), the source
// mode that passes messages unchanged, the refresh interval, the event
// filter and the city selection's refusals.
#include <cstdlib>
#include <cstring>

#include "failalloc/sweep.h"
#include "guide_city.h"
#include "guidemid/midparam.h"
#include "guidemid/midtmc.h"
#include "navi/mek_rtic_records.h"

namespace {

const void* g_handedData = nullptr;  // what the engine was last handed
bool g_engineRefuses = false;         // the engine answers the next update 0

}  // namespace

extern "C" {
int __real_MEK_SetTrafficEvent(const void* data, int32_t count);
int __wrap_MEK_SetTrafficEvent(const void* data, int32_t count) {
  g_handedData = data;
  if (g_engineRefuses) {
    g_engineRefuses = false;
    return 0;
  }
  return __real_MEK_SetTrafficEvent(data, count);
}
}

namespace {

class TrafficTest : public GuideCity {
 protected:
  void TearDown() override {
    MidTmc_Cleanup();
    GuideCity::TearDown();
  }
  static char* HeapText(const char* text) {
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
  }
};

TEST_F(TrafficTest, DetailsAreCopiedBeforeTheCodecFreesThem) {
  TrafficEventDetail details[2] = {};
  details[0].messageId = 0x12340001;
  details[0].firstText = HeapText("\xc9\xee\xc4\xcf\xb4\xf3\xb5\xc0");  // GBK road name
  details[0].secondText = HeapText("closed");
  details[1].messageId = 0x12340002;
  TrafficContent content[3] = {};
  content[0] = {0, 0x21, 1001, 0, 2, 0, 0, 0x210801, 0, &details[0]};
  content[1] = {0, 0x22, 1002, 1, 1, 0, 0, 0x22ff01, 0, &details[1]};
  content[2] = {0, 3, 1003, 0, 1, 0, 0, 0, 0, nullptr};  // a flow message among the events
  const int result = QZMID_TMC_Update(content, 3);
  EXPECT_TRUE(result == 0 || result == kMidNoResult) << result;
  ASSERT_NE(g_handedData, nullptr);
  const auto* handed = static_cast<const tagMEKTRAFFICEVENT*>(g_handedData);
  std::free(details[0].firstText);  // what the codec does after the call
  std::free(details[0].secondText);
  details[0].firstText = details[0].secondText = nullptr;

  EXPECT_EQ(handed[0].kind, 0x21u);
  EXPECT_EQ(handed[0].location, 1001);
  EXPECT_EQ(handed[1].direction, 1);
  ASSERT_NE(handed[0].detail, nullptr);
  EXPECT_NE(handed[0].detail, &details[0]);
  EXPECT_EQ(handed[0].detail->messageId, 0x12340001u);
  ASSERT_NE(handed[0].detail->firstText, nullptr);
  EXPECT_STREQ(handed[0].detail->firstText, "\xc9\xee\xc4\xcf\xb4\xf3\xb5\xc0") << "read after the codec freed its own";
  EXPECT_STREQ(handed[0].detail->secondText, "closed");
  EXPECT_EQ(handed[1].detail->firstText, nullptr);
  EXPECT_EQ(handed[2].detail, nullptr);

  // A first record without detail: no details for any record.
  TrafficContent flow[2] = {content[2], content[1]};
  QZMID_TMC_Update(flow, 2);
  const auto* second = static_cast<const tagMEKTRAFFICEVENT*>(g_handedData);
  EXPECT_EQ(second[0].detail, nullptr);
  EXPECT_EQ(second[1].detail, nullptr);
  // The same messages refused by the engine: 3.
  g_engineRefuses = true;
  EXPECT_EQ(QZMID_TMC_Update(flow, 2), kMidNoResult) << "refused by the engine";
  EXPECT_EQ(QZMID_TMC_Update(flow, 2), 0) << "taken by the engine";

  EXPECT_EQ(QZMID_TMC_Update(nullptr, 2), kMidNoResult);
  EXPECT_EQ(QZMID_TMC_Update(content, 0), kMidNoResult);
  const int32_t tpeg = 2;
  ASSERT_EQ(MidParam_Set(kMidParamTrafficSource, &tpeg), kMidParamDone);
  // Mode 2 takes the host's TPEG record as it is (none here).
  g_handedData = flow;
  EXPECT_EQ(QZMID_TMC_Update(nullptr, 0), kMidNoResult) << "source mode 2 always answers 3";
  EXPECT_EQ(g_handedData, nullptr) << "handed on unchanged";
}

// Memory running out at each block of an update with details in turn (one
// block and every block from it on): the update answers 2 (no memory) and the
// engine is handed nothing half copied, or it is handed whole; with the memory
// back the next update is handed with its texts.
TEST_F(TrafficTest, AnUpdateShortOfMemoryAnswersNoMemory) {
  TrafficEventDetail details[2] = {};
  char road[] = "\xc9\xee\xc4\xcf\xb4\xf3\xb5\xc0";  // GBK road name
  char closed[] = "closed";
  details[0] = {};
  details[0].messageId = 0x12340001;
  details[0].firstText = road;
  details[0].secondText = closed;
  details[1].messageId = 0x12340002;
  details[1].firstText = closed;
  TrafficContent content[2] = {};
  content[0] = {0, 0x21, 1001, 0, 2, 0, 0, 0x210801, 0, &details[0]};
  content[1] = {0, 0x22, 1002, 1, 1, 0, 0, 0x22ff01, 0, &details[1]};
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      g_handedData = nullptr;
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int answer = QZMID_TMC_Update(content, 2);
      const long refused = failalloc::Stop();
      if (refused == 0) {
        EXPECT_TRUE(answer == 0 || answer == kMidNoResult) << answer;
        break;
      }
      // The first block is the update's own copy of the records.
      if (k == 0) EXPECT_EQ(answer, kMidNoMemory);
      if (answer == kMidNoMemory) EXPECT_EQ(g_handedData, nullptr) << "nothing half copied reaches the engine";
      g_handedData = nullptr;
      const int again = QZMID_TMC_Update(content, 2);
      EXPECT_TRUE(again == 0 || again == kMidNoResult) << again;
      ASSERT_NE(g_handedData, nullptr);
      const auto* handed = static_cast<const tagMEKTRAFFICEVENT*>(g_handedData);
      ASSERT_NE(handed[1].detail, nullptr);
      EXPECT_STREQ(handed[0].detail->firstText, road);
      EXPECT_STREQ(handed[1].detail->firstText, "closed");
    }
    EXPECT_GT(k, 0);
  }
}

TEST_F(TrafficTest, TheRefreshIntervalFilterAndCity) {
  struct Case {
    int32_t minutes, milliseconds;
  };
  for (const Case& c : {Case{0, 300000}, Case{5, 300000}, Case{2, 120000}}) {
    ASSERT_EQ(MidParam_Set(kMidParamTrafficMinutes, &c.minutes), kMidParamDone);
    EXPECT_EQ(QZMID_TMC_GetFrequency(), c.milliseconds) << c.minutes;
  }
  const int types[3] = {0x210801, 0x22ff01, 0x230401};
  ASSERT_EQ(QZMID_FilterTMCEvent(types, 3, 1), 0);
  MidTmcEventFilter filter = MidTmc_GetEventFilter();
  ASSERT_EQ(filter.count, 3);
  EXPECT_NE(filter.types, types) << "a copy";
  EXPECT_EQ(filter.types[2], 0x230401);
  EXPECT_EQ(filter.mode, 1);
  ASSERT_EQ(QZMID_FilterTMCEvent(nullptr, 4, 0), 0);
  filter = MidTmc_GetEventFilter();
  EXPECT_EQ(filter.count, 0);
  EXPECT_EQ(filter.types, nullptr);

  int city = 110105;
  EXPECT_EQ(QZMID_TMC_SelectCity(&city), kMidTmcSwitchedOff) << "no traffic in this configuration";
  EXPECT_EQ(QZMID_TMC_SelectCity(nullptr), kMidBadArgument);
}

}  // namespace

namespace {

// The service address as the configuration's first traffic string gives
// it: the configuration splits at the last colon (port 80 without one or
// with nothing after it), the address at the first (no address without a
// colon; the digits after it read as far as they go).
TEST_F(TrafficTest, TheServerStringGivesHostAndPort) {
  struct Case {
    const char* server;
    const char* configHost;
    uint16_t configPort;
    int urlAnswer;
    const char* urlHost;
    int urlPort;
  };
  const Case cases[] = {
      {"tmc.example.net:8080", "tmc.example.net", 8080, 1, "tmc.example.net", 8080},
      {"tmc.example.net", "tmc.example.net", 80, 0, "unwritten", -7},
      {"tmc.example.net:", "tmc.example.net", 80, 1, "tmc.example.net", 0},
      {"a:b:9090", "a:b", 9090, 1, "a", 0},
      {"tmc:12x4", "tmc", 12, 1, "tmc", 12},
      {"", "", 80, 0, "unwritten", -7},
  };
  uint8_t* live = MidCfg_LiveBlock();
  ASSERT_NE(live, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    char* server = reinterpret_cast<char*>(live + midcfg::kTmcStrings);
    std::snprintf(server, kMidPathSize, "%s", c.server);
    std::snprintf(server + kMidPathSize, kMidPathSize, "%s", "provider");
    char* address = nullptr;
    char* others[4] = {};
    uint16_t port = 0;
    QZMID_TMC_GetConfig(&address, &port, &others[0], &others[1], &others[2], &others[3]);
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, c.configHost);
    EXPECT_EQ(port, c.configPort);
    ASSERT_NE(others[0], nullptr);
    EXPECT_STREQ(others[0], "provider");
    char host[kMidPathSize] = "unwritten";
    int urlPort = -7;
    EXPECT_EQ(QZMID_TMC_GetURL(host, &urlPort), c.urlAnswer);
    EXPECT_STREQ(host, c.urlHost);
    EXPECT_EQ(urlPort, c.urlPort);
  }
}

}  // namespace
