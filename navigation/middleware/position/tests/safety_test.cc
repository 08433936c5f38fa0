// Safety alerts and user safety points through the middleware, over the real
// safety module with writer-made safety data; the car the view would hold
// comes through a link seam on MidView_CarSlot, and the searches and the
// deletions are watched on their way into the engine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midloc.h"
#include "guidemid/midparam.h"
#include "guidemid/midsafe.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_wrn.h"
#include "mapwriter/data_root.h"
#include "mapwriter/safety_data.h"
#include "midtest/gbk_texts.h"
#include "modules/m3d_grid.h"
#include "modules/wrn.h"
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_loc_records.h"

namespace {

constexpr int32_t kCarX = 116400000, kCarY = 39900000;
constexpr int32_t kNorth = 90;  // degrees counter-clockwise from east

tagMEKLOCINFO g_car{};
bool g_haveCar = true;
std::vector<uint32_t> g_searchWords;
std::vector<int32_t> g_deletedX;
std::string g_alertText;  // when set, the text of every alert the engine finds

}  // namespace

extern "C" const tagMEKLOCINFO* __wrap_MidView_CarSlot(void) { return g_haveCar ? &g_car : nullptr; }

// The data search's answer, scripted while set: its flags, the current
// point's kind and speed limit, the text, and the kind of one point found
// ahead (0: none).
struct DataAnswer {
  int32_t flags;
  int32_t kind, speedLimit;
  const char* text;
  int32_t foundKind;
};
tagMEKSAFEALERT g_dataFound{};
const DataAnswer* g_dataAnswer = nullptr;

extern "C" int32_t __real_MEK_WRN_SearchInDataWithString(uint32_t, int32_t, int32_t, int32_t, const int32_t*, char*,
                                                         tagMEKSAFEALERT*, int32_t*, tagMEKSAFEALERT**);
extern "C" int32_t __wrap_MEK_WRN_SearchInDataWithString(uint32_t word, int32_t x, int32_t y, int32_t linkCount,
                                                         const int32_t* links, char* text, tagMEKSAFEALERT* alert,
                                                         int32_t* count, tagMEKSAFEALERT** results) {
  g_searchWords.push_back(word);
  if (g_dataAnswer != nullptr) {
    std::snprintf(text, 1024, "%s", g_dataAnswer->text);
    *alert = tagMEKSAFEALERT{};
    alert->type = g_dataAnswer->kind;
    alert->speedLimit = g_dataAnswer->speedLimit;
    g_dataFound = tagMEKSAFEALERT{};
    g_dataFound.type = g_dataAnswer->foundKind;
    *count = g_dataAnswer->foundKind != 0 ? 1 : 0;
    *results = g_dataAnswer->foundKind != 0 ? &g_dataFound : nullptr;
    return g_dataAnswer->flags;
  }
  const int32_t flags =
      __real_MEK_WRN_SearchInDataWithString(word, x, y, linkCount, links, text, alert, count, results);
  if (!g_alertText.empty() && text[0] != '\0') std::memcpy(text, g_alertText.c_str(), g_alertText.size() + 1);
  return flags;
}

// The user point search's answer, scripted while set: its flags, the
// current point's kind and the text.
struct UserAnswer {
  int32_t flags;
  int16_t kind;
  const char* text;
};
const UserAnswer* g_userAnswer = nullptr;
extern "C" int32_t __real_MEK_WRN_SearchUserData(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t*,
                                                 tagMEKUSERSAFEPOINT**, char*, tagMEKUSERSAFEPOINT*);
extern "C" int32_t __wrap_MEK_WRN_SearchUserData(uint32_t word, int32_t x, int32_t y, int32_t a, int32_t b,
                                                 int32_t* count, tagMEKUSERSAFEPOINT** found, char* text,
                                                 tagMEKUSERSAFEPOINT* current) {
  if (g_userAnswer == nullptr) return __real_MEK_WRN_SearchUserData(word, x, y, a, b, count, found, text, current);
  *count = 0;
  *found = nullptr;
  std::snprintf(text, 1024, "%s", g_userAnswer->text);
  *current = tagMEKUSERSAFEPOINT{};
  current->type = g_userAnswer->kind;
  return g_userAnswer->flags;
}

