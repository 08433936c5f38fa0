// The astronaut front photo end to end through the alpha stage: face from the
// face detector, person mask from OpenCV's GrabCut, then lineMatting.
#include <gtest/gtest.h>
#include <platform/root_testing.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

class AstronautMatting : public ::testing::Test {
 protected:
  platform::ScopedRoot scopedRoot_;
  const std::string root_ = scopedRoot_.path();
  matting_test::TuningGuard guard_;
};

TEST_F(AstronautMatting, FrontPhotoThroughTheAlphaStage) {
  const char* src = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path =
      std::string(src ? src : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg";
  cv::Mat colour = cv::imread(path, cv::IMREAD_COLOR);
  ASSERT_FALSE(colour.empty()) << path;
  cv::Mat grey;
  cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);

  std::vector<camera_face_t> found(10);
  camera_frame_metadata cam{0, 0, found.data()};
  FaceDetector detector;
  ASSERT_TRUE(detector.created());
  detector.faceDetection(grey.data, grey.cols, grey.rows, &cam);
  ASSERT_EQ(cam.number_of_faces, 1);
  const camera_face_t& f = found[0];
  FACE_INFO_t face;
  std::memset(&face, 0, sizeof face);
  for (int k = 0; k < FACE_LANDMARK_NUM; ++k)
    face.landmarks[k] = {f.landmarks[k][0], f.landmarks[k][1], 1.f};
  face_frame_metadata_t meta{1, &face, 0};

  // The person: GrabCut seeded with a box around the face and down to the bottom.
  const int fw = f.rect[2] - f.rect[0], fh = f.rect[3] - f.rect[1];
  cv::Rect box(std::max(0, f.rect[0] - fw), std::max(0, f.rect[1] - fh / 2), 0, 0);
  box.width = std::min(colour.cols, f.rect[2] + fw) - box.x;
  box.height = colour.rows - box.y;
  cv::Mat gc, bgModel, fgModel;
  cv::grabCut(colour, gc, box, bgModel, fgModel, 1, cv::GC_INIT_WITH_RECT);
  std::vector<unsigned char> mask(colour.total());
  for (size_t i = 0; i < mask.size(); ++i)
    mask[i] = (gc.data[i] == cv::GC_FGD || gc.data[i] == cv::GC_PR_FGD) ? 255 : 0;
  const std::vector<unsigned char> input = mask;

  MattingOA oa(colour.cols, colour.rows, &meta);
  IplImage ipl = matting_test::AsIpl(colour);
  ASSERT_EQ(oa.lineMatting(mask.data(), &ipl, false), colour.cols * colour.rows);

  const int w = colour.cols, chin = face.landmarks[landmark::kChin].y;
  ASSERT_GT(chin, 0);
  ASSERT_LT(chin, colour.rows);
  const fpf_point c = face.landmarks[landmark::kFaceCentre];
  EXPECT_EQ(mask[c.y * w + c.x], 255) << "the face stays person";
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[w - 1], 0);
  // The chin row itself is still walked for holes (filled with the uncertain
  // foreground code); below it nothing is matted.
  for (int x = 0; x < w; ++x) {
    const unsigned char a = mask[chin * w + x];
    EXPECT_TRUE(a == 0 || a == 200) << x;
  }
  for (int y = chin + 1; y < colour.rows; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(mask[y * w + x], 0) << x << "," << y;

  // Soft codes only along the input outline, within the trimap band.
  cv::Mat in(colour.rows, w, CV_8UC1, const_cast<unsigned char*>(input.data()));
  cv::Mat inv = 255 - in, din, dout;
  cv::distanceTransform(in, din, cv::DIST_L2, 3);
  cv::distanceTransform(inv, dout, cv::DIST_L2, 3);
  const float band = oa.trimapDistance() * 1.5f + 1;
  int soft = 0;
  for (int y = 0; y < chin; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char a = mask[y * w + x];
      if (a == 0 || a == 255) continue;
      ++soft;
      EXPECT_TRUE(din.at<float>(y, x) <= band || dout.at<float>(y, x) <= band) << x << "," << y;
    }
  EXPECT_GT(soft, 200);
}

}  // namespace
