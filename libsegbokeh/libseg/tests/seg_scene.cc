/*
 * Builds synthetic scenes whose correct segmentation is known in advance. Shapes are laid out once
 * in photo coordinates, painted into the colour image and the truth mask, and then scaled into the
 * raw depth grid, so the three agree up to rounding. Later painting covers earlier painting: the
 * far plane comes first, then the near object, then holes and invalid words. Colours are computed
 * from pixel positions, without random numbers, so a scene comes out the same on every run. The
 * person scene also needs the portrait file on disk, while the two-plane scene needs no file.
 */
#include "seg_scene.h"

#include <cstdlib>
#include <stdexcept>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace segscene {

namespace {

// The head and shoulders cut from the 320 x 240 portrait, their share of the
// photo width and their place.
const cv::Rect kAstronautCrop(70, 0, 180, 240);
// Shares of the photo size keep the layout the same at any resolution. The height has no share, as
// it follows from the crop's proportions.
constexpr double kPortraitWidthShare = 0.30;
constexpr double kPortraitLeftShare = 0.36;
constexpr double kPortraitTopShare = 0.06;
// The astronaut's face in the 320 x 240 portrait, as the face kit finds it.
const cv::Rect kAstronautFace(111, 48, 61, 61);

cv::Mat Background(cv::Size size) {
  cv::Mat bg(size, CV_8UC3);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      // A wall of vertical bands in green and blue, their edges sharp enough
      // to seed regions of their own.
      const int band = (x / 37) % 2 ? 60 : 0;
      // At x = 37 blue jumps by 60 and green drops by 30. The highest blue is 150 + 60 + 39 = 249,
      // so the cast to uchar never wraps.
      bg.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(150 + band + y * 40 / size.height),
                                         static_cast<uchar>(170 - band / 2), static_cast<uchar>(90 + x * 30 / size.width));
    }
  return bg;
}

// Position and size are each cut to whole pixels on their own, so the far edge can fall almost two
// pixels short of its exact place.
cv::Rect ScaleRect(const cv::Rect& r, double sx, double sy) {
  return cv::Rect(static_cast<int>(r.x * sx), static_cast<int>(r.y * sy), static_cast<int>(r.width * sx),
                  static_cast<int>(r.height * sy));
}

depthfixtures::Rect ToRaw(const cv::Rect& r, double sx, double sy) {
  const cv::Rect s = ScaleRect(r, sx, sy);
  return depthfixtures::Rect{s.x, s.y, s.width, s.height};
}

}  // namespace

cv::Mat Astronaut() {
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/HumanEngine/testdata/astronaut_front_320x240.jpg";
  cv::Mat image = cv::imread(path, cv::IMREAD_COLOR);
  // imread reports a failure by returning an empty image, so without this check a missing file
  // would only show up later, when the portrait is cropped.
  if (image.empty()) throw std::runtime_error("cannot read " + path);
  return image;
}

