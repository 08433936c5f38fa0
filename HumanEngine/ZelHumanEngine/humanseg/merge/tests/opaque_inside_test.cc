// The last step of the chain: graded mask values inside the person become
// opaque, except in the feather along the outline and the hair band above
// the eyes.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/merge/OpaqueInside.h"

namespace {

TEST(OpaqueInside, GradedValuesStayOnlyAlongTheOutlineAndInTheHair) {
  // A head (disc) on a body (the bottom rows), everything graded at 180
  // (a matte band that a later step surrounded with person), the frame's
  // bottom rows cut by the frame.
  cv::Mat mask(300, 400, CV_8UC1, cv::Scalar(0));
  cv::circle(mask, cv::Point(200, 110), 80, cv::Scalar(180), cv::FILLED);
  mask.rowRange(200, 300).setTo(180);
  FACE_INFO_t face{};
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {140, 60, 120, 140, 0.0f};
  face.landmarks[landmark::kLeftEye] = {170, 100, 1};
  face.landmarks[landmark::kRightEye] = {230, 100, 1};
  merge::OpaqueInside(mask.data, mask.cols, mask.rows, face);

  EXPECT_EQ(mask.at<uchar>(250, 200), 255) << "the body";
  EXPECT_EQ(mask.at<uchar>(299, 200), 255) << "the frame's edge is no outline";
  EXPECT_EQ(mask.at<uchar>(150, 200), 255) << "the face below the eyes";
  EXPECT_EQ(mask.at<uchar>(110, 121), 180) << "the feather at the cheek's outline";
  EXPECT_EQ(mask.at<uchar>(110, 127), 255) << "past the feather";
  EXPECT_EQ(mask.at<uchar>(201, 200), 180) << "the feather at the body's top";
  EXPECT_EQ(mask.at<uchar>(250, 1), 255) << "the frame's side is no outline either";
  EXPECT_EQ(mask.at<uchar>(45, 200), 180) << "the hair band: 18 pixels deep above the eyes";
  EXPECT_EQ(mask.at<uchar>(60, 200), 255) << "below the hair band";
  EXPECT_EQ(mask.at<uchar>(10, 10), 0) << "the scene";

  // A small enclosed hole (an ear's inside) is the person; a large one (the
  // gap between an arm and the body) is the scene.
  cv::Mat holes(300, 400, CV_8UC1, cv::Scalar(0));
  holes.rowRange(100, 300).setTo(255);
  cv::rectangle(holes, cv::Rect(50, 200, 10, 10), cv::Scalar(40), cv::FILLED);    // 100 pixels
  cv::rectangle(holes, cv::Rect(200, 150, 60, 60), cv::Scalar(0), cv::FILLED);    // 3600 pixels
  merge::OpaqueInside(holes.data, holes.cols, holes.rows, face);                   // 2 % of the face: 336
  EXPECT_EQ(holes.at<uchar>(205, 55), 255);
  EXPECT_EQ(holes.at<uchar>(180, 230), 0);
  EXPECT_EQ(holes.at<uchar>(50, 200), 0) << "the scene above the person touches the frame";

  // In the hair band above the eyes the scene seen between strands stays:
  // made opaque it would be a dot of the old scene on the new one. Deeper
  // in (a glint on the forehead) a hole is filled.
  cv::Mat hair(300, 400, CV_8UC1, cv::Scalar(0));
  cv::circle(hair, cv::Point(200, 110), 80, cv::Scalar(200), cv::FILLED);
  cv::rectangle(hair, cv::Rect(198, 38, 4, 4), cv::Scalar(0), cv::FILLED);    // 8 to 12 below the top
  cv::rectangle(hair, cv::Rect(198, 70, 4, 4), cv::Scalar(30), cv::FILLED);   // 40 below the top
  merge::OpaqueInside(hair.data, hair.cols, hair.rows, face);
  EXPECT_EQ(hair.at<uchar>(40, 200), 0) << "between strands";
  EXPECT_EQ(hair.at<uchar>(72, 200), 255) << "a glint on the forehead";

  // Values under 128 that join the scene stay the scene's.
  cv::Mat low(100, 100, CV_8UC1, cv::Scalar(255));
  low.col(0).setTo(0);
  low.at<uchar>(50, 1) = 100;
  merge::OpaqueInside(low.data, 100, 100, face);
  EXPECT_EQ(low.at<uchar>(50, 1), 100);
}

}  // namespace
