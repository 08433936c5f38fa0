// The area files of the tour data in every layout mode: descriptions and
// their pieces, detail texts, pictures, tour routes and data versions.
#include <cstring>

#include "mapwriter/formats.h"
#include "tour_fixture.h"

namespace {

using namespace turtest;
using Names = std::vector<std::string>;

class TourAreaTest : public TourFilesTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(TourAreaTest, SightsRoutesDescriptionsAndPictures) {
  StartSample(GetParam(), 5);  // resolution 5 is 2: the 800 x 480 pictures
  const std::string bei = Text({kBei, kJing, kJingSight}), zhou = Text({kZhou, kJingSight, kQu}),
                    shi = Text({kJingSight, kShi});
  EXPECT_EQ(Search(Condition(0, 0)), (Names{shi, bei, zhou}));

  tagMEKTOURROUTE* routes = nullptr;
  ASSERT_EQ(Routes(0, 440000, &routes), 1);
  EXPECT_STREQ(routes[0].name, Text({kZhou, kJingSight}).c_str());
  EXPECT_EQ(routes[0].areaCode, 440100);
  ASSERT_EQ(routes[0].sightCount, 2);
  EXPECT_EQ(routes[0].sights[0].name, bei);
  EXPECT_EQ(routes[0].sights[1].name, shi);
  EXPECT_EQ(routes[0].sights[1].x, 113200000);

  char* text = nullptr;
  EXPECT_EQ(MEK_TUR_GetAdminDetail(440100, &text), 3);  // a city answers its block's value
  EXPECT_EQ(std::string(text), Text({kJingSight, kQu}));
  EXPECT_EQ(MEK_TUR_GetTourDetail(440100, int32_t(routes[0].value), &text, 1), 2);
  EXPECT_EQ(std::string(text), Text({kJingSight, kQu}));
  EXPECT_EQ(MEK_TUR_GetTourDetail(440100, int32_t(routes[0].sights[0].first), &text, 0), 7);
  EXPECT_EQ(std::string(text), Text({kZhou, kJingSight}));

  tagMEKTOURPICPART* parts = nullptr;
  ASSERT_EQ(MEK_TUR_GetPicData(1, 440100, &parts), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(parts[0].data), size_t(parts[0].size)), "restr800_480");
  EXPECT_EQ(parts[1].size, 4);
  EXPECT_EQ(parts[1].data[1], 0xD8);
  EXPECT_EQ(MEK_TUR_GetPicData(2, 440100, &parts), 0);
  EXPECT_EQ(MEK_TUR_GetPicData(0, 440100, &parts), 0);

  // The POI file of the area gives its version, the index the country's.
  tagMEKVERSION version{};
  ASSERT_EQ(MEK_TUR_GetTDataVer(root_.path().c_str(), 440100, &version), 1);
  EXPECT_EQ(version.third, GetParam() == 1 ? 1 : GetParam());
  ASSERT_EQ(MEK_TUR_GetTDataVer(root_.path().c_str(), 0, &version), 1);
  EXPECT_STREQ(version.text, "V 1.0.0001.0000");
}

INSTANTIATE_TEST_SUITE_P(LayoutModes, TourAreaTest, ::testing::Values(1, 2, 3));

TEST_F(TourFilesTest, DescriptionsOfCountryProvinceAndCity) {
  struct Case {
    int32_t code;
    int answer;
    std::string text;
  } cases[] = {
      {0, 1, Text({kBei, kJing, kJingSight})},  // the whole country, from the index
      {440000, 1, Text({kZhou, kQu})},          // a province, from the index
      {440106, 3, Text({kJingSight, kQu})},     // a district: its city's block
      {110000, 0, ""},                          // no description
      {450100, 0, ""},                          // no such city or file
      {-440100, 0, ""},
  };
  for (uint8_t mode : {1, 2, 3}) {  // each layout reaches a city's block its own way
    TUR_Release();
    StartSample(mode);
    for (const Case& c : cases) {
      char* text = nullptr;
      EXPECT_EQ(MEK_TUR_GetAdminDetail(c.code, &text), c.answer) << int(mode) << ": " << c.code;
      if (c.answer != 0) {
        EXPECT_EQ(std::string(text), c.text) << int(mode) << ": " << c.code;
      }
    }
  }
  char* text = nullptr;
  EXPECT_EQ(MEK_TUR_GetTourDetail(440100, 0, &text, 0), 0);
  EXPECT_EQ(MEK_TUR_GetTourDetail(440100, 1 << 30, &text, 0), 0);  // past the file
  EXPECT_EQ(MEK_TUR_GetTourDetail(440100, 124, &text, 2), 0);       // no such kind
}