// The engine parameters the searches read (18 fixed speed, 24 its step, 30
// the prompt mode), as the started engine would hold them.
std::map<uint32_t, intptr_t> g_engineParams;
extern "C" intptr_t __real_MEK_GetParam(uint32_t id);
extern "C" intptr_t __wrap_MEK_GetParam(uint32_t id) {
  const auto scripted = g_engineParams.find(id);
  return scripted != g_engineParams.end() ? scripted->second : __real_MEK_GetParam(id);
}

extern "C" int __real_MEK_WRN_DeleteUserData(tagMEKUSERSAFE point);
extern "C" int __wrap_MEK_WRN_DeleteUserData(tagMEKUSERSAFE point) {
  g_deletedX.push_back(point.point.x);
  return __real_MEK_WRN_DeleteUserData(point);
}

namespace {

void SetParam(MidParamId id, int32_t value) { ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << std::hex << id; }

struct Announced {
  std::string text;
  MidSafeAlert alert;
};

class SafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.MakeFolder("user");
    mapwriter::SafetyMesh mesh;
    mesh.mesh = m3dgrid::MeshAt(kCarX, kCarY);
    mesh.originX = kCarX;
    mesh.originY = kCarY;
    // Speed zone 80 m ahead (limit 80), a camera of kind 5 at 150 m (limit 60).
    mesh.points = {{101, 80, 0, 8, 0, -240}, {5, 60, 0, 7, 0, -450}};
    mapwriter::WriteSafetyData(root_, {mesh});
    ASSERT_EQ(WRN_Init(root_.path().c_str(), (root_ / "user").c_str()), 1);
    ASSERT_EQ(MidSafe_Init(), 1);
    g_car = tagMEKLOCINFO{};
    g_car.x = kCarX;
    g_car.y = kCarY;
    g_car.heading = kNorth;
    g_haveCar = true;
    g_searchWords.clear();
    g_deletedX.clear();
    SetParam(0xf00, 1);
    SetParam(0xf03, 1);
    SetParam(0xf06, 1);
    SetParam(0xf07, 0x3f);
    g_engineParams = {{18, 0}, {24, 0}, {30, 1}};
    tagQGPSDATA gps{};
    gps.speed = 50.4;
    QZMID_SetGpsInfo(&gps);
  }
  void TearDown() override {
    MidSafe_Cleanup();
    WRN_Release();
  }

  // Runs a search per fix; the alert texts the sound prompt took.
  std::vector<Announced> DriveFixes(int fixes) {
    std::vector<Announced> taken;
    for (int i = 0; i < fixes; ++i) {
      MidSafe_SearchAhead(0, nullptr);
      char text[kMidSafeTextSize];
      MidSafeAlert alert{};
      if (MidSafe_GetCameraAlert(text, &alert) == kMidSafeTaken && text[0] != '\0') taken.push_back({text, alert});
    }
    return taken;
  }

  static tagQUSERSAFEINFO UserPoint(int32_t kind, int32_t x, int32_t y, const char* name) {
    tagQUSERSAFEINFO info{};
    info.kind = kind;
    info.x = x;
    info.y = y;
    info.value = 77;
    info.firstShort = 60;   // the limit
    info.secondShort = 360;  // every direction
    std::snprintf(info.name, sizeof info.name, "%s", name);
    return info;
  }

  mapwriter::DataRoot root_;
};

