// The merge end to end: two JPEGs in, the merged RGBA photo, the updated
// rectangles and the result blob out; every failure writes nothing.
#include <cutilsplus/MaskPattern.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc/imgproc_c.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

#include "face/testing/RealPhotos.h"
#include "humanseg/imagecodec/MemImageCodec.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "humanseg/merge/MergePlacement.h"
#include "merge_fixtures.h"
#include "merge_test_support.h"

namespace {

constexpr unsigned char kSentinel = 0xA5;

struct MergeCall {
  MergeCall(const cv::Mat& main, const cv::Mat& front) : mainJpeg(Jpeg(main)), frontJpeg(Jpeg(front)) {
    mainW = main.cols;
    mainH = main.rows;
    rgba.assign(static_cast<size_t>(mainW) * mainH * 4, kSentinel);
    result.assign(4 << 20, kSentinel);
    rects[0] = {mainW * 3 / 10, mainH / 3, mainW * 7 / 10, mainH};
    rects[1] = {11, 12, 13, 14};
    data.rotation = 90;
    data.pGSensor = gsensor;
    data.pFrontFaceRect = nullptr;
    data.pResult = result.data();
    data.maskLen = -3;
    data.resultLen = static_cast<int>(result.size());
  }
  int Run(CMainFrontMerge& merge) {
    return merge.MergeMainFrontImage(mainJpeg.data(), static_cast<unsigned>(mainJpeg.size()), nullptr, 0,
                                     frontJpeg.data(), static_cast<unsigned>(frontJpeg.size()), nullptr, 0,
                                     rgba.data(), static_cast<unsigned>(rgba.size()), rects, 2, &data);
  }
  std::vector<unsigned char> mainJpeg, frontJpeg, rgba, result;
  int mainW, mainH;
  front_coordi rects[2];
  float gsensor[3] = {0.5f, 9.7f, 0.8f};
  human_merge_input_data_t data{};
};

// Where the first byte other than the sentinel lies, or -1.
long FirstWritten(const std::vector<unsigned char>& bytes) {
  const auto it = std::find_if(bytes.begin(), bytes.end(), [](unsigned char b) { return b != kSentinel; });
  return it == bytes.end() ? -1 : static_cast<long>(it - bytes.begin());
}

void ExpectUntouched(const MergeCall& c, const front_coordi (&rects)[2], int resultLen) {
  EXPECT_EQ(FirstWritten(c.rgba), -1) << "a byte of the RGBA photo was written";
  EXPECT_EQ(FirstWritten(c.result), -1) << "a byte of the blob was written";
  EXPECT_EQ(memcmp(c.rects, rects, sizeof(rects)), 0);
  EXPECT_EQ(c.data.maskLen, -3);
  EXPECT_EQ(c.data.resultLen, resultLen);
}

// The decoded main photo as the merge's own decoder sees it.
cv::Mat Decoded(const std::vector<unsigned char>& jpeg) {
  IplImage* image = cvLoadImageFromMem(reinterpret_cast<const char*>(jpeg.data()), static_cast<int>(jpeg.size()), 1);
  cv::Mat copy = cv::cvarrToMat(image).clone();
  cvReleaseImage(&image);
  return copy;
}

TEST(MainFrontMerge, PutsTheFrontPersonIntoTheMainPhoto) {
  MergeKeyRoot key;
  // 2560 x 1920 keeps 4:3 at its working size 1024 x 768.
  MergeCall call(GeneratedScene(2048, 1536), Resized(AstronautFront(), 2560, 1920));
  CMainFrontMerge merge;
  ASSERT_EQ(call.Run(merge), MERGE_OK);
  ASSERT_EQ(merge.snapshotSegMode(), 0) << "the astronaut's face runs the still chain";
  const int fw = merge.frontWorkingWidth(), fh = merge.frontWorkingHeight();
  EXPECT_EQ(fw, 1024);
  EXPECT_EQ(fh, 768);

  // Entry 1: the selected face in front working pixels.
  const FACE_INFO_t& face = merge.workingFaces().faces[merge.workingFaces().reserved];
  EXPECT_EQ(call.rects[1].left, face.faceRect.x);
  EXPECT_EQ(call.rects[1].bottom, face.faceRect.y + face.faceRect.height);
  EXPECT_GT(face.faceRect.width, 50);
  // Rotation 90 turns (gx, gy, gz) into (-gx, -gy, gz).
  EXPECT_EQ(merge.gSensor()[0], -0.5f);
  EXPECT_EQ(merge.gSensor()[1], -9.7f);

  // Outside the final placement the RGBA photo is the main photo; inside it
  // the person changed many pixels. Alpha bytes are 0xFF.
  const cv::Mat main = Decoded(call.mainJpeg);
  const front_coordi& placed = call.rects[0];
  EXPECT_EQ(placed.left, 2048 * 3 / 10);
  EXPECT_LE(placed.bottom, 1536);
  long changed = 0;
  cv::Mat person(1536, 2048, CV_8UC1, cv::Scalar(0));
  for (int y = 0; y < 1536; ++y)
    for (int x = 0; x < 2048; ++x) {
      const unsigned char* p = &call.rgba[(static_cast<size_t>(y) * 2048 + x) * 4];
      const cv::Vec3b m = main.at<cv::Vec3b>(y, x);
      ASSERT_EQ(p[3], 0xFF);
      const bool inside = x >= placed.left && x < placed.right && y >= placed.top && y < placed.bottom;
      const bool same = p[0] == m[2] && p[1] == m[1] && p[2] == m[0];
      if (!inside) {
        ASSERT_TRUE(same) << x << "," << y;
      }
      if (inside && std::abs(p[0] - m[2]) + std::abs(p[1] - m[1]) + std::abs(p[2] - m[0]) > 60) {
        ++changed;
        person.at<unsigned char>(y, x) = 255;
      }
    }
  EXPECT_GT(changed, 2048L * 1536 / 50);

  // The blob: head, the re-encoded front photo behind the cipher, the mask.
  ASSERT_GT(call.data.resultLen, 8);
  ASSERT_GT(call.data.maskLen, 4);
  EXPECT_EQ(memcmp(call.result.data(), "zelI\xF1\xF2\xF3\xF4", 8), 0);
  const std::vector<unsigned char> plain = key.Decrypt(call.result.data() + 8, call.data.resultLen - 8);
  IplImage* payload = cvLoadImageFromMem(reinterpret_cast<const char*>(plain.data()), static_cast<int>(plain.size()), 1);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->width, fw);
  EXPECT_EQ(payload->height, fh);
  cvReleaseImage(&payload);

