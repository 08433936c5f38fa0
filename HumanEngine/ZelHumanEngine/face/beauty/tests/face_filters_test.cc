// The face filters on generated frames with the synthetic face. The HSI
// working image and its region labels come from the GPU library stand-in,
// as the engine hands them over.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <platform/log_capture.h>
#include <glowtalk/GPUBeautyFace.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/FaceGeometry.h"
#include "face/testing/SyntheticFace.h"
#include "face/util/CFaceMask.h"
#include "working_images.h"

namespace {

using hp_testing::FaceSpec;
using hp_testing::Nv21Colour;
using hp_testing::Nv21Frame;
using hp_testing::SyntheticFace;

using beauty_testing::FaceRecord;

// A frame with one synthetic face, converted by the GPU stand-in (region
// labels painted, no whitening) and handed to a filter set.
class Scene : public beauty_testing::WorkingImages {
 public:
  // Drawing and the face record are done here, but no working image exists yet. Tests can still
  // paint over the frame or move landmarks in `info`, and must do so before Convert for the
  // working image to show it.
  Scene(int width, int height, FaceSpec spec, Nv21Colour background = hp_testing::kBackground)
      : frame(width, height, background), face(hp_testing::LayOutFace(spec)) {
    hp_testing::DrawFace(&frame, face);
    info = FaceRecord(face);
  }

  // Converts the frame as it is now and hands the working images over.
  void Convert() {
    // The fatal assertion returns from Convert only, not from the test that called it. The
    // snapshot is taken right after the conversion, so Before and Changed measure just what the
    // filters wrote since then.
    ASSERT_TRUE(WorkingImages::Convert(frame, &info));
    before = Hsi();
  }

  // The list is rebuilt on each call with a count of one and points at this scene's own `info`.
  // Landmark edits made after Convert are therefore seen by the next filter call, and the pointer
  // is good only while the scene lives.
  face_frame_metadata_t* Faces() {
    list = {1, &info, -1};
    return &list;
  }
  // Reads the working image as it stands after the filters, four bytes per pixel: hue, saturation,
  // intensity and region label.
  const unsigned char* Pixel(int x, int y) { return Current(x, y); }
  // Reads the same pixel from the snapshot, which is empty until Convert has run.
  const unsigned char* Before(int x, int y) { return At(before, x, y); }
  // Pixels whose HSI bytes changed, split by whether their label is in `labels`.
  struct Changes {
    int inside = 0, outside = 0;
  };
  // The predicate gets the column, the row and the label from the snapshot, so a test can split
  // changes by region or by position. Every pixel of the frame is visited; padding columns beyond
  // the frame's width are not.
  template <typename InRegion>
  Changes Changed(InRegion inRegion) {
    Changes c;
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        // Three bytes are compared, so a change to the label byte alone does not count as a
        // changed pixel.
        if (std::equal(Pixel(x, y), Pixel(x, y) + 3, Before(x, y))) continue;
        (inRegion(x, y, Before(x, y)[3]) ? c.inside : c.outside)++;
      }
    }
    return c;
  }

  // The frame is declared before the face because the constructor's initialisers follow
  // declaration order; drawing then needs both.
  Nv21Frame frame;
  SyntheticFace face;
  FACE_INFO_t info{};
  face_frame_metadata_t list{};
  // Copy of the working image made by Convert, the baseline for Before, Changed and the
  // whole-image comparisons.
  std::vector<unsigned char> before;
};

// The defaults put the face's centre at column 160, row 170 with eyes 80 pixels apart, which suits
// the 320 x 320 frames used by most tests here.
FaceSpec Centred(int cx = 160, int cy = 170, int eyes = 80) {
  FaceSpec s;
  s.centreX = cx;
  s.centreY = cy;
  s.eyeDistance = eyes;
  return s;
}

// A hue that passes through whole degrees and back loses a fraction at both integer divisions.
// Byte 3 becomes 1080 / 256 = 4 degrees, then 1024 / 360 = 2, so an otherwise untouched hue can
// come back one lower.
unsigned char Requantised(unsigned char hue) { return static_cast<unsigned char>((hue * 360 / 256) * 256 / 360); }

// A uniform grey face (intensity = luma) to pin the statistics' limits.
TEST(FaceWhitening, MeanIntensityLimitsOfTheFace) {
  // The two pairs sit on either side of each limit: a mean of 81 to 209 is whitened, 80 and 210
  // are not.
  struct Case {
    int luma;
    bool whitened;
  } cases[] = {{80, false}, {81, true}, {209, true}, {210, false}};
  for (const auto& c : cases) {
    Scene s(320, 320, Centred(), Nv21Colour{uint8_t(c.luma), 128, 128});
    // Painting over the whole frame removes the drawn features, so each pixel has the same luma
    // and the mean is that luma. The landmarks are untouched, so the labels still mark a face.
    s.frame.FillRect(0, 0, 319, 319, Nv21Colour{uint8_t(c.luma), 128, 128});
    s.Convert();
    ASSERT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V3, true, 20, 0));
    const auto changes = s.Changed([](int, int, int label) { return label != 0; });
    // Changes are counted rather than measured, since only whether the filter ran matters here.
    // The luma is printed on failure because the loop has no trace of its own.
    EXPECT_EQ(c.whitened, changes.inside > 0) << c.luma;
    EXPECT_EQ(0, changes.outside) << c.luma;
  }
}

TEST(FaceWhitening, EllipseLiftsSkinTowardTheCentreAndKeepsTheRest) {
  Scene s(320, 320, Centred());
  s.Convert();
  // The sample lies 45 columns left of the face's middle, on plain cheek skin at column 115, away
  // from eyes, nose and mouth.
  const int cx = 160, cheekY = s.face.cheekRow, cheekX = cx - 45;
  const int I = s.Before(cheekX, cheekY)[2];
  ASSERT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V3, true, 30, 0));
  EXPECT_GT(s.Pixel(cheekX, cheekY)[2], I);
  // The strength of 30 is the most a pixel can gain, so the lift has to land between I + 1 and I +
  // 30, depending on the distance from the centre.
  EXPECT_LE(s.Pixel(cheekX, cheekY)[2], I + 30);
  EXPECT_EQ(s.Before(cheekX, cheekY)[1], s.Pixel(cheekX, cheekY)[1]);  // saturation kept
  // The filter writes the hue back through whole degrees, so the expected byte is the requantised
  // one and not the original.
  EXPECT_EQ(Requantised(s.Before(cheekX, cheekY)[0]), s.Pixel(cheekX, cheekY)[0]);
  EXPECT_EQ(0, s.Changed([](int, int, int label) { return label != 0; }).outside);
}

TEST(FaceWhitening, ReddeningRaisesSaturationOnly) {
  Scene s(320, 320, Centred());
  s.Convert();
  const int x = 115, y = s.face.cheekRow;
  // The whitening strength is 30 here too, yet this effect leaves the intensity alone and uses the
  // last argument, 20, to raise the saturation.
  ASSERT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V4, true, 30, 20));
  EXPECT_GT(s.Pixel(x, y)[1], s.Before(x, y)[1]);
  EXPECT_EQ(s.Before(x, y)[2], s.Pixel(x, y)[2]);
}

TEST(FaceWhitening, CircleMethodWithHalfFaceLeavesTheRightHalf) {
  // The property has to be set while the filter set is being made ready. It is cleared before the
  // first assertion of this test, so a failure there cannot leave it on for later tests; HalfFace
  // still reports the value picked up earlier.
  property_set("persist.debug.camera.halfface", "1");
  Scene s(320, 320, Centred());
  s.Convert();
  property_set("persist.debug.camera.halfface", "");
  ASSERT_TRUE(s.beauty->HalfFace());
  ASSERT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING,
                                         false, 30, 10));
  // The face is centred on column 160, so \"inside\" means columns 0 to 160. A single changed
  // pixel from column 161 on fails the test, while the lower bound of 1000 proves that the left
  // half was really treated.
  const auto changes = s.Changed([](int x, int, int) { return x <= 160; });
  EXPECT_GT(changes.inside, 1000);
  EXPECT_EQ(0, changes.outside);
}