TEST_F(SafetyTest, EachAlertAheadIsSpokenOnce) {
  const std::vector<Announced> taken = DriveFixes(12);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_NE(taken[0].text.find("80"), std::string::npos) << taken[0].text;
  EXPECT_EQ(taken[0].alert.currentKind, 101);
  EXPECT_EQ(taken[0].alert.pending, 1);
  EXPECT_NE(taken[1].text.find("150"), std::string::npos) << taken[1].text;
  EXPECT_EQ(taken[1].alert.currentKind, 5);
  EXPECT_EQ(taken[1].alert.kind, 5) << "the camera point found";
  char text[kMidSafeTextSize] = "stale";
  MidSafeAlert alert{};
  EXPECT_EQ(MidSafe_GetCameraAlert(text, &alert), kMidSafeTaken);
  EXPECT_STREQ(text, "") << "the sound prompt takes a text once";
}

// The engine's alert texts (up to 1024 bytes) are handed out in 260 bytes:
// a character on the 259th byte is left out whole. One text for each of the
// two alerts ahead.
TEST_F(SafetyTest, LongAlertTextsEndOnAWholeCharacter) {
  using midtest::GbkCut;
  const GbkCut cuts[] = {{258, 1, 258, 0}, {1, 200, 1, 129}};
  size_t next = 0;
  for (int fix = 0; fix < 12 && next < std::size(cuts); ++fix) {
    g_alertText = cuts[next].Text();
    MidSafe_SearchAhead(0, nullptr);
    char text[kMidSafeTextSize];
    MidSafeAlert alert{};
    if (MidSafe_GetCameraAlert(text, &alert) == kMidSafeTaken && text[0] != '\0') {
      EXPECT_EQ(std::string(text), cuts[next].Kept()) << cuts[next].ascii << '+' << cuts[next].characters;
      ++next;
    }
  }
  g_alertText.clear();
  EXPECT_EQ(next, std::size(cuts));
}

