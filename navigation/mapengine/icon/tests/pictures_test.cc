// Pictures through the module's bodies and the MEK_ exports, read back from
// writer-made files and decoded to their pixels.
#include <gtest/gtest.h>

#include <cstdio>

#include "icon_fixture.h"
#include "mapengine/mapengine_icon.h"
#include "failalloc/failalloc.h"
#include "mektest/recorder.h"
#include "modules/map.h"

namespace icontest {
namespace {

enum DayNight : int32_t { kDay = 0, kNight = 1, kNoMode = -1 };

std::vector<uint32_t> Pixels(int32_t kind, int32_t index, int32_t mode) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  if (MEK_GetBMPBuf(kind, index, 0, mode, &size, &data) != 1) return {};
  return DecodeBmp8(data, size);
}

using IconPictures = IconTest;

// Plain pictures keep their own colours; a paletted one takes the day or the
// night palette of its index (the night picture being the day one), and
// keeps its own colours when no mode is given. Junctions and POI pictures go
// the same way.
TEST_F(IconPictures, PalettesColourTheBmp) {
  struct Case {
    int32_t kind, index, mode;
    const std::vector<uint32_t>& colours;
  };
  const Case cases[] = {
      {1, 0, kDay, kOwnColours},    {1, 1, kDay, kDayPalette},   {1, 1, kNight, kNightPalette},
      {1, 1, kNoMode, kOwnColours}, {2, 1, kDay, kDayPalette},   {2, 0, kNight, kOwnColours},
      {0, 0, kDay, kOwnColours},    {0, 1, kNight, kNightPalette},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index << " mode " << c.mode);
    EXPECT_EQ(Pixels(c.kind, c.index, c.mode), Expected(c.colours));
  }
}

// A palette longer than the BMP's colour table fills the table and stops at
// the pixel data.
TEST_F(IconPictures, LongPaletteStopsAtThePixels) {
  mapwriter::NamedIndexFile index;
  index.resourceSet = kSet;
  std::vector<uint32_t> longPalette = kDayPalette;
  longPalette.resize(12, 0x7F7F7F);
  index.palettes = {longPalette};
  index.pictures = {{mapwriter::PalettedPicture(PatternBmp(), 1, 1), {}, {}, 0}};
  mapwriter::WriteNamedIndex(root_, kSetFolder, "rfspidx.dat", index);
  EXPECT_EQ(Pixels(1, 0, kDay), Expected(kDayPalette));
}

TEST_F(IconPictures, MissingPicturesGiveNullAndZero) {
  for (auto [kind, index] : {std::pair{1, 2}, {1, -1}, {2, 5}, {0, 1000000}, {0, 2}, {12, 0}, {11, 0}}) {
    uint32_t size = 99;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(&size);
    EXPECT_EQ(MEK_GetBMPBuf(kind, index, 0, kDay, &size, &data), 0) << kind << " " << index;
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);
  }
}

// Warning pictures count from 0, land pictures from 1.
TEST_F(IconPictures, FlatTablesByRecord) {
  EXPECT_EQ(Pixels(7, 0, kDay), Expected(kOwnColours));
  EXPECT_EQ(Pixels(3, 1, kDay), Expected(kOwnColours));
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  ASSERT_EQ(MEK_GetBMPBuf(7, 1, 0, kDay, &size, &data), 1);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), Marker(7));
  EXPECT_EQ(MEK_GetBMPBuf(7, 2, 0, kDay, &size, &data), 0);
  EXPECT_EQ(MEK_GetBMPBuf(3, 0, 0, kDay, &size, &data), 0);
}

