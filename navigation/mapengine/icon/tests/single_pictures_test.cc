// Downloaded single-picture files stand in for a missing index or table:
// pictures of every kind that has them, junction arrow points, existence
// checks, and files that lie.
#include <gtest/gtest.h>

#include <filesystem>

#include "icon_fixture.h"
#include "mapwriter/formats.h"

namespace icontest {
namespace {

class SinglePictures : public IconTest {
 protected:
  void SetUp() override {
    IconTest::SetUp();
    root_.Write("dbdata/china/map.dat", mapwriter::BuildMapDat({}));
    for (const char* gone : {"res/resc800_480/idx/rfspidx.dat", "res/resc800_480/idx/poiidx.dat",
                             "res/resc800_480/idx/crossidx.dat", "res/resall/warn32.dat",
                             "res/resall/land8bmpcolor.dat"})
      std::filesystem::remove(root_ / gone);
    ASSERT_EQ(ICON_Init(root_.path().c_str(), kSet), 1);
  }
  // res/<set>/ for kinds 0-2, res/resall/ for the others.
  void WriteSingle(int32_t kind, int32_t code, int32_t index, const std::vector<uint8_t>& file) {
    const std::string folder = kind <= 2 ? std::string("res/") + kSetFolder + "/" : "res/resall/";
    const std::string name = std::string(mapwriter::kPrintedMapVersion) + "_" + std::to_string(code) + "_" +
                             std::to_string(index) + ".dat";
    root_.Write(folder + name, file);
  }
  static std::vector<uint8_t> Picture(int32_t kind, const std::vector<uint8_t>& unpacked,
                                      const std::vector<tagMEKCROSSPOINT>& arrow = {}) {
    return mapwriter::BuildSinglePicture(kind, arrow, unpacked);
  }
  static std::vector<uint32_t> Pixels(int32_t kind, int32_t index, int32_t mode) {
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (ICON_GetBMPBuf(kind, index, 0, mode, &size, &data) != 1) return {};
    return DecodeBmp8(data, size);
  }
  static std::vector<uint8_t> Bytes(int32_t kind, int32_t index) {
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    if (ICON_GetBMPBuf(kind, index, 0, -1, &size, &data) != 1) return {};
    return std::vector<uint8_t>(data, data + size);
  }
};

TEST_F(SinglePictures, StandInForMissingIndexesAndTables) {
  const std::vector<uint8_t> bmp = PatternBmp();
  WriteSingle(1, 1, 5, Picture(1, mapwriter::PlainPicture(bmp)));
  WriteSingle(2, 2, 6, Picture(2, mapwriter::PoiPayload(mapwriter::PlainPicture(bmp))));
  WriteSingle(1, 1, 7, Picture(1, mapwriter::PalettedPicture(bmp, 1, 2)));
  WriteSingle(7, 7, 0, Picture(7, Marker(7)));
  WriteSingle(3, 3, 1, Picture(3, Marker(3)));
  EXPECT_EQ(Pixels(1, 5, 0), Expected(kOwnColours));
  EXPECT_EQ(Pixels(2, 6, 1), Expected(kOwnColours));
  // Palettes live in the missing index: a paletted picture keeps its own
  // colours without a mode and is refused in day mode.
  EXPECT_EQ(Pixels(1, 7, -1), Expected(kOwnColours));
  EXPECT_TRUE(Pixels(1, 7, 0).empty());
  EXPECT_EQ(Bytes(7, 0), Marker(7));
  EXPECT_EQ(Bytes(3, 1), Marker(3));
  EXPECT_TRUE(Bytes(3, 2).empty());
  // The existence checks see them too.
  int32_t junctionClass = -1;
  EXPECT_EQ(ICON_CheckPicture(1, 5, 0, &junctionClass), 1);
  EXPECT_EQ(ICON_CheckPicture(2, 5, 0, &junctionClass), 0);
  EXPECT_EQ(ICON_CheckPicture(7, 0, 0, &junctionClass), 1);
  EXPECT_EQ(ICON_CheckPicture(3, 1, 0, &junctionClass), 1);
  EXPECT_EQ(ICON_CheckPicture(4, 1, 0, &junctionClass), 0);
  // A table file that is there is the only source, even without the record.
  root_.Write("res/resall/warn32.dat", mapwriter::BuildFlatTable({}));
  EXPECT_TRUE(Bytes(7, 0).empty());
  EXPECT_EQ(ICON_CheckPicture(7, 0, 0, &junctionClass), 0);
}

TEST_F(SinglePictures, JunctionsWithTheirArrowPoints) {
  const std::vector<uint8_t> picture = mapwriter::PlainPicture(PatternBmp());
  WriteSingle(0, 0, 9, Picture(0, picture, {{1, 3}, {-2, 4}}));
  WriteSingle(0, 0, 10, Picture(0, picture));
  EXPECT_EQ(Pixels(0, 9, 0), Expected(kOwnColours));
  EXPECT_EQ(Pixels(0, 10, 1), Expected(kOwnColours));
  int32_t count = 0;
  const tagMEKCROSSPOINT* points = nullptr;
  ASSERT_EQ(ICON_GetCrossPicBuf(0, 9, 0, &count, &points), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(points[1].x, -2);
  EXPECT_EQ(points[1].y, 4);
  // As a point list a file needs points; another value names no file.
  EXPECT_EQ(ICON_GetCrossPicBuf(0, 10, 0, &count, &points), 0);
  EXPECT_EQ(ICON_GetCrossPicBuf(1, 9, 0, &count, &points), 0);
  // Without the junction index no junction is reported as present.
  int32_t junctionClass = -1;
  EXPECT_EQ(ICON_CheckPicture(0, 9, 0, &junctionClass), 0);
}

TEST_F(SinglePictures, FilesThatLieAreRefused) {
  const std::vector<uint8_t> picture = mapwriter::PlainPicture(PatternBmp());
  const std::vector<uint8_t> good = Picture(0, picture, {{1, 3}, {-2, 4}});
  auto with = [&](size_t at, int32_t value) {
    std::vector<uint8_t> file = good;
    bytes::Writer word;
    word.i32le(value);
    std::copy(word.data().begin(), word.data().end(), file.begin() + long(at));
    return file;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"another kind", with(0, 1)},
      {"points past the end", with(4, 0x10000)},
      {"a negative point count", with(4, -1)},
      {"a packed length past the end", with(8, int32_t(good.size()))},
      {"a short unpacked size", with(12, int32_t(picture.size()) - 1)},
      {"a cut stream", std::vector<uint8_t>(good.begin(), good.end() - 4)},
      {"a cut head", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
  };
  for (const Case& c : cases) {
    WriteSingle(0, 0, 9, c.file);
    EXPECT_TRUE(Pixels(0, 9, -1).empty()) << c.what;
  }
  WriteSingle(0, 0, 9, good);
  ASSERT_EQ(Pixels(0, 9, -1), Expected(kOwnColours));
  // Without the map version there is no file name.
  std::filesystem::remove(root_ / "dbdata/china/map.dat");
  ASSERT_EQ(ICON_Init(root_.path().c_str(), kSet), 1);
  EXPECT_TRUE(Pixels(0, 9, -1).empty());
}

}  // namespace
}  // namespace icontest