TEST_F(SafetyTest, PromptSwitchesChooseTheAlertsSpoken) {
  struct Case {
    int32_t switches;
    std::vector<int32_t> kinds;
  };
  const Case cases[] = {{0x01 | 0x04, {101, 5}}, {0x04, {5}}, {0x01 | 0x02, {101}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    TearDown();
    SetUp();
    SetParam(0xf07, c.switches);
    std::vector<int32_t> kinds;
    for (const Announced& a : DriveFixes(12)) kinds.push_back(a.alert.currentKind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST_F(SafetyTest, SearchSpeedIsTheFixOrTheChosenStep) {
  g_engineParams[18] = 1;
  g_engineParams[24] = 2;
  MidSafe_SearchAhead(0, nullptr);
  ASSERT_EQ(g_searchWords.size(), 1u);
  EXPECT_EQ(g_searchWords[0], (100u << 16) | kNorth);
  g_engineParams[18] = 0;
  MidSafe_SearchAhead(0, nullptr);
  EXPECT_EQ(g_searchWords.back(), (50u << 16) | kNorth) << "the fix's speed, truncated";
}

TEST_F(SafetyTest, SwitchedOffOrNotStartedNothingIsSearched) {
  SetParam(0xf00, 0);
  EXPECT_EQ(MidSafe_SearchAhead(0, nullptr), 0);
  EXPECT_EQ(MidSafe_CheckUserPoints(), 0);
  EXPECT_TRUE(g_searchWords.empty());
  char text[kMidSafeTextSize] = "x";
  MidSafeAlert alert{1, 1, 1, 1, 1};
  EXPECT_EQ(MidSafe_GetCameraAlert(text, &alert), kMidSafeNothing);
  EXPECT_EQ(alert.pending, 0);
  SetParam(0xf00, 1);
  MidSafe_Cleanup();
  EXPECT_EQ(MidSafe_SearchAhead(0, nullptr), 0);
  EXPECT_EQ(MidSafe_GetUserAlert(text, &alert), kMidSafeNothing);
  EXPECT_EQ(MidSafe_GetCameraAlert(text, &alert), kMidSafeNothing);
}

std::vector<std::string> g_hostTexts;
std::vector<MidSafeCallbackBlock> g_hostBlocks;
void HostCallback(const char* text, const MidSafeCallbackBlock* block) {
  g_hostTexts.emplace_back(text);
  g_hostBlocks.push_back(*block);
}

TEST_F(SafetyTest, HostCallbackTakesTheResultsInsteadOfTheAlerts) {
  g_hostTexts.clear();
  g_hostBlocks.clear();
  const MidSafeCallbackRecord record{&HostCallback};
  EXPECT_EQ(QZMID_SetSafeInfoCallback(&record), 0);
  EXPECT_TRUE(DriveFixes(12).empty()) << "no alert state is updated";
  ASSERT_EQ(g_hostBlocks.size(), 12u);
  const auto spoken = std::find_if(g_hostTexts.begin(), g_hostTexts.end(), [](const std::string& t) { return !t.empty(); });
  ASSERT_NE(spoken, g_hostTexts.end());
  const MidSafeCallbackBlock& block = g_hostBlocks[size_t(spoken - g_hostTexts.begin())];
  ASSERT_EQ(block.count, 3) << "the current point and the two found";
  EXPECT_EQ(block.items[0].current, 1);
  EXPECT_EQ(block.items[0].user, 0);
  EXPECT_EQ(block.items[0].kind, 101);
  EXPECT_EQ(block.items[0].value, 80);
  EXPECT_EQ(block.items[1].current, 0);
  EXPECT_EQ(QZMID_SetSafeInfoCallback(nullptr), 1);
}

TEST_F(SafetyTest, UserPointsAreAddedListedEditedAndDeleted) {
  tagQUSERSAFEINFOLIST* list = nullptr;
  EXPECT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 3) << "none yet";
  EXPECT_EQ(QZMID_EditUserSafeInfo(nullptr), 1);
  for (int i = 0; i < 6; ++i) {
    const tagQUSERSAFEINFO point = UserPoint(i % 2 == 0 ? 4 : 1, kCarX + 1000 * i, kCarY, "home");
    ASSERT_EQ(QZMID_AddUserSafeInfo(&point), 0) << i;
  }
  const std::string fifty(50, 'n');
  const tagQUSERSAFEINFO longName = UserPoint(4, kCarX, kCarY + 500, fifty.c_str());
  EXPECT_EQ(QZMID_AddUserSafeInfo(&longName), 1);
  const std::string fortyNine(49, 'n');
  tagQUSERSAFEINFO again = UserPoint(4, kCarX, kCarY, fortyNine.c_str());
  EXPECT_EQ(QZMID_AddUserSafeInfo(&again), 8) << "the point took the place of the one at the same spot";
  // Points the engine refuses (outside the country's box) answer -1.
  for (const auto& [x, y] : {std::pair{69999999, kCarY}, std::pair{kCarX, 14999999}, std::pair{140000001, kCarY}}) {
    const tagQUSERSAFEINFO outside = UserPoint(4, x, y, "far");
    EXPECT_EQ(QZMID_AddUserSafeInfo(&outside), -1) << x << " " << y;
  }

  ASSERT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 0);
  ASSERT_EQ(list->count, 6);
  const tagQUSERSAFEINFO* last = &list->items[5];  // the engine keeps the newest first
  EXPECT_EQ(last->index, 5);
  EXPECT_EQ(last->x, kCarX);
  EXPECT_EQ(last->kind, 4);
  EXPECT_EQ(last->value, 77);
  EXPECT_EQ(last->firstShort, 60);
  EXPECT_EQ(last->secondShort, 360);
  EXPECT_EQ(std::string(last->name), fortyNine);
  EXPECT_GE(last->year, 2024);
  EXPECT_GE(last->month, 1);
  ASSERT_EQ(QZMID_GetUserSafeInfoList(1, &list), 0);
  EXPECT_EQ(list->count, 3);
  for (int i = 0; i < list->count; ++i) EXPECT_EQ(list->items[i].kind, 1);
  EXPECT_EQ(QZMID_GetUserSafeInfoList(30, &list), 1);

  ASSERT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 0);
  tagQUSERSAFEINFO edited = list->items[0];
  std::snprintf(edited.name, sizeof edited.name, "office");
  EXPECT_EQ(QZMID_EditUserSafeInfo(&edited), 0);
  // An edit the engine refuses (the point moved outside the country's box)
  // answers -1; an index that names no listed entry saves nothing and
  // answers 0.
  tagQUSERSAFEINFO moved = list->items[1];
  moved.x = 69999999;
  EXPECT_EQ(QZMID_EditUserSafeInfo(&moved), -1);
  tagQUSERSAFEINFO unknown = list->items[1];
  unknown.index = 99;
  std::snprintf(unknown.name, sizeof unknown.name, "nowhere");
  EXPECT_EQ(QZMID_EditUserSafeInfo(&unknown), 0);
  const std::vector<int32_t> shown = {list->items[2].x, list->items[5].x, list->items[3].x};
  const int indexes[] = {2, 5, 3};
  EXPECT_EQ(QZMID_DelUserSafeInfo(indexes, 3), 0);
  EXPECT_EQ(g_deletedX, (std::vector<int32_t>{shown[1], shown[2], shown[0]})) << "from the highest index down";
  EXPECT_EQ(QZMID_DelUserSafeInfo(indexes, 3), -1) << "already gone";
  EXPECT_EQ(QZMID_DelUserSafeInfo(indexes, 0), 1);

  ASSERT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 0);
  ASSERT_EQ(list->count, 3);
  EXPECT_STREQ(list->items[0].name, "office");
  for (int i = 0; i < list->count; ++i) {
    EXPECT_NE(list->items[i].x, 69999999) << "the refused edit moved nothing";
    EXPECT_STRNE(list->items[i].name, "nowhere") << "the unmatched edit saved nothing";
  }
  EXPECT_EQ(QZMID_ClearUserSafeInfo(1), 0);
  EXPECT_EQ(QZMID_ClearUserSafeInfo(30), 1);
  ASSERT_EQ(QZMID_GetUserSafeInfoList(1, &list), 3);
  EXPECT_EQ(QZMID_ClearUserSafeInfo(kMidSafeAllKinds), 0);
  EXPECT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 3);

  EXPECT_EQ(QZMID_SetUserSafePath(nullptr, 0, 0), 1);
  root_.MakeFolder("other");
  EXPECT_EQ(QZMID_SetUserSafePath((root_ / "other").c_str(), 0, 0), 0);
  const tagQUSERSAFEINFO elsewhere = UserPoint(4, kCarX, kCarY, "elsewhere");
  ASSERT_EQ(QZMID_AddUserSafeInfo(&elsewhere), 0);
  EXPECT_TRUE(std::filesystem::exists(root_ / "other/dspoi.pat")) << "the points are kept in the new folder";
}

