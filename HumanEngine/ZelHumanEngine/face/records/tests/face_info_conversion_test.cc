/*
 * Checks the conversion of camera faces into engine records: rectangle scaling, landmark copying,
 * the face count and the log lines. Each test builds camera faces on the stack or in a vector,
 * points the output container at records filled with a byte pattern, and compares what the call
 * wrote with what it had to leave alone. Counts in the output container often start out stale, so
 * a call that forgets to set them is noticed.
 */
#include "face/records/FaceInfoConversion.h"

#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cstring>
#include <vector>

namespace {

constexpr char kTag[] = "CameraFace_ZEL";

// Builds a zeroed face with the given rectangle. Each landmark gets its own x and y, so a swapped,
// shifted or scaled landmark shows up in a comparison.
camera_face MakeCameraFace(int left, int top, int right, int bottom) {
  camera_face f;
  std::memset(&f, 0, sizeof f);
  f.rect[0] = left;
  f.rect[1] = top;
  f.rect[2] = right;
  f.rect[3] = bottom;
  for (int k = 0; k < FACE_LANDMARK_NUM; ++k) {
    f.landmarks[k][0] = 500 + k;  // framework-range values: must not be scaled
    f.landmarks[k][1] = -500 - k;
  }
  return f;
}

// Records filled with a recognisable pattern, so untouched fields show.
std::vector<FACE_INFO_t> PatternRecords(size_t n) {
  // The fill covers the records byte for byte, which lets the tests compare whole records with
  // memcmp.
  std::vector<FACE_INFO_t> v(n);
  std::memset(v.data(), 0x5A, n * sizeof(FACE_INFO_t));
  return v;
}

struct RectCase {
  int left, top, right, bottom;
  int x, y, width, height;
};

TEST(ConvertFaceInfo, ScalesFrameworkRectanglesOnto1280x720) {
  // An edge maps as (v + 1000) * size / 2000, so -500 lands on 500 * 1280 / 2000 = 320. The second
  // row pins the order of steps: the edges are scaled first and then subtracted, giving 1280 - 0 =
  // 1280, whereas scaling the width of 1999 directly would truncate to 1279.
  const RectCase cases[] = {
      {-1000, -1000, 1000, 1000, 0, 0, 1280, 720},
      {-999, -999, 1000, 1000, 0, 0, 1280, 720},  // 1 * 1280 / 2000 truncates to 0
      {0, 0, 500, 500, 640, 360, 320, 180},
      {500, 500, 0, 0, 960, 540, 320, 180},  // right above left: still a positive size
      {-500, 200, -100, 600, 320, 432, 256, 144},
  };
  for (const RectCase& c : cases) {
    camera_face in_face = MakeCameraFace(c.left, c.top, c.right, c.bottom);
    camera_frame_metadata in{1, 0, &in_face};
    std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
    face_frame_metadata_t out{0, recs.data(), -1};
    ASSERT_EQ(ConvertFaceInfo(&in, &out, 1280, 720, true), 1);
    EXPECT_EQ(out.number_of_faces, 1);
    const fpf_rect& r = recs[0].faceRect;
    EXPECT_EQ(r.x, c.x) << c.left;
    EXPECT_EQ(r.y, c.y) << c.top;
    EXPECT_EQ(r.width, c.width) << c.left << "," << c.right;
    EXPECT_EQ(r.height, c.height) << c.top << "," << c.bottom;
  }
}

TEST(ConvertFaceInfo, PixelRectanglesAreCopiedWithAbsoluteSizes) {
  camera_face in_face = MakeCameraFace(300, 400, 100, 150);
  camera_frame_metadata in{1, 0, &in_face};
  std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
  face_frame_metadata_t out{0, recs.data(), -1};
  // The origin stays at the given left and top even when right and bottom are smaller; only the
  // size becomes absolute, |100 - 300| = 200 and |150 - 400| = 250.
  ASSERT_EQ(ConvertFaceInfo(&in, &out, 640, 480, false), 1);
  EXPECT_EQ(recs[0].faceRect.x, 300);
  EXPECT_EQ(recs[0].faceRect.y, 400);
  EXPECT_EQ(recs[0].faceRect.width, 200);
  EXPECT_EQ(recs[0].faceRect.height, 250);
}

TEST(ConvertFaceInfo, CopiesLandmarksUnscaledAndKeepsEveryOtherField) {
  camera_face in_face = MakeCameraFace(-1000, -1000, 0, 0);
  camera_frame_metadata in{1, 0, &in_face};
  std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
  const FACE_INFO_t before = recs[0];
  face_frame_metadata_t out{0, recs.data(), -1};
  ASSERT_EQ(ConvertFaceInfo(&in, &out, 1280, 720, true), 1);

  FACE_INFO_t expected = before;
  expected.faceRect.x = 0;
  expected.faceRect.y = 0;
  expected.faceRect.width = 640;
  expected.faceRect.height = 360;
  for (int k = 0; k < FACE_LANDMARK_NUM; ++k) {
    expected.landmarks[k].x = 500 + k;
    expected.landmarks[k].y = -500 - k;
  }
  // Comparing the whole record catches a write to a field outside the rectangle and the landmarks.
  // The second record must still hold the pattern, since only one face came in.
  EXPECT_EQ(std::memcmp(&recs[0], &expected, sizeof expected), 0);
  EXPECT_EQ(std::memcmp(&recs[1], &before, sizeof before), 0);
}

TEST(ConvertFaceInfo, ZeroFacesWritesNoRecordAndLogs) {
  platform::LogCapture logs;
  // A null face array is acceptable here because the count is zero.
  camera_frame_metadata in{0, 0, nullptr};
  std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
  const FACE_INFO_t before = recs[0];
  // The stale count of 7 must be replaced by 0, or a consumer would read seven records nobody
  // wrote.
  face_frame_metadata_t out{7, recs.data(), -1};
  EXPECT_EQ(ConvertFaceInfo(&in, &out, 1280, 720, true), 0);
  EXPECT_EQ(out.number_of_faces, 0);
  EXPECT_EQ(std::memcmp(&recs[0], &before, sizeof before), 0);
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, kTag, "(1) faceNum = 0"));
}