Scene PersonScene(depthfixtures::Size photo, depthfixtures::Size raw) {
  const cv::Size size(photo.width, photo.height);
  Scene scene{Background(size), depthfixtures::RawDepth(raw, kFarRaw), cv::Mat::zeros(size, CV_8UC1), {}, {}, {}, {}};
  cv::Mat portrait = Astronaut()(kAstronautCrop).clone();
  const int pw = static_cast<int>(photo.width * kPortraitWidthShare);
  // For a photo 856 wide, pw is 256 and the height 256 * 240 / 180 = 341.
  const int ph = pw * portrait.rows / portrait.cols;
  cv::resize(portrait, portrait, cv::Size(pw, ph), 0, 0, cv::INTER_AREA);
  scene.portrait = cv::Rect(static_cast<int>(photo.width * kPortraitLeftShare),
                            static_cast<int>(photo.height * kPortraitTopShare), pw, ph);
  portrait.copyTo(scene.colour(scene.portrait));
  const double ps = static_cast<double>(pw) / kAstronautCrop.width;
  // The face is first made relative to the crop, then scaled and moved to the portrait's place. At
  // 856 x 480, (111, 48) becomes (41, 48), then (58, 68) and finally (366, 96).
  scene.face = ScaleRect(kAstronautFace - kAstronautCrop.tl(), ps, ps) + scene.portrait.tl();
  // The suit: from under the portrait to the bottom, a little wider.
  const cv::Rect suit(scene.portrait.x - pw / 10, scene.portrait.br().y, pw + pw / 5,
                      photo.height - scene.portrait.br().y);
  // A view into scene.colour, so the loop paints the photo itself.
  cv::Mat suitArea = scene.colour(suit);
  for (int y = 0; y < suitArea.rows; ++y)
    for (int x = 0; x < suitArea.cols; ++x)
      suitArea.at<cv::Vec3b>(y, x) = cv::Vec3b(40, static_cast<uchar>(70 + (x * 7 + y * 3) % 25), 200);
  scene.truth(scene.portrait).setTo(255);
  scene.truth(suit).setTo(255);

  const double sx = static_cast<double>(raw.width) / photo.width, sy = static_cast<double>(raw.height) / photo.height;
  scene.raw.FillRect(ToRaw(scene.portrait, sx, sy), kNearRaw);
  scene.raw.FillRect(ToRaw(suit, sx, sy), kNearRaw);
  const int hole = raw.width / 40;
  const depthfixtures::Rect suitRaw = ToRaw(suit, sx, sy);
  // The holes are cut after both near rectangles are filled; the other way round the suit's depth
  // would cover this one.
  scene.objectHole = cv::Rect(suitRaw.x + suitRaw.width / 2 - hole / 2, suitRaw.y + suitRaw.height / 2, hole, hole);
  scene.backgroundHole = cv::Rect(raw.width / 10, raw.height / 2, hole * 2, hole * 2);
  for (const cv::Rect& r : {scene.objectHole, scene.backgroundHole})
    scene.raw.FillRect(depthfixtures::Rect{r.x, r.y, r.width, r.height}, depthfixtures::kHole);
  // Five single pixels, three columns apart, to the left of the person and so on the wall.
  for (int k = 0; k < 5; ++k) scene.raw.Set(raw.width / 20 + 3 * k, raw.height / 6, kInvalidRaw);
  return scene;
}

Scene TwoPlaneScene(depthfixtures::Size photo, depthfixtures::Size raw) {
  const cv::Size size(photo.width, photo.height);
  // The far plane leans: nearer on the right, as a wall seen at an angle.
  Scene scene{Background(size),
              depthfixtures::RawDepth(raw, [&](int x, int) { return kFarRaw - 30 + 60 * x / raw.width; }),
              cv::Mat::zeros(size, CV_8UC1), {}, {}, {}, {}};
  // For 856 x 480 the box is x 285, y 120, 285 wide and 240 high.
  const cv::Rect box(photo.width / 3, photo.height / 4, photo.width / 3, photo.height / 2);
  // A box of horizontal red and orange bands.
  cv::Mat boxArea = scene.colour(box);
  for (int y = 0; y < boxArea.rows; ++y)
    boxArea.row(y).setTo((y / 23) % 2 ? cv::Scalar(30, 60, 210) : cv::Scalar(40, 140, 230));
  // The truth covers the box alone; the portrait, face and hole rectangles of this scene stay
  // empty.
  scene.truth(box).setTo(255);
  const double sx = static_cast<double>(raw.width) / photo.width, sy = static_cast<double>(raw.height) / photo.height;
  scene.raw.FillRect(ToRaw(box, sx, sy), kNearRaw);
  return scene;
}

std::string WritePng(const std::string& name, const cv::Mat& image) {
  // The folder is a macro fixed when the tests are built, unlike the environment variable that
  // Astronaut() reads at run time. The .png ending selects the format in imwrite.
  const std::string path = std::string(HANDSET_TEST_OUTPUT_DIR) + "/" + name + ".png";
  cv::imwrite(path, image);
  return path;
}

}  // namespace segscene