// The circle method on a uniform frame with hand-placed points: its centre
// comes from the side points' axis (upright: the side points' middle column
// and the middle of brows and nose bottom; turned: the side points' middle row
// and the middle of nose bottom and brows), its radius from the face
// rectangle (max(height x 1.5 / 2, width / 2)); every pixel it changes lies
// in that circle. A face whose statistics stop the filter keeps every pixel.
TEST(FaceWhitening, CircleMethodCentreRadiusAndStops) {
  using namespace landmark;
  // Upright: columns 100 and 220 give 160, rows 130 and 170 give 150, and the radius is max(120 x
  // 1.5 / 2, 100 / 2) = 90. Turned: rows 100 and 220 give 160, the brows' mean column 180 with the
  // nose's 130 gives 155, and the radius is max(100 x 1.5 / 2, 120 / 2) = 75.
  struct Case {
    const char* name;
    bool turned;
    Nv21Colour colour;
    int strength;
    int cx, cy, radius;  // -1: nothing changes
  } cases[] = {
      {"upright", false, {120, 100, 150}, 30, 160, 150, 90},
      {"turned", true, {120, 100, 150}, 30, 155, 160, 75},
      {"grey (saturation 0 stops the reddening)", false, {120, 128, 128}, 30, -1, -1, -1},
      {"bright (intensity above 209)", false, {230, 100, 150}, 30, -1, -1, -1},
      {"no lift (offset 0)", false, {120, 100, 150}, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(320, 320, Centred(), c.colour);
    s.frame.FillRect(0, 0, 319, 319, c.colour);
    s.Convert();
    FACE_INFO_t& f = s.info;
    // Each landmark is first parked on one point, so that only the points placed below can shape
    // the circle. This happens after Convert, so the region labels still belong to the originally
    // drawn face.
    for (fpf_point& p : f.landmarks) p = {160, 160, 0.0f};
    if (c.turned) {
      // Both side points share column 160 and differ in row, which makes their axis vertical and
      // the face count as turned.
      f.landmarks[kLeftCheek] = f.landmarks[kLeftFaceSide] = {160, 100, 0.0f};
      f.landmarks[kRightCheek] = f.landmarks[kRightFaceSide] = {160, 220, 0.0f};
      f.landmarks[kNoseBottom] = {130, 160, 0.0f};
      // The brows are at different columns, 190 and 170, so a centre taken from just one of them
      // would be five columns off the expected 155.
      f.landmarks[kLeftBrowOuter] = {190, 130, 0.0f};
      f.landmarks[kRightBrowOuter] = {170, 190, 0.0f};
      f.faceRect = {100, 100, 120, 100, 0.0f};
    } else {
      // Here the side points share row 160 and differ in column: a horizontal axis, hence an
      // upright face.
      f.landmarks[kLeftCheek] = f.landmarks[kLeftFaceSide] = {100, 160, 0.0f};
      f.landmarks[kRightCheek] = f.landmarks[kRightFaceSide] = {220, 160, 0.0f};
      f.landmarks[kNoseBottom] = {160, 170, 0.0f};
      f.landmarks[kLeftBrowOuter] = {130, 130, 0.0f};
      f.landmarks[kRightBrowOuter] = {190, 130, 0.0f};
      f.faceRect = {110, 100, 100, 120, 0.0f};
    }
    ASSERT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V3, false,
                                           c.strength, 10));
    long sumX = 0, sumY = 0, changed = 0, outside = 0, innerKept = 0;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 320; ++x) {
        // Hue is left out because writing it back through whole degrees can change the byte by
        // rounding alone. Saturation is included since the reddening amount of 10 may move it
        // where the intensity stays.
        const bool moved = s.Pixel(x, y)[2] != s.Before(x, y)[2] || s.Pixel(x, y)[1] != s.Before(x, y)[1];
        // Squared distances in long avoid a square root and keep the comparison with the radius
        // exact.
        const long d2 = long(x - c.cx) * (x - c.cx) + long(y - c.cy) * (y - c.cy);
        if (moved) {
          ++changed;
          sumX += x;
          sumY += y;
          if (d2 > long(c.radius) * c.radius) ++outside;
        } else if (c.radius > 0 && 4 * d2 <= long(c.radius) * c.radius) {
          // 4 x d2 <= r x r means within half the radius. For radius 90 that is 45 pixels around
          // the centre, where the effect is strong enough that each pixel must have changed.
          ++innerKept;
        }
      }
    // The stop cases carry -1 for centre and radius, so the distances computed above mean nothing
    // for them; only the count of changes is checked.
    if (c.radius < 0) {
      EXPECT_EQ(changed, 0);
      continue;
    }
    ASSERT_GT(changed, 0);
    // A full circle is symmetric, so the mean position of its changed pixels is its centre. Half a
    // pixel of tolerance would still expose a centre that is one pixel off.
    EXPECT_NEAR(double(sumX) / changed, c.cx, 0.5);
    EXPECT_NEAR(double(sumY) / changed, c.cy, 0.5);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(innerKept, 0);
  }
}

// Strengths from a caller outside the filters' ranges (whitening and teeth
// 0-255, reddening and smoothing -255-255) act as the nearest end of the
// range: nothing is read past the exposure curves and no product leaves int.
TEST(FaceFilters, StrengthsOutsideTheirRangeActAsTheirEnds) {
  using Filter = std::function<int(CFaceBeauty&, unsigned char*, face_frame_metadata_t*, int)>;
  // `run` fixes every argument but the strength under test; `lowest` and `highest` are the ends
  // that INT_MIN and INT_MAX have to act as.
  struct Case {
    const char* name;
    Filter run;
    int lowest, highest;
  } cases[] = {
      {"whitening, ellipse",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         return b.DoFaceWhitening(f, 320, 320, l, BEAUTYSHOT_EFFECT_WHITENING_V3, true, v, 0);
       }, 0, 255},
      {"whitening, circle",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         return b.DoFaceWhitening(f, 320, 320, l, BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, false, v, 10);
       }, 0, 255},
      {"reddening, ellipse",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         // For the reddening rows the whitening strength stays at 30 and the value under test goes
         // in as the last argument, whose range reaches below zero.
         return b.DoFaceWhitening(f, 320, 320, l, BEAUTYSHOT_EFFECT_WHITENING_V4, true, 30, v);
       }, -255, 255},
      {"reddening, circle",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         return b.DoFaceWhitening(f, 320, 320, l, BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, false, 30, v);
       }, -255, 255},
      {"teeth",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) { return b.DoTeethWhitening(f, 320, 320, l, v); },
       0, 255},
      {"smoothing, box means",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         // The smoothing rows differ in effect, mode, selector and execution mode, because these
         // together pick the method. Each method needs its own row to show that its strength is
         // held.
         return b.DoFaceSmoothing(f, 320, 320, l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, v, 15, FACE_SMOOTH_MODE_t(0), 1,
                                  BEAUTYSHOT_EXEC_MODE_NORMAL);
       }, -255, 255},
      {"smoothing, per face",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         return b.DoFaceSmoothing(f, 320, 320, l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, v, 15, FACE_SMOOTH_MODE_BILATERAL, 2,
                                  BEAUTYSHOT_EXEC_MODE_NORMAL);
       }, -255, 255},
      {"smoothing, whole frame",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         return b.DoFaceSmoothing(f, 320, 320, l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, v, 15, FACE_SMOOTH_MODE_BILATERAL, 1,
                                  BEAUTYSHOT_EXEC_MODE_QC);
       }, -255, 255},
      {"smoothing, working image",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l, int v) {
         return b.DoFaceSmoothing(f, 320, 320, l, BEAUTYSHOT_EFFECT_SMOOTHING, v, 15, FACE_SMOOTH_MODE_BILATERAL, 1,
                                  BEAUTYSHOT_EXEC_MODE_QC);
       }, -255, 255},
  };
  for (const Case& c : cases) {
    for (int v : {INT_MIN, INT_MAX}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
      // Two equal scenes are built for each value: one gets the extreme strength, the other the
      // end of the range. Filters write in place, so one scene could not serve for both runs.
      Scene got(320, 320, Centred()), want(320, 320, Centred());
      got.Convert();
      want.Convert();
      EXPECT_EQ(c.run(*got.beauty, got.frame.data(), got.Faces(), v),
                c.run(*want.beauty, want.frame.data(), want.Faces(), v < c.lowest ? c.lowest : c.highest));
      // Both the working image and the frame are compared, since some of the filters write the one
      // and some the other.
      EXPECT_TRUE(got.Hsi() == want.Hsi());
      EXPECT_TRUE(std::equal(got.frame.data(), got.frame.data() + got.frame.size(), want.frame.data()));
    }
  }
  // The single-pixel forms: an offset or amount past any use is held too.

  Scene s(320, 320, Centred());
  s.Convert();
  int x = 160, y = s.face.cheekRow, red = INT_MAX;
  float weight = 1.0f;
  // Converting NaN or 1e30 to an integer is undefined in C++, so an offset must be limited before
  // any such step. NaN also fails every ordered comparison, which a plain pair of range checks
  // would let through.
  for (float offset : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) s.beauty->DoFaceWhiteningAtPixel(s.frame.data(), x, y, offset, weight);
  s.beauty->DoFaceRedderAtPixel(s.frame.data(), x, y, red, weight);
  // With a weight of 1 an INT_MAX amount has to saturate at 255 rather than overflow and wrap to
  // some lower value.
  EXPECT_EQ(255, s.Pixel(x, y)[1]);
}

