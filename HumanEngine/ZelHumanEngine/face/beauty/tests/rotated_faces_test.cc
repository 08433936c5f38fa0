// A face turned a quarter, a half and three quarters in the frame (the phone
// held sideways or upside down): each face filter must treat it as it treats
// the upright face, so the filtered working image of the turned frame, turned
// back, is the filtered working image of the upright frame. The filters take
// a vertical mouth, eye or face axis through branches of their own; an upright
// face never reaches them.
#include <gtest/gtest.h>

#include <glowtalk/GPUBeautyFace.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "face/beauty/CFaceBeauty.h"
#include "face/testing/SyntheticFace.h"
#include "working_images.h"

namespace rotated_faces {

using hp_testing::Nv21Colour;
using hp_testing::Nv21Frame;

// The upright frame: wider than tall, so that a turn that mixes up width and
// height reads or writes the wrong pixels.
constexpr int kW = 336, kH = 320;
constexpr int kCentreX = 168, kCentreY = 168, kEyes = 80;
constexpr int kOffCentre = 10;

// Where pixel (x, y) of the upright kW x kH frame lands after `turns` quarter
// turns clockwise.
struct Turn {
  int turns;
  int width() const { return turns % 2 ? kH : kW; }
  int height() const { return turns % 2 ? kW : kH; }
  void Map(int x, int y, int* tx, int* ty) const {
    switch (turns) {
      case 1:
        *tx = kH - 1 - y, *ty = x;
        break;
      case 2:
        *tx = kW - 1 - x, *ty = kH - 1 - y;
        break;
      case 3:
        *tx = y, *ty = kW - 1 - x;
        break;
      default:
        *tx = x, *ty = y;
    }
  }
  fpf_point Map(const fpf_point& p) const {
    if (p.x == -1 && p.y == -1) return p;  // unset stays unset
    fpf_point q = p;
    Map(p.x, p.y, &q.x, &q.y);
    return q;
  }
};

// The upright frame turned: luma pixel by pixel; each 2 x 2 chroma block of
// the synthetic face is uniform and both sides are even, so blocks map onto
// blocks and the block's chroma moves with it.
Nv21Frame Turned(const Nv21Frame& upright, const Turn& t) {
  Nv21Frame out(t.width(), t.height());
  unsigned char* d = out.data();
  const size_t luma = size_t(t.width()) * t.height();
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int tx, ty;
      t.Map(x, y, &tx, &ty);
      d[size_t(ty) * t.width() + tx] = upright.Luma(x, y);
      const size_t chroma = luma + size_t(ty / 2) * t.width() + (tx / 2) * 2;
      d[chroma] = upright.V(x, y);
      d[chroma + 1] = upright.U(x, y);
    }
  }
  return out;
}

// The filters' record of a face, every point turned; the rectangle is the
// turned rectangle's bounds.
FACE_INFO_t TurnedRecord(const FACE_INFO_t& upright, const Turn& t) {
  FACE_INFO_t r = upright;
  for (int i = 0; i < landmark::kCount; ++i) r.landmarks[i] = t.Map(upright.landmarks[i]);
  for (fpf_point& p : r.extraPoints) p = t.Map(p);
  for (fpf_point* p : {&r.leftEye, &r.rightEye, &r.philtrum, &r.leftCheek, &r.rightCheek, &r.chin, &r.leftMouth,
                       &r.rightMouth, &r.upperLip, &r.lowerLip})
    *p = t.Map(*p);
  const fpf_rect& u = upright.faceRect;
  int x0, y0, x1, y1;
  t.Map(u.x, u.y, &x0, &y0);
  t.Map(u.x + u.width - 1, u.y + u.height - 1, &x1, &y1);
  r.faceRect.x = std::min(x0, x1);
  r.faceRect.y = std::min(y0, y1);
  r.faceRect.width = std::abs(x1 - x0) + 1;
  r.faceRect.height = std::abs(y1 - y0) + 1;
  return r;
}

// One frame, its face record and the working images the GPU stand-in makes
// of it (labels painted from the record), handed to a filter set.
struct Filtered : beauty_testing::WorkingImages {
  Filtered(const Nv21Frame& f, const FACE_INFO_t& record) : frame(f), info(record) {
    EXPECT_TRUE(Convert(frame, &info));
    before = Hsi();
  }
  face_frame_metadata_t* Faces() {
    list = {1, &info, -1};
    return &list;
  }

