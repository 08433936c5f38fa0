// The administrative-area announcement over scripted fixes: the first code
// taken on the fifth differing fix, one announcement per 1201 valid fixes,
// city comparison, the texts and the caller's buffer size.
#include <cstring>
#include <string>
#include <vector>

#include "guidemid/midloc_area.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_poi.h"
#include "midtest/gbk_texts.h"
#include "navi/bridge_records.h"
#include "view_fixture.h"

namespace {

struct Fixes {
  std::vector<int32_t> announced;
  tagMEKADAREA area{};
};

Fixes g_fixes;

class AdminAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewtest::ClearParams();
    viewtest::SetWord(0xe04, 1);
    MidLoc_ResetAdminArea();
    g_fixes = Fixes{};
    viewtest::GpsFix() = {};
    viewtest::GpsFix().valid = 1;
    viewtest::EngineFix() = {};
    SetArea("Hebei", "Langfang", "Guangyang");
  }
  static void SetArea(const char* province, const char* city, const char* district) {
    std::strcpy(g_fixes.area.province, province);
    std::strcpy(g_fixes.area.city, city);
    std::strcpy(g_fixes.area.district, district);
  }
  // n fixes at an area; the texts written.
  std::vector<std::string> Fix(int32_t code, int n = 1) {
    viewtest::EngineFix().x = code;
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
      char text[kMidAreaTextSize] = {};
      EXPECT_EQ(MidLoc_UpdateAdminArea(text, sizeof text), 1);
      if (text[0] != '\0') texts.emplace_back(text);
    }
    return texts;
  }
};

TEST_F(AdminAreaTest, TheFirstAreaIsTakenSilentlyOnTheFifthFix) {
  EXPECT_TRUE(Fix(110105, 5).empty());
  EXPECT_TRUE(g_fixes.announced.empty());
  // Known now: the next area is announced at once (the ready flag starts set).
  EXPECT_EQ(Fix(131003), (std::vector<std::string>{"ENTER LangfangGuangyang"}));
  EXPECT_EQ(g_fixes.announced, (std::vector<int32_t>{131003}));
  // Then not before 1201 valid fixes; invalid fixes do not count.
  viewtest::GpsFix().valid = 0;
  EXPECT_TRUE(Fix(110105, 3000).empty());
  viewtest::GpsFix().valid = 1;
  EXPECT_TRUE(Fix(110105, 1200).empty());
  EXPECT_EQ(Fix(110105).size(), 1u);
  EXPECT_EQ(g_fixes.announced, (std::vector<int32_t>{131003, 110105}));
}

TEST_F(AdminAreaTest, CityComparisonIgnoresDistricts) {
  viewtest::SetWord(0xe05, 1);
  Fix(110105, 5);
  EXPECT_TRUE(Fix(110108, 10).empty()) << "another district of the city";
  EXPECT_EQ(Fix(131003), (std::vector<std::string>{"ENTER HebeiLangfang"}));
  viewtest::SetWord(0xe05, 2);
  MidLoc_ResetAdminArea();
  Fix(110105, 5);
  EXPECT_TRUE(Fix(131003, 10).empty()) << "another comparison never announces";
}

TEST_F(AdminAreaTest, TextsFitTheCallersBufferAndNamesNeedATerminator) {
  Fix(110105, 5);
  SetArea("Hebei", "Langfang", "");
  std::memset(g_fixes.area.city, 'c', sizeof g_fixes.area.city);  // no terminator from the engine
  viewtest::EngineFix().x = 131003;
  char text[16];
  std::memset(text, 0x7F, sizeof text);
  ASSERT_EQ(MidLoc_UpdateAdminArea(text, 10), 1);
  EXPECT_EQ(std::string(text), "ENTER Heb");
  EXPECT_EQ(text[10], 0x7F);
  EXPECT_EQ(MidLoc_UpdateAdminArea(nullptr, 10), 0);
  EXPECT_EQ(MidLoc_UpdateAdminArea(text, 0), 0);
}

// "ENTER " (6 bytes), a province of five GBK characters and "L": the
// caller's buffer keeps what fits of it, a character on its last byte left
// out whole.
TEST_F(AdminAreaTest, TextsCutForTheCallersBufferEndOnAWholeCharacter) {
  struct Case {
    int32_t size;
    size_t keptCharacters;
    const char* keptCity;
  };
  for (const Case& k : {Case{8, 0, ""}, Case{9, 1, ""}, Case{10, 1, ""}, Case{11, 2, ""}, Case{16, 4, ""},
                        Case{17, 5, ""}, Case{18, 5, "L"}}) {
    MidLoc_ResetAdminArea();
    Fix(110105, 5);
    SetArea(midtest::GbkText(0, 5).c_str(), "L", "");
    viewtest::EngineFix().x = 131003;
    char text[32];
    std::memset(text, 0x7F, sizeof text);
    ASSERT_EQ(MidLoc_UpdateAdminArea(text, k.size), 1);
    EXPECT_EQ(std::string(text), "ENTER " + midtest::GbkText(0, k.keptCharacters) + k.keptCity) << k.size;
  }
}

TEST_F(AdminAreaTest, AnAreaWithoutNamesGivesZeroAndTheSwitchSilences) {
  Fix(110105, 5);
  SetArea("Hebei", "", "");
  viewtest::EngineFix().x = 131003;
  char text[kMidAreaTextSize] = {};
  EXPECT_EQ(MidLoc_UpdateAdminArea(text, sizeof text), 0);
  EXPECT_EQ(g_fixes.announced, (std::vector<int32_t>{131003}));
  MidLoc_ResetAdminArea();
  viewtest::SetWord(0xe04, 0);
  SetArea("Hebei", "Langfang", "Guangyang");
  Fix(110105, 5);
  EXPECT_TRUE(Fix(131003).empty());
  EXPECT_EQ(g_fixes.announced.size(), 2u) << "the host still hears of the new area";
}

}  // namespace

extern "C" {

int __wrap_QZMID_GetGpsInfo(tagQGPSINFO* info) {
  *info = viewtest::GpsFix();
  return 0;
}
tagMEKLOCINFO* __wrap_MEK_LOC_GetLocInfo(tagMEKLOCINFO* info) {
  *info = viewtest::EngineFix();
  return info;
}
int32_t __wrap_MEK_GetAdmincode(int32_t x, int32_t) { return x; }
int __wrap_MEK_GetAdareaInfoEx(int32_t code, tagMEKADAREA* out) {
  *out = g_fixes.area;
  out->code = code;
  return 1;
}
const char* __wrap_MidText_GetPhrase(int32_t index) { return index == 1 ? "ENTER " : "?"; }
void __wrap_MidLoc_CallCrossArea(int32_t code) { g_fixes.announced.push_back(code); }

}  // extern "C"
