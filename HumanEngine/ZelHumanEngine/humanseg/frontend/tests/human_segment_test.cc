#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <string>
#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/preview/CPreviewHumanSegment.h"

namespace {

constexpr int W = 640, H = 480;

class HumanSegmentTest : public ::testing::Test {
 protected:
  // One segmenter (and so one GL context) for the whole binary.
  static void SetUpTestSuite() { seg = new CHumanSegment(W, H); }
  static void TearDownTestSuite() {
    delete seg;
    seg = nullptr;
  }
  HumanSegmentTest() : records(MAX_FACE_NUM), frame(size_t(W) * H * 4, 0) {
    for (size_t i = 0; i < size_t(W) * H * 3 / 2; ++i) frame[i] = static_cast<unsigned char>(i % 200 + 30);
    faces.faces = records.data();
    faces.reserved = -1;
    SetFace();
  }
  // A face whose nine tuning landmarks span (280..360, 180..260).
  void SetFace() {
    CFaceUtil::InitFaceInfo(&records[0]);
    int k = 0;
    for (int idx : {25, 29, 33, 34, 35, 36, 37, 38, 39})
      records[0].landmarks[idx] = {280 + (k++ % 2) * 80, 180 + (k % 3) * 40, 1.0f};
    faces.number_of_faces = 1;
  }
  static CHumanSegment* seg;
  std::vector<FACE_INFO_t> records;
  face_frame_metadata_t faces{};
  std::vector<unsigned char> frame;
};

CHumanSegment* HumanSegmentTest::seg = nullptr;

TEST_F(HumanSegmentTest, FrameSmoothingEffectMakesAPreviewMaskAndKeepsTheFrame) {
  const auto before = frame;
  seg->ExecHumanSegment(frame.data(), W, H, &faces, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 270);
  EXPECT_EQ(frame, before);
  ASSERT_NE(seg->getHumanMask(), nullptr);
  EXPECT_EQ(seg->getHumanMask()[size_t(220) * W + 320], 255);
  EXPECT_EQ(seg->getHumanMask()[0], 0);
  EXPECT_EQ(records[0].faceRect.x, 280);  // tuned from the landmarks
  EXPECT_EQ(records[0].faceRect.width, 80);
  ASSERT_NE(seg->getStableArea(), nullptr);
  EXPECT_GT(seg->getStableArea()->width, 0);

  // Same size: the segmenter and its state stay.
  CPreviewHumanSegment* kept = seg->getPreviewSegmenter();
  seg->CheckResource(W, H, HUMANSEG_MODE_PREVIEW);
  EXPECT_EQ(seg->getPreviewSegmenter(), kept);
  seg->CheckResource(W / 2, H / 2, HUMANSEG_MODE_PREVIEW);
  EXPECT_EQ(seg->getPreviewSegmenter(), nullptr);
}

TEST_F(HumanSegmentTest, SegmentationEffectWritesRGBAOnlyIntoRoomForIt) {
  platform::LogCapture log;
  const auto before = frame;
  // Declared as NV21: the RGBA stays with the converter.
  seg->ExecHumanSegment(frame.data(), W, H, &faces, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION, 0, 270);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), frame.begin()));
  const unsigned char* rgba = seg->getRGBAResult();
  ASSERT_NE(rgba, nullptr);
  EXPECT_TRUE(log.Contains("kept"));
  // 4:3 window: columns (640 - 638) / 2 = 1 to 639 opaque, column 0 clear.
  EXPECT_EQ(rgba[3], 0);
  EXPECT_EQ(rgba[4 + 3], 255);
  EXPECT_EQ(rgba[(size_t(W) - 1) * 4 + 3], 255);

  SetFace();
  seg->ExecHumanSegment(frame.data(), W, H, &faces, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION, 0, 270,
                        frame.size());
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), seg->getRGBAResult()));
}

TEST_F(HumanSegmentTest, NarrowFramesGetTheWholeWidthAndOtherEffectsNothing) {
  const int w = 480, h = 480;  // narrower than 4:3: the window start would be negative
  std::vector<unsigned char> square(size_t(w) * h * 4, 90);
  CHumanSegment other(w, h);
  other.ExecHumanSegment(square.data(), w, h, &faces, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION, 0,
                         270, square.size());
  for (int x : {0, w / 2, w - 1}) EXPECT_EQ(square[size_t(x) * 4 + 3], 255) << x;

  const auto before = frame;
  seg->ExecHumanSegment(frame.data(), W, H, &faces, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION_2, 0, 270);
  seg->ExecHumanSegment(frame.data(), W - 1, H, &faces, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 270);
  EXPECT_EQ(frame, before);
}

// Wider than the GPU's texture limit (16384 on Mesa): the frame stays as the
// camera gave it, with room for RGBA declared, and the call says it failed.
TEST_F(HumanSegmentTest, AFrameTheGPUCannotRenderIsLeftAsItIsAndReportedFailed) {
  const int w = 16448, h = 2;
  std::vector<unsigned char> wide(size_t(w) * h * 4);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<unsigned char>(i % 251);
  const auto before = wide;
  faces.number_of_faces = 0;
  CHumanSegment other(w, h);
  EXPECT_FALSE(other.ExecHumanSegment(wide.data(), w, h, &faces, BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION, 0, 270,
                                      wide.size()));
  EXPECT_EQ(wide, before);
  EXPECT_EQ(other.getRGBAResult(), nullptr);
  EXPECT_TRUE(other.ExecHumanSegment(wide.data(), w, h, &faces, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 270));
  EXPECT_FALSE(seg->ExecHumanSegment(frame.data(), W - 1, H, &faces, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 270));
}

