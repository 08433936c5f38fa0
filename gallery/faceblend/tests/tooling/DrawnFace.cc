/*
 * Draws a synthetic face and returns its pixels together with matching landmarks and a soft skin
 * map. One layout drives everything: landmarks in face units go through Placer, which scales,
 * tilts and shifts them, and the painted features use the same placement, so picture and points
 * agree. The background is painted first, then skin, shading and features over it. The four
 * forehead points are derived from the placed landmarks, and rounding to whole pixels comes last.
 */
#include "DrawnFace.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace faceblend_test {

namespace {

// The kit's 40 points in face units, in its roles: u from the face's left
// (-1) to its right (+1), v from its top (-1) to its bottom (+1). The nose
// runs from its root (10) between the eyes over the upper and lower sides
// (17, 18 and 15, 16, on the lines from the root to the wings) to the tip
// (12), the wings (13, 14) and the nose bottom (11).
constexpr float kRoles[40][2] = {
    {-0.40f, -0.15f}, {-0.22f, -0.15f}, {-0.58f, -0.15f}, {-0.40f, -0.22f}, {-0.40f, -0.08f},
    {0.40f, -0.15f},  {0.22f, -0.15f},  {0.58f, -0.15f},  {0.40f, -0.22f},  {0.40f, -0.08f},
    {0.00f, -0.20f},  {0.00f, 0.20f},   {0.00f, 0.12f},   {-0.14f, 0.16f},  {0.14f, 0.16f},
    {-0.09f, 0.04f},  {0.09f, 0.04f},   {-0.05f, -0.08f}, {0.05f, -0.08f},  {-0.30f, 0.45f},
    {0.30f, 0.45f},   {0.00f, 0.38f},   {0.00f, 0.55f},   {0.00f, 0.44f},   {0.00f, 0.48f},
    {-0.40f, -0.38f}, {-0.40f, -0.30f}, {-0.15f, -0.32f}, {-0.68f, -0.30f}, {0.40f, -0.38f},
    {0.40f, -0.30f},  {0.15f, -0.32f},  {0.68f, -0.30f},  {0.00f, 0.95f},   {-0.45f, 0.80f},
    {0.45f, 0.80f},   {-0.85f, 0.20f},  {0.85f, 0.20f},   {-0.98f, -0.15f}, {0.98f, -0.15f}};

// Maps face units to image pixels: scale by the half sizes, rotate, then move to the centre. With
// y pointing down, a positive tilt turns clockwise on screen, as RotatedRect does; at 90 degrees
// (1, 0) lands halfWidth below the centre. It keeps a reference, so the layout must outlive it.
struct Placer {
  const FaceLayout& f;
  float c, s;
  explicit Placer(const FaceLayout& layout)
      : f(layout), c(std::cos(layout.tiltDegrees * float(CV_PI) / 180)),
        s(std::sin(layout.tiltDegrees * float(CV_PI) / 180)) {}
  cv::Point2f operator()(float u, float v) const {
    const float x = u * f.halfWidth, y = v * f.halfHeight;
    return {f.centreX + x * c - y * s, f.centreY + x * s + y * c};
  }
};

cv::Scalar Colour(const std::array<uint8_t, 3>& rgb) { return cv::Scalar(rgb[0], rgb[1], rgb[2], 255); }

// Style 0 gives diagonal stripes 12 pixels wide, any other value 16-pixel checks, both over slow
// colour ramps. The casts wrap on large images: in style 0 blue reaches 256 at row 530 and
// restarts at 0.
void DrawBackground(cv::Mat& rgba, int style) {
  for (int y = 0; y < rgba.rows; ++y) {
    for (int x = 0; x < rgba.cols; ++x) {
      cv::Vec4b& p = rgba.at<cv::Vec4b>(y, x);
      if (style == 0) {
        const int stripe = ((x + y) / 12) % 2;
        p = cv::Vec4b(static_cast<uchar>(40 + x / 4), static_cast<uchar>(110 + 50 * stripe),
                      static_cast<uchar>(150 + y / 5), 255);
      } else {
        const int check = (x / 16 + y / 16) % 2;
        p = cv::Vec4b(static_cast<uchar>(170 + 40 * check), static_cast<uchar>(120 + y / 6),
                      static_cast<uchar>(60 + x / 8), 255);
      }
    }
  }
}

}  // namespace