// An edit takes a name longer than the engine's field (an add refuses it):
// the name is cut where a GBK character ends, never inside one.
TEST_F(SafetyTest, AnEditedLongNameIsCutOnACharacterBoundary) {
  const tagQUSERSAFEINFO point = UserPoint(4, kCarX, kCarY, "home");
  ASSERT_EQ(QZMID_AddUserSafeInfo(&point), 0);
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xB0\xA1";  // GBK characters of two bytes
  struct Case {
    std::string name;
    std::string kept;
  };
  const Case cases[] = {{wide, wide.substr(0, 48)}, {"a" + wide, "a" + wide.substr(0, 48)}, {"office", "office"}};
  for (const Case& c : cases) {
    tagQUSERSAFEINFOLIST* list = nullptr;
    ASSERT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 0);
    ASSERT_EQ(list->count, 1);
    tagQUSERSAFEINFO edited = list->items[0];
    std::snprintf(edited.name, sizeof edited.name, "%s", c.name.c_str());
    ASSERT_EQ(QZMID_EditUserSafeInfo(&edited), 0) << c.name.size();
    ASSERT_EQ(QZMID_GetUserSafeInfoList(kMidSafeAllKinds, &list), 0);
    ASSERT_EQ(list->count, 1) << "the edit replaced the point at its place";
    EXPECT_EQ(std::string(list->items[0].name), c.kept) << c.name.size();
  }
}