  Nv21Frame frame;
  FACE_INFO_t info;
  face_frame_metadata_t list{};
  std::vector<unsigned char> before;
};

// The upright scene of a case: the synthetic face and its record, with the
// case's own touches (a highlight, open eyes, noise) drawn on it.
struct Upright {
  Nv21Frame frame{kW, kH};
  hp_testing::SyntheticFace face;
  FACE_INFO_t info{};
};

Upright MakeUpright(const std::function<void(Upright&)>& touch) {
  Upright u;
  hp_testing::FaceSpec spec;
  spec.centreX = kCentreX;
  spec.centreY = kCentreY;
  spec.eyeDistance = kEyes;
  u.face = hp_testing::LayOutFace(spec);
  hp_testing::DrawFace(&u.frame, u.face);
  u.info = beauty_testing::FaceRecord(u.face);
  touch(u);
  // The points across the face's axes sit off its centre line, so that a
  // centre taken from the wrong pair of points (the other axis' formula) is
  // somewhere else: for a symmetric face both formulas give the same centre.
  for (int role : {landmark::kChin, landmark::kNoseRoot, landmark::kNoseBottom, landmark::kUpperLip,
                   landmark::kLowerLip, landmark::kUpperMouthOpening, landmark::kLowerMouthOpening})
    u.info.landmarks[role].x += kOffCentre;
  u.info.upperLip.x += kOffCentre;
  u.info.lowerLip.x += kOffCentre;
  return u;
}

void OpenMouth(Upright& u) {
  u.info.landmarks[landmark::kUpperMouthOpening] = u.info.landmarks[landmark::kUpperLip];
  u.info.landmarks[landmark::kLowerMouthOpening] = u.info.landmarks[landmark::kLowerLip];
}

void CheekHighlight(Upright& u) { u.frame.FillEllipse(kCentreX - 35, u.face.cheekRow, 7, 5, Nv21Colour{250, 128, 128}); }

void WhiteEyes(Upright& u) {
  for (int side : {-1, 1}) {
    const int ex = kCentreX + side * kEyes / 2, ey = u.face.eyeRow;
    u.frame.FillEllipse(ex, ey, kEyes / 6, kEyes / 12, Nv21Colour{190, 128, 128});
    u.frame.FillEllipse(ex, ey, kEyes / 14, kEyes / 14, Nv21Colour{25, 128, 128});
  }
}

void SkinNoise(Upright& u) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> noise(-10, 10);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      unsigned char& Y = u.frame.data()[size_t(y) * kW + x];
      if (u.face.InSkinOutline(x, y) && Y == hp_testing::kSkin.y) Y = static_cast<unsigned char>(Y - 20 + noise(rng));
    }
}

struct FilterCase {
  std::string name;
  std::function<void(Upright&)> touch;
  std::function<int(Filtered&)> run;
};

const std::vector<FilterCase>& Cases() {
  static const std::vector<FilterCase> cases = {
      {"WhiteningEllipse", [](Upright&) {},
       [](Filtered& f) {
         return f.beauty->DoFaceWhitening(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(),
                                          BEAUTYSHOT_EFFECT_WHITENING_V3, true, 30, 0);
       }},
      {"TeethWhitening", OpenMouth,
       [](Filtered& f) {
         return f.beauty->DoTeethWhitening(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(), 30);
       }},
      {"EyeBrightening", WhiteEyes,
       [](Filtered& f) { return f.beauty->DoEyeBrightening(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces()); }},
      {"AntiShineOnePass", CheekHighlight,
       [](Filtered& f) {
         return f.beauty->DoAntiShining(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(), 40, 1.1f,
                                        ANTI_SHINE_MODE_ONE_PASS);
       }},
      {"AntiShineDistanceFill", CheekHighlight,
       [](Filtered& f) {
         return f.beauty->DoAntiShining(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(), 40, 1.1f,
                                        ANTI_SHINE_MODE_DISTANCE_FILL);
       }},
      {"AntiShineFixedFill", CheekHighlight,
       [](Filtered& f) {
         return f.beauty->DoAntiShining(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(), 40, 1.1f,
                                        ANTI_SHINE_MODE_FIXED_FILL);
       }},
      {"SmoothingBilateral", SkinNoise,
       [](Filtered& f) {
         return f.beauty->DoFaceSmoothing(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(),
                                          BEAUTYSHOT_EFFECT_SMOOTHING, 60, 15, FACE_SMOOTH_MODE_BILATERAL, 0,
                                          BEAUTYSHOT_EXEC_MODE_QC);
       }},
      // The per-face luma smoothing on the frame itself, with masks of its own.
      {"LumaSmoothingBilateral", SkinNoise,
       [](Filtered& f) {
         CFaceBeauty own(f.frame.width(), f.frame.height());
         return own.DoFaceSmoothing(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(),
                                    BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 60, 15, FACE_SMOOTH_MODE_BILATERAL, 2,
                                    BEAUTYSHOT_EXEC_MODE_QC);
       }},
      {"LumaSmoothingBox", SkinNoise,
       [](Filtered& f) {
         CFaceBeauty own(f.frame.width(), f.frame.height());
         return own.DoFaceSmoothing(f.frame.data(), f.frame.width(), f.frame.height(), f.Faces(),
                                    BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 60, 15, FACE_SMOOTH_MODE_BOX_MEAN, 0,
                                    BEAUTYSHOT_EXEC_MODE_QC);
       }},
  };
  return cases;
}

