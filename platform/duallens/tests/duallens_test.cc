/*
 * Checks the photo object and the refocus renderer end to end on a synthetic 320 x 240 hybrid
 * JPEG. The fixture writes the photo below a scoped root, and the tests open it as /photo.jpg, so
 * paths pass through the same root lookup as in the library. The tests follow the call order the
 * library needs, and also check what it returns when a step is still to come, when a header claims
 * too many pixels and when a rectangle leaves the photo.
 */
#include <climits>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "duallens/BokehEngine.h"
#include "duallens/DualLens.h"
#include "hybridjpeg/HybridJpeg.h"
#include "platform/root_testing.h"

namespace android {
namespace {

class DualLensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hybridjpeg::HybridJpegBuilder builder;
    builder.width = 320;
    builder.height = 240;
    const hybridjpeg::Bytes photo = builder.Build();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test opens it.
    std::ofstream(root_.path() + "/photo.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
  }

  platform::ScopedRoot root_;
};

TEST_F(DualLensTest, PhotoImagesObjectsAndJointImage) {
  EXPECT_EQ(DualLens::Create(String8("/missing.jpg")), nullptr);
  std::unique_ptr<DualLens> lens(DualLens::Create_JointImg(String8("/photo.jpg")));
  ASSERT_TRUE(lens);
  // Create only reads the bytes; there are no pixels until InitData.
  EXPECT_EQ(lens->getImage(true, RETURN_TYPE_RGBA), nullptr);
  ASSERT_GT(lens->InitData(), 0);
  ASSERT_GT(lens->start(), 0);
  EXPECT_EQ(lens->getOriginalImageWidth(true), 320);
  EXPECT_EQ(lens->getOriginalImageHeight(true), 240);
  EXPECT_EQ(lens->getOriginalImageWidth(false), 160);
  EXPECT_EQ(lens->getOriginalImageHeight(false), 120);
  ASSERT_NE(lens->getImage(false, RETURN_TYPE_RGBA), nullptr);
  // Byte 3 is the alpha of the first pixel.
  EXPECT_EQ(lens->getImage(true, RETURN_TYPE_RGBA)[3], 255);  // opaque

  ASSERT_NE(lens->getObjectTop(0), nullptr);
  // A quarter of the width, 320 / 4; the bottom below is three quarters of the height, 240 * 3 /
  // 4.
  EXPECT_EQ(lens->getObjectTop(0)[0], 80);
  EXPECT_EQ(lens->getObjectBottom(0)[1], 180);
  EXPECT_EQ(lens->getObjectTop(1), nullptr);

  int length = -1;
  // Reaches past the right and bottom edges: x is cut to 300..320 and y to 200..240, hence 20 x
  // 40.
  unsigned char* joint = lens->getJointImage({300, 200}, {400, 300}, &length);
  ASSERT_NE(joint, nullptr);
  const cv::Mat decoded = cv::imdecode(cv::Mat(1, length, CV_8UC1, joint), cv::IMREAD_COLOR);
  EXPECT_EQ(decoded.cols, 20);
  EXPECT_EQ(decoded.rows, 40);
  // Both x values are cut to 320, which leaves a width of 0 and so no image.
  EXPECT_EQ(lens->getJointImage({400, 0}, {500, 10}, &length), nullptr);
  EXPECT_EQ(length, 0);

  int width = 0;
  int height = 0;
  int bytes = 0;
  ASSERT_NE(lens->getHoleFilledDepthMapInternal(&width, &height, &bytes), nullptr);
  EXPECT_EQ(width * height * bytes, 856 * 480);
}

// A photo whose frame header claims 40000 x 40000 pixels is refused before
// any decoding; a joint rectangle at the ends of int is cut to the photo.
TEST_F(DualLensTest, HugeFrameHeadersAndFarRectanglesAreRefusedOrCut) {
  hybridjpeg::HybridJpegBuilder builder;
  builder.width = 320;
  builder.height = 240;
  hybridjpeg::Bytes photo = builder.Build();
  // The first frame header (FF C0) after the maker block: height and width at
  // bytes 5..8 of the marker, big-endian.
  size_t sof = 0;
  // Starts after the two-byte start marker; the bound i + 9 keeps all the size bytes, up to sof +
  // 8, inside the photo.
  for (size_t i = 2; i + 9 < photo.size(); ++i) {
    if (photo[i] == 0xFF && photo[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  ASSERT_NE(sof, 0u);
  // Offset 5 is the height and offset 7 the width; 40000 is 0x9C40, written as 9C 40.
  for (size_t k : {sof + 5, sof + 7}) {
    photo[k] = 40000 >> 8;
    photo[k + 1] = 40000 & 0xFF;
  }
  std::ofstream(root_.path() + "/huge.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
  std::unique_ptr<DualLens> huge(DualLens::Create_JointImg(String8("/huge.jpg")));
  // Creation still succeeds, since the header is first looked at in InitData.
  ASSERT_TRUE(huge);
  // 40000 x 40000 is 1,600,000,000 pixels, far above the limit of 67,108,864.
  EXPECT_EQ(huge->InitData(), -1);
  EXPECT_EQ(huge->getImage(true, RETURN_TYPE_RGBA), nullptr);

  std::unique_ptr<DualLens> lens(DualLens::Create_JointImg(String8("/photo.jpg")));
  ASSERT_GT(lens->InitData(), 0);
  struct Case {
    Point_t topLeft, bottomRight;
    int width, height;  // of the joint image; 0: none
  };
  // In order: the whole photo, the same with swapped corners, a cut at the bottom right, a cut at
  // the left, and a rectangle wholly to the right, whose x values both become 320.
  const Case cases[] = {
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 320, 240},
      {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, 320, 240},
      {{300, 200}, {INT_MAX, INT_MAX}, 20, 40},
      {{INT_MIN, 0}, {10, 10}, 10, 10},
      {{INT_MAX, 0}, {INT_MAX, 10}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.topLeft.x << "," << c.topLeft.y << " " << c.bottomRight.x << ","
                                      << c.bottomRight.y);
    // Starts at a value no call leaves behind, so a length that was not written would show up in
    // the decoding.
    int length = -1;
    unsigned char* joint = lens->getJointImage(c.topLeft, c.bottomRight, &length);
    if (c.width == 0) {
      EXPECT_EQ(joint, nullptr);
      continue;
    }
    ASSERT_NE(joint, nullptr);
    const cv::Mat decoded = cv::imdecode(cv::Mat(1, length, CV_8UC1, joint), cv::IMREAD_COLOR);
    EXPECT_EQ(decoded.cols, c.width);
    EXPECT_EQ(decoded.rows, c.height);
  }
}

TEST_F(DualLensTest, BokehEngineRendersBothShowModes) {
  std::unique_ptr<DualLens> lens(DualLens::Create(String8("/photo.jpg")));
  ASSERT_TRUE(lens);
  EXPECT_EQ(BokehEngine::Initialize(1910, 1080, lens.get()), nullptr);  // photo not decoded yet
  ASSERT_GT(lens->InitData(), 0);
  // Declared after the lens and so destroyed before it, as the engine only borrows the photo.
  std::unique_ptr<BokehEngine> engine(BokehEngine::Initialize(1910, 1080, lens.get()));
  ASSERT_TRUE(engine);
  int a = 0;
  int b = 0;
  // Null until the first start, although the sizes are already filled in.
  EXPECT_EQ(engine->getCloudShowData(&a, &b), nullptr);
  engine->triggerCloudShow(1);
  // Curve 3 gives strength 4, so image 0 is blurred with a 9 x 9 box and image 2 with 25 x 25.
  engine->setBokehCurve(3);
  ASSERT_GT(engine->start(), 0);
  CloudShowData* data = engine->getCloudShowData(&a, &b);
  ASSERT_NE(data, nullptr);
  // No focus was set, so the middle of 1910 x 1080 is reported.
  EXPECT_EQ(data->focusX, 955);
  EXPECT_EQ(data->focusY, 540);
  // The focus point's own brightness stays sharp; the blur grows with the index.
  const cv::Mat first(720, 1280, CV_8UC4, data->images[0]);
  const cv::Mat third(720, 1280, CV_8UC4, data->images[2]);
  // Both Mats are views of the engine's buffers, so they have to be compared before the next start
  // overwrites them.
  EXPECT_GT(cv::norm(first, third, cv::NORM_L1), 0);

  engine->triggerCloudShow(2);
  // Given in the 1910 x 1080 output size and reported back in it, not scaled to the 1280 x 720
  // images.
  engine->setFocus(0, 0, 10, 20);
  ASSERT_GT(engine->start(), 0);
  data = engine->getCloudShowData(&a, &b);
  EXPECT_EQ(data->focusX, 10);
  EXPECT_EQ(data->focusY, 20);
  EXPECT_EQ(a, 1910);
  EXPECT_EQ(b, 1080);
  EXPECT_NE(data->preview, nullptr);
}

}  // namespace
}  // namespace android
