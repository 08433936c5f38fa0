// The module over a data root holding the writer's tour files: loading in
// both layout modes, versions, class, level and admin lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mapengine/mapengine_tur.h"
#include "mapwriter/data_root.h"
#include "mapwriter/tour_data.h"
#include "failalloc/failalloc.h"
#include "modules/tur.h"

namespace {

class TourTest : public ::testing::Test {
 protected:
  void TearDown() override { TUR_Release(); }
  void WriteIndex(uint8_t mode) {
    root_.Write("tourdata/dbdata/touridx.tdt", mapwriter::BuildTourIndex(mapwriter::SampleTourIndex(mode)));
  }
  void WriteNationalPoiFile() {
    root_.Write("tourdata/dbdata/tpoi.tdt", mapwriter::BuildEmptyTourPoiFile(1, "TOUR POI 1"));
  }
  std::vector<std::pair<int32_t, std::string>> Admins(int32_t code, int expected) {
    tagMEKTOURADMIN* list = nullptr;
    const int count = MEK_TUR_GetSubAdmin(code, &list);
    EXPECT_EQ(count, expected) << code;
    std::vector<std::pair<int32_t, std::string>> out;
    for (int i = 0; i < count && list != nullptr; ++i) out.emplace_back(list[i].code, list[i].name);
    return out;
  }
  mapwriter::DataRoot root_;
};

TEST_F(TourTest, LoadsInBothLayoutModes) {
  // Mode 1 needs the national POI file, whose header then stands for the data.
  WriteIndex(1);
  EXPECT_EQ(TUR_Init(root_.path().c_str(), 0), 0);
  WriteNationalPoiFile();
  EXPECT_EQ(MEK_TUR_SetDataPath(root_.path().c_str(), 0, 0, 0), 1);
  char text[32] = {};
  EXPECT_EQ(MEK_TUR_GetVersion(0, 0, text), 2);
  EXPECT_STREQ(text, "TOUR POI 1");
  // Mode 2 keeps a POI file per province: the index alone loads.
  WriteIndex(2);
  EXPECT_EQ(MEK_TUR_SetDataPath(root_.path().c_str(), 5, 0, 0), 1);
  EXPECT_EQ(MEK_TUR_GetVersion(0, 0, text), 2);
  EXPECT_STREQ(text, "TOUR V01.00.0001");
}


// Each allocation of a load fails once in turn: the load answers 0 and leaves
// the module inactive, as a missing index does, never half loaded; the same
// load succeeds once memory is there.
TEST_F(TourTest, ALoadThatRunsOutOfMemoryLeavesTheModuleInactive) {
  for (uint8_t mode : {uint8_t(1), uint8_t(2)}) {
    WriteIndex(mode);
    WriteNationalPoiFile();
    bool failed = true;
    for (long n = 0; failed; ++n) {
      failalloc::Refuse(n);
      const int loaded = MEK_TUR_SetDataPath(root_.path().c_str(), 0, 0, 0);
      failed = failalloc::Stop();
      char version[32] = {};
      tagMEKTOURADMIN* list = nullptr;
      if (failed) {
        EXPECT_EQ(loaded, 0) << int(mode) << ", allocation " << n;
        EXPECT_EQ(MEK_TUR_GetVersion(0, 0, version), 0) << int(mode) << ", allocation " << n;
        EXPECT_EQ(MEK_TUR_GetSubAdmin(0, &list), 0) << int(mode) << ", allocation " << n;
      } else {
        EXPECT_EQ(loaded, 1) << int(mode);
        EXPECT_EQ(MEK_TUR_GetVersion(0, 0, version), 2) << int(mode);
        EXPECT_GT(MEK_TUR_GetSubAdmin(0, &list), 1) << int(mode);
      }
    }
  }
}
TEST_F(TourTest, InactiveWithoutAnIndexOrRoot) {
  EXPECT_EQ(TUR_Init(root_.path().c_str(), 0), 0);
  tagMEKTOURCLASS* classes = nullptr;
  EXPECT_EQ(MEK_TUR_GetLevelInfo(100, &classes), 0);
  char text[32] = {};
  EXPECT_EQ(MEK_TUR_GetVersion(0, 0, text), 0);
  EXPECT_EQ(MEK_TUR_SetDataPath(nullptr, 0, 0, 0), 1);  // no root: nothing to load, still inactive
  EXPECT_EQ(MEK_TUR_GetLevelInfo(100, &classes), 0);
}

TEST_F(TourTest, ModuleVersionIsElevenCharactersWithoutTerminator) {
  char text[16];
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(MEK_TUR_GetVersion(0, 1, text), 1);
  EXPECT_EQ(std::string(text, 12), "V04.02.0200#");
}

TEST_F(TourTest, ClassAndLevelLists) {
  WriteIndex(2);
  ASSERT_EQ(TUR_Init(root_.path().c_str(), 0), 1);
  tagMEKTOURCLASS* list = nullptr;
  ASSERT_EQ(MEK_TUR_GetClassInfo(0, &list), 2);
  EXPECT_EQ(list[0].code, 0);
  EXPECT_STREQ(list[0].name, "\xC8\xAB\xB2\xBF");  // 全部
  EXPECT_EQ(list[1].code, 100);
  EXPECT_STREQ(list[1].name, "\xBE\xB0");  // 景
  ASSERT_EQ(MEK_TUR_GetClassInfo(100, &list), 1);
  EXPECT_EQ(list[0].code, 101);
  EXPECT_STREQ(list[0].name, "\xBE\xB0\xCA\xD0");  // 景市
  for (int32_t code : {-1, 150, 200, 800}) EXPECT_EQ(MEK_TUR_GetClassInfo(code, &list), 0) << code;

  ASSERT_EQ(MEK_TUR_GetLevelInfo(100, &list), 7);
  EXPECT_STREQ(list[3].name, "3A");
  EXPECT_STREQ(list[6].name, "\xC6\xE4\xCB\xFC");  // 其它
  EXPECT_EQ(MEK_TUR_GetLevelInfo(101, &list), 0);
}

TEST_F(TourTest, AdminLists) {
  WriteIndex(2);
  ASSERT_EQ(TUR_Init(root_.path().c_str(), 0), 1);
  using Entries = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(Admins(0, 3), (Entries{{110000, "\xB1\xB1\xBE\xA9"}, {440000, "\xD6\xDD"}, {0, "\xC8\xAB\xB9\xFA"}}));
  // A municipality is its own one city.
  EXPECT_EQ(Admins(110000, 1), (Entries{{110000, "\xC8\xAB\xCA\xD0"}}));
  EXPECT_EQ(Admins(440000, 2), (Entries{{440000, "\xC8\xAB\xCA\xA1"}, {440100, "\xD6\xDD\xCA\xD0"}}));
  EXPECT_EQ(Admins(440100, 2), (Entries{{440100, "\xC8\xAB\xCA\xD0"}, {440106, "\xC7\xF8"}}));
  EXPECT_EQ(Admins(440106, 1), (Entries{{440106, "\xC7\xF8"}}));
  for (int32_t code : {120000, 440200, 440107, 1000000, -5}) Admins(code, 0);
  tagMEKTOURADMIN* list = nullptr;
  ASSERT_EQ(MEK_TUR_GetSubAdmin(440000, &list), 2);
  EXPECT_STREQ(list[0].initials, "QS");
  EXPECT_STREQ(list[1].initials, "Z");
}

TEST_F(TourTest, ListsAreBoundedByTheirBuffers) {
  // 40 sub-classes in one group, 50 cities in one province, a name of 40
  // characters (32 ids kept, 62 bytes in the 64-byte field).
  mapwriter::TourIndexContent content = mapwriter::SampleTourIndex(2);
  content.groups[0].subClasses.assign(40, content.groups[0].subClasses[0]);
  content.admins = {{11, 0, std::vector<uint16_t>(40, 3)}, {44, 50, {3}}};
  for (uint8_t city = 1; city <= 50; ++city) content.admins.push_back({city, 0, {3, 5}});
  root_.Write("tourdata/dbdata/touridx.tdt", mapwriter::BuildTourIndex(content));
  ASSERT_EQ(TUR_Init(root_.path().c_str(), 0), 1);
  tagMEKTOURCLASS* classes = nullptr;
  EXPECT_EQ(MEK_TUR_GetClassInfo(100, &classes), 35);
  tagMEKTOURADMIN* admins = nullptr;
  EXPECT_EQ(MEK_TUR_GetSubAdmin(440000, &admins), 1 + 47);
  ASSERT_EQ(MEK_TUR_GetSubAdmin(0, &admins), 3);
  EXPECT_EQ(std::strlen(admins[0].name), 62u);
}

}  // namespace