// A POI file whose header names another layout than the index is damaged:
// it answers nothing and leaves the data's layout as it was, so the same
// file, once whole again, answers without a restart.
TEST_F(TourFilesTest, APoiFileOfAnotherLayoutIsRefused) {
  StartSample(2);
  const std::string poi = "tourdata/dbdata/z44/tpoi.tdt";
  root_.Patch(poi, 0, {3});
  char* text = nullptr;
  EXPECT_EQ(MEK_TUR_GetAdminDetail(440100, &text), 0);
  EXPECT_TRUE(Search(Condition(0, 0)).empty());
  root_.Patch(poi, 0, {2});
  EXPECT_EQ(MEK_TUR_GetAdminDetail(440100, &text), 3);
  EXPECT_EQ(Search(Condition(0, 0)).size(), 3u);
  // Layout 1: the national file is opened at start; another layout there
  // leaves the module without data.
  TUR_Release();
  mapwriter::WriteSampleTourData(root_, 1);
  root_.Patch("tourdata/dbdata/tpoi.tdt", 0, {2});
  EXPECT_EQ(TUR_Init(root_.path().c_str(), 0), 0);
}

TEST_F(TourFilesTest, DescriptionPiecesBetweenSeparators) {
  // 北＃＆＃京＃＆＃州 and a text of twelve separators; ids 7 and 8 are ＃ and ＆.
  mapwriter::TourIndexContent content = mapwriter::SampleTourIndex(2);
  content.characters.push_back({{0xA3, 0xA3}, 0});
  content.characters.push_back({{0xA3, 0xA6}, 0});
  content.words.clear();
  std::vector<uint16_t> many = {1};
  for (int i = 0; i < 12; ++i) many.insert(many.end(), {7, 8, 7, 2});
  content.descriptions = {{0, {1, 7, 8, 7, 2, 7, 8, 7, 3}}, {44, many}};
  root_.Write("tourdata/dbdata/touridx.tdt", mapwriter::BuildTourIndex(content));
  ASSERT_EQ(TUR_Init(root_.path().c_str(), 0), 1);
  char* text = nullptr;
  tagMEKTOURSPLIT* split = nullptr;
  EXPECT_EQ(MEK_TUR_GetStrSplitFlg("x", &split), 0);  // nothing decoded yet
  ASSERT_EQ(MEK_TUR_GetAdminDetail(0, &text), 1);
  ASSERT_EQ(MEK_TUR_GetStrSplitFlg(text, &split), 3);
  const uint16_t three[3][2] = {{0, 2}, {8, 10}, {16, 18}};
  EXPECT_EQ(std::memcmp(split->pieces, three, sizeof three), 0);
  // A shorter text than the one decoded is read to its terminator only.
  EXPECT_EQ(MEK_TUR_GetStrSplitFlg("\xB1\xB1", &split), 1);
  EXPECT_EQ(split->pieces[0][1], 2);

  // Twelve separators: ten pieces, the last holding the rest of the text.
  ASSERT_EQ(MEK_TUR_GetAdminDetail(440000, &text), 1);
  const size_t length = std::strlen(text);
  ASSERT_EQ(MEK_TUR_GetStrSplitFlg(text, &split), 10);
  EXPECT_EQ(split->pieces[8][0], 8 * 8);
  EXPECT_EQ(split->pieces[9][0], 9 * 8);
  EXPECT_EQ(split->pieces[9][1], length);
}