// The user point prompt by the prompt mode (registry id 0xa04, engine
// parameter 30) and the search's flags (0x08 a text, 0x20 approaching): in
// mode 0 approaching takes only a user point's text and otherwise a camera
// is prompted without its text; in mode 1 every switched kind takes its
// text and approaching only marks the approach.
TEST_F(SafetyTest, UserPromptsByModeAndFlags) {
  struct Case {
    intptr_t mode;
    UserAnswer answer;
    int32_t switches;
    const char* text;
    MidSafeAlert alert;  // current kind, kind, approach, spoken, pending
  };
  const Case cases[] = {
      {0, {0x28, 1, "school"}, 0x01, "school", {0, 0, 1, 0, 1}},
      {0, {0x28, 1, "school"}, 0x3e, "", {0, 0, 1, 0, 0}},
      {0, {0x20, 5, "camera"}, 0x3f, "", {0, 0, 1, 0, 0}},
      {0, {0x08, 5, "camera"}, 0x04, "", {5, 0, 0, 0, 1}},
      {0, {0x08, 1, "school"}, 0x3f, "", {1, 0, 0, 0, 0}},
      {0, {0x0c, 29, "camera"}, 0x10, "", {29, 0, 0, 1, 1}},
      {1, {0x08, 1, "school"}, 0x01, "school", {1, 0, 0, 0, 1}},
      {1, {0x28, 28, "camera"}, 0x08, "camera", {28, 0, 1, 0, 1}},
      {1, {0x08, 28, "camera"}, 0x37, "", {28, 0, 0, 0, 0}},
      {1, {0x08, 7, "sign"}, 0x3f, "", {7, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", flags " << c.answer.flags << ", kind " << c.answer.kind
                                    << ", switches " << c.switches);
    g_engineParams[30] = c.mode;
    SetParam(0xf07, c.switches);
    g_userAnswer = &c.answer;
    const int32_t searched = MidSafe_CheckUserPoints();
    g_userAnswer = nullptr;
    ASSERT_EQ(searched, 1);
    char text[kMidSafeTextSize] = "untouched";
    MidSafeAlert alert{};
    ASSERT_EQ(MidSafe_GetUserAlert(text, &alert), kMidSafeTaken);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(alert.currentKind, c.alert.currentKind);
    EXPECT_EQ(alert.approach, c.alert.approach);
    EXPECT_EQ(alert.spoken, c.alert.spoken);
    EXPECT_EQ(alert.pending, c.alert.pending);
  }
}

// The data alert prompt by the prompt mode and the search's flags: in mode 0
// a text is kept only when approaching a switched speed camera or limit with
// a speed limit (the speeding prompt); approaching alone marks the approach
// and takes nothing pending; in mode 1 every switched kind keeps its text.
// A point ahead of no alert kind takes the prompt back.
TEST_F(SafetyTest, DataPromptsByModeAndFlags) {
  struct Case {
    intptr_t mode;
    DataAnswer answer;
    int32_t switches;
    const char* text;
    MidSafeAlert alert;  // current kind, kind, approach, spoken, pending (kind unchecked)
  };
  const Case cases[] = {
      {0, {0x28, 4, 60, "speeding", 0}, 0x3f, "speeding", {4, 0, 1, 0, 1}},
      {0, {0x28, 110, 60, "speeding", 0}, 0x7f, "speeding", {110, 0, 1, 0, 1}},
      {0, {0x28, 4, 0, "camera", 0}, 0x3f, "", {4, 0, 1, 0, 1}},
      {0, {0x28, 5, 60, "camera", 0}, 0x3f, "", {5, 0, 1, 0, 1}},
      {0, {0x28, 4, 60, "camera", 0}, 0x3d, "", {4, 0, 1, 0, 0}},
      {0, {0x08, 4, 60, "camera", 0}, 0x3f, "", {4, 0, 0, 0, 1}},
      {0, {0x20, 4, 60, "camera", 0}, 0x3f, "", {-1, 0, 1, 0, 0}},
      {1, {0x28, 5, 0, "camera", 0}, 0x04, "camera", {5, 0, 1, 0, 1}},
      {1, {0x08, 5, 0, "camera", 0}, 0x3b, "", {5, 0, 0, 0, 0}},
      {0, {0x28, 4, 60, "speeding", 2}, 0x3f, "speeding", {4, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", flags " << c.answer.flags << ", kind " << c.answer.kind
                                    << ", limit " << c.answer.speedLimit << ", switches " << c.switches);
    g_engineParams[30] = c.mode;
    SetParam(0xf07, c.switches);
    g_dataAnswer = &c.answer;
    const int32_t searched = MidSafe_SearchAhead(0, nullptr);
    g_dataAnswer = nullptr;
    ASSERT_EQ(searched, 1);
    char text[kMidSafeTextSize] = "untouched";
    MidSafeAlert alert{};
    ASSERT_EQ(MidSafe_GetCameraAlert(text, &alert), kMidSafeTaken);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(alert.currentKind, c.alert.currentKind);
    EXPECT_EQ(alert.approach, c.alert.approach);
    EXPECT_EQ(alert.spoken, c.alert.spoken);
    EXPECT_EQ(alert.pending, c.alert.pending);
  }
}

TEST_F(SafetyTest, UserPointAheadIsAnnounced) {
  const tagQUSERSAFEINFO ahead = UserPoint(1, kCarX, kCarY + 600, "school");
  ASSERT_EQ(QZMID_AddUserSafeInfo(&ahead), 0);
  std::vector<Announced> taken;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(MidSafe_CheckUserPoints(), 1);
    char text[kMidSafeTextSize];
    MidSafeAlert alert{};
    if (MidSafe_GetUserAlert(text, &alert) == kMidSafeTaken && text[0] != '\0') taken.push_back({text, alert});
  }
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].alert.currentKind, 1);
  EXPECT_EQ(taken[0].alert.kind, 1);
  EXPECT_EQ(taken[0].alert.pending, 1);
}

