/*
 * Checks the debug side of CFaceUtil: dumping face records and frames to files and loading them
 * back, marking control points on a plane, and drawing text. The fixture gives each test its own
 * root directory and a small 8 by 6 utility, built after the persist.debug.camera.face property
 * has been set. File tests either save through the utility and inspect the raw bytes under
 * data/preview, or plant a file there and let the utility load it. Drawing tests compare a plane
 * with one drawn separately.
 */
#include <android/log.h>
#include <cutils/properties.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/root_testing.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include "face/util/CFaceUtil.h"
#include "face/util/FaceInfoFile.h"
#include "face_fixtures.h"

namespace {

using namespace facetest;

class FaceDebugFiles : public ::testing::Test {
 protected:
  // Only the parent directory is made here. A test that saves without calling Write first
  // therefore also relies on the save creating data/preview itself.
  void SetUp() override { mkdir((root_ + "/data").c_str(), 0755); }

  // The property is set before the utility is constructed, so the switch is in place whether it is
  // read at construction or at each call.
  CFaceUtil Util(bool debug) {
    property_set("persist.debug.camera.face", debug ? "1" : "0");
    CFaceUtil u = UtilFor(8, 6, FACE_INFO_EXTRACT_BY_RECT);
    return u;
  }
  std::string Preview(const std::string& name) { return root_ + "/data/preview/" + name; }
  // A file that can't be opened reads as an empty vector, so callers notice a missing file through
  // their size or content check.
  std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& path, const std::vector<uint8_t>& data) {
    mkdir((root_ + "/data/preview").c_str(), 0755);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               static_cast<std::streamsize>(data.size()));
  }
  bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  // Members are initialised in declaration order, so the scoped root has to stay above root_,
  // which takes its path from it.
  platform::ScopedRoot scopedRoot_;
  const std::string root_ = scopedRoot_.path();
};

// Gives the fields recognisable values so that a shifted or swapped one changes the bytes:
// landmark 5 becomes (5, 1005, 1.25). Quarters and 0.625 are exact in a float, and the four bytes
// of 0x01020304 differ, which exposes a wrong byte order.
FACE_INFO_t DistinctFace() {
  FACE_INFO_t f = StandardFace();
  f.reserved0 = 0x01020304;
  f.slimmerRatio = 0.625f;
  for (int k = 0; k < FACE_LANDMARK_NUM; ++k) f.landmarks[k] = Pt(k, 1000 + k, k / 4.0f);
  f.pose[11] = 42;
  return f;
}

// The metadata counts three faces, yet the file holds the count 3 and only the first record: 4
// bytes of count leave 924 of the 928 for it.
TEST_F(FaceDebugFiles, FaceFileHoldsTheCountAndOneRecordLaidOutLikeTheDevice) {
  CFaceUtil u = Util(true);
  FACE_INFO_t recs[3] = {DistinctFace(), StandardFace(), StandardFace()};
  face_frame_metadata_t faces{3, recs, -1};
  u.SaveFaceInfo(&faces, 1, 4, nullptr, nullptr);
  const std::vector<uint8_t> bytes = Read(Preview("4_FaceInfo.fb"));
  ASSERT_EQ(bytes.size(), 928u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
  // The struct has the device layout (asserted in its header) and this host
  // is little-endian, so its raw bytes are the expected file content.
  EXPECT_EQ(std::memcmp(bytes.data() + 4, &recs[0], sizeof(FACE_INFO_t)), 0);

  struct stat st;
  ASSERT_EQ(stat(Preview("4_FaceInfo.fb").c_str(), &st), 0);
  // Only the owner may read or write the dump; group and others get no access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Saving and loading number their files separately. With one shared counter the load would look
// for number 1 and find nothing.
TEST_F(FaceDebugFiles, FaceFileRoundTrip) {
  CFaceUtil u = Util(true);
  FACE_INFO_t saved[1] = {DistinctFace()};
  // The count of 2 is larger than the one-element array on purpose: it must come back as 2 while
  // only the first record is saved and restored.
  face_frame_metadata_t out{2, saved, -1};
  u.SaveFaceInfo(&out, 1, -1, nullptr, nullptr);  // first save number: 0
  FACE_INFO_t loaded[2] = {StandardFace(), StandardFace()};
  face_frame_metadata_t in{0, loaded, -1};
  u.LoadFaceInfo(&in, 1, -1);  // first load number: 0
  EXPECT_EQ(in.number_of_faces, 2);
  EXPECT_EQ(std::memcmp(&loaded[0], &saved[0], sizeof(FACE_INFO_t)), 0);
}

// The first two files are one byte too short and one too long; the other two have the right length
// but counts of 11 and -1. A refused load must leave the caller's count at 5 and the record as it
// was, which reserved0 shows: 0 before, 0x01020304 in the file.
TEST_F(FaceDebugFiles, DamagedFaceFilesAreRefused) {
  CFaceUtil u = Util(true);
  const std::vector<uint8_t> good = faceinfofile::Encode(1, DistinctFace());
  std::vector<uint8_t> short_file(good.begin(), good.end() - 1);
  std::vector<uint8_t> long_file = good;
  long_file.push_back(0);
  std::vector<uint8_t> too_many = faceinfofile::Encode(11, DistinctFace());
  std::vector<uint8_t> negative = faceinfofile::Encode(-1, DistinctFace());
  int index = 0;
  for (const auto* data : {&short_file, &long_file, &too_many, &negative}) {
    // A fresh capture for each file keeps an earlier file's message from satisfying the check
    // below.
    platform::LogCapture logs;
    Write(Preview(std::to_string(index) + "_FaceInfo.fb"), *data);
    FACE_INFO_t rec[1] = {StandardFace()};
    face_frame_metadata_t faces{5, rec, -1};
    u.LoadFaceInfo(&faces, 1, index);
    EXPECT_EQ(faces.number_of_faces, 5) << index;
    EXPECT_EQ(rec[0].reserved0, 0) << index;
    EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, "ZEL_FaceProcess", "Error in data Load")) << index;
    ++index;
  }
  platform::LogCapture logs;
  FACE_INFO_t rec[1];
  face_frame_metadata_t faces{5, rec, -1};
  u.LoadFaceInfo(&faces, 1, 99);
  EXPECT_TRUE(logs.Contains("Cannot open file"));
}