TEST(FaceWhitening, NoFacesNoWorkingImageOrOddFrame) {
  Scene s(320, 320, Centred());
  s.Convert();
  // A count of zero is no error and returns 0, even though the face pointer is valid.
  face_frame_metadata_t none{0, &s.info, -1};
  EXPECT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, &none, BEAUTYSHOT_EFFECT_WHITENING_V3, true, 30, 0));
  // An odd width gives -1. The buffer is still 320 wide, so the refusal has to come before any
  // pixel is addressed with the wrong width.
  EXPECT_EQ(-1, s.beauty->DoFaceWhitening(s.frame.data(), 321, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V3, true, 30, 0));
  // Null images detach the filter set from its working image. The next call then returns 0 without
  // work, and the comparison after it covers all three calls. This step must come last, as the
  // calls above need the image.
  s.beauty->UpdateGPUData(nullptr, nullptr, 0);
  EXPECT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V3, true, 30, 0));
  EXPECT_EQ(s.before, s.Hsi());
}

// The mouth opened wide: the opening points at the outer lip points.
TEST(TeethWhitening, BrightMouthPixelsRiseByTheOpeningAmount) {
  Scene s(320, 320, Centred());
  // The landmarks are moved before Convert, so the conversion and the filter both work from the
  // same open mouth.
  s.info.landmarks[landmark::kUpperMouthOpening] = s.info.landmarks[landmark::kUpperLip];
  s.info.landmarks[landmark::kLowerMouthOpening] = s.info.landmarks[landmark::kLowerLip];
  s.Convert();
  const auto& l = s.info.landmarks;
  // Each length is cut to an integer and then halved as an integer before the ratio is taken, and
  // the expected amount depends on that rounding. Lengths of 41 and 80 would give N = 20, O = 40
  // and int(30 x (1 - 0.5)) = 15.
  const int N = int(std::hypot(l[24].x - l[23].x, l[24].y - l[23].y)) / 2;
  const int O = int(std::hypot(l[20].x - l[19].x, l[20].y - l[19].y)) / 2;
  const int amount = int(30 * (1.0f - float(N) / O));
  // With N equal to or above O the amount would be zero or negative and the bounds below would
  // prove nothing.
  ASSERT_GT(amount, 0);
  ASSERT_EQ(0, s.beauty->DoTeethWhitening(s.frame.data(), 320, 320, s.Faces(), 30));
  int raised = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) {
      const unsigned char *now = s.Pixel(x, y), *was = s.Before(x, y);
      // Only pixels with a label from 96 to 104 and an intensity of at least 50 may rise. The dark
      // opening has the mouth's label too, but its low intensity keeps it out.
      const bool candidate = was[3] >= 96 && was[3] <= 104 && was[2] > 49;
      if (!candidate) {
        ASSERT_TRUE(std::equal(now, now + 3, was)) << x << "," << y;
        continue;
      }
      ASSERT_GE(now[2], was[2]);
      // The amount is an upper bound, not an exact value, and the sum is capped: with an amount of
      // 15 a pixel at 250 may reach 255, not 265.
      ASSERT_LE(now[2], std::min(was[2] + amount, 255));
      raised += now[2] > was[2];
    }
  }
  // The loop above would also pass if nothing had changed, so a minimum number of raised pixels is
  // required.
  EXPECT_GT(raised, 50);
}

TEST(TeethWhitening, ClosedMouthOrZeroOverrideChangesNoIntensity) {
  Scene closed(320, 320, Centred());  // the drawn opening is under a fifth of the width
  closed.Convert();
  ASSERT_EQ(0, closed.beauty->DoTeethWhitening(closed.frame.data(), 320, 320, closed.Faces(), 30));
  EXPECT_EQ(closed.before, closed.Hsi());

  // The override has to be in force while the scene is converted, and it is cleared before the
  // assertions so that it cannot leak into later tests. AddTeethW then shows that 0 was picked up
  // as a real value.
  property_set("persist.debug.camera.addteethw", "0");
  Scene open(320, 320, Centred());
  open.info.landmarks[landmark::kUpperMouthOpening] = open.info.landmarks[landmark::kUpperLip];
  open.info.landmarks[landmark::kLowerMouthOpening] = open.info.landmarks[landmark::kLowerLip];
  open.Convert();
  property_set("persist.debug.camera.addteethw", "");
  ASSERT_EQ(0, open.beauty->AddTeethW());
  ASSERT_EQ(0, open.beauty->DoTeethWhitening(open.frame.data(), 320, 320, open.Faces(), 30));
  // Only the intensity must stay with a zero amount; the hue and saturation bytes are not compared
  // in this case.
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(open.Before(x, y)[2], open.Pixel(x, y)[2]);
}

// The mouth's luma splits into the dark opening and the teeth.
TEST(TeethWhitening, OtsuThresholdSeparatesOpeningAndTeeth) {
  Scene s(320, 320, Centred());
  s.info.landmarks[landmark::kUpperMouthOpening] = s.info.landmarks[landmark::kUpperLip];
  s.info.landmarks[landmark::kLowerMouthOpening] = s.info.landmarks[landmark::kLowerLip];
  s.Convert();
  // The last argument is the index of the face in the list. The threshold must lie strictly
  // between the two painted luma levels to tell them apart.
  const int t = s.beauty->OtsuAlgorithmForTeethWhitening(s.frame.data(), s.Faces(), 0);
  EXPECT_GT(t, hp_testing::kMouthOpening.y);
  EXPECT_LT(t, hp_testing::kTeeth.y);
  // This copy is taken after the threshold search and before the colour removal, so the
  // differences found below come from the latter alone.
  const std::vector<unsigned char> original(s.frame.data(), s.frame.data() + s.frame.size());
  EXPECT_EQ(0, s.beauty->DoTeethWhiteningbyRemoveColor(s.frame.data(), s.Faces(), 30));
  const int mx = 160, my = s.face.mouthRow;
  // The V sample in the middle of the mouth is driven to 0, which shows that this filter works on
  // the frame's chroma and not on the working image.
  EXPECT_EQ(0, s.frame.V(mx, my));  // inside the mouth ellipse
  const int reach = 60;             // beyond the mouth's reach nothing moves
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x)
      if (std::abs(x - mx) > reach || std::abs(y - my) > reach) {
        ASSERT_EQ(original[size_t(y) * 320 + x], s.frame.Luma(x, y));
      }

  Scene flat(320, 320, Centred(), Nv21Colour{120, 128, 128});
  flat.frame.FillRect(0, 0, 319, 319, Nv21Colour{120, 128, 128});
  flat.Convert();
  // With one luma level in the mouth there are no two classes to separate. The search then answers
  // with the fixed value 70, whatever the level is; here the level is 120.
  EXPECT_EQ(70, flat.beauty->OtsuAlgorithmForTeethWhitening(flat.frame.data(), flat.Faces(), 0));
}