TEST_F(TourFilesTest, PicturesFollowTheResolutionAndTheArea) {
  mapwriter::WriteSampleTourData(root_, 2);
  tagMEKTOURPICPART* parts = nullptr;
  for (const auto& [resolution, folder] : std::vector<std::pair<int32_t, std::string>>{
           {0, "restr196_180"}, {1, "restr400_400"}, {4, "restr400_400"}, {-3, "restr196_180"}}) {
    ASSERT_EQ(MEK_TUR_SetDataPath(root_.path().c_str(), resolution, 0, 0), 1);
    ASSERT_EQ(MEK_TUR_GetPicData(1, 440106, &parts), 2) << resolution;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parts[0].data), size_t(parts[0].size)), folder);
  }
  EXPECT_EQ(MEK_TUR_GetPicData(1, 110000, &parts), 0);  // province 11 has no picture file
  EXPECT_EQ(MEK_TUR_GetPicData(1, 440000, &parts), 2);  // back to province 44's
  // A directory entry pointing past the file, a picture whose part runs past it.
  std::vector<uint8_t> file = mapwriter::BuildTourPicFile(2, "P", {{{1, 2}}, {{3}}});
  file[124] = 0xF0;
  file[file.size() - 5] = 0x7F;
  root_.Write("tourdata/restr400_400/z44/tpic.tdt", file);
  ASSERT_EQ(MEK_TUR_SetDataPath(root_.path().c_str(), 1, 0, 0), 1);
  EXPECT_EQ(MEK_TUR_GetPicData(1, 440000, &parts), 0);
  EXPECT_EQ(MEK_TUR_GetPicData(2, 440000, &parts), 0);
}

TEST_F(TourFilesTest, RoutesByClassWithReferencesBounded) {
  mapwriter::TourAreaBlock area = mapwriter::SampleTourArea();
  mapwriter::TourRoute other = area.routes[0];
  other.cls = 2;
  other.refs = {4, 24, 9, 14};  // 24: no third sight in list 4; 9: no list 9
  area.routes.push_back(other);
  StartWithPoiFile(1, mapwriter::BuildTourPoiFile(1, "V", {area}));
  tagMEKTOURROUTE* routes = nullptr;
  ASSERT_EQ(Routes(2, 0, &routes), 1);
  ASSERT_EQ(routes[0].sightCount, 2);
  EXPECT_EQ(routes[0].sights[1].name, Text({kZhou, kJingSight, kQu}));
  EXPECT_EQ(Routes(0, 0, &routes), 2);
  EXPECT_EQ(Routes(3, 0, &routes), 0);
  EXPECT_EQ(routes, nullptr);
}

TEST_F(TourFilesTest, ARouteHoldsAtMostEightReferences) {
  // Eight references and a name whose first bytes would read as a ninth
  // (4: the first sight of list 4) when the count byte says nine.
  mapwriter::TourAreaBlock area = mapwriter::SampleTourArea();
  area.routes[0].refs.assign(8, 4);
  area.routes[0].name = {4, 0};
  std::vector<uint8_t> file = mapwriter::BuildTourPoiFile(3, "V", {area});
  const size_t routeList = file[124 + 16 + 6 * 8 + 4] | file[124 + 16 + 6 * 8 + 5] << 8;
  file[routeList + 2] = 9;
  StartWithPoiFile(3, file);
  tagMEKTOURROUTE* routes = nullptr;
  ASSERT_EQ(Routes(0, 440100, &routes), 1);
  EXPECT_EQ(routes[0].sightCount, 8);
  EXPECT_STREQ(routes[0].name, kQu);
}

TEST_F(TourFilesTest, DataVersions) {
  tagMEKVERSION version{};
  EXPECT_EQ(MEK_TUR_GetTDataVer(nullptr, 0, &version), 0);  // not active
  EXPECT_EQ(MEK_TUR_GetTDataVer(root_.path().c_str(), 0, &version), 0);  // no index there
  StartSample(3);
  ASSERT_EQ(MEK_TUR_GetTDataVer(nullptr, 0, &version), 1);
  EXPECT_EQ(version.first, 1);
  EXPECT_EQ(MEK_TUR_GetTDataVer(root_.path().c_str(), 120100, &version), 1);  // no such area: the index
  // An empty version text without the header's mark leaves the record as it was.
  root_.Write("tourdata/dbdata/z4401/tpoi.tdt", mapwriter::TourFileHeader(3, ""));
  version.first = 42;
  EXPECT_EQ(MEK_TUR_GetTDataVer(root_.path().c_str(), 440100, &version), 1);
  EXPECT_EQ(version.first, 42);
}

}  // namespace