// A dump needs both switches: first the property is off while the caller passes 1, then the
// property is on while the caller passes 0.
TEST_F(FaceDebugFiles, NothingIsWrittenWithoutTheDebugProperty) {
  CFaceUtil u = Util(false);
  FACE_INFO_t recs[1] = {DistinctFace()};
  face_frame_metadata_t faces{1, recs, -1};
  std::vector<unsigned char> frame(8 * 6 * 3 / 2, 7);
  u.SaveFaceInfo(&faces, 1, 0, nullptr, nullptr);
  u.SaveImage(frame.data(), 1, 0);
  EXPECT_FALSE(Exists(Preview("0_FaceInfo.fb")));
  EXPECT_FALSE(Exists(Preview("0_buffer.yuv")));

  CFaceUtil on = Util(true);
  on.SaveImage(frame.data(), 0, 0);  // not enabled by the caller
  EXPECT_FALSE(Exists(Preview("0_buffer.yuv")));
}

// With type 2 the caller's name is used, but the directory argument and any path inside the name
// are dropped. Kept whole, "../../escape" would climb from data/preview to the root, which is why
// the root is checked too.
TEST_F(FaceDebugFiles, CallerNamesKeepOnlyTheirLastComponent) {
  CFaceUtil u = Util(true);
  FACE_INFO_t recs[1] = {DistinctFace()};
  face_frame_metadata_t faces{1, recs, -1};
  u.SaveFaceInfo(&faces, 2, 0, "/tmp/elsewhere/", "../../escape");
  EXPECT_TRUE(Exists(Preview("escape_FaceInfo.fb")));
  EXPECT_FALSE(Exists(root_ + "/escape_FaceInfo.fb"));
  u.SaveFaceInfo(&faces, 3, 0, nullptr, "x");  // unknown type: nothing
  EXPECT_FALSE(Exists(Preview("x_FaceInfo.fb")));
}

TEST_F(FaceDebugFiles, SymbolicLinksAreNotFollowed) {
  CFaceUtil u = Util(true);
  mkdir((root_ + "/data/preview").c_str(), 0755);
  const std::string target = root_ + "/victim";
  Write(target, {1, 2, 3});
  // The link sits at the very name the save will use. If it were followed, the 3-byte target would
  // grow to a full face file. The assertion stops the test if the link can't be made, since the
  // save would then meet no link.
  ASSERT_EQ(symlink(target.c_str(), Preview("5_FaceInfo.fb").c_str()), 0);
  platform::LogCapture logs;
  FACE_INFO_t recs[1] = {DistinctFace()};
  face_frame_metadata_t faces{1, recs, -1};
  u.SaveFaceInfo(&faces, 1, 5, nullptr, nullptr);
  EXPECT_EQ(Read(target).size(), 3u);
  EXPECT_TRUE(logs.Contains("Cannot open file"));
}