// Eyes with a white and a dark pupil: the brightest level of the eye is
// stretched upward, saturation only drops, nothing outside the eyes moves.
TEST(EyeBrightening, StretchesOpenEyesOnly) {
  Scene s(320, 320, Centred());
  // An eye distance of 80 gives eyes at columns 120 and 200. The integer divisions make the white
  // 13 x 6 and the pupil 5 x 5 in half-axes.
  const int e = 80;
  for (int side : {-1, 1}) {
    const int ex = 160 + side * e / 2, ey = s.face.eyeRow;
    s.frame.FillEllipse(ex, ey, e / 6, e / 12, Nv21Colour{190, 128, 128});
    s.frame.FillEllipse(ex, ey, e / 14, e / 14, Nv21Colour{25, 128, 128});
  }
  s.Convert();
  ASSERT_EQ(0, s.beauty->DoEyeBrightening(s.frame.data(), 320, 320, s.Faces()));
  // hypot(13, 6) is 14.3, cut to 14, plus a margin of 2: no change may lie more than 16 columns or
  // rows from an eye's centre.
  const int reach = int(std::hypot(e / 6, e / 12)) + 2;
  int brightest = 0;
  // Only the eye at column 120 is scanned for the brightest level; the other one is painted with
  // the same colours and sizes.
  for (int y = s.face.eyeRow - reach; y <= s.face.eyeRow + reach; ++y)
    for (int x = 160 - e / 2 - reach; x <= 160 - e / 2 + reach; ++x) brightest = std::max<int>(brightest, s.Before(x, y)[2]);
  int changed = 0, raised = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) {
      const unsigned char *now = s.Pixel(x, y), *was = s.Before(x, y);
      if (std::equal(now, now + 3, was)) continue;
      ++changed;
      // The distance to the nearer eye's column lets one bound serve both eyes.
      const int d = std::min(std::abs(x - (160 - e / 2)), std::abs(x - (160 + e / 2)));
      ASSERT_LE(d, reach) << x << "," << y;
      ASSERT_LE(std::abs(y - s.face.eyeRow), reach) << x << "," << y;
      ASSERT_LE(now[1], was[1]);
      // Saturation may fall by at most 2, so the stretch is seen in the intensity and the eye's
      // colour hardly moves.
      ASSERT_GE(now[1], was[1] - 2);
      // Counts pixels that were at the brightest level and still went up. This proves an upward
      // stretch and not just some change.
      raised += was[2] == brightest && now[2] > was[2];
    }
  }
  EXPECT_GT(changed, 100);
  EXPECT_GT(raised, 0);
}

// Every counted pixel of an eye on one level leaves nothing to stretch; a
// closed eye skips the face.
TEST(EyeBrightening, FlatOrClosedEyesStay) {
  Scene flat(320, 320, Centred());
  // The rectangles reach 20 columns and 12 rows to each side of an eye's centre, which hides the
  // drawn eye under a single level.
  for (int side : {-1, 1}) {
    flat.frame.FillRect(160 + side * 40 - 20, flat.face.eyeRow - 12, 160 + side * 40 + 20, flat.face.eyeRow + 12,
                        Nv21Colour{120, 128, 128});
  }
  flat.Convert();
  ASSERT_EQ(0, flat.beauty->DoEyeBrightening(flat.frame.data(), 320, 320, flat.Faces()));
  EXPECT_EQ(flat.before, flat.Hsi());

  Scene closed(320, 320, Centred());
  // A white with a dark pupil is painted at column 120, so there would be contrast to stretch if
  // the face were not skipped as a whole.
  closed.frame.FillEllipse(120, closed.face.eyeRow, 13, 6, Nv21Colour{190, 128, 128});
  closed.frame.FillEllipse(120, closed.face.eyeRow, 5, 5, Nv21Colour{25, 128, 128});
  // The lids of one eye are set one row apart, which counts as closed.
  closed.info.landmarks[landmark::kRightEyeTop].y = closed.face.eyeRow;
  closed.info.landmarks[landmark::kRightEyeBottom].y = closed.face.eyeRow + 1;
  closed.Convert();
  ASSERT_EQ(0, closed.beauty->DoEyeBrightening(closed.frame.data(), 320, 320, closed.Faces()));
  EXPECT_EQ(closed.before, closed.Hsi());
}

// Eye 1 is landmarks 0-4, any other eye landmarks 5-9, each point copied
// whole; a slot with no usable face gives (-1, -1) points.
TEST(EyeBrightening, EyePointsOfEachEye) {
  Scene s(320, 320, Centred());
  // Each point gets its own column, row and confidence, so a swapped, shifted or half-copied
  // landmark shows up. Landmark 7 becomes (107, 134) with confidence 0.7.
  for (int k = 0; k < 10; ++k) s.info.landmarks[k] = {100 + k, 120 + 2 * k, 0.1f * k};
  // This filter set never gets a working image: reading the eye points needs only the face list.
  CFaceBeauty beauty(320, 320);
  // Besides 1, both 0 and 7 are tried, because every value other than 1 selects the second eye,
  // starting at landmark 5.
  for (int which : {1, 0, 7}) {
    fpf_point p[5];
    beauty.GetEyePoints(s.Faces(), 0, which, p[0], p[1], p[2], p[3], p[4]);
    const int first = which == 1 ? 0 : 5;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(p[i].x, 100 + first + i) << which << " " << i;
      EXPECT_EQ(p[i].y, 120 + 2 * (first + i));
      EXPECT_FLOAT_EQ(p[i].confidence, 0.1f * (first + i));
    }
  }
  fpf_point p[5];
  // Index 1 lies past the list's single face, so the points must be set to -1 instead of being
  // read from memory beyond it or left as they were.
  beauty.GetEyePoints(s.Faces(), 1, 1, p[0], p[1], p[2], p[3], p[4]);
  for (const fpf_point& q : p) {
    EXPECT_EQ(q.x, -1);
    EXPECT_EQ(q.y, -1);
  }
}

TEST(AntiShine, HighlightOnTheCheekIsPulledDown) {
  Scene s(320, 320, Centred());
  const int x = 125, y = s.face.cheekRow;
  // The highlight is painted on the cheek before Convert, so it reaches the working image as a
  // bright, colourless patch.
  s.frame.FillEllipse(x, y, 8, 6, Nv21Colour{250, 128, 128});
  s.Convert();
  ASSERT_EQ(0, s.beauty->DoAntiShining(s.frame.data(), 320, 320, s.Faces(), 40, 1.1f, ANTI_SHINE_MODE_ONE_PASS));
  EXPECT_LT(s.Pixel(x, y)[2], s.Before(x, y)[2]);
  // Only pixels brighter than the skin were touched, all inside the face.
  const auto changes = s.Changed([&](int, int, int label) { return label != 0; });
  EXPECT_GT(changes.inside, 20);
  EXPECT_EQ(0, changes.outside);
  // This point is 35 columns away from the highlight on ordinary skin. Its intensity has to stay
  // exactly the same, so the filter may not darken the face in general.
  const int skinI = s.Before(160, s.face.cheekRow + 10)[2];
  EXPECT_EQ(skinI, s.Pixel(160, s.face.cheekRow + 10)[2]);
}