TEST_F(IconPictures, JunctionArrowPoints) {
  int32_t count = 0;
  const tagMEKCROSSPOINT* points = nullptr;
  ASSERT_EQ(ICON_GetCrossPicBuf(0, 1, 0, &count, &points), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(points[0].x, 1);
  EXPECT_EQ(points[0].y, 3);
  EXPECT_EQ(points[1].x, 2);
  EXPECT_EQ(points[1].y, -1);
  // No arrow: an empty list.
  ASSERT_EQ(ICON_GetCrossPicBuf(0, 0, 0, &count, &points), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(points, nullptr);
  // Only value 0 and numbers below 1,000,000 reach the index.
  EXPECT_EQ(ICON_GetCrossPicBuf(1, 1, 0, &count, &points), 0);
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 1000000, 0, &count, &points), 0);
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 2, 0, &count, &points), 0);
}

// A count of -1 asks for the junction's picture alone: the arrow points and
// the count stay as they were, and the picture is the one shown afterwards.
TEST_F(IconPictures, JunctionPictureWithoutItsArrow) {
  struct Case {
    int32_t value, junction, result;
  };
  const tagMEKCROSSPOINT sentinel{};
  for (const Case& c : {Case{0, 1, 1}, Case{0, 0, 1}, Case{0, 2, 0}, Case{1, 1, 0}, Case{0, 1000000, 0}}) {
    int32_t count = -1;
    const tagMEKCROSSPOINT* points = &sentinel;
    EXPECT_EQ(ICON_GetCrossPicBuf(c.value, c.junction, 0, &count, &points), c.result) << c.junction;
    EXPECT_EQ(count, -1) << c.junction;
    EXPECT_EQ(points, &sentinel) << c.junction;
  }
  int32_t count = -1;
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 1, 0, &count, nullptr), 1) << "no point list needed";
  EXPECT_EQ(Pixels(0, 1, kNight), Expected(kNightPalette));
  EXPECT_EQ(Pixels(0, 0, kDay), Expected(kOwnColours));
}

// The user's icons (kind 11) are offered only while the map's user option
// (parameter 87) is on.
TEST_F(IconPictures, UserIconsFollowTheMapsUserOption) {
  const std::vector<uint8_t> other = mapwriter::Bmp8(kSide, kSide, std::vector<uint8_t>(16, 2), kOwnColours);
  root_.Write("res/resall/usericon.dat", mapwriter::BuildUserIcons({PatternBmp(), other}));
  struct Case {
    int32_t option, number;
    std::vector<uint32_t> colours;  // empty: none
  };
  MAP_Init(root_.path().c_str());  // for its parameters; the root holds no map
  const std::vector<uint32_t> green(16, kOwnColours[2]);
  for (const Case& c : {Case{0, 0, {}}, Case{1, 0, Expected(kOwnColours)}, Case{1, 1, green}, Case{1, 2, {}},
                        Case{1, -1, {}}}) {
    ASSERT_EQ(MAP_SetParam(87, c.option), 1);
    EXPECT_EQ(Pixels(11, c.number, kNoMode), c.colours) << c.option << " " << c.number;
  }
  MAP_Release();
}

// The user's junction set comes first: its pictures are found by junction
// and sub-number (also from 1,000,001 up, never 1,000,000) and give no arrow
// (result 2); the existence check still stops at 999,999.
TEST_F(IconPictures, UserJunctionSet) {
  const std::vector<uint8_t> picture = mapwriter::PalettedPicture(PatternBmp(), 1, 2);
  root_.Write("dbdata/china/usercross.dat",
              mapwriter::BuildUserCross({{1, 0, mapwriter::PlainPicture(PatternBmp())},
                                         {1, 4, picture},
                                         {1, 9, mapwriter::PlainPicture(PatternBmp())},
                                         {1000000, 0, picture},
                                         {1000001, 0, picture}}));
  int32_t count = 0;
  const tagMEKCROSSPOINT* points = nullptr;
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 1, 4, &count, &points), 2);
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 1, 3, &count, &points), 1) << "not in the set: the index's junction 1";
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ICON_GetCrossPicBuf(7, 1000001, 0, &count, &points), 2);
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 1000000, 0, &count, &points), 0);
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 1000001, 1, &count, &points), 0);
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  ASSERT_EQ(MEK_GetBMPBuf(0, 1000001, 0, kNight, &size, &data), 1);
  EXPECT_EQ(DecodeBmp8(data, size), Expected(kNightPalette)) << "the junction index's palettes";
  EXPECT_EQ(ICON_CheckPicture(0, 1, 9, nullptr), 1);
  EXPECT_EQ(ICON_CheckPicture(0, 1000001, 0, nullptr), 0);
}