TEST_F(FaceDebugFiles, FrameDumpRoundTripAndSizeCheck) {
  CFaceUtil u = Util(true);
  std::vector<unsigned char> frame(8 * 6 * 3 / 2);
  // 7 is odd, so the 72 bytes all differ modulo 256 and a misplaced byte can't go unnoticed.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i * 7);
  platform::LogCapture logs;
  u.SaveImage(frame.data(), 1, -1);
  u.SaveImage(frame.data(), 1, -1);
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, "ZEL_FaceProcess", "Dumping preview frame 1"));
  EXPECT_EQ(Read(Preview("0_buffer.yuv")), std::vector<uint8_t>(frame.begin(), frame.end()));
  EXPECT_TRUE(Exists(Preview("1_buffer.yuv")));

  std::vector<unsigned char> loaded(frame.size(), 0);
  u.LoadImage(loaded.data(), 1, 0);
  EXPECT_EQ(loaded, frame);

  // One byte short of a frame and filled with 0xEE, so even a partial copy would show in the
  // zeroed buffer.
  Write(Preview("2_buffer.yuv"), std::vector<uint8_t>(frame.size() - 1, 0xEE));
  std::vector<unsigned char> untouched(frame.size(), 0);
  u.LoadImage(untouched.data(), 1, 2);
  EXPECT_EQ(untouched, std::vector<unsigned char>(frame.size(), 0));
  EXPECT_TRUE(logs.Contains("Error in data Read"));
}

// Control points are marked only with the debug-face switch: a DrawPoint box
// at each of the ten points, and the eye midpoint for face type 2.
TEST_F(FaceDebugFiles, ControlPointsOnlyInDebugMode) {
  constexpr int w = 120, h = 100;
  FACE_INFO_t f = StandardFace();
  const fpf_point points[] = {{20, 20, 0}, {60, 20, 0}, {40, 50, 0}, {15, 50, 0}, {65, 50, 0},
                              {40, 80, 0}, {30, 65, 0}, {50, 65, 0}, {40, 60, 0}, {40, 70, 0}};
  // Same order as the points above; the loop pairs them by index.
  fpf_point* fields[] = {&f.leftEye, &f.rightEye, &f.philtrum, &f.leftCheek, &f.rightCheek,
                         &f.chin, &f.leftMouth, &f.rightMouth, &f.upperLip, &f.lowerLip};
  for (int i = 0; i < 10; ++i) *fields[i] = points[i];
  for (bool debug : {false, true}) {
    for (int type : {1, 2}) {
      SCOPED_TRACE(std::to_string(debug) + "/" + std::to_string(type));
      property_set("persist.debug.camera.face", debug ? "1" : "0");
      CFaceUtil u;
      u.SetImageSize(w, h);
      f.faceType = type;
      // The expected plane is drawn with DrawPoint itself, so this test settles which points are
      // marked, not what a mark looks like. With the switch off it stays black. For type 2 the
      // eyes at x 20 and 60 give the midpoint (40, 20).
      std::vector<unsigned char> got(w * h, 0), want(w * h, 0);
      u.ShowControlPoints(got.data(), &f);
      if (debug) {
        for (const fpf_point& p : points) u.DrawPoint(want.data(), p);
        if (type == 2) u.DrawPoint(want.data(), fpf_point{40, 20, 0});
      }
      EXPECT_TRUE(got == want);
    }
  }
  property_set("persist.debug.camera.face", "0");
}

// Text is drawn as OpenCV draws it with the duplex Hershey font, anti-aliased.
TEST(FaceUtilText, PutTextIsTheDuplexFont) {
  // The clone is needed because copying a cv::Mat shares its pixels, and both drawings would land
  // in one image.
  cv::Mat got(40, 160, CV_8UC3, cv::Scalar(0, 0, 0)), want = got.clone();
  // The header points at the pixels of got, so what PutText draws appears there without copying
  // back.
  IplImage header = cvIplImage(got);
  CFaceUtil::PutText(&header, "Face 1", 0.8f, 2, cvPoint(5, 30), cvScalar(0, 255, 0));
  cv::putText(want, "Face 1", cv::Point(5, 30), cv::FONT_HERSHEY_DUPLEX, 0.8, cv::Scalar(0, 255, 0), 2, cv::LINE_AA);
  EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0);
  // Two blank images would also be equal, so some pixels must be lit. countNonZero accepts a
  // single channel only, hence the reshape.
  EXPECT_GT(cv::countNonZero(got.reshape(1)), 50);
  CFaceUtil::PutText(nullptr, "x", 1.0f, 1, cvPoint(0, 0), cvScalar(0));
  CFaceUtil::PutText(&header, nullptr, 1.0f, 1, cvPoint(0, 0), cvScalar(0));
}

}  // namespace