// Every sample of a uniformly bright face exceeds the threshold once it drops
// below the face's intensity: a share of 100 %, which a 16-bit share would
// wrap to 0, carrying the threshold down to 150 and darkening the whole face.
TEST(AntiShine, AllBrightFaceStopsAtItsOwnLevel) {
  Scene s(320, 320, Centred(), Nv21Colour{252, 128, 128});
  s.frame.FillRect(0, 0, 319, 319, Nv21Colour{252, 128, 128});
  s.Convert();
  ASSERT_EQ(0, s.beauty->DoAntiShining(s.frame.data(), 320, 320, s.Faces(), 40, 1.1f, ANTI_SHINE_MODE_ONE_PASS));
  int changed = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The threshold has to stop just below the face's own level: a pixel at intensity 252 may
      // end at 250 but no lower.
      ASSERT_GE(s.Pixel(x, y)[2], s.Before(x, y)[2] - 2) << x << "," << y;
      changed += s.Pixel(x, y)[2] != s.Before(x, y)[2];
    }
  }
  // The bound above holds for an untouched image as well, so this makes sure that the threshold
  // did fall below the face's level and pixels were written.
  EXPECT_GT(changed, 1000);
}

// A near-white highlight on the cheek: the fills pull it toward the skin
// around it (more saturation, less intensity); mode 3 scans and writes nothing.
TEST(AntiShine, TwoPassFillsHighlightsFromTheSurroundingSkin) {
  // The two fill modes write; the value 3 stands for a mode that is neither of them and must leave
  // the image alone.
  struct Case {
    ANTI_SHINE_MODE_t mode;
    bool writes;
  } cases[] = {{ANTI_SHINE_MODE_DISTANCE_FILL, true},
               {ANTI_SHINE_MODE_FIXED_FILL, true},
               {static_cast<ANTI_SHINE_MODE_t>(3), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Scene s(320, 320, Centred());
    const int x = 125, y = s.face.cheekRow;
    s.frame.FillEllipse(x, y, 6, 5, Nv21Colour{250, 128, 128});
    s.Convert();
    ASSERT_EQ(0, s.beauty->DoAntiShining(s.frame.data(), 320, 320, s.Faces(), 40, 1.1f, c.mode));
    if (!c.writes) {
      EXPECT_EQ(s.before, s.Hsi());
      continue;
    }
    // Both margins of 10 keep rounding from passing as a fill. The painted patch is grey, so a
    // clear gain in saturation can only come from the skin around it.
    EXPECT_LT(s.Pixel(x, y)[2], s.Before(x, y)[2] - 10);
    EXPECT_GT(s.Pixel(x, y)[1], s.Before(x, y)[1] + 10);
    // The patch has half-axes of 6 and 5, so changes are allowed up to two pixels beyond it on
    // each side.
    const auto changes = s.Changed([&](int px, int py, int) { return std::abs(px - x) <= 8 && std::abs(py - y) <= 7; });
    EXPECT_GT(changes.inside, 20);
    EXPECT_EQ(0, changes.outside);
  }
}

TEST(AntiShine, TwoPassSkipsFacesUnderASeventhOfTheFrame) {
  // The face is as large as in the 320 x 320 tests, with the highlight again 35 columns left of
  // its middle. Only the frame has grown, so the face's share of it is what stops the filter.
  Scene s(960, 960, Centred(480, 480, 80));
  s.frame.FillEllipse(445, s.face.cheekRow, 6, 5, Nv21Colour{250, 128, 128});
  s.Convert();
  ASSERT_EQ(0, s.beauty->DoAntiShining(s.frame.data(), 960, 960, s.Faces(), 40, 1.1f, ANTI_SHINE_MODE_DISTANCE_FILL));
  EXPECT_EQ(s.before, s.Hsi());
}

TEST(BackgroundBlur, MaskKeepsThePersonSharpAndBlursTheRest) {
  const int w = 64, h = 48;
  // The size of 3/2 bytes per pixel covers the luma plane and the half-size chroma plane behind
  // it, which stays at the neutral 128.
  std::vector<unsigned char> frame(size_t(w) * h * 3 / 2, 128), mask(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Blocks of 3 x 3 pixels alternate between 220 and 30. A 25 x 25 mean flattens them
      // strongly, so sharp and blurred pixels are easy to tell apart.
      frame[size_t(y) * w + x] = (x / 3 + y / 3) % 2 ? 220 : 30;
      // Three vertical bands test full, partial and no weight: 255 up to column 19, 128 up to
      // column 39 and 0 from there on.
      mask[size_t(y) * w + x] = x < 20 ? 255 : x < 40 ? 128 : 0;
    }
  const auto original = frame;
  cv::Mat reference;
  // The reference is computed from the untouched copy, because the call under test overwrites the
  // frame. The replicated border matters near the edges, where the 25 x 25 window reaches outside.
  cv::blur(cv::Mat(h, w, CV_8UC1, const_cast<unsigned char*>(original.data())), reference, cv::Size(25, 25),
           cv::Point(-1, -1), cv::BORDER_REPLICATE);
  CFaceBeauty beauty(w, h);
  ASSERT_EQ(0, beauty.BlurBackgroundFunc(frame.data(), w, h, mask.data()));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      const double share = mask[i] / 255.0;
      // The blend is cut, not rounded. With mask 128 the share is 0.502, so an original of 220
      // over a blurred 120 gives 170.2 and is stored as 170.
      EXPECT_EQ(unsigned(original[i] * share + reference.at<unsigned char>(y, x) * (1 - share)), frame[i]);
    }
  }
  EXPECT_EQ(-1, beauty.BlurBackgroundFunc(frame.data(), w, h, nullptr));
}

// Standard deviation of the intensity as the root of the mean square less the squared mean. Values
// 10 and 14 give sqrt(148 - 144) = 2. The right and bottom limits are excluded, and the rectangle
// must hold at least one pixel, or the division by n fails.
double Spread(Scene& s, bool after, int x0, int y0, int x1, int y1) {
  double sum = 0, sq = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double v = after ? s.Pixel(x, y)[2] : s.Before(x, y)[2];
      sum += v, sq += v * v, ++n;
    }
  }
  return std::sqrt(sq / n - (sum / n) * (sum / n));
}

// A fixed seed makes the noise repeatable: two equal scenes given the same seed end up with the
// same frame, which the comparison of two smoothing methods below relies on.
void AddSkinNoise(Scene& s, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-10, 10);
  for (int y = 0; y < s.frame.height(); ++y) {
    for (int x = 0; x < s.frame.width(); ++x) {
      unsigned char& Y = s.frame.data()[size_t(y) * s.frame.width() + x];
      // Only pixels with exactly the skin's luma are touched, so eyes, brows and mouth inside the
      // outline stay as drawn. Each one drops by 10 to 30, as the noise of -10 to 10 is added to a
      // fixed -20.
      if (s.face.InSkinOutline(x, y) && Y == hp_testing::kSkin.y) Y = static_cast<unsigned char>(Y - 20 + noise(rng));
    }
  }
}

TEST(FaceSmoothingHSI, SmoothsSkinInsideTheFaceOnly) {
  Scene s(320, 320, Centred());
  // The noise goes into the frame before Convert, because this method smooths the working image
  // and would not see later changes to the frame.
  AddSkinNoise(s, 1);
  s.Convert();
  const int y = s.face.cheekRow - 4;
  const double before = Spread(s, false, 110, y, 130, y + 8);
  ASSERT_EQ(0, s.beauty->DoFaceSmoothing(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_SMOOTHING, 60, 15,
                                         FACE_SMOOTH_MODE_BILATERAL, 0, BEAUTYSHOT_EXEC_MODE_QC));
  // The spread over a 20 x 8 cheek patch has to fall by more than a fifth; comparing single pixels
  // would say little about noise.
  EXPECT_LT(Spread(s, true, 110, y, 130, y + 8), before * 0.8);
  EXPECT_EQ(0, s.Changed([](int, int, int label) { return label != 0; }).outside);
}

