// The boundary chain on the astronaut front photo: face from the face
// detector, coarse person mask from the still segmenter's contour mask.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/hair/CHairDetection.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

using namespace landmark;

namespace {

// Runs the chain from photo to final mask, including the hair style decision and, if that finds
// hair on both sides, the side hair push. The checks are about properties a good mask must have,
// not exact pixels, since the outline depends on the detector.
TEST(BoundaryAstronaut, ResultCoversTheFaceAndStaysInTheFrame) {
  const char* src = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path = std::string(src ? src : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg";
  cv::Mat colour = cv::imread(path, cv::IMREAD_COLOR);
  // Stops here if the photo cannot be read, printing the path, which depends on HANDSET_SOURCE_DIR
  // or else the working directory.
  ASSERT_FALSE(colour.empty()) << path;
  cv::Mat grey;
  cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
  std::vector<camera_face_t> found(10);
  camera_frame_metadata cam{0, 0, found.data()};
  FaceDetector detector;
  ASSERT_TRUE(detector.created());
  detector.faceDetection(grey.data, grey.cols, grey.rows, &cam);
  // The photo must give exactly one face, so that found[0] is the one the rest of the test relies
  // on.
  ASSERT_EQ(cam.number_of_faces, 1);
  const camera_face_t& f = found[0];
  FACE_INFO_t face;
  std::memset(&face, 0, sizeof face);
  // The coordinates of -1 mark a landmark as unset; those the detector does not deliver stay that
  // way, apart from the head top set below.
  for (int k = 0; k < FACE_LANDMARK_NUM; ++k) face.landmarks[k] = {-1, -1, 0.f};
  for (int k = 0; k < kDetectorCount; ++k) face.landmarks[k] = {f.landmarks[k][0], f.landmarks[k][1], 1.f};
  const int fw = f.rect[2] - f.rect[0], fh = f.rect[3] - f.rect[1];
  face.faceRect = {f.rect[0], f.rect[1], fw, fh, 0.f};
  // An estimate, as the head top is placed by hand: a third of the face height above the face
  // rectangle, centred on it.
  face.landmarks[kHeadTop] = {(f.rect[0] + f.rect[2]) / 2, f.rect[1] - fh / 3, 1.f};
  face_frame_metadata_t faces{1, &face, 0};

  // The coarse mask as the still chain makes it: a head-and-shoulders
  // template shaped by the face contour.
  const int w = colour.cols, h = colour.rows;
  cv::Mat tmpl = cv::Mat::zeros(h, w, CV_8UC1);
  const int chinX = face.landmarks[kChin].x, bodyTop = face.landmarks[kChin].y + 30;
  cv::rectangle(tmpl, cv::Point(chinX - static_cast<int>(1.2 * fw), bodyTop), cv::Point(chinX + static_cast<int>(1.2 * fw), h - 1),
                cv::Scalar(255), cv::FILLED);
  cv::rectangle(tmpl, cv::Point(chinX - fw / 4, bodyTop - fw / 4), cv::Point(chinX + fw / 4, bodyTop), cv::Scalar(255),
                cv::FILLED);
  // A copy is needed because the mask is changed in place by the segmenter and later by the
  // matting. A freshly created cv::Mat is continuous, so total() bytes cover it all.
  std::vector<unsigned char> mask(tmpl.data, tmpl.data + tmpl.total());
  CStillHumanSegment still(w, h);
  still.GenMask(nullptr, w, h, &faces, mask.data());
  // The neck joins the shaped head to the body.
  cv::Mat shaped(h, w, CV_8UC1, mask.data());
  cv::rectangle(shaped, cv::Point(chinX - fw / 4, face.landmarks[kChin].y - fw / 4), cv::Point(chinX + fw / 4, bodyTop),
                cv::Scalar(255), cv::FILLED);

  IplImage ipl = cvIplImage(colour);
  CBoundaryMatting bm(w, h, mask.data(), &faces, &ipl, 0);
  // Guards against a chain that is empty or nearly so, with which later checks could pass without
  // testing much.
  ASSERT_GT(bm.m_control_points.size(), 20u);
  EXPECT_EQ(bm.HumanOutlineMatching(&ipl, mask.data(), &faces), 1);
  EXPECT_EQ(bm.SideHairSegmentation_init(&ipl, mask.data()), 1);
  // Has to come before HairStyleRecog, which is handed the region mask, sample points and region
  // points that this call fills.
  EXPECT_EQ(bm.SideHairDetection_init(&ipl, mask.data()), 1);
  char name[] = "astronaut";
  CHairDetection hair(w, h, mask.data(), &ipl, &faces, 0, bm.m_hair_median_bgr, name);
  const int style = hair.HairStyleRecog(bm.m_side_region_mask, bm.m_hair_sample_points, bm.m_side_region_points);
  // A value below kNoSideHair would not be a style at all, so this checks that the recogniser
  // reached a decision.
  EXPECT_GE(style, CHairDetection::kNoSideHair);
  // Hair on one side alone does not set the flag; the push and the final matching below then stay
  // out, and the basic result is what gets checked.
  bm.m_side_hair_flag = style == CHairDetection::kSideHairBoth;
  if (bm.m_side_hair_flag) {
    EXPECT_EQ(bm.SideHairSegmentation(&ipl, mask.data()), 1);
  }
  // Writes the result over the coarse mask, so the checks below look at the matted outline.
  bm.Gen_HumanOutlineMatching_ResultMask(mask.data());
  if (bm.m_side_hair_flag) bm.Final_MAsk_Matching(mask.data());
  bm.FreeResource();

  // These landmarks lie well inside the face, so a mask that loses one of them has cut into the
  // head.
  for (int k : {kLeftEye, kRightEye, kFaceCentre, kNoseBottom, kUpperLip, kLeftCheek, kRightCheek}) {
    const fpf_point& p = face.landmarks[k];
    // Has to hold before the next line, which uses the position as an index.
    ASSERT_TRUE(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) << k;
    EXPECT_EQ(mask[static_cast<size_t>(p.y) * w + p.x], 255) << "landmark " << k;
  }
  // The mask stays binary, with no grey values left by the smoothing.
  for (unsigned char v : mask) ASSERT_TRUE(v == 0 || v == 255);
  // Both upper corners are background in this photo; a set pixel there would mean the mask has
  // spilled out of the person.
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[w - 1], 0);
  // Every boundary point lies in the frame.
  for (const ControlPoint_t& c : bm.m_control_points) {
    EXPECT_TRUE(c.bx >= 0 && c.bx < w && c.by >= 0 && c.by < h);
  }
}

}  // namespace
