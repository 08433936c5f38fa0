// The junction picture composed from the engine's own pictures: the data
// root holds the map's version and downloaded single pictures of kind 1
// (no picture index), which the real picture module hands out.
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midimage.h"
#include "guidemid/midoverlay_junction.h"
#include "mapengine/mapengine_icon.h"
#include "mapwriter/formats.h"
#include "mapwriter/icon_data.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

// Junction pictures are composed here from a background and an arrow, each an 8 x 6 bitmap with a
// palette, and the RGB565 result is read back pixel by pixel. SetUp writes the pictures into the
// data root: 11 is plain red, 12 plain green and 21 the arrow. Each test passes those numbers in
// requests to MidFrame_ComposeJunctionPicture, which fills target_. TearDown destroys target_
// before the engine goes down.
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 6;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;

// A picture of one colour, and an arrow: white (its reference pixel's
// colour) with a blue bar in columns 3 and 4.
std::vector<uint8_t> Plain(uint32_t rgb) {
  // Every pixel is index 0 and the palette has one entry, so the whole picture, its reference
  // pixel included, is rgb.
  return mapwriter::Bmp8(kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight, 0), {rgb});
}
std::vector<uint8_t> Arrow() {
  std::vector<uint8_t> pixels(kWidth * kHeight, 0);
  // Index 1 is the blue entry; in row 2, for example, pixels 19 and 20 (2 * 8 + 3 and + 4) are
  // set.
  for (int32_t y = 0; y < kHeight; ++y) pixels[size_t(y * kWidth + 3)] = pixels[size_t(y * kWidth + 4)] = 1;
  return mapwriter::Bmp8(kWidth, kHeight, pixels, {0xFFFFFF, 0x0000FF});
}

class JunctionPicture : public OverlayTest {
 protected:
  void SetUp() override {
    // The files are written before the base SetUp so that they are in place when the engine
    // starts.
    data_.Write("dbdata/china/map.dat", mapwriter::BuildMapDat({}));
    Single(11, Plain(0xFF0000));
    Single(12, Plain(0x00FF00));
    Single(21, Arrow());
    OverlayTest::SetUp();
  }
  void TearDown() override {
    MidImg_Destroy(&target_);
    OverlayTest::TearDown();
  }
  // A downloaded picture of kind 1 for the default resource set.
  void Single(int32_t number, const std::vector<uint8_t>& bmp) {
    // Number 11 gives a name ending in "_1_11.dat": the kind, then the picture number.
    const std::string name =
        std::string("res/resc196_180/") + mapwriter::kPrintedMapVersion + "_1_" + std::to_string(number) + ".dat";
    data_.Write(name, mapwriter::BuildSinglePicture(1, {}, mapwriter::PlainPicture(bmp)));
  }
  // Rows are taken as packed, width pixels apart, with no check for bounds or null, so a test
  // asserts a successful compose before it reads.
  uint16_t At(int32_t x, int32_t y) const { return target_.pixels[y * target_.width + x]; }

  MidImage target_{};
};

TEST_F(JunctionPicture, TheArrowOverItsBackground) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  // Fetching picture 11 directly first separates a data root the engine can't read from a fault in
  // the composing.
  ASSERT_EQ(MEK_GetBMPBuf(1, 11, -1, 0, &size, &data), 1) << "the engine hands out the writer's picture";
  const MidJunctionPictureRequest request{120, 11, 21};
  ASSERT_EQ(MidFrame_ComposeJunctionPicture(&request, 1, &target_), 1);
  ASSERT_EQ(target_.width, kWidth);
  ASSERT_EQ(target_.height, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      EXPECT_EQ(At(x, y), x == 3 || x == 4 ? kBlue : kRed) << x << "," << y;
    }
  }
}

TEST_F(JunctionPicture, TheLastRequestIsThePicture) {
  const MidJunctionPictureRequest requests[] = {{80, 11, 21}, {300, 12, 21}};
  ASSERT_EQ(MidFrame_ComposeJunctionPicture(requests, 2, &target_), 1);
  // Only request two names background 12, so green here rules out the first request's red; (3, 5)
  // below lies in the arrow's bar on the last row.
  EXPECT_EQ(At(0, 0), kGreen);
  EXPECT_EQ(At(3, 5), kBlue);
}

TEST_F(JunctionPicture, MissingPicturesGiveNothing) {
  struct Case {
    const char* what;
    int32_t background, arrow;
    int32_t result;
    uint16_t corner;  // the target's top-left pixel afterwards, 0 for none
  };
  // No picture numbered 99 is written by SetUp, so it stands for a missing one.
  const Case cases[] = {
      {"no background", 99, 21, 0, 0},
      {"no arrow: the background alone, reported as not composed", 11, 99, 0, kRed},
      {"an arrow of one colour is all reference colour: nothing laid over", 11, 12, 1, kRed},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty target, so a corner pixel can't be left over from the case
    // before.
    MidImg_Destroy(&target_);
    target_ = MidImage{};
    const MidJunctionPictureRequest request{0, c.background, c.arrow};
    EXPECT_EQ(MidFrame_ComposeJunctionPicture(&request, 1, &target_), c.result) << c.what;
    EXPECT_EQ(target_.pixels != nullptr ? target_.pixels[0] : 0, c.corner) << c.what;
  }
  // Both pictures exist for this request, so the zeros below come from the count or the null
  // pointer alone.
  const MidJunctionPictureRequest request{0, 11, 21};
  EXPECT_EQ(MidFrame_ComposeJunctionPicture(&request, 0, &target_), 0);
  EXPECT_EQ(MidFrame_ComposeJunctionPicture(&request, -3, &target_), 0);
  EXPECT_EQ(MidFrame_ComposeJunctionPicture(nullptr, 1, &target_), 0);
  EXPECT_EQ(MidFrame_ComposeJunctionPicture(&request, 1, nullptr), 0);
}

}  // namespace
}  // namespace overlaytest