// Per-face luma smoothing without a working image (CPU masks).
TEST(FaceSmoothingLuma, BilateralAndBoxMethodsSmoothTheFaceBoxOnly) {
  struct Case {
    FACE_SMOOTH_MODE_t mode;
    int selector;
  } cases[] = {{FACE_SMOOTH_MODE_BILATERAL, 2}, {FACE_SMOOTH_MODE_BOX_MEAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Scene s(320, 320, Centred());
    AddSkinNoise(s, 2);
    const std::vector<unsigned char> original(s.frame.data(), s.frame.data() + s.frame.size());
    // The scene is never converted and this separate filter set has no working image, so the
    // smoothing has to build its own masks and write to the frame's luma.
    CFaceBeauty beauty(320, 320);
    ASSERT_EQ(0, beauty.DoFaceSmoothing(s.frame.data(), 320, 320, s.Faces(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 60,
                                        15, c.mode, c.selector, BEAUTYSHOT_EXEC_MODE_QC));
    double before = 0, after = 0;
    {
      // The same 20 x 8 cheek patch as in the working-image test, 160 pixels. Spread cannot be
      // used here because it reads the working image, so the sums are formed from the luma plane.
      const int y0 = s.face.cheekRow - 4, x0 = 110;
      double sb = 0, qb = 0, sa = 0, qa = 0;
      for (int y = y0; y < y0 + 8; ++y)
        for (int x = x0; x < x0 + 20; ++x) {
          const double b = original[size_t(y) * 320 + x], a = s.frame.Luma(x, y);
          sb += b, qb += b * b, sa += a, qa += a * a;
        }
      before = std::sqrt(qb / 160 - (sb / 160) * (sb / 160));
      after = std::sqrt(qa / 160 - (sa / 160) * (sa / 160));
    }
    EXPECT_LT(after, before * 0.9);
    // Only pixels of the face ellipse change.
    CFaceMask face;
    // An ellipse mask is built anew from the same landmarks as an independent limit for where luma
    // may change.
    face.BuildMask(320, 320, s.info, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, 1.2f, 1.2f);
    int changed = 0;
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (original[size_t(y) * 320 + x] == s.frame.Luma(x, y)) continue;
        ++changed;
        ASSERT_TRUE(face.IsPixelInMask(fpf_point{x, y, 0.0f}, true)) << x << "," << y;
      }
    }
    EXPECT_GT(changed, 1000);
    // The chroma plane starts after the 320 x 320 luma bytes and must come out byte for byte the
    // same.
    EXPECT_TRUE(std::equal(original.begin() + 320 * 320, original.end(), s.frame.data() + 320 * 320));
  }
}