TEST_F(IconPictures, ExistenceChecks) {
  struct Case {
    int32_t kind, index, exists;
  };
  const Case cases[] = {{0, 1, 1}, {0, 0, 1}, {0, 2, 0},  {0, 999999, 0}, {0, 1000000, 0}, {1, 1, 1},
                        {1, 2, 0}, {2, 0, 1}, {7, 0, 1},  {7, 1, 1},      {7, 2, 0},       {3, 1, 1},
                        {3, 0, 0}, {4, 1, 0}, {9, 1, 0},  {-1, 0, 0}};
  for (const Case& c : cases) {
    int32_t junctionClass = -1;
    EXPECT_EQ(ICON_CheckPicture(c.kind, c.index, 0, &junctionClass), c.exists) << c.kind << " " << c.index;
  }
  int32_t junctionClass = -1;
  ASSERT_EQ(ICON_CheckPicture(0, 1, 0, &junctionClass), 1);
  EXPECT_EQ(junctionClass, 7);
}

// With only day pictures, night mode still finds the junction (its night
// fields name the day picture); a night picture that cannot be read falls
// back to the day one; an entry with a zero offset is refused.
TEST_F(IconPictures, NightFallsBackToDay) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  ASSERT_EQ(MEK_GetBMPBuf(0, 1, 0, kNight, &size, &data), 1);
  const std::string index = std::string("res/") + kSetFolder + "/idx/crossidx.dat";
  const size_t nightOffset = 148 + 2 * 4 + 44 + 8;  // junction 1's entry, night offset
  root_.Patch(index, nightOffset, {0xF0, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(Pixels(0, 1, kNight), Expected(kNightPalette));
  int32_t junctionClass = 0;
  EXPECT_EQ(ICON_CheckPicture(0, 1, 0, &junctionClass), 1);
  EXPECT_EQ(junctionClass, 7);
  root_.Patch(index, nightOffset, {0, 0, 0, 0});
  EXPECT_EQ(MEK_GetBMPBuf(0, 1, 0, kNight, &size, &data), 0);
  EXPECT_EQ(ICON_CheckPicture(0, 1, 0, nullptr), 0);
}

TEST_F(IconPictures, PoiGatePictureBelongsToTheCaller) {
  uint8_t* picture = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(ICON_GetPoiGatePic(0, &picture, &size), 0);
  EXPECT_EQ(ICON_GetPoiGatePic(2, &picture, &size), 0);
  ASSERT_EQ(ICON_GetPoiGatePic(1, &picture, &size), 1);
  const std::vector<uint8_t> payload = mapwriter::PoiPayload(mapwriter::PalettedPicture(PatternBmp(), 1, 2));
  EXPECT_EQ(std::vector<uint8_t>(picture, picture + size), payload);
  EXPECT_EQ(ICON_FreePicBuf(&picture), 1);
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(ICON_FreePicBuf(&picture), 0);
}

// Names from the index become paths only as plain "folder/file" pairs: each
// name below would reach a readable data file (written where it points), yet
// none is opened.
TEST_F(IconPictures, DataFileNamesStayInsideTheSet) {
  const std::string set = std::string("res/") + kSetFolder + "/";
  struct Case {
    const char* name;
    std::string reaches;
  };
  const Case cases[] = {{"../secret.dat", "res/secret.dat"},
                        {"pics/../../secret.dat", "res/secret.dat"},
                        {"/pics/pictures.dat", set + "pics/pictures.dat"},
                        {"pics/sub/pictures.dat", set + "pics/sub/pictures.dat"},
                        {"pictures.dat", set + "pictures.dat"},
                        {"./pictures.dat", set + "pictures.dat"},
                        {"pics\\x:pictures.dat", set + "pics/x:pictures.dat"}};
  for (const Case& c : cases) {
    mapwriter::NamedIndexFile index;
    index.resourceSet = kSet;
    index.pictures = {{mapwriter::PlainPicture(PatternBmp()), {}, {}, 0}};
    root_.Write(c.reaches, mapwriter::BuildPictureData(index));
    index.dataName = c.name;
    root_.Write(set + "idx/rfspidx.dat", mapwriter::BuildNamedIndex(index));
    EXPECT_EQ(Pixels(1, 0, kDay), std::vector<uint32_t>{}) << c.name;
  }
  // The same file under a plain name is read.
  mapwriter::NamedIndexFile index;
  index.resourceSet = kSet;
  index.pictures = {{mapwriter::PlainPicture(PatternBmp()), {}, {}, 0}};
  index.dataName = "pics\\pictures.dat";
  root_.Write(set + "idx/rfspidx.dat", mapwriter::BuildNamedIndex(index));
  EXPECT_EQ(Pixels(1, 0, kDay), Expected(kOwnColours));
}

TEST_F(IconPictures, SummaryTypesAndParameters) {
  int32_t type = 0;
  EXPECT_EQ(MEK_GetSumType(150100, &type), 1);
  EXPECT_EQ(type, 37);
  EXPECT_EQ(MEK_GetSumType(150101, &type), 1);
  EXPECT_EQ(type, 150101);
  EXPECT_EQ(MEK_GetSumType(int32_t(0x80000000u), &type), 0) << "no logos loaded";
  EXPECT_EQ(type, 0);

  EXPECT_EQ(ICON_GetParam(12), (32 << 16) | 32);
  EXPECT_EQ(ICON_SetParam(13, 0), 1);
  EXPECT_EQ(ICON_GetParam(13), 1);
  EXPECT_EQ(ICON_GetParam(14), 255);
  EXPECT_STREQ(ICON_GetResDirName(), "resc800_480/");
  ICON_Release();
  EXPECT_STREQ(ICON_GetResDirName(), "");
  ASSERT_EQ(ICON_Init(root_.path().c_str(), 12), 1);
  EXPECT_STREQ(ICON_GetResDirName(), "");
}

TEST_F(IconPictures, LogosByNumberAndRealType) {
  const std::vector<uint8_t> bmp = PatternBmp();
  root_.Write("res/resall/logobmp.dat",
              mapwriter::BuildFlatTable({{bmp, " 150100"}, {{}, "10100"}, {Marker(5), "-26x"}}));
  ASSERT_EQ(ICON_SetParam(12, 24), 1);
  EXPECT_EQ(ICON_GetParam(12), (24 << 16) | 24);
  const tagMEKLOGOTYPE* table = nullptr;
  ASSERT_EQ(ICON_GetLogoTable(&table), 3);
  EXPECT_EQ(table[0].summaryType, 37);
  EXPECT_EQ(table[0].logoCode, 150100);
  EXPECT_EQ(table[1].summaryType, 42);
  EXPECT_EQ(table[2].logoCode, -26);
  EXPECT_EQ(table[2].summaryType, 52);

  EXPECT_EQ(Pixels(10, int32_t(0x80000000u), kDay), Expected(kOwnColours));
  EXPECT_EQ(Pixels(10, 0, kDay), std::vector<uint32_t>{}) << "a logo index has its top bit set";
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  EXPECT_EQ(MEK_GetBMPBuf(10, int32_t(0x80000001u), 0, kDay, &size, &data), 0) << "a logo without picture";
  ASSERT_EQ(MEK_GetBmpBufByRealType(-26, &size, &data), 1);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), Marker(5));
  EXPECT_EQ(MEK_GetBmpBufByRealType(77, &size, &data), 0);
  int32_t type = 0;
  EXPECT_EQ(MEK_GetSumType(int32_t(0x80000001u), &type), 1);
  EXPECT_EQ(type, 42);
}