// With the host's callback the user point search hands over its results (the
// current point first, as a user point, at distance 0) and keeps no alert.
TEST_F(SafetyTest, HostCallbackTakesTheUserPointsAhead) {
  const tagQUSERSAFEINFO ahead = UserPoint(1, kCarX, kCarY + 600, "school");
  ASSERT_EQ(QZMID_AddUserSafeInfo(&ahead), 0);
  g_hostTexts.clear();
  g_hostBlocks.clear();
  const MidSafeCallbackRecord record{&HostCallback};
  ASSERT_EQ(QZMID_SetSafeInfoCallback(&record), 0);
  size_t taken = 0;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(MidSafe_CheckUserPoints(), 1);
    char text[kMidSafeTextSize];
    MidSafeAlert alert{};
    if (MidSafe_GetUserAlert(text, &alert) == kMidSafeTaken && text[0] != '\0') ++taken;
  }
  EXPECT_EQ(QZMID_SetSafeInfoCallback(nullptr), 1);
  EXPECT_EQ(taken, 0u) << "no alert state is updated";
  ASSERT_EQ(g_hostBlocks.size(), 12u);
  const auto filled = std::find_if(g_hostBlocks.begin(), g_hostBlocks.end(),
                                   [](const MidSafeCallbackBlock& b) { return b.count > 0; });
  ASSERT_NE(filled, g_hostBlocks.end()) << "the point ahead is reported";
  EXPECT_FALSE(g_hostTexts[size_t(filled - g_hostBlocks.begin())].empty()) << "with its text";
  const MidSafeEntry& point = filled->items[0];
  EXPECT_EQ(point.user, 1);
  EXPECT_EQ(point.current, 1);
  EXPECT_EQ(point.kind, 1);
  EXPECT_EQ(point.value, 60) << "the limit";
  EXPECT_EQ(point.value16, 360) << "every direction";
  EXPECT_EQ(point.x, kCarX);
  EXPECT_EQ(point.y, kCarY + 600);
  EXPECT_EQ(point.distance, 0);
  EXPECT_NE(filled->flags, 0);
}

}  // namespace