// Above 1920 x 1088 a face box of half-size 300 or more is updated on every
// second row and column and the rest interpolated.
TEST(FaceSmoothingLuma, LargeFaceOnALargeFrameUpdatesEverySecondPixel) {
  // 1090 rows are just above the 1088 limit, and an eye distance of 300 makes the face box big
  // enough for the coarse update.
  Scene s(1920, 1090, Centred(960, 560, 300));
  AddSkinNoise(s, 5);
  const std::vector<unsigned char> original(s.frame.data(), s.frame.data() + s.frame.size());
  CFaceBeauty beauty(1920, 1090);
  // The capture has to exist before the call. The log lines are what show that the coarse path was
  // taken, since the resulting frame alone would not tell.
  platform::LogCapture log;
  ASSERT_EQ(0, beauty.DoFaceSmoothing(s.frame.data(), 1920, 1090, s.Faces(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 60,
                                      15, FACE_SMOOTH_MODE_BILATERAL, 2, BEAUTYSHOT_EXEC_MODE_QC));
  EXPECT_TRUE(log.Contains("nDS_Size=2"));
  EXPECT_TRUE(log.Contains("=====Interpolation====="));
  int changed = 0;
  // Counts over the luma plane only; the chroma plane is checked separately on the next line but
  // one.
  for (size_t i = 0; i < size_t(1920) * 1090; ++i) changed += original[i] != s.frame.data()[i];
  EXPECT_GT(changed, 10000);
  EXPECT_TRUE(std::equal(original.begin() + size_t(1920) * 1090, original.end(), s.frame.data() + size_t(1920) * 1090));

  // The box-mean method on the same frame fills its skipped pixels too.
  std::vector<unsigned char> boxed(original);
  // A second filter set and a fresh copy of the original keep the first method's masks and output
  // out of this run.
  CFaceBeauty box(1920, 1090);
  ASSERT_EQ(0, box.DoFaceSmoothing(boxed.data(), 1920, 1090, s.Faces(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 60, 15,
                                   FACE_SMOOTH_MODE_BOX_MEAN, 0, BEAUTYSHOT_EXEC_MODE_QC));
  changed = 0;
  for (size_t i = 0; i < size_t(1920) * 1090; ++i) changed += original[i] != boxed[i];
  EXPECT_GT(changed, 10000);
}

// The smoothable-skin test with a working image reads the region label only:
// not 0 and outside 96-104, 21-29, 71-79 and 150-158.
TEST(FaceSmoothingHelpers, InsideSmoothMaskFollowsTheRegionLabel) {
  Scene s(320, 320, Centred());
  s.Convert();
  // Points into the live working image at (10, 10). The stride counts pixels of four bytes, so a
  // stride of 320 gives an offset of (3200 + 10) x 4 = 12840.
  unsigned char* px = s.gpu.GetCurrentImage()->GetData() + (size_t(10) * s.gpu.GetCurrentImage()->GetStride() + 10) * 4;
  // The ellipse points are dummies: with a working image the answer must not depend on them or on
  // the landmarks.
  const fpf_point none{0, 0, 0.0f};
  // Each excluded band is probed at its ends and at direct neighbours, so a limit that is off by
  // one is caught.
  struct Case {
    int label;
    bool skin;
  } cases[] = {{0, false},   {1, true},    {20, true},   {21, false}, {29, false}, {30, true},  {70, true},
               {71, false},  {79, false},  {80, true},   {95, true},  {96, false}, {104, false}, {105, true},
               {149, true},  {150, false}, {158, false}, {159, true}, {200, true}, {255, true}};
  for (const Case& c : cases) {
    px[3] = static_cast<unsigned char>(c.label);
    EXPECT_EQ(c.skin, s.beauty->isInsideSmoothMask(10, 10, 0, s.info, none, none, none, none)) << c.label;
  }
  // Positions just outside the frame, column -1 and row 320, must be answered with false before
  // the label is read.
  EXPECT_FALSE(s.beauty->isInsideSmoothMask(-1, 10, 0, s.info, none, none, none, none));
  EXPECT_FALSE(s.beauty->isInsideSmoothMask(10, 320, 0, s.info, none, none, none, none));
}

// Without a working image: the face's CPU masks (inside group 0, outside
// groups 1-4) when they are on, else the landmark ellipses (inside the face
// ellipse, outside the mouth's, the brows' and the eye band's).
TEST(FaceSmoothingHelpers, InsideSmoothMaskWithoutAWorkingImage) {
  for (bool cpuMasks : {true, false}) {
    SCOPED_TRACE(cpuMasks);
    // The setting has to be in place when the filter set is constructed, and is cleared right
    // afterwards so that later tests start without it.
    property_set("persist.debug.camera.cpumask", cpuMasks ? "1" : "0");
    Scene s(320, 320, Centred());
    CFaceBeauty beauty(320, 320);
    property_set("persist.debug.camera.cpumask", "");
    if (cpuMasks) {
      // The box-mean smoothing builds groups 0, 1, 2, 3, 5 and 6 of the face's slot.
      std::vector<unsigned char> copy(s.frame.data(), s.frame.data() + s.frame.size());
      // The call is made for the masks it leaves behind in `beauty`, not for its output. It
      // therefore smooths a copy and the scene's frame stays as drawn.
      beauty.DoFaceSmoothing_YUV_Box(copy.data(), 320, 320, s.Faces(), 40, 0);
    }
    const beauty::LandmarkEllipse e = beauty::MakeLandmarkEllipse(s.info);
    // Both ways of deciding get the same arguments and have to agree on the four points below.
    auto inside = [&](int x, int y) { return beauty.isInsideSmoothMask(x, y, 0, s.info, e.A, e.B, e.Q, e.T); };
    EXPECT_TRUE(inside(160 - 45, s.face.cheekRow));   // cheek
    EXPECT_FALSE(inside(160, s.face.mouthRow));       // mouth
    EXPECT_FALSE(inside(5, 5));                       // background
    EXPECT_FALSE(inside(-1, 5));
  }
}

// Window means of the working image; hues are averaged around 180 degrees so
// that 358 and 4 degrees meet near 0, not at 181.
TEST(FaceSmoothingHelpers, GetSmoothHSIAveragesTheWindow) {
  Scene s(320, 320, Centred());
  s.Convert();
  android::SEGLImage& img = *s.gpu.GetCurrentImage();
  // Gives a writable pointer into the working image, so the test can plant known values without
  // another conversion.
  auto at = [&img](int x, int y) { return img.GetData() + (size_t(y) * img.GetStride() + x) * 4; };
  // 3 x 3 around (50, 50): six of hue byte 3 (4 degrees), three of 255 (358).
  int k = 0;
  for (int y = 49; y <= 51; ++y)
    for (int x = 49; x <= 51; ++x, ++k) {
      unsigned char* p = at(x, y);
      p[0] = k < 6 ? 3 : 255;
      p[1] = static_cast<unsigned char>(10 * k);       // 0..80: mean 40
      p[2] = static_cast<unsigned char>(100 + k);      // 100..108: mean 104
    }
  int hue = -1, sat = -1, intensity = -1;
  EXPECT_EQ(104, s.beauty->GetSmoothHSI(s.frame.data(), 50, 50, hue, sat, intensity, 3));
  // The result is in degrees, not in hue bytes: bytes 3 and 255 are 4 and 358 degrees, which
  // become 184 and 178 once turned by 180.
  EXPECT_EQ(2, hue);  // (6 x 184 + 3 x 178) / 9 = 182, less 180
  EXPECT_EQ(40, sat);
  EXPECT_EQ(104, intensity);
  // Clipped at the corner: the 2 x 2 pixels of the frame.
  for (int y = 0; y <= 1; ++y)
    for (int x = 0; x <= 1; ++x) {
      unsigned char* p = at(x, y);
      p[0] = 0;
      p[1] = static_cast<unsigned char>(4 * (x + 2 * y));  // 0, 4, 8, 12
      p[2] = 50;
    }
  EXPECT_EQ(50, s.beauty->GetSmoothHSI(s.frame.data(), 0, 0, hue, sat, intensity, 3));
  EXPECT_EQ(0, hue);
  // The divisor is the number of pixels inside the frame: (0 + 4 + 8 + 12) / 4 = 6. Dividing by
  // the full window of 9 would give 2.
  EXPECT_EQ(6, sat);
  s.beauty->UpdateGPUData(nullptr, nullptr, 0);
  EXPECT_EQ(0, s.beauty->GetSmoothHSI(s.frame.data(), 50, 50, hue, sat, intensity, 3));
  // The saturation still held 6 from the call before, so a sum of 0 shows that the outputs are
  // cleared when there is no working image.
  EXPECT_EQ(0, hue + sat + intensity);
}

// DoFaceSmoothing_YUV and DobackgroundBlur pick the method the effect, mode
// and variant name; each result equals that method run on a copy.
TEST(FaceSmoothingEntry, BackgroundBlurAndYuvEntryPickTheirMethod) {
  Scene base(320, 320, Centred());
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) base.frame.data()[y * 320 + x] += static_cast<unsigned char>((x * 7 + y * 13) % 13);
  std::vector<unsigned char> mask(320 * 320, 0);
  for (int y = 60; y < 300; ++y)
    for (int x = 80; x < 240; ++x) mask[y * 320 + x] = 255;
  using Run = std::function<int(CFaceBeauty&, unsigned char*, face_frame_metadata_t*)>;
  // `routed` goes through the public entry and `direct` calls the expected method. `changes` is
  // needed because two runs that both did nothing would also match.
  struct Case {
    const char* name;
    Run routed, direct;
    bool changes;
  } cases[] = {
      {"YUV entry, strength 0",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) { return b.DoFaceSmoothing_YUV(f, 320, 320, l, 0, 15, FACE_SMOOTH_MODE_t(0)); },
       [](CFaceBeauty&, unsigned char*, face_frame_metadata_t*) { return 0; }, false},
      {"YUV entry",
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) { return b.DoFaceSmoothing_YUV(f, 320, 320, l, 40, 15, FACE_SMOOTH_MODE_t(0)); },
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) { return b.DoFaceSmoothing_YUV_Box(f, 320, 320, l, 40, 0); }, true},
      {"blur, variant 1",
       [&mask](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) {
         return b.DobackgroundBlur(f, 320, 320, mask.data(), l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 40, 15, FACE_SMOOTH_MODE_BILATERAL, 1);
       },
       [&mask](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t*) {
         // The order matters: the whole frame is lightened first and the blur then mixes the
         // lightened pixels. The reverse order would blur the original luma and give another
         // result.
         b.DoLightening_WholeImage(f, 320, 320, 40);
         return b.BlurBackgroundFunc(f, 320, 320, mask.data());
       }, true},
      {"blur, other variant",
       [&mask](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) {
         return b.DobackgroundBlur(f, 320, 320, mask.data(), l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 40, 15, FACE_SMOOTH_MODE_BILATERAL, 0);
       },
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) { return b.DoFaceSmoothing_YUV_BF(f, 320, 320, l, 40, 15, FACE_SMOOTH_MODE_BILATERAL, true); }, true},
      {"blur, other mode",
       [&mask](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) {
         return b.DobackgroundBlur(f, 320, 320, mask.data(), l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 40, 15, FACE_SMOOTH_MODE_t(0), 1);
       },
       [](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) { return b.DoFaceSmoothing_YUV_Box(f, 320, 320, l, 40, 0); }, true},
      {"blur, other mode, strength 0",
       [&mask](CFaceBeauty& b, unsigned char* f, face_frame_metadata_t* l) {
         return b.DobackgroundBlur(f, 320, 320, mask.data(), l, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 15, FACE_SMOOTH_MODE_t(0), 1);
       },
       [](CFaceBeauty&, unsigned char*, face_frame_metadata_t*) { return 0; }, false},
  };
  const std::vector<unsigned char> original(base.frame.data(), base.frame.data() + base.frame.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> routed = original, direct = original;
    // Each run has its own filter set, so masks or settings kept from the routed run cannot
    // influence the direct one.
    CFaceBeauty a(320, 320), b(320, 320);
    EXPECT_EQ(c.routed(a, routed.data(), base.Faces()), c.direct(b, direct.data(), base.Faces()));
    EXPECT_TRUE(routed == direct);
    EXPECT_EQ(c.changes, routed != original);
  }
  // Effects other than 15 smooth the working image (HSI method).
  Scene hsiA(320, 320, Centred()), hsiB(320, 320, Centred());
  hsiA.Convert();
  hsiB.Convert();
  ASSERT_EQ(0, hsiA.beauty->DobackgroundBlur(hsiA.frame.data(), 320, 320, mask.data(), hsiA.Faces(),
                                             BEAUTYSHOT_EFFECT_SMOOTHING, 40, 15, FACE_SMOOTH_MODE_BILATERAL, 1));
  // The mask has no counterpart in this call: with this effect the background blur entry comes
  // down to the plain working-image smoothing.
  ASSERT_EQ(0, hsiB.beauty->DoFaceSmoothing_HSI(hsiB.frame.data(), 320, 320, hsiB.Faces(), 40, 15, 0));
  EXPECT_TRUE(hsiA.Hsi() == hsiB.Hsi());
  // Guards against both scenes matching merely because neither was smoothed.
  EXPECT_FALSE(hsiA.Hsi() == hsiA.before);
}