// The snapshot buffer sets: made for a size, kept while the size stays,
// released and made again for a new one; a mode no set belongs to does
// nothing. The sanitizers check that every set made is released.
TEST(HumanSegmentBuffers, SnapshotSetsAreRemadeOnlyForANewSize) {
  CHumanSegment seg(W, H);
  platform::LogCapture log;
  struct Step {
    HUMANSEG_MODE_t mode;
    int width, height;
    const char* sizeLine;  // null: the set is kept, nothing logged
  };
  const Step steps[] = {
      {HUMANSEG_MODE_FRONT_SNAPSHOT, 100, 80, "CheckResource: m_frontSnap_Image_W = 100; m_frontSnap_Image_H = 80"},
      {HUMANSEG_MODE_FRONT_SNAPSHOT, 100, 80, nullptr},
      {HUMANSEG_MODE_FRONT_SNAPSHOT, 64, 48, "CheckResource: m_frontSnap_Image_W = 64; m_frontSnap_Image_H = 48"},
      {HUMANSEG_MODE_MAIN_SNAPSHOT, 100, 80, "CheckResource: m_mainSnap_Image_W = 100; m_mainSnap_Image_H = 80"},
      {HUMANSEG_MODE_MAIN_SNAPSHOT, 100, 80, nullptr},
      {HUMANSEG_MODE_MAIN_SNAPSHOT, 0, 0, "CheckResource: m_mainSnap_Image_W = 0; m_mainSnap_Image_H = 0"},
      {HUMANSEG_MODE_FRONT_SNAPSHOT, -4, 48, "CheckResource: m_frontSnap_Image_W = -4; m_frontSnap_Image_H = 48"},
      {static_cast<HUMANSEG_MODE_t>(3), 100, 80, nullptr},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(testing::Message() << int(k.mode) << ": " << k.width << " x " << k.height);
    log.Clear();
    seg.CheckResource(k.width, k.height, k.mode);
    EXPECT_EQ(log.Contains("CheckResource: m_"), k.sizeLine != nullptr);
    if (k.sizeLine) {
      EXPECT_TRUE(log.Contains(k.sizeLine));
      EXPECT_TRUE(log.Contains(std::string("ReleaseResource : ") + std::to_string(int(k.mode))));
    }
  }
  log.Clear();
  seg.ReleaseResource(HUMANSEG_MODE_FRONT_SNAPSHOT);
  EXPECT_TRUE(log.Contains("ReleaseResource: m_front_rawYUVBuffer = NULL"));
  seg.ReleaseResource(static_cast<HUMANSEG_MODE_t>(3));
}

// The debug texts are cut to 255 characters; the fusion and the fused photo
// need a merge first.
TEST(HumanSegmentDebug, TextsAreCutAndAFusionWithoutAMergeDoesNothing) {
  CHumanSegment seg(W, H);
  EXPECT_STREQ(seg.DebugPath(), "/data/preview/");
  EXPECT_STREQ(seg.DebugFrontName(), "");
  const std::string longName(300, 'n');
  platform::LogCapture log;
  seg.setDebugPath(longName.c_str());
  EXPECT_EQ(std::string(seg.DebugPath()), longName.substr(0, 255));
  seg.setDebugPath(nullptr);
  EXPECT_STREQ(seg.DebugPath(), "");
  seg.SetFrontImageName(longName.c_str());
  EXPECT_EQ(std::string(seg.DebugFrontName()), longName.substr(0, 255));
  EXPECT_TRUE(log.Contains("(vq) m_debugFrontName = " + longName.substr(0, 255)));
  seg.SaveDebugImage(nullptr, nullptr, false, false);
  EXPECT_TRUE(log.Contains("CHumanSegment::SaveDebugImage +"));
  EXPECT_EQ(seg.fusedMainPhoto(), nullptr);
  seg.ImageFusion();
  EXPECT_TRUE(log.Contains("CHumanSegment::ImageFusion: nothing fused"));
  EXPECT_EQ(seg.fusedMainPhoto(), nullptr);
}

// A direct caller may change the frame size between calls: each frame gets a
// segmenter and a mask of its own size (AddressSanitizer sees any read or
// write past a frame given exactly its NV21 bytes).
TEST_F(HumanSegmentTest, EachFrameSizeGetsASegmenterOfItsSize) {
  struct Size {
    int w, h;
  } sizes[] = {{320, 240}, {160, 120}, {640, 480}, {96, 160}};
  CHumanSegment other(320, 240);
  faces.number_of_faces = 0;
  for (const Size& s : sizes) {
    std::vector<unsigned char> nv21(size_t(s.w) * s.h * 3 / 2, 100);
    EXPECT_TRUE(other.ExecHumanSegment(nv21.data(), s.w, s.h, &faces, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 270));
    const CPreviewHumanSegment* made = other.getPreviewSegmenter();
    ASSERT_NE(made, nullptr);
    // Turned upright or not, the segmenter covers the frame's two sides.
    EXPECT_EQ(std::min(made->UprightWidth(), made->UprightHeight()), std::min(s.w, s.h)) << s.w << " x " << s.h;
    EXPECT_EQ(std::max(made->UprightWidth(), made->UprightHeight()), std::max(s.w, s.h)) << s.w << " x " << s.h;
  }
}

}  // namespace