  unsigned char* stream = call.result.data() + call.data.resultLen;
  std::vector<unsigned char> mask(static_cast<size_t>(fw) * fh);
  ASSERT_EQ(decMaskPattern(stream, call.data.maskLen, mask.data(), fw, fh), 1);
  // The mask that was used: the person over the face, background at the top corners.
  EXPECT_EQ(mask[(face.faceRect.y + face.faceRect.height / 2) * fw + face.faceRect.x + face.faceRect.width / 2], 255);
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[fw - 1], 0);
  // It is the mask the stream was made from: encoding it again gives the same bytes.
  std::vector<unsigned char> again = mask;
  ASSERT_EQ(encMaskPattern(again.data(), fw, fh), call.data.maskLen);
  EXPECT_EQ(memcmp(again.data(), stream, call.data.maskLen), 0);
  EXPECT_EQ(memcmp(merge.snapshotMask(), stream, call.data.maskLen), 0);

  // The kept fusion input draws the person again: on a main photo painted
  // grey, the person comes back where the merge put it, and nothing outside
  // the placement changes. Twice, as a second call starts from the same input.
  IplImage* kept = merge.fusedMainPhoto();
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->width, 2048);
  cv::Mat first;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    cvSet(kept, cvScalarAll(128));
    ASSERT_TRUE(merge.ImageFusion());
    const cv::Mat again_main = cv::cvarrToMat(kept);
    long redrawn = 0;
    for (int y = 0; y < 1536; ++y)
      for (int x = 0; x < 2048; ++x) {
        const bool grey = again_main.at<cv::Vec3b>(y, x) == cv::Vec3b(128, 128, 128);
        const bool inside = x >= placed.left && x < placed.right && y >= placed.top && y < placed.bottom;
        if (!inside) {
          ASSERT_TRUE(grey) << x << "," << y;
        }
        if (!grey && person.at<unsigned char>(y, x)) ++redrawn;
      }
    EXPECT_GT(redrawn, changed * 9 / 10) << "of " << changed << " person pixels";
    if (round == 0) {
      first = again_main.clone();
      hp_testing::SavePicture("image_fusion_again", again_main);
    } else {
      EXPECT_EQ(cv::norm(again_main, first, cv::NORM_INF), 0.0) << "the second call starts from the same input";
    }
  }

  // A merge that fails before its fusion leaves nothing to fuse.
  MergeCall broken(GeneratedScene(2048, 1536), Resized(AstronautFront(), 2560, 1920));
  broken.frontJpeg.resize(broken.frontJpeg.size() / 3);
  EXPECT_NE(broken.Run(merge), MERGE_OK);
  EXPECT_EQ(merge.fusedMainPhoto(), nullptr);
  EXPECT_FALSE(merge.ImageFusion());
}

