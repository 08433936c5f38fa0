/*
 * Checks the blend renderer at three depths: the mesh worked out from 44 input points, the
 * renderer's state after fitting, zooming and bounding the mix, and rendered frames held against a
 * software model or the source photos. Drawn faces supply inputs whose geometry is known in
 * advance. The RendererTest cases get a current GL context from SetUp, while the FaceMesh cases
 * run without asking for one. Scene bundles the photos, maps and textures for the frames that are
 * drawn. Saved frames read back top row first and screen frames bottom row first, so a screen
 * frame is flipped before it meets a photo.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "MienblendRenderer.h"
#include "facekit/facekit.h"
#include "tooling/BlendModel.h"
#include "tooling/DrawnFace.h"
#include "tooling/GlTestKit.h"

namespace {

using namespace faceblend_test;
using mienblend::FacePoint;
using mienblend::MienblendRenderer;

std::string OutputPath(const std::string& name) { return std::string(FACEBLEND_TEST_OUTPUT_DIR) + "/" + name; }

// The face kit's contour points of the most confident face of a grey image.
bool KitContour(const cv::Mat& grey, OKAO_POINT* points) {
  // Three stages, each fed by the one before: detection finds the face, the part detector places
  // points on it, and the contour detector starts from those. The detection result is made with
  // room for one face.
  HDETECTION dt = OKAO_CreateDetection();
  HDTRESULT found = OKAO_CreateDtResult(1, 0);
  HPOINTER pt = OKAO_PT_CreateHandle();
  HPTRESULT parts = OKAO_PT_CreateResultHandle();
  HCONTOUR ct = OKAO_CT_CreateHandle();
  HCTRESULT contour = OKAO_CT_CreateResultHandle();
  int faces = 0;
  // The && chain stops at the first failure, so no stage runs on a null handle or on a result that
  // was not filled.
  bool ok = dt && found && pt && parts && ct && contour &&
            OKAO_Detection(dt, grey.data, grey.cols, grey.rows, 0, found) == OKAO_NORMAL &&
            OKAO_GetDtFaceCount(found, &faces) == OKAO_NORMAL && faces == 1 &&
            OKAO_PT_SetPositionFromHandle(pt, found, 0) == OKAO_NORMAL &&
            OKAO_PT_DetectPoint(pt, grey.data, grey.cols, grey.rows, parts) == OKAO_NORMAL &&
            OKAO_CT_SetPointFromHandle(ct, parts) == OKAO_NORMAL &&
            OKAO_CT_DetectContour(ct, grey.data, grey.cols, grey.rows, contour) == OKAO_NORMAL &&
            OKAO_CT_GetResult(contour, OKAO_CONTOUR_POINTS, points) == OKAO_NORMAL;
  if (contour) OKAO_CT_DeleteResultHandle(contour);
  if (ct) OKAO_CT_DeleteHandle(ct);
  if (parts) OKAO_PT_DeleteResultHandle(parts);
  if (pt) OKAO_PT_DeleteHandle(pt);
  if (found) OKAO_DeleteDtResult(found);
  if (dt) OKAO_DeleteDetection(dt);
  return ok;
}

TEST(FaceMesh, DerivedPointsFollowTheirSources) {
  // Input k at pixel (10 + k, 20 + 2k) of a 100 x 100 photo.
  int points[88];
  // x steps by 1 and y by 2, so a swapped axis or a neighbouring index taken by mistake gives a
  // different value.
  for (int k = 0; k < 44; ++k) {
    points[2 * k] = 10 + k;
    points[2 * k + 1] = 20 + 2 * k;
  }
  const mienblend::MeshPoints p = mienblend::transectFP(points, 100, 100);
  // Expected mesh units: pixels over the photo's size with y turned upward, so input 0 at (10, 20)
  // is (0.10, 0.80).
  auto in = [](int k) { return FacePoint{(10 + k) / 100.0f, 1 - (20 + 2 * k) / 100.0f}; };
  struct Case {
    // Index into the derived mesh points, while in(k) takes an input index; the two part ways from
    // 29 on, so mesh 31 is input 29.
    int index;
    FacePoint expected;
  } cases[] = {
      {0, in(0)},
      {28, in(28)},
      {29, {in(27).x - 0.005f, in(27).y + 0.01f}},   // 27 + (25 - 26) / 2
      {30, {in(28).x - 0.01f, in(28).y + 0.02f}},    // 28 + (25 - 26)
      {31, in(29)},
      {34, in(32)},
      {35, {in(31).x - 0.005f, in(31).y + 0.01f}},   // 33 + (31 - 32) / 2 on mesh points
      {36, {in(32).x - 0.01f, in(32).y + 0.02f}},
      {37, in(33)},
      {42, {(in(36).x + in(34).x) / 2, (in(36).y + in(34).y) / 2}},
      {49, in(39)},
      {53, {(in(41).x + in(42).x) / 2, (in(41).y + in(42).y) / 2}},
      {56, in(43)},
      {57, {0, 1}},
      {66, {1, 0.875f}},
      {73, {1, 0}},
      {88, {0, 0.875f}},
      {89, {(0 + in(40).x) / 2, (1 + in(40).y) / 2}},
      {115, {(0 + in(40).x) / 2, (0.75f + in(40).y) / 2}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.expected.x, p[c.index].x, 1e-6) << "point " << c.index;
    EXPECT_NEAR(c.expected.y, p[c.index].y, 1e-6) << "point " << c.index;
  }
  // Point 38 (mid of 33 and 34) is pushed by (dy, -dx) / 12 of 37 - 40.
  const FacePoint mid = {(in(33).x + in(34).x) / 2, (in(33).y + in(34).y) / 2};
  // Here 33 minus 34 is (-0.01, 0.02): x gains 0.02 / 12, giving 0.43667, and y gains 0.01 / 12,
  // giving 0.13083.
  EXPECT_NEAR(mid.x + (in(33).y - in(34).y) / 12, p[38].x, 1e-6);
  EXPECT_NEAR(mid.y - (in(33).x - in(34).x) / 12, p[38].y, 1e-6);
}

// How the triangle list lays over the unit square for one face's points.
struct MeshLayout {
  int turned = 0;          // triangles drawn the wrong way round (folded)
  double totalArea = 0;    // 1 when the triangles neither overlap nor leave gaps
  int uncovered = 0;       // samples of a 200 x 200 grid in no triangle
};

MeshLayout LayOut(const int* points, int width, int height) {
  const mienblend::MeshPoints p = mienblend::transectFP(points, width, height);
  MeshLayout out;
  for (int t = 0; t < mienblend::kTriangles; ++t) {
    const GLushort* k = &mienblend::kMeshIndices[3 * t];
    // Half the cross product of two edges: positive when the corners run counter-clockwise with y
    // upward, negative when the triangle is turned over.
    const double area = ((p[k[1]].x - p[k[0]].x) * (p[k[2]].y - p[k[0]].y) -
                         (p[k[1]].y - p[k[0]].y) * (p[k[2]].x - p[k[0]].x)) / 2;
    // Absolute areas, because signed ones would still add up to 1 in a folded mesh, where the
    // turned triangle cancels its overlap.
    out.totalArea += std::fabs(area);
    if (area < 0) ++out.turned;
  }
  for (int yi = 0; yi < 200; ++yi) {
    for (int xi = 0; xi < 200; ++xi) {
      const float x = (xi + 0.5f) / 200, y = (yi + 0.5f) / 200;
      bool covered = false;
      for (int t = 0; t < mienblend::kTriangles && !covered; ++t) {
        const GLushort* k = &mienblend::kMeshIndices[3 * t];
        float s[3];
        for (int e = 0; e < 3; ++e) {
          const FacePoint a = p[k[e]], b = p[k[(e + 1) % 3]];
          s[e] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        }
        // Three non-negative values put the sample inside or on an edge. A turned triangle has the
        // opposite signs, so it does not count as covering what lies within it.
        covered = s[0] >= 0 && s[1] >= 0 && s[2] >= 0;
      }
      if (!covered) ++out.uncovered;
    }
  }
  return out;
}

// The triangle list covers the whole photo once: on a drawn face, upright or
// tilted, no triangle is turned over, none overlaps another (their areas add
// up to the square's) and every point of the square lies in one.
TEST(FaceMesh, TrianglesCoverTheWholePhotoOnce) {
  for (float tilt : {0.0f, 12.0f, -20.0f}) {
    FaceLayout layout;
    layout.tiltDegrees = tilt;
    const DrawnFace face = DrawFace(layout);
    const MeshLayout mesh = LayOut(face.points.data(), face.width, face.height);
    EXPECT_EQ(0, mesh.turned) << "tilt " << tilt;
    // Area alone could hide a gap matched by an equal overlap, which the samples below would show.
    EXPECT_NEAR(1.0, mesh.totalArea, 1e-5) << "tilt " << tilt;
    EXPECT_EQ(0, mesh.uncovered) << "tilt " << tilt;
  }
}

// The face kit's points of a real frontal face make a mesh that neither folds
// nor overlaps. The four forehead points follow the face detection library's
// rule: brow ends lifted across the eye line by 0.7 of the root-to-tip height.
TEST(FaceMesh, KitPointsOfARealFaceMakeAMeshWithoutFolds) {
  // Without the variable the picture is looked for from the working directory; a missing one fails
  // the test rather than skipping it.
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg";
  cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
  ASSERT_FALSE(grey.empty()) << path;
  std::array<OKAO_POINT, OKAO_CONTOUR_POINTS> contour{};
  ASSERT_TRUE(KitContour(grey, contour.data()));
  int points[88];
  for (int k = 0; k < OKAO_CONTOUR_POINTS; ++k) {
    points[2 * k] = contour[k].x;
    points[2 * k + 1] = contour[k].y;
  }
  // (dx, dy) runs along the eye line, so (dy, -dx) / length is a unit step across it. On a level
  // line running right it is (0, -1), up the photo, as pixel rows count downward.
  const double dx = points[10] - points[0], dy = points[11] - points[1];
  const double length = std::hypot(dx, dy);
  const double lift = 0.7 * (points[2 * 12 + 1] - points[2 * 10 + 1]);
  const int sources[4] = {28, 27, 31, 32};
  for (int k = 0; k < 4; ++k) {
    // With a level eye line and 50 pixels from root to tip, the lift is 35 rows. The cast drops
    // the fraction, since the input is in whole pixels.
    points[2 * (40 + k)] = static_cast<int>(points[2 * sources[k]] + lift * dy / length);
    points[2 * (40 + k) + 1] = static_cast<int>(points[2 * sources[k] + 1] - lift * dx / length);
  }
  const MeshLayout mesh = LayOut(points, grey.cols, grey.rows);
  EXPECT_EQ(0, mesh.turned);
  EXPECT_NEAR(1.0, mesh.totalArea, 1e-5);
  EXPECT_EQ(0, mesh.uncovered);
}

class RendererTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a context, which the renderer's
  // GL calls need.
  void SetUp() override { ASSERT_TRUE(MakeTestContextCurrent()) << "no EGL/GLES 2.0 context"; }

  std::unique_ptr<MienblendRenderer> Make(const DrawnFace& a, const DrawnFace& b, int viewWidth, int viewHeight) {
    auto r = std::make_unique<MienblendRenderer>();
    // Texture name 0 for both photos: the tests that use this look at geometry and state, and draw
    // nothing. 44 counts points, so each array holds 88 ints.
    r->initializeCommon(0, a.width, a.height, 0, b.width, b.height, 44, a.points.data(), b.points.data(),
                        viewWidth, viewHeight);
    return r;
  }
};

TEST_F(RendererTest, IdenticalFacesAlignOntoThemselves) {
  const DrawnFace face = DrawFace(FaceLayout{});
  auto r = Make(face, face, 256, 256);
  EXPECT_FLOAT_EQ(0, r->angle);
  EXPECT_FLOAT_EQ(1, r->scaleX);
  EXPECT_FLOAT_EQ(1, r->scaleY);
  EXPECT_FLOAT_EQ(0, r->localShiftX);
  EXPECT_FLOAT_EQ(0, r->localShiftY);
  for (int i = 0; i < mienblend::kMeshPoints; ++i) {
    EXPECT_NEAR(r->fp0[i].x, r->alignedFp1[i].x, 1e-6) << i;
    EXPECT_NEAR(r->fp0[i].y, r->alignedFp1[i].y, 1e-6) << i;
  }
}

TEST_F(RendererTest, TurnedAndScaledFaceInAWiderPhotoAlignsOntoFaceZero) {
  const DrawnFace face0 = DrawFace(FaceLayout{});
  FaceLayout other;
  // Width and height differ, so a fit that mixes up the two photo sides shows. The half sizes are
  // 0.8 of face 0's 60 and 78, which makes the true scale the same on both axes.
  other.width = 400;
  other.height = 300;
  other.centreX = 230;
  other.centreY = 150;
  other.halfWidth = 48;
  other.halfHeight = 62.4f;
  other.tiltDegrees = 12;
  const DrawnFace face1 = DrawFace(other);
  auto r = Make(face0, face1, 256, 256);
  // Turned back by 12 degrees (y upward), and scaled in units of each photo's height.
  EXPECT_NEAR(12 * M_PI / 180, r->angle, 0.02);
  // 60 / 256 is 0.2344 and 48 / 300 is 0.16, so the scale is about 1.465.
  const double scale = (60.0 / 256) / (48.0 / 300);
  EXPECT_NEAR(scale, r->scaleX, 0.03);
  EXPECT_NEAR(scale, r->scaleY, 0.03);
  // The points come in whole pixels, so they land within a pixel or two.
  for (int i = 0; i < 50; ++i) {
    EXPECT_NEAR(r->fp0[i].x, r->alignedFp1[i].x, 2.5 / 256) << i;
    EXPECT_NEAR(r->fp0[i].y, r->alignedFp1[i].y, 2.5 / 256) << i;
  }
}

TEST_F(RendererTest, FullMixMovesTheFaceOntoTheAlignedFaceOne) {
  FaceLayout other;
  other.centreX = 120;
  other.halfWidth = 50;
  other.halfHeight = 66;
  other.tiltDegrees = 10;
  other.mouth = {{200, 60, 60}};
  DrawnFace face1 = DrawFace(other);
  face1.points[2 * 12 + 1] += 10;  // the inner face sits lower in face 1
  auto r = Make(DrawFace(FaceLayout{}), face1, 256, 256);
  // Without a shift the checks below would pass with the shift left out.
  ASSERT_NE(0, r->localShiftY);
  r->setMixRatio(1);
  // Expected shift in clip units: 0.75 of the distance between mesh points 48 and 49 across, and
  // 37 and 54 upward, times the fitted local shift.
  const float shiftX = 0.75f * std::fabs(r->fp0[49].x - r->fp0[48].x) * r->localShiftX;
  const float shiftY = 0.75f * std::fabs(r->fp0[37].y - r->fp0[54].y) * r->localShiftY;
  for (int i = 0; i < mienblend::kMeshPoints; ++i) {
    // Vertices are four floats apart. Points from kMovingPoints on expect their resting place; the
    // others go to the aligned point, where 0.25 in mesh units is -0.5 in clip units.
    float x = r->baseVertices[4 * i], y = r->baseVertices[4 * i + 1];
    if (i < mienblend::kMovingPoints) {
      x = 2 * r->alignedFp1[i].x - 1;
      y = 2 * r->alignedFp1[i].y - 1;
      EXPECT_FLOAT_EQ(r->fp1[i].x, r->texCoords1[2 * i]) << i;
      // Texture rows start at the top of the photo and mesh y at the bottom, hence 1 - y.
      EXPECT_FLOAT_EQ(1 - r->fp1[i].y, r->texCoords1[2 * i + 1]) << i;
    }
    if (i < mienblend::kShiftedPoints) {
      x -= shiftX;
      y -= shiftY;
    }
    EXPECT_NEAR(x, r->movedVertices[4 * i], 1e-5) << i;
    EXPECT_NEAR(y, r->movedVertices[4 * i + 1], 1e-5) << i;
  }
}

TEST_F(RendererTest, MaskTargetIsAThirdOfTheView) {
  const DrawnFace face = DrawFace(FaceLayout{});
  auto r = Make(face, face, 1280, 720);
  EXPECT_EQ(426, r->maskWidth);
  EXPECT_EQ(240, r->maskHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, r->maskFramebuffer);
  EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(RendererTest, ZoomAndPanLimits) {
  const DrawnFace face = DrawFace(FaceLayout{});
  // The steps run on one renderer and each starts from what the last one left, so their order
  // matters.
  struct Step {
    enum { kZoom, kMove } kind;
    float a, b;
    bool met;
    float zoom, translateX;
  } steps[] = {
      {Step::kZoom, 0.5f, 0, false, 1, 0},    // below the lower bound: zoom stays 1
      {Step::kZoom, 5, 0, false, 3, 0},       // capped at 3, the factor counts as 1
      {Step::kZoom, 2.0f / 3, 0, false, 2, 0},
      {Step::kMove, 1.2f, 0, true, 2, 1},     // translateImage(0.6, 0): 1.2 clamped to 1
      {Step::kMove, -0.5f, 0, false, 2, 0.5f},
      {Step::kZoom, 0.5f, 0, true, 1, 0},     // 0.5 x 0.5 + 0 = 0.25, clamped to 0 at zoom 1
  };
  auto r = Make(face, face, 256, 256);
  for (const Step& s : steps) {
    const bool met = s.kind == Step::kZoom ? r->zoomImage(s.a) : r->moveImage(s.a, s.b);
    EXPECT_EQ(s.met, met);
    EXPECT_FLOAT_EQ(s.zoom, r->zoom);
    EXPECT_FLOAT_EQ(s.translateX, r->translateX);
    EXPECT_FLOAT_EQ(r->zoom, r->matZoom[0]);
    EXPECT_FLOAT_EQ(r->translateX, r->matZoom[12]);
  }
  r->setZoomPivot(0.5f, 0);
  // The steps end at zoom 1 with no translation; zoom 2 allows shifts up to 1, so 0.5 passes
  // unclamped and the answer is false.
  EXPECT_FALSE(r->zoomImage(2));
  EXPECT_FLOAT_EQ(0.5f, r->translateX) << "2 x 0 + (2 - 1) x pivot";

  // With a lower bound under 1, a zoom below 1 takes the translation to 0 and
  // a pan there keeps it at 0; both answer false.
  r->zoomBoundMin = 0.25f;
  EXPECT_FALSE(r->zoomImage(0.25f));
  EXPECT_FLOAT_EQ(0.5f, r->zoom);
  EXPECT_FLOAT_EQ(0, r->translateX);
  EXPECT_FALSE(r->moveImage(0.3f, -0.2f));
  EXPECT_FLOAT_EQ(0, r->translateX);
  EXPECT_FLOAT_EQ(0, r->translateY);
  EXPECT_FLOAT_EQ(0.5f, r->matZoom[0]);
  EXPECT_FLOAT_EQ(0, r->matZoom[12]);
}

TEST_F(RendererTest, FaceConstraintsBoundTheMixRatio) {
  const DrawnFace face = DrawFace(FaceLayout{});
  auto r = Make(face, face, 256, 256);
  struct Case {
    float yaw0, yaw1, light;
    float angleBound, scaler;
  } cases[] = {
      {0, 20, 1, 0, 0.7f},       // k = 1, allowance 1, s = 1
      {0, 0, 2, 1, 1},           // nothing holds it back
      {0, 10, 1, 0.875f, 0.875f},  // s = 0.5
      {30, 25, 0.9f, 0.875f, 0.875f},  // k < 0: allowance 0.5, s = 0.5
      {0, 0, 0.8f, 1, 0.8f},     // the light bound
  };
  for (const Case& c : cases) {
    r->setFaceConstrains(c.yaw0, c.yaw1, 0, 0, c.light);
    EXPECT_FLOAT_EQ(c.angleBound, r->angleBound) << c.yaw0 << "/" << c.yaw1;
    EXPECT_FLOAT_EQ(1, r->eyebrowBound);
    EXPECT_FLOAT_EQ(c.light, r->faceLightBound);
    EXPECT_FLOAT_EQ(c.scaler, r->mixRatioScaler);
    // The scaler is applied inside setMixRatio, so the ratio is asked for again after each change
    // of constraints.
    r->setMixRatio(1);
    EXPECT_FLOAT_EQ(c.scaler, r->mixRatio);
  }

  // Brows that move by a fifth of the eye width give c = 0.5, bound 0.75.
  FaceLayout moved;
  const DrawnFace face0 = DrawFace(moved);
  int points1[88];
  std::copy(face0.points.begin(), face0.points.end(), points1);
  // fp0 is in units of the photo's width, so 256 brings the eye width back to pixels.
  const float eyeWidth = std::fabs(r->fp0[49].x - r->fp0[48].x) * 256;
  // Inputs 25 and 29 become mesh points 25 and 31, the pair updateBounds measures. Each goes up a
  // tenth of the eye width, rounded to whole pixels, which makes about a fifth together.
  for (int k : {25, 29}) points1[2 * k + 1] -= static_cast<int>(std::lround(eyeWidth / 10));
  auto r2 = std::make_unique<MienblendRenderer>();
  r2->initializeCommon(0, 256, 256, 0, 256, 256, 44, face0.points.data(), points1, 256, 256);
  r2->setFaceConstrains(0, 0, 0, 0, 1);
  const float d = std::fabs(r2->fp0[25].y - r2->alignedFp1[25].y) + std::fabs(r2->fp0[31].y - r2->alignedFp1[31].y);
  const float c = std::min(d * 2.5f / std::fabs(r2->fp0[49].x - r2->fp0[48].x), 1.0f);
  // Guards the case itself: were the brows left still, c would be 0 and the check below would hold
  // without testing anything.
  EXPECT_GT(c, 0.3f);
  EXPECT_NEAR(1 - c * c, r2->eyebrowBound, 1e-5);
  EXPECT_FLOAT_EQ(std::max(0.7f, 1 - c * c), r2->mixRatioScaler);
}

// The scene of the blend tests: two drawn faces, a colour map that flattens
// the skin's contrast and colour, and face 0's skin map.
struct Scene {
  DrawnFace face0, face1;
  Texels photo0, photo1, colorMap, faceMap;
  GLuint textures[4] = {};

  // Uploads textures, so a context must be current when a Scene is made and when it goes.
  // Renderers draw from these textures and must not be used after it.
  Scene() {
    FaceLayout second;
    second.width = 240;
    second.height = 300;
    second.centreX = 110;
    second.centreY = 160;
    second.halfWidth = 52;
    second.halfHeight = 72;
    second.tiltDegrees = -8;
    second.skin = {{150, 110, 80}};
    second.mouth = {{120, 20, 40}};
    second.backgroundStyle = 1;
    face0 = DrawFace(FaceLayout{});
    face1 = DrawFace(second);
    photo0 = {face0.width, face0.height, face0.rgba};
    photo1 = {face1.width, face1.height, face1.rgba};
    colorMap = {256, 256, std::vector<uint8_t>(256 * 256 * 4)};
    for (int t = 0; t < 256; ++t) {
      for (int s = 0; s < 256; ++s) {
        uint8_t* p = &colorMap.rgba[(size_t(t) * 256 + s) * 4];
        // Gentle slopes: the NEAREST lookup may land one texel either side
        // where GL's filtered inputs differ in the last bit.
        const uint8_t chroma = static_cast<uint8_t>(128 + (t - 128) / 2);
        // Columns 0 to 255 give 64 to 191, and so does chroma over the rows: half the range,
        // centred near the middle.
        p[0] = static_cast<uint8_t>(64 + s / 2);
        p[1] = chroma;
        p[2] = chroma;
        p[3] = 255;
      }
    }
    faceMap = {face0.width, face0.height, std::vector<uint8_t>(face0.skinMap.size() * 4)};
    for (size_t i = 0; i < face0.skinMap.size(); ++i) {
      faceMap.rgba[4 * i] = faceMap.rgba[4 * i + 1] = faceMap.rgba[4 * i + 2] = face0.skinMap[i];
      faceMap.rgba[4 * i + 3] = 255;
    }
    // The order fixes the slots: Renderer takes 0 and 1 as the photos, 2 as the colour map and 3
    // as the skin map.
    const Texels* all[4] = {&photo0, &photo1, &colorMap, &faceMap};
    for (int i = 0; i < 4; ++i) textures[i] = UploadRgba(all[i]->rgba.data(), all[i]->width, all[i]->height);
  }
  ~Scene() { glDeleteTextures(4, textures); }

  std::unique_ptr<MienblendRenderer> Renderer(int view) const {
    auto r = std::make_unique<MienblendRenderer>();
    r->initializeCommon(textures[0], face0.width, face0.height, textures[1], face1.width, face1.height, 44,
                        face0.points.data(), face1.points.data(), view, view);
    // EXPECT, since ASSERT needs a function that returns void; a failed shader build is reported
    // and the renderer still handed back.
    EXPECT_EQ(1, r->initShaders());
    r->setViewSize(view, view);
    r->colorMapTexture = textures[2];
    r->faceMapTexture = textures[3];
    return r;
  }

  BlendScene ModelScene(const MienblendRenderer& r) const {
    // Holds pointers into the renderer and this Scene beside copied numbers, so both must outlive
    // it and the mix must be set before it is taken.
    BlendScene s;
    s.photo0 = &photo0;
    s.photo1 = &photo1;
    s.colorMap = &colorMap;
    s.faceMap = &faceMap;
    s.movedVertices = r.movedVertices.data();
    s.texCoords0 = r.texCoords0.data();
    s.texCoords1 = r.texCoords1.data();
    s.indices = mienblend::kMeshIndices;
    s.triangles = mienblend::kTriangles;
    s.maskFirstTriangle = mienblend::kMaskFirstTriangle;
    s.mixRatio = r.mixRatio;
    s.maskWidth = r.maskWidth;
    s.maskHeight = r.maskHeight;
    s.viewWidth = r.viewWidth;
    s.viewHeight = r.viewHeight;
    s.saving = r.saving != 0;
    return s;
  }
};

// One saved frame: rows top first.
std::vector<uint8_t> SaveFrame(MienblendRenderer& r, int side) {
  r.prepareSave(side, side);
  r.RenderSceneMesh();
  // Read before finishSave, which deletes the target and binds the screen again.
  std::vector<uint8_t> pixels = ReadFramebuffer(side, side);
  r.finishSave();
  return pixels;
}

std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out(rgba.size());
  const size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y) std::copy_n(&rgba[row * y], row, &out[row * (height - 1 - y)]);
  return out;
}

// Whether a clip point lies in a triangle of frame and bridge points only
// (indices 57 and up), which never move.
bool InStaticMesh(const MienblendRenderer& r, float x, float y) {
  for (int t = 0; t < mienblend::kTriangles; ++t) {
    const GLushort* k = &mienblend::kMeshIndices[3 * t];
    // One moving corner is enough to stretch a triangle, so it does not count as static.
    if (k[0] < mienblend::kMovingPoints || k[1] < mienblend::kMovingPoints || k[2] < mienblend::kMovingPoints) continue;
    float s[3];
    for (int e = 0; e < 3; ++e) {
      const GLfloat* a = &r.baseVertices[4 * k[e]];
      const GLfloat* b = &r.baseVertices[4 * k[(e + 1) % 3]];
      s[e] = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    }
    // Either sign is accepted, so the answer does not hang on which way round the corners are
    // listed.
    if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) return true;
  }
  return false;
}

int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t i) {
  int worst = 0;
  // Colour only: alpha is left out. The bytes widen to int before the subtraction, so 3 - 5 is -2
  // and not a wrapped value.
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[4 * i + c] - b[4 * i + c]));
  return worst;
}

TEST_F(RendererTest, SavedBlendMatchesTheShaderModelAndKeepsTheBackground) {
  Scene scene;
  auto r = scene.Renderer(256);
  r->setMixRatio(0.5f);
  r->prepareSave(256, 256);
  r->RenderSceneMesh();
  // Taken between prepareSave and finishSave, because the view size and the saving flag hold the
  // save's values only then.
  const BlendModel model(scene.ModelScene(*r));
  const std::vector<uint8_t> saved = ReadFramebuffer(256, 256);
  r->finishSave();
  ASSERT_TRUE(WritePng(OutputPath("faceblend_blend.png"), saved, 256, 256));
  ASSERT_TRUE(WritePng(OutputPath("faceblend_photo0.png"), scene.face0.rgba, 256, 256));
  ASSERT_TRUE(WritePng(OutputPath("faceblend_photo1.png"), scene.face1.rgba, scene.face1.width, scene.face1.height));

  int compared = 0, worst = 0;
  // Every third pixel both ways: 86 x 86 = 7396 samples, of which more than 6000 must be ones the
  // model can answer.
  for (int row = 0; row < 256; row += 3) {
    for (int column = 0; column < 256; column += 3) {
      const auto expected = model.Pixel(column, row);
      // The model may give no value for a pixel; it is skipped, and the count below keeps the test
      // from passing on too few.
      if (!expected) continue;
      ++compared;
      const uint8_t* p = &saved[(size_t(row) * 256 + column) * 4];
      for (int c = 0; c < 3; ++c) {
        const int difference = static_cast<int>(std::lround(std::fabs(p[c] - (*expected)[c])));
        worst = std::max(worst, difference);
        EXPECT_LE(difference, 2) << "pixel " << column << "," << row << " channel " << c << ": " << int(p[c])
                                 << " against " << (*expected)[c];
      }
    }
  }
  EXPECT_GT(compared, 6000);
  EXPECT_LE(worst, 2);

  // As a user sees it: the face changed, and the background that no moving
  // mesh point reaches did not.
  double faceChange = 0;
  int faceCount = 0, backgroundChanged = 0, backgroundCount = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const size_t i = size_t(y) * 256 + x;
      // Distance from the face's middle measured in its half sizes; under 0.3 keeps to an inner
      // ellipse reaching about 33 pixels sideways and 43 up and down.
      const float dx = (x - 128) / 60.0f, dy = (y - 136) / 78.0f;
      if (dx * dx + dy * dy < 0.3f) {
        faceChange += MaxDifference(saved, scene.face0.rgba, i);
        ++faceCount;
      } else if (InStaticMesh(*r, (x + 0.5f) / 128 - 1, 1 - (y + 0.5f) / 128)) {
        ++backgroundCount;
        if (MaxDifference(saved, scene.face0.rgba, i) > 1) ++backgroundChanged;
      }
    }
  }
  EXPECT_GT(faceChange / faceCount, 25) << "the face region shows the blend";
  EXPECT_GT(backgroundCount, 15000);
  EXPECT_EQ(0, backgroundChanged) << "background pixels changed";
}

TEST_F(RendererTest, MaskSeamIsSoft) {
  // Photo 0 black, photo 1 white, no skin: at mix 1 the frame shows the
  // softened mask itself.
  FaceLayout layout;
  const DrawnFace face = DrawFace(layout);
  const std::vector<uint8_t> black(256 * 256 * 4, 0), white(256 * 256 * 4, 255);
  GLuint t0 = UploadRgba(black.data(), 256, 256), t1 = UploadRgba(white.data(), 256, 256);
  MienblendRenderer r;
  // The same points for both faces leave the mesh where it is, so the brightness comes from the
  // mask alone.
  r.initializeCommon(t0, 256, 256, t1, 256, 256, 44, face.points.data(), face.points.data(), 256, 256);
  ASSERT_EQ(1, r.initShaders());
  r.setMixRatio(1);
  const std::vector<uint8_t> saved = SaveFrame(r, 256);
  ASSERT_TRUE(WritePng(OutputPath("faceblend_mask.png"), saved, 256, 256));
  // Along the row through the nose bottom, from the middle to the left edge.
  const int row = face.points[2 * 11 + 1];
  int partial = 0, biggestStep = 0;
  for (int x = 128; x > 0; --x) {
    const int here = saved[(size_t(row) * 256 + x) * 4], next = saved[(size_t(row) * 256 + x - 1) * 4];
    // Counts greys that belong to neither side of the seam. A hard edge would give almost none and
    // one step near 255; with steps of 48 at most, the fall from 255 to 0 takes at least six
    // pixels.
    if (here > 5 && here < 250) ++partial;
    biggestStep = std::max(biggestStep, std::abs(here - next));
  }
  EXPECT_EQ(255, saved[(size_t(row) * 256 + 128) * 4]) << "inside the face";
  EXPECT_EQ(0, saved[(size_t(row) * 256 + 2) * 4]) << "outside the face";
  EXPECT_GE(partial, 8) << "pixels of the seam";
  EXPECT_LE(biggestStep, 48) << "largest step between neighbours";
  glDeleteTextures(1, &t0);
  glDeleteTextures(1, &t1);
}

TEST_F(RendererTest, MixRatioZeroShowsPhotoZeroUnchanged) {
  Scene scene;
  auto r = scene.Renderer(256);
  r->setMixRatio(0);
  // Compared exactly: at ratio 0 the vertices must equal the resting ones, not just come close.
  for (int i = 0; i < mienblend::kMeshPoints * 4; ++i) ASSERT_EQ(r->baseVertices[i], r->movedVertices[i]);
  r->RenderSceneMesh();
  // On screen the rows come bottom first.
  const std::vector<uint8_t> screen = FlipRows(ReadFramebuffer(256, 256), 256, 256);
  int worst = 0;
  for (size_t i = 0; i < 256 * 256; ++i) worst = std::max(worst, MaxDifference(screen, scene.face0.rgba, i));
  EXPECT_LE(worst, 1);
}

TEST_F(RendererTest, SaveIsUnzoomedAndUnusableFacesKeepPhotoZero) {
  Scene scene;
  auto r = scene.Renderer(256);
  r->setMixRatio(0.8f);
  const std::vector<uint8_t> plain = SaveFrame(*r, 256);
  r->zoomImage(2);
  r->moveImage(0.4f, -0.3f);
  EXPECT_EQ(plain, SaveFrame(*r, 256)) << "the view's zoom stays out of a saved picture";
  EXPECT_EQ(0, r->saving);
  EXPECT_EQ(0u, r->targetFramebuffer);
  EXPECT_EQ(256, r->viewWidth);

  // Face 1 with both eye-line points at one place.
  std::array<int, 88> flat = scene.face1.points;
  // With the two points in one place there is no eye line to take a turn or scale from, so the fit
  // is expected to stay at angle 0 and scale 1.
  flat[2 * 39] = flat[2 * 38];
  flat[2 * 39 + 1] = flat[2 * 38 + 1];
  MienblendRenderer broken;
  broken.initializeCommon(scene.textures[0], 256, 256, scene.textures[1], scene.face1.width, scene.face1.height,
                          44, scene.face0.points.data(), flat.data(), 256, 256);
  ASSERT_EQ(1, broken.initShaders());
  EXPECT_FALSE(broken.facesUsable());
  EXPECT_FLOAT_EQ(0, broken.angle);
  EXPECT_FLOAT_EQ(1, broken.scaleX);
  broken.setMixRatio(1);
  EXPECT_FLOAT_EQ(0, broken.mixRatio);
  const std::vector<uint8_t> kept = SaveFrame(broken, 256);
  int worst = 0;
  for (size_t i = 0; i < 256 * 256; ++i) worst = std::max(worst, MaxDifference(kept, scene.face0.rgba, i));
  EXPECT_LE(worst, 1);
}

// The largest view or save target sides the context itself reports.
struct GlSides {
  int wide;
  int tall;
};

GlSides ContextSides() {
  // Zero unless GL answers, so a failed query ends in the size asserts of the test rather than in
  // a made-up limit.
  GLint viewport[2] = {0, 0}, texture = 0, renderbuffer = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  // A target has to fit as a texture and as a renderbuffer as well as in the viewport, so the
  // smallest limit counts for each side.
  const int side = std::min(texture, renderbuffer);
  return {std::min(viewport[0], side), std::min(viewport[1], side)};
}

// The screen after one frame of the renderer's current view.
std::vector<uint8_t> ScreenFrame(MienblendRenderer& r) {
  r.RenderSceneMesh();
  // Reads the whole screen, not just the view, so drawing outside the view shows as a difference
  // too.
  return ReadFramebuffer(kScreenSide, kScreenSide);
}

TEST_F(RendererTest, ViewAndSaveSizesOverWhatGlTakesAreRefused) {
  Scene scene;
  constexpr int kView = 64;
  auto r = scene.Renderer(kView);
  r->setMixRatio(0.5f);
  const GlSides max = ContextSides();
  ASSERT_GT(max.wide, kView);
  ASSERT_GT(max.tall, kView);
  const std::vector<uint8_t> before = ScreenFrame(*r);

  const struct {
    // Each side over by one on its own, then both, then INT_MAX, where adding or multiplying sides
    // in int would overflow.
    int width, height;
  } kOver[] = {{max.wide + 1, 1}, {1, max.tall + 1}, {max.wide + 1, max.tall + 1}, {INT_MAX, INT_MAX}};
  for (const auto& size : kOver) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    EXPECT_FALSE(r->setViewSize(size.width, size.height));
    r->prepareSave(size.width, size.height);
    EXPECT_EQ(0, r->saving);
    EXPECT_EQ(0u, r->targetFramebuffer);
    EXPECT_EQ(kView, r->viewWidth);
    EXPECT_EQ(kView, r->viewHeight);
    EXPECT_EQ(before, ScreenFrame(*r)) << "the view renders at its old size";
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(kView, viewport[2]);
    EXPECT_EQ(kView, viewport[3]);
    EXPECT_EQ(0, MienblendRenderer().initializeCommon(scene.textures[0], scene.face0.width, scene.face0.height,
                                                      scene.textures[1], scene.face1.width, scene.face1.height, 44,
                                                      scene.face0.points.data(), scene.face1.points.data(),
                                                      size.width, size.height));
  }

  // A save under way keeps its target when a larger one is refused.
  const std::vector<uint8_t> saved = SaveFrame(*r, kView);
  r->prepareSave(kView, kView);
  const GLuint target = r->targetFramebuffer;
  r->prepareSave(max.wide + 1, kView);
  EXPECT_EQ(1, r->saving);
  EXPECT_EQ(target, r->targetFramebuffer);
  EXPECT_EQ(kView, r->viewWidth);
  r->RenderSceneMesh();
  // The first target is still bound and draws the same bytes as an undisturbed save.
  EXPECT_EQ(saved, ReadFramebuffer(kView, kView));
  r->finishSave();

  // The limits themselves are taken (one pixel tall or wide keeps it cheap).
  EXPECT_TRUE(r->setViewSize(max.wide, 1));
  EXPECT_EQ(max.wide, r->viewWidth);
  EXPECT_TRUE(r->setViewSize(kView, kView));
  // The limit is now taken on the other axis, this time by a save, and finishSave brings the
  // height back to 64.
  r->prepareSave(1, max.tall);
  EXPECT_EQ(1, r->saving);
  EXPECT_EQ(max.tall, r->viewHeight);
  r->finishSave();
  EXPECT_EQ(kView, r->viewHeight);
  EXPECT_EQ(before, ScreenFrame(*r));
}

}  // namespace