struct Param {
  size_t filter;
  int turns;
};

class TurnedFace : public ::testing::TestWithParam<Param> {};

// What must agree: where the filter acts (the masks and regions it builds
// from the turned landmarks, which is what the vertical-axis branches
// decide) and, on average, by how much. Single pixels may not: the turned
// landmarks' integer midpoints fall half a pixel the other way, which moves a
// rim by a pixel, and the filters sample their statistics and grids from the
// frame's top-left corner, which the turn moves to another corner; a
// smoothed noisy pixel that happens to keep its value counts as not
// filtered, in one frame or the other.
constexpr double kMeanLevels = 1.5;
constexpr int kFilteredOnceShare = 8;  // at most one pixel in eight

TEST_P(TurnedFace, FiltersTheTurnedFaceAsTheUprightOne) {
  const FilterCase& c = Cases()[GetParam().filter];
  const Turn turn{GetParam().turns};
  const Upright u = MakeUpright(c.touch);

  Filtered upright(u.frame, u.info);
  ASSERT_EQ(0, c.run(upright));
  const Nv21Frame turnedFrame = Turned(u.frame, turn);
  Filtered turned(turnedFrame, TurnedRecord(u.info, turn));
  ASSERT_EQ(0, c.run(turned));
  const std::vector<unsigned char> a = upright.Hsi(), b = turned.Hsi();

  int changed = 0, changedOnce = 0, labelsApart = 0;
  double difference = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      int tx, ty;
      turn.Map(x, y, &tx, &ty);
      const unsigned char* p = upright.At(a, x, y);
      const unsigned char* q = turned.At(b, tx, ty);
      const int lumaUp = upright.frame.Luma(x, y), lumaTurned = turned.frame.Luma(tx, ty);
      // The working images the filters start from agree up to the labels'
      // rims (the stand-in's ellipses round like the filters' own).
      labelsApart += upright.At(upright.before, x, y)[3] != turned.At(turned.before, tx, ty)[3];
      const bool upChanged = !std::equal(p, p + 3, upright.At(upright.before, x, y)) || lumaUp != u.frame.Luma(x, y);
      const bool turnedChanged =
          !std::equal(q, q + 3, turned.At(turned.before, tx, ty)) || lumaTurned != turnedFrame.Luma(tx, ty);
      if (!upChanged && !turnedChanged) continue;
      changed += upChanged;
      changedOnce += upChanged != turnedChanged;
      int most = std::abs(lumaUp - lumaTurned);
      for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(p[k] - q[k]));
      difference += most;
    }
  }
  ASSERT_GT(changed, 40) << "the upright face must be filtered for the comparison to mean anything";
  EXPECT_LT(labelsApart, kW * kH / 100);
  EXPECT_LE(changedOnce, changed / kFilteredOnceShare) << changedOnce << " of " << changed << " pixels filtered in one frame only";
  EXPECT_LE(difference / changed, kMeanLevels) << "mean difference over the filtered pixels";
}

std::vector<Param> Params() {
  std::vector<Param> all;
  for (size_t f = 0; f < Cases().size(); ++f)
    for (int turns : {1, 2, 3}) all.push_back({f, turns});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Filters, TurnedFace, ::testing::ValuesIn(Params()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return Cases()[info.param.filter].name + "_" + std::to_string(info.param.turns * 90);
                         });

}  // namespace rotated_faces