TEST(MainFrontMerge, ImageFusionBeforeAnyMergeDoesNothing) {
  CMainFrontMerge merge;
  EXPECT_FALSE(merge.ImageFusion());
  EXPECT_EQ(merge.fusedMainPhoto(), nullptr);
}

class NoFaceMerge : public ::testing::TestWithParam<cv::Size> {};

// Without a face the merge skips the still chain: entry 1 is four -1, and the
// blob's mask is the 4:3 window of the front working frame.
TEST_P(NoFaceMerge, PastesTheWindowAndMarksEntryOne) {
  MergeKeyRoot key;
  const cv::Size front_size = GetParam();
  MergeCall call(GeneratedScene(1600, 1200), GeneratedScene(front_size.width, front_size.height));
  CMainFrontMerge merge;
  ASSERT_EQ(call.Run(merge), MERGE_OK);
  EXPECT_EQ(merge.snapshotSegMode(), 2);
  EXPECT_EQ(call.rects[1].left, -1);
  EXPECT_EQ(call.rects[1].bottom, -1);
  const int fw = merge.frontWorkingWidth(), fh = merge.frontWorkingHeight();
  std::vector<unsigned char> mask(static_cast<size_t>(fw) * fh), window(mask.size());
  ASSERT_EQ(decMaskPattern(call.result.data() + call.data.resultLen, call.data.maskLen, mask.data(), fw, fh), 1);
  merge::DrawWindowMask(window.data(), fw, fh);
  EXPECT_EQ(mask, window);
}

INSTANTIATE_TEST_SUITE_P(FrontSizes, NoFaceMerge,
                         ::testing::Values(cv::Size(1024, 576), cv::Size(64, 48), cv::Size(576, 1024)));