TEST(FaceSmoothingEntry, EffectFifteenWithSelectorOneRunsTheWholeFrameQC) {
  Scene a(320, 320, Centred()), b(320, 320, Centred());
  // The same seed in both scenes gives equal frames, so a difference at the end can come only from
  // the smoothing.
  AddSkinNoise(a, 3);
  AddSkinNoise(b, 3);
  CFaceBeauty x(320, 320), y(320, 320);
  ASSERT_EQ(0, x.DoFaceSmoothingJoinSnapshot(a.frame.data(), 320, 320, a.Faces(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING,
                                             30, 15, FACE_SMOOTH_MODE_BILATERAL, 1, BEAUTYSHOT_EXEC_MODE_QC));
  // The entry also stores the execution mode it was given, which can be read back afterwards.
  EXPECT_EQ(BEAUTYSHOT_EXEC_MODE_QC, x.ExecMode());
  ASSERT_EQ(0, y.DoFaceSmoothing_YUV_BF_TEST_WholeImage_QC(b.frame.data(), 320, 320, b.Faces(), 30, 15,
                                                           FACE_SMOOTH_MODE_BILATERAL));
  EXPECT_TRUE(std::equal(a.frame.data(), a.frame.data() + a.frame.size(), b.frame.data()));
}

TEST(FaceFilters, PixelReadsFollowTheWorkingImages) {
  Scene s(320, 320, Centred());
  int R = 0, G = 0, B = 0;
  CFaceBeauty plain(320, 320);
  // A 2 x 2 block shares one chroma pair in this format, so filling it whole gives pixel (0, 0) a
  // clean colour of its own.
  s.frame.FillRect(0, 0, 1, 1, Nv21Colour{90, 128, 128});
  ASSERT_TRUE(plain.YUV2RGB(s.frame.data(), 0, 0, 320, 320, R, G, B));  // from the frame
  EXPECT_EQ(90, R);
  // Green comes out one below red and blue for a neutral grey, which is the integer rounding of
  // this conversion.
  EXPECT_EQ(89, G);
  EXPECT_EQ(90, B);
  // Without a working image there are no labels to look up, so even the middle of the mouth is
  // answered with false.
  EXPECT_FALSE(plain.isInsideEllipseWithType(160, s.face.mouthRow, 2));
  s.Convert();
  const int x = 120, y = s.face.cheekRow;
  ASSERT_TRUE(s.beauty->YUV2RGB(s.frame.data(), x, y, 320, 320, R, G, B));  // from the RGB image
  // The expected bytes are read straight from the RGB image, with its own stride and four bytes
  // per pixel.
  const unsigned char* rgb = s.gpu.GetSrcImage()->GetData() + (size_t(y) * s.gpu.GetSrcImage()->GetStride() + x) * 4;
  EXPECT_EQ(rgb[0], R);
  EXPECT_EQ(rgb[1], G);
  EXPECT_EQ(rgb[2], B);
  // Type 2 accepts the middle of the mouth and type 0 a point on the cheek, while the background
  // near the corner is refused.
  EXPECT_TRUE(s.beauty->isInsideEllipseWithType(160, s.face.mouthRow, 2));
  EXPECT_TRUE(s.beauty->isInsideEllipseWithType(x, y, 0));
  EXPECT_FALSE(s.beauty->isInsideEllipseWithType(2, 2, 0));
}

// A count above the ten records of a face container reads no further.
TEST(FaceFilters, CountBeyondTheContainerStopsAtItsTenRecords) {
  Scene s(320, 320, Centred());
  s.Convert();
  // The records are ten copies of the same face, so each filter runs over the same pixels again
  // and again. Reading an eleventh would go past the end of the vector.
  std::vector<FACE_INFO_t> ten(MAX_FACE_NUM, s.info);
  face_frame_metadata_t many{500, ten.data(), -1};
  EXPECT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 320, 320, &many, BEAUTYSHOT_EFFECT_WHITENING_V3, true, 10, 0));
  EXPECT_EQ(0, s.beauty->DoTeethWhitening(s.frame.data(), 320, 320, &many, 30));
  EXPECT_EQ(0, s.beauty->DoEyeBrightening(s.frame.data(), 320, 320, &many));
  EXPECT_EQ(0, s.beauty->DoAntiShining(s.frame.data(), 320, 320, &many, 40, 1.1f, ANTI_SHINE_MODE_ONE_PASS));
  EXPECT_EQ(0, s.beauty->DoFaceSmoothing(s.frame.data(), 320, 320, &many, BEAUTYSHOT_EFFECT_SMOOTHING, 30, 15,
                                         FACE_SMOOTH_MODE_BILATERAL, 0, BEAUTYSHOT_EXEC_MODE_QC));
  // A filter set without a working image takes the luma path, which has its own loop over the
  // faces and so its own need for the limit.
  CFaceBeauty luma(320, 320);
  EXPECT_EQ(0, luma.DoFaceSmoothing(s.frame.data(), 320, 320, &many, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 30, 15,
                                    FACE_SMOOTH_MODE_BILATERAL, 2, BEAUTYSHOT_EXEC_MODE_QC));
}

// Large frames, a working image whose stride is wider than the frame, and
// odd widths refused.
TEST(FaceFilters, FrameSizesAndStrides) {
  {
    Scene s(1920, 1088, Centred(960, 544, 300));
    s.Convert();
    ASSERT_EQ(0, s.beauty->DoFaceWhitening(s.frame.data(), 1920, 1088, s.Faces(), BEAUTYSHOT_EFFECT_WHITENING_V3, true, 20, 0));
    const auto changes = s.Changed([](int, int, int label) { return label != 0; });
    EXPECT_GT(changes.inside, 10000);
    EXPECT_EQ(0, changes.outside);
  }
  {
    Scene s(1000, 720, Centred(500, 360, 160));
    s.Convert();
    // A 1000 pixel wide image has rows of 1024, which leaves 24 padding pixels each. Code that
    // used the width as the stride would slip 24 pixels further with every row.
    ASSERT_EQ(1024, s.gpu.GetCurrentImage()->GetStride());
    AddSkinNoise(s, 4);
    ASSERT_EQ(0, s.beauty->DoFaceSmoothing(s.frame.data(), 1000, 720, s.Faces(), BEAUTYSHOT_EFFECT_SMOOTHING, 60, 15,
                                           FACE_SMOOTH_MODE_BILATERAL, 0, BEAUTYSHOT_EXEC_MODE_QC));
    EXPECT_EQ(0, s.Changed([](int, int, int label) { return label != 0; }).outside);
    // The padding pixels of each working-image row stay as converted.
    for (int y = 0; y < 720; y += 7) EXPECT_TRUE(std::equal(s.Pixel(1000, y), s.Pixel(1024, y), s.Before(1000, y)));
  }
  {
    Scene s(640, 480, Centred(320, 240, 120));
    s.Convert();
    const auto frameBefore = std::vector<unsigned char>(s.frame.data(), s.frame.data() + s.frame.size());
    // The calls in the braces all run, in order, before the loop looks at the first result. The
    // buffers are really 640 wide, so the odd 641 must be refused before any pixel is read or
    // written.
    for (auto rc : {s.beauty->DoTeethWhitening(s.frame.data(), 641, 480, s.Faces(), 30),
                    s.beauty->DoEyeBrightening(s.frame.data(), 641, 480, s.Faces()),
                    s.beauty->DoAntiShining(s.frame.data(), 641, 480, s.Faces(), 40, 1.1f, ANTI_SHINE_MODE_ONE_PASS),
                    s.beauty->DoFaceSmoothing(s.frame.data(), 641, 480, s.Faces(), BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 30,
                                              15, FACE_SMOOTH_MODE_BILATERAL, 1, BEAUTYSHOT_EXEC_MODE_QC)}) {
      EXPECT_EQ(-1, rc);
    }
    // A refused call must have no side effects, so both the working image and the frame are
    // compared in full.
    EXPECT_EQ(s.before, s.Hsi());
    EXPECT_TRUE(std::equal(frameBefore.begin(), frameBefore.end(), s.frame.data()));
  }
}

}  // namespace