// The skin colour needs at least 20 in red and green and 15 in blue, or the darker shading colour
// wraps around. Both half sizes should be positive; points are not clipped to the image.
DrawnFace DrawFace(const FaceLayout& layout) {
  DrawnFace out;
  out.width = layout.width;
  out.height = layout.height;
  cv::Mat rgba(layout.height, layout.width, CV_8UC4);
  DrawBackground(rgba, layout.backgroundStyle);
  const Placer at(layout);
  const cv::Point2f centre(layout.centreX, layout.centreY);
  // RotatedRect takes full side lengths, hence the doubled half sizes.
  const cv::Size2f axes(2 * layout.halfWidth, 2 * layout.halfHeight);
  const cv::RotatedRect face(centre, axes, layout.tiltDegrees);
  cv::ellipse(rgba, face, Colour(layout.skin), cv::FILLED, cv::LINE_AA);
  // Shading, so the skin is not one flat colour.
  cv::ellipse(rgba, cv::RotatedRect(at(0.25f, 0.1f), cv::Size2f(layout.halfWidth, layout.halfHeight),
                                    layout.tiltDegrees),
              Colour({{static_cast<uint8_t>(layout.skin[0] - 20), static_cast<uint8_t>(layout.skin[1] - 20),
                       static_cast<uint8_t>(layout.skin[2] - 15)}}),
              cv::FILLED, cv::LINE_AA);

  float pts[44][2];
  for (int k = 0; k < 40; ++k) {
    const cv::Point2f p = at(kRoles[k][0], kRoles[k][1]);
    pts[k][0] = p.x;
    pts[k][1] = p.y;
  }
  const int thick = std::max(2, static_cast<int>(layout.halfWidth / 20));
  // Points 0 and 5 are the eye centres.
  for (int eye : {0, 5}) {
    const cv::Point2f c(pts[eye][0], pts[eye][1]);
    cv::ellipse(rgba, cv::RotatedRect(c, cv::Size2f(0.3f * layout.halfWidth, 0.12f * layout.halfHeight),
                                      layout.tiltDegrees),
                Colour(layout.feature), cv::FILLED, cv::LINE_AA);
  }
  // Each brow runs from its outer end (28 or 32) to its inner end (27 or 31).
  for (int brow : {25, 29}) {
    cv::line(rgba, cv::Point2f(pts[brow + 3][0], pts[brow + 3][1]), cv::Point2f(pts[brow + 2][0], pts[brow + 2][1]),
             Colour(layout.feature), thick, cv::LINE_AA);
  }
  cv::line(rgba, cv::Point2f(pts[10][0], pts[10][1]), cv::Point2f(pts[11][0], pts[11][1]), Colour(layout.feature),
           std::max(1, thick / 2), cv::LINE_AA);
  // The mouth spans v from 0.38 to 0.55 and u from -0.3 to 0.3, which meets the landmarks 19 to
  // 22.
  cv::ellipse(rgba, cv::RotatedRect(at(0, 0.465f), cv::Size2f(0.6f * layout.halfWidth, 0.17f * layout.halfHeight),
                                    layout.tiltDegrees),
              Colour(layout.mouth), cv::FILLED, cv::LINE_AA);

  // Forehead points: brow points moved up across the eye line by 0.7 of the
  // height from the nose root to the nose tip.
  const float dx = pts[5][0] - pts[0][0], dy = pts[5][1] - pts[0][1];
  const float len = std::hypot(dx, dy);
  // On an upright face with halfHeight 100 the nose spans 32 rows, so the lift is 22.4 pixels.
  const float lift = 0.7f * (pts[12][1] - pts[10][1]);
  // This order makes points 40 to 43 run from the face's left to its right.
  const int sources[4] = {28, 27, 31, 32};
  for (int k = 0; k < 4; ++k) {
    // (dy, -dx) / len is the unit vector at right angles to the eye line. For level eyes it is (0,
    // -1), straight up in the image, and it turns with the tilt.
    pts[40 + k][0] = pts[sources[k]][0] + lift * dy / len;
    pts[40 + k][1] = pts[sources[k]][1] - lift * dx / len;
  }
  for (int k = 0; k < 44; ++k) {
    out.points[2 * k] = static_cast<int>(std::lround(pts[k][0]));
    out.points[2 * k + 1] = static_cast<int>(std::lround(pts[k][1]));
  }

  cv::Mat skin(layout.height, layout.width, CV_8UC1, cv::Scalar(0));
  cv::ellipse(skin, face, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
  // The blur widens the edge into a gradual fall from 255 to 0. Eyes, brows and mouth are not cut
  // out of the map.
  cv::GaussianBlur(skin, skin, cv::Size(9, 9), 2.5);
  // Both matrices are allocated here as whole images, so their rows are contiguous and one flat
  // copy takes them all.
  out.rgba.assign(rgba.data, rgba.data + rgba.total() * 4);
  out.skinMap.assign(skin.data, skin.data + skin.total());
  return out;
}

}  // namespace faceblend_test