TEST(MainFrontMerge, EveryFailureWritesNothing) {
  MergeKeyRoot key;
  const cv::Mat main = GeneratedScene(800, 600), front = GeneratedScene(640, 480);
  CMainFrontMerge merge;
  struct Case {
    const char* name;
    int status;
    void (*spoil)(MergeCall&);
  } cases[] = {
      {"bad main JPEG", MERGE_ERROR_DECODE, [](MergeCall& c) { c.mainJpeg.resize(200); }},
      {"bad front JPEG", MERGE_ERROR_DECODE, [](MergeCall& c) { std::fill(c.frontJpeg.begin(), c.frontJpeg.end(), 7); }},
      {"short RGBA buffer", MERGE_ERROR_RGBA_ROOM, [](MergeCall& c) { c.rgba.resize(c.rgba.size() - 1); }},
      {"short blob buffer", MERGE_ERROR_BLOB, [](MergeCall& c) { c.data.resultLen = 600; }},
      {"empty placement", MERGE_ERROR_PLACEMENT, [](MergeCall& c) { c.rects[0].right = c.rects[0].left; }},
      // Sides that do not fit an int, and an area no image can hold.
      {"placement over every int", MERGE_ERROR_PLACEMENT,
       [](MergeCall& c) { c.rects[0] = {INT_MIN, INT_MIN, INT_MAX, INT_MAX}; }},
      {"inverted placement at the int ends", MERGE_ERROR_PLACEMENT,
       [](MergeCall& c) { c.rects[0] = {INT_MAX, 0, INT_MIN, 600}; }},
      {"placement of a thousand photos", MERGE_ERROR_PLACEMENT,
       [](MergeCall& c) { c.rects[0] = {-20000, -15000, 20000, 15000}; }},
      {"thin main photo", MERGE_ERROR_SIZE, [](MergeCall& c) { c.mainJpeg = Jpeg(GeneratedScene(2600, 4)); }},
      {"thin front photo", MERGE_ERROR_SIZE, [](MergeCall& c) { c.frontJpeg = Jpeg(GeneratedScene(2, 3000)); }},
  };
  for (const Case& k : cases) {
    MergeCall call(main, front);
    k.spoil(call);
    const front_coordi before[2] = {call.rects[0], call.rects[1]};
    const int result_len = call.data.resultLen;
    EXPECT_EQ(call.Run(merge), k.status) << k.name;
    ExpectUntouched(call, before, result_len);
  }
  MergeCall call(main, front);
  call.data.pResult = nullptr;
  EXPECT_EQ(call.Run(merge), MERGE_ERROR_ARGUMENT);
  EXPECT_EQ(merge.MergeMainFrontImage(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr),
            MERGE_ERROR_ARGUMENT);
}

// OpenCV's resize, interposed for the whole test program: while armed it
// throws, as OpenCV does on a bad argument. The decode jobs call it on their
// own threads.
std::atomic<bool> g_resizeThrows{false};

}  // namespace

extern "C" void cvResize(const CvArr* src, CvArr* dst, int interpolation) {
  if (g_resizeThrows.load()) throw cv::Exception(cv::Error::StsInternal, "injected resize failure", "cvResize", __FILE__, __LINE__);
  using Resize = void (*)(const CvArr*, CvArr*, int);
  static const Resize real = reinterpret_cast<Resize>(dlsym(RTLD_NEXT, "cvResize"));
  real(src, dst, interpolation);
}

namespace {

TEST(MainFrontMerge, AStageThatThrowsOnADecodeThreadFailsTheMerge) {
  MergeKeyRoot key;
  platform::LogCapture log;
  MergeCall call(GeneratedScene(1600, 1200), GeneratedScene(640, 480));  // both are resized
  const front_coordi before[2] = {call.rects[0], call.rects[1]};
  CMainFrontMerge merge;
  g_resizeThrows = true;
  const int status = call.Run(merge);
  g_resizeThrows = false;
  EXPECT_EQ(status, MERGE_ERROR_DECODE);
  ExpectUntouched(call, before, static_cast<int>(call.result.size()));
  EXPECT_TRUE(log.Contains("injected resize failure"));
  EXPECT_EQ(call.Run(merge), MERGE_OK) << "the next merge runs as usual";
}

TEST(MainFrontMerge, WithoutAKeyFileNothingIsWritten) {
  MergeKeyRoot no_key(false);
  MergeCall call(GeneratedScene(800, 600), GeneratedScene(640, 480));
  const front_coordi before[2] = {call.rects[0], call.rects[1]};
  CMainFrontMerge merge;
  EXPECT_EQ(call.Run(merge), MERGE_ERROR_BLOB);
  ExpectUntouched(call, before, static_cast<int>(call.result.size()));
}

}  // namespace