// Each allocation of the first logo request fails once in turn: the request
// answers 0, and the next one finds every logo (the table is never kept half
// read).
TEST_F(IconPictures, ALogoLoadThatRunsOutOfMemoryIsReadAgain) {
  root_.Write("res/resall/logobmp.dat",
              mapwriter::BuildFlatTable({{PatternBmp(), " 150100"}, {{}, "10100"}, {Marker(5), "-26x"}}));
  bool failed = true;
  for (long n = 0; failed; ++n) {
    ICON_Release();
    ASSERT_EQ(ICON_Init(root_.path().c_str(), kSet), 1);
    int32_t type = -1;
    failalloc::Refuse(n);
    const int answer = MEK_GetSumType(int32_t(0x80000002u), &type);
    failed = failalloc::Stop();
    if (failed) {
      EXPECT_EQ(answer, 0) << "allocation " << n;
    }
    EXPECT_EQ(MEK_GetSumType(int32_t(0x80000002u), &type), 1) << "after allocation " << n;
    EXPECT_EQ(type, 52) << "after allocation " << n;
    const tagMEKLOGOTYPE* table = nullptr;
    EXPECT_EQ(ICON_GetLogoTable(&table), 3) << "after allocation " << n;
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    EXPECT_EQ(MEK_GetBmpBufByRealType(-26, &size, &data), 1) << "after allocation " << n;
  }
}

