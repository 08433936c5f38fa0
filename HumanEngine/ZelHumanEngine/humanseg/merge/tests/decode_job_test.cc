// The decode jobs: working size, NV21 conversion, re-encoded payload, bad
// input, and two threads against one.
#include <gtest/gtest.h>
#include <opencv2/core/core_c.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "humanseg/imagecodec/MemImageCodec.h"
#include "humanseg/merge/DecodeJob.h"
#include "merge_fixtures.h"

namespace {

struct JobResult {
  IplImage* decoded = nullptr;
  IplImage* resized = nullptr;
  unsigned char* nv21 = nullptr;
  unsigned char* jpeg = nullptr;
  int jpegLength = -5;
  ~JobResult() {
    cvReleaseImage(&decoded);
    cvReleaseImage(&resized);
    free(nv21);
    free(jpeg);
  }
  decode_thread_info_t Job(std::vector<unsigned char>& data, bool reencode) {
    return {static_cast<int>(data.size()), data.data(), &decoded, &resized, &nv21, 2.5f, reencode,
            reencode ? &jpeg : nullptr, reencode ? &jpegLength : nullptr};
  }
};

TEST(DecodeJob, FrontPhotoGetsItsWorkingFrameAndAReencodedPayload) {
  std::vector<unsigned char> jpeg = Jpeg(Resized(AstronautFront(), 1024, 768));
  JobResult r;
  decode_thread_info_t job = r.Job(jpeg, true);
  EXPECT_EQ(thread_func_decode(&job), nullptr);
  ASSERT_NE(r.nv21, nullptr);
  EXPECT_EQ(r.decoded->width, 1024);
  ASSERT_NE(r.resized, nullptr);
  EXPECT_EQ(r.resized->width, 1024);
  EXPECT_EQ(r.resized->height, 576);
  ASSERT_GT(r.jpegLength, 0);
  EXPECT_EQ(r.jpeg[r.jpegLength - 2], 0xFF);
  EXPECT_EQ(r.jpeg[r.jpegLength - 1], 0xD9);
  IplImage* again = cvLoadImageFromMem(reinterpret_cast<const char*>(r.jpeg), r.jpegLength, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width, 1024);
  EXPECT_EQ(again->height, 576);
  // The working image is the re-encoded JPEG's pixels.
  EXPECT_EQ(memcmp(again->imageData, r.resized->imageData, again->imageSize), 0);
  cvReleaseImage(&again);

  // NV21 of one pixel by the conversion's formulas.
  const unsigned char* bgr = reinterpret_cast<unsigned char*>(r.resized->imageData) + 301 * r.resized->widthStep + 401 * 3;
  const double B = bgr[0], G = bgr[1], R = bgr[2];
  EXPECT_EQ(r.nv21[301 * 1024 + 401], static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B));
  const int U = static_cast<int>(-0.14713 * R - 0.28886 * G + 0.436 * B);
  const int V = static_cast<int>(0.615 * R - 0.51499 * G - 0.10001 * B);
  const unsigned char* pair = r.nv21 + 1024 * 576 + 150 * 1024 + 400;  // block of (401, 301) keeps its pair
  EXPECT_EQ(pair[0], static_cast<int>((V + 156) / 312.0 * 255));
  EXPECT_EQ(pair[1], static_cast<int>((U + 111) / 222.0 * 255));
}

TEST(DecodeJob, APhotoAtItsWorkingSizeIsStillReencoded) {
  std::vector<unsigned char> jpeg = Jpeg(Resized(AstronautFront(), 1024, 576));
  JobResult r;
  decode_thread_info_t job = r.Job(jpeg, true);
  thread_func_decode(&job);
  ASSERT_NE(r.nv21, nullptr);
  EXPECT_GT(r.jpegLength, 0) << "the payload is this photo, not an earlier one";
}

TEST(DecodeJob, MainPhotoKeepsItsAspectAndIsNotReencoded) {
  std::vector<unsigned char> jpeg = Jpeg(GeneratedScene(3000, 1000));
  JobResult r;
  decode_thread_info_t job = r.Job(jpeg, false);
  thread_func_decode(&job);
  ASSERT_NE(r.resized, nullptr);
  EXPECT_EQ(r.resized->width, 1200);
  EXPECT_EQ(r.resized->height, 400);
  EXPECT_EQ(r.jpeg, nullptr);
}

// Photos too thin for a working frame (a JPEG, and a PNG whose size no JPEG
// header tells the merge beforehand) are failures of the job, like bad data.
TEST(DecodeJob, BadOrTooThinPhotoLeavesNoImageAndNoFrame) {
  std::vector<unsigned char> good = Jpeg(GeneratedScene(320, 240)), thin_png;
  cv::imencode(".png", GeneratedScene(3, 3000), thin_png);
  std::vector<std::vector<unsigned char>> inputs = {
      {0x00, 0x01, 0x02}, {good.begin(), good.begin() + 300}, {}, Jpeg(GeneratedScene(2600, 4)), thin_png};
  for (auto& data : inputs) {
    JobResult r;
    decode_thread_info_t job = r.Job(data, true);
    thread_func_decode(&job);
    EXPECT_EQ(r.decoded, nullptr);
    EXPECT_EQ(r.resized, nullptr);
    EXPECT_EQ(r.nv21, nullptr);
    EXPECT_EQ(r.jpegLength, -1);
  }
}

// The merge's two jobs on two threads give the same frames and payload as
// the same jobs run one after the other; the large sizes are made here.
TEST(DecodeJob, TwoThreadsGiveTheSameResultAsSerial) {
  std::vector<unsigned char> main = Jpeg(GeneratedScene(4032, 3024));
  std::vector<unsigned char> front = Jpeg(Resized(AstronautFront(), 4160, 2340));
  JobResult serial[2], threaded[2];
  decode_thread_info_t s0 = serial[0].Job(main, false), s1 = serial[1].Job(front, true);
  thread_func_decode(&s0);
  thread_func_decode(&s1);
  threadInfo[0] = threaded[0].Job(main, false);
  threadInfo[1] = threaded[1].Job(front, true);
  pthread_t t[2];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(pthread_create(&t[i], nullptr, thread_func_decode, &threadInfo[i]), 0);
  for (int i = 0; i < 2; ++i) pthread_join(t[i], nullptr);
  const size_t sizes[2] = {1612u * 1208u * 3 / 2, 1024u * 576u * 3 / 2};
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(serial[i].nv21, nullptr);
    ASSERT_NE(threaded[i].nv21, nullptr);
    EXPECT_EQ(memcmp(serial[i].nv21, threaded[i].nv21, sizes[i]), 0) << i;
  }
  ASSERT_EQ(serial[1].jpegLength, threaded[1].jpegLength);
  EXPECT_EQ(memcmp(serial[1].jpeg, threaded[1].jpeg, serial[1].jpegLength), 0);
}

}  // namespace