TEST(ConvertFaceInfo, LogsEachFaceBeforeAndAfter) {
  platform::LogCapture logs;
  camera_face in_face = MakeCameraFace(-1000, -1000, 1000, 1000);
  camera_frame_metadata in{1, 0, &in_face};
  std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
  face_frame_metadata_t out{0, recs.data(), -1};
  ConvertFaceInfo(&in, &out, 1280, 720, true);
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, kTag, "ConvertFaceInfo +: faceNum = 1"));
  // The first line carries the rectangle as it came in, with the frame size; the next one carries
  // the result in pixels.
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, kTag, "meta1[0] = (-1000, -1000, 1000, 1000) 1280*720"));
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, kTag, "face1[0] = (0, 0, 1280, 720)"));
}

// The engine's containers hold ten records: more faces than that are bounded
// to the container instead of writing past its array.
TEST(ConvertFaceInfo, BoundsTheFaceCountToTheContainer) {
  struct Case {
    int faces;
    int written;
  } cases[] = {{1, 1}, {10, 10}, {11, 10}, {40, 10}};
  for (const Case& c : cases) {
    platform::LogCapture logs;
    std::vector<camera_face> in_faces;
    // Each face starts at its own index, so the checks below also prove that the first faces are
    // kept and stay in order.
    for (int i = 0; i < c.faces; ++i) in_faces.push_back(MakeCameraFace(i, i, i + 100, i + 50));
    camera_frame_metadata in{c.faces, 0, in_faces.data()};
    // Exactly the container's ten records: any write beyond them is an overrun.
    std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
    face_frame_metadata_t out{0, recs.data(), -1};
    EXPECT_EQ(ConvertFaceInfo(&in, &out, 640, 480, false), c.written) << c.faces;
    EXPECT_EQ(out.number_of_faces, c.written);
    for (int i = 0; i < c.written; ++i) {
      EXPECT_EQ(recs[i].faceRect.x, i);
      EXPECT_EQ(recs[i].faceRect.width, 100);
      EXPECT_EQ(recs[i].faceRect.height, 50);
    }
    // Exactly ten faces fit and must not raise the error; eleven is the first count that does.
    EXPECT_EQ(logs.Contains(ANDROID_LOG_ERROR, kTag, "keeping the first 10"), c.faces > 10);
  }
}

TEST(ConvertFaceInfo, RejectsMissingArraysAndNegativeCounts) {
  std::vector<FACE_INFO_t> recs = PatternRecords(MAX_FACE_NUM);
  camera_face in_face = MakeCameraFace(0, 0, 10, 10);
  camera_frame_metadata in{1, 0, &in_face};

  EXPECT_EQ(ConvertFaceInfo(&in, nullptr, 640, 480, true), -1);

  // The count must drop to 0 on failure too, so a caller that ignores the -1 does not walk a
  // missing or stale array.
  face_frame_metadata_t no_array{5, nullptr, -1};
  EXPECT_EQ(ConvertFaceInfo(&in, &no_array, 640, 480, true), -1);
  EXPECT_EQ(no_array.number_of_faces, 0);

  camera_frame_metadata no_faces{3, 0, nullptr};
  face_frame_metadata_t out{5, recs.data(), -1};
  EXPECT_EQ(ConvertFaceInfo(&no_faces, &out, 640, 480, true), -1);
  EXPECT_EQ(out.number_of_faces, 0);

  // A negative count is treated as no faces, so the call returns 0 and not -1.
  camera_frame_metadata negative{-3, 0, &in_face};
  out.number_of_faces = 5;
  EXPECT_EQ(ConvertFaceInfo(&negative, &out, 640, 480, true), 0);
  EXPECT_EQ(out.number_of_faces, 0);
}

}  // namespace