// 3D marks stay cached: with the file gone, cached marks still answer, and
// the 41st distinct mark has replaced the first one.
TEST_F(IconPictures, MarkCacheEvictsTheOldest) {
  std::vector<mapwriter::FlatPicture> marks;
  for (int i = 1; i <= 41; ++i) marks.push_back({Marker(uint8_t(i)), ""});
  root_.Write("res/resall/3dmark32.dat", mapwriter::BuildFlatTable(marks));
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  for (int32_t n = 1; n <= 41; ++n) ASSERT_EQ(MEK_GetBMPBuf(9, n, 0, kDay, &size, &data), 1) << n;
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), Marker(41));
  std::remove((root_ / "res/resall/3dmark32.dat").c_str());
  EXPECT_EQ(MEK_GetBMPBuf(9, 1, 0, kDay, &size, &data), 0);
  for (int32_t n : {2, 40, 41}) {
    ASSERT_EQ(MEK_GetBMPBuf(9, n, 0, kDay, &size, &data), 1) << n;
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), Marker(uint8_t(n)));
  }
}

TEST_F(IconPictures, MergedSheet) {
  const int32_t words[9] = {0, 11, 22, 3, 2, 55, 66, 0, 0};
  root_.Write("res/resall/mergimgicon.dat", mapwriter::BuildMergedSheet(words, {1, 2, 3, 4, 5, 0xFFFF}));
  tagMEKMERGICON info{};
  const uint16_t* pixels = nullptr;
  ASSERT_EQ(MEK_LoadMergIcon(&info, &pixels), 1);
  EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + 6), (std::vector<uint16_t>{1, 2, 3, 4, 5, 0xFFFF}));
  EXPECT_EQ(info.word5, 55);
  EXPECT_EQ(info.word2, 22);
  EXPECT_EQ(info.word2Again, 22);
  EXPECT_EQ(info.word3, 3);
  EXPECT_EQ(info.word3Again, 3);
  EXPECT_EQ(info.word1, 11);
  EXPECT_EQ(info.word6, 66);
  EXPECT_EQ(MEK_UnloadMergIcon(&pixels), 1);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(MEK_UnloadMergIcon(&pixels), 0);
}

TEST(IconModule, NotStartedAnswersEmpty) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  EXPECT_EQ(MEK_GetBMPBuf(1, 0, 0, 0, &size, &data), 0);
  EXPECT_EQ(ICON_GetParam(12), 255);
  EXPECT_EQ(ICON_SetParam(12, 5), 0);
  EXPECT_EQ(ICON_CheckPicture(0, 1, 0, nullptr), 0);
}

}  // namespace
}  // namespace icontest
