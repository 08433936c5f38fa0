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
    std::ofstream(root_.path() + "/photo.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
  }

  platform::ScopedRoot root_;
};

TEST_F(DualLensTest, PhotoImagesObjectsAndJointImage) {
  EXPECT_EQ(DualLens::Create(String8("/missing.jpg")), nullptr);
  std::unique_ptr<DualLens> lens(DualLens::Create_JointImg(String8("/photo.jpg")));
  ASSERT_TRUE(lens);
  EXPECT_EQ(lens->getImage(true, RETURN_TYPE_RGBA), nullptr);
  ASSERT_GT(lens->InitData(), 0);
  ASSERT_GT(lens->start(), 0);
  EXPECT_EQ(lens->getOriginalImageWidth(true), 320);
  EXPECT_EQ(lens->getOriginalImageHeight(true), 240);
  EXPECT_EQ(lens->getOriginalImageWidth(false), 160);
  EXPECT_EQ(lens->getOriginalImageHeight(false), 120);
  ASSERT_NE(lens->getImage(false, RETURN_TYPE_RGBA), nullptr);
  EXPECT_EQ(lens->getImage(true, RETURN_TYPE_RGBA)[3], 255);  // opaque

  ASSERT_NE(lens->getObjectTop(0), nullptr);
  EXPECT_EQ(lens->getObjectTop(0)[0], 80);
  EXPECT_EQ(lens->getObjectBottom(0)[1], 180);
  EXPECT_EQ(lens->getObjectTop(1), nullptr);

  int length = -1;
  unsigned char* joint = lens->getJointImage({300, 200}, {400, 300}, &length);
  ASSERT_NE(joint, nullptr);
  const cv::Mat decoded = cv::imdecode(cv::Mat(1, length, CV_8UC1, joint), cv::IMREAD_COLOR);
  EXPECT_EQ(decoded.cols, 20);
  EXPECT_EQ(decoded.rows, 40);
  EXPECT_EQ(lens->getJointImage({400, 0}, {500, 10}, &length), nullptr);
  EXPECT_EQ(length, 0);

  int width = 0;
  int height = 0;
  int bytes = 0;
  ASSERT_NE(lens->getHoleFilledDepthMapInternal(&width, &height, &bytes), nullptr);
  EXPECT_EQ(width * height * bytes, 856 * 480);
}

TEST_F(DualLensTest, BokehEngineRendersBothShowModes) {
  std::unique_ptr<DualLens> lens(DualLens::Create(String8("/photo.jpg")));
  ASSERT_TRUE(lens);
  EXPECT_EQ(BokehEngine::Initialize(1910, 1080, lens.get()), nullptr);  // photo not decoded yet
  ASSERT_GT(lens->InitData(), 0);
  std::unique_ptr<BokehEngine> engine(BokehEngine::Initialize(1910, 1080, lens.get()));
  ASSERT_TRUE(engine);
  int a = 0;
  int b = 0;
  EXPECT_EQ(engine->getCloudShowData(&a, &b), nullptr);
  engine->triggerCloudShow(1);
  engine->setBokehCurve(3);
  ASSERT_GT(engine->start(), 0);
  CloudShowData* data = engine->getCloudShowData(&a, &b);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->focusX, 955);
  EXPECT_EQ(data->focusY, 540);
  // The focus point's own brightness stays sharp; the blur grows with the index.
  const cv::Mat first(720, 1280, CV_8UC4, data->images[0]);
  const cv::Mat third(720, 1280, CV_8UC4, data->images[2]);
  EXPECT_GT(cv::norm(first, third, cv::NORM_L1), 0);

  engine->triggerCloudShow(2);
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
