// Classifies the scene for the strength curve: too flat, progressive (depth
// changing steadily along lines across the frame), or a small face at middle
// distance.
#include "SceneClassify.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BokehCommon.h"

namespace {

constexpr int kDefaultType = 10;
constexpr int kProgressiveType = 6;
constexpr int kSubtypeLandscapeHorizontal = 2;
constexpr int kSubtypePortraitVertical = 3;
constexpr int kSubtypePortraitHorizontal = 4;
constexpr int kSubtypeSmallFace = 5;
constexpr int kNarrowProfileWidth = 640;
constexpr int kProfileLines = 7;
constexpr float kLineWeight = 0.1f;
constexpr float kStrongScore = 4.7f;
// Compared with the unweighted score of a portrait frame, which is a whole number: four of the
// seven lines are needed.
constexpr float kPortraitHorizontalScore = 3.9f;
constexpr int kMaxProfileVariance = 17999;
constexpr float kSlopeTolerancePercent = 8.0f;
constexpr int kSmallFaceWidth = 55;

}  // namespace

namespace bokeh {

ProgressiveScores ScoreProgressiveScene(CObjectBokeh& engine, uchar* raw, int w, int h) {
  // Lines start an eighth in and cover three quarters, leaving a margin for the cells' half width.
  // At 640 x 480 a horizontal line runs from x = 80 over 480 samples, and the seven lines lie at y
  // = 60, 120 and so on to 420.
  const int lengthX = static_cast<int>(0.75 * w);
  const int lengthY = static_cast<int>(0.75 * h);
  const int unitX = w / 8;
  const int unitY = h / 8;
  ZLOGI(Log(), "[Dual][Linear] Progressive check for img orientation=(%s): distance(x,y)=(%d,%d), unit(x,y)=(%d,%d)\n",
        engine.mLandscape ? "Landscape" : "Portrait", lengthX, lengthY, unitX, unitY);
  // Only the lines across the orientation's main score are weighted: horizontal ones in landscape,
  // vertical ones in portrait. The other direction simply counts its lines.
  const float weightX = engine.mLandscape ? kLineWeight : 0.0f;
  const float weightY = engine.mLandscape ? 0.0f : kLineWeight;
  ProgressiveScores scores{0, 0};
  for (int i = 1; i <= kProfileLines; ++i) {
    if (engine.AnalyzeCrossSectionDepths(raw, w, h, unitX, i * unitY, lengthX, 0, nullptr, 0, 0)) {
      scores.horizontal += 1 + i * weightX;
    }
    if (engine.AnalyzeCrossSectionDepths(raw, w, h, i * unitX, unitY, lengthY, 1, nullptr, 0, 0)) {
      scores.vertical += 1 + i * weightY;
    }
  }
  return scores;
}

}  // namespace bokeh

void CObjectBokeh::CheckBokehCurveType(face_rect_data_t* faces, uchar* raw, int w, int h) {
  // Both results are reset first so that nothing from an earlier call survives when no detector
  // matches or `faces` is null. The strength ratio is set before the detectors run, because a
  // match overwrites both ratios with 1. The detectors exclude each other: one needs a face count
  // of 0, the other of exactly 1.
  mDetectedBokehType = kDefaultType;
  mDetectedCurveType = 0;
  if (!checkMacroMode()) setBokehStrengthRatio(mFgRatioOfValid);
  if (!faces) return;
  if (faces->count == 0) DetectProgressiveScene(raw, w, h);
  CheckMidRangeFaceInfo(faces);
}

void CObjectBokeh::DetectProgressiveScene(uchar* raw, int w, int h) {
  const auto started = std::chrono::steady_clock::now();
  const bokeh::ProgressiveScores scores = bokeh::ScoreProgressiveScene(*this, raw, w, h);
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
  ZLOGE(bokeh::Log(), "[Dual][Mask]cross-section analysis time = %g ms, x/y scores (%4.2f/%4.2f)\n", spent.count(),
        scores.horizontal, scores.vertical);
  // Stays null unless a score passes, so it serves both as the match flag and as the log format.
  // All three formats take one int and two floats, in that order.
  const char* kind = nullptr;
  // In portrait the vertical score is tried first and wins when both pass; in landscape only the
  // horizontal score can match.
  if (!mLandscape) {
    if (scores.vertical >= kStrongScore) {
      mDetectedCurveType = kSubtypePortraitHorizontal;
      kind = "[Dual][Linear] Apply this ++portrait (horizontal progressive)++ image for curve type:%d and near/far "
             "ratios:(%4.2f/%4.2f)\n";
    } else if (scores.horizontal >= kPortraitHorizontalScore) {
      mDetectedCurveType = kSubtypePortraitVertical;
      kind = "[Dual][Linear] Apply this ++portrait (vertical progressive)++ image for curve type:%d and near/far "
             "ratios:(%4.2f/%4.2f)\n";
    }
  } else if (scores.horizontal >= kStrongScore) {
    mDetectedCurveType = kSubtypeLandscapeHorizontal;
    kind = "[Dual][Linear] Apply this ++landscape (horizontal progressive)++ image for curve type:%d and near/far "
           "ratios:(%4.2f/%4.2f)\n";
  }
  if (kind) {
    mDetectedBokehType = kProgressiveType;
    mFarStrengthRatio = 1.0f;
    mNearStrengthRatio = 1.0f;
    ZLOGE(bokeh::Log(), kind, mDetectedBokehType, mNearStrengthRatio, mFarStrengthRatio);
  }
  ZLOGE(bokeh::Log(), "[Dual][Linear]Detected bokeh curve type:%d\n", mDetectedBokehType);
}

// Reduces a strip of raw depth along one line to a row of cell averages, smooths it, and returns 1
// when the profile rises or falls almost without turning back. Direction 0 runs along x, 1 along
// y; every rejected input returns 0, which the caller counts as a line without a score.
int CObjectBokeh::AnalyzeCrossSectionDepths(uchar* raw, int w, int h, int x, int y, int length, int direction,
                                            IplImage* /*unusedImg*/, int /*unused1*/, int /*unused2*/) {
  if (direction > 1 || direction < 0) return 0;
  // A cell spans 2 * half + 1 samples, one more than the pitch, so neighbouring cells share one
  // sample line: 11 wide at pitch 10, or 15 wide at pitch 14. Change both together.
  const int half = w == kNarrowProfileWidth ? 5 : 7;
  const int pitch = w == kNarrowProfileWidth ? 10 : 14;
  const int n = length / pitch;
  if (direction == 0 && (n < 1 || w < x + length + half || x - half < 0)) {
    ZLOGE(bokeh::Log(), "[Dual][Linear]Fail to pass check in AnalyzeCrossSectionDepths() 1\n");
    return 0;
  }
  if (direction == 1 && (n < 1 || h < y + length + half || y - half < 0)) {
    ZLOGE(bokeh::Log(), "[Dual][Linear]Fail to pass check in AnalyzeCrossSectionDepths() 2\n");
    return 0;
  }
  // One cell has no slope (and its variance would divide by zero).
  if (n < 2) return 0;
  std::vector<int> profile(n, 0);
  bool anyValid = false;
  for (int k = 0; k < n; ++k) {
    // Along the line the cells stay inside (checked above); across it the band is clipped to the image.
    const int along = (direction == 0 ? x : y) - half + k * pitch;
    const int across = direction == 0 ? y : x;
    const int acrossLimit = direction == 0 ? h : w;
    long long sum = 0;
    int count = 0;
    for (int a = along; a <= along + 2 * half; ++a) {
      for (int c = std::max(across - half, 0); c <= std::min(across + half, acrossLimit - 1); ++c) {
        const int col = direction == 0 ? a : c;
        const int row = direction == 0 ? c : a;
        const int v = bokeh::RawDepthAt(raw, static_cast<size_t>(row) * w + col);
        // Holes enter neither sum nor count, so they cannot pull a cell's average; a cell with
        // nothing but holes keeps the 0 it was created with.
        if (v == bokeh::kHole) continue;
        sum += v;
        ++count;
      }
    }
    if (count) {
      profile[k] = static_cast<int>(sum / count);
      anyValid = true;
    }
  }
  if (!anyValid) return 0;
  std::vector<int> s(profile);
  // Two cells are too few for the smoothing window: no verdict.
  if (!SmoothHistogram(profile.data(), s.data(), 0, n - 1, n, 3)) return 0;

  long long mean = 0;
  for (int k = 0; k < n - 1; ++k) mean += s[k];
  mean /= n - 1;
  long long variance = 0;
  for (int k = 0; k < n; ++k) variance += (s[k] - mean) * (s[k] - mean);
  variance /= n - 1;
  // `travel` adds up the size of every step and `rise` is the net change, so their sizes are equal
  // exactly when the profile never reverses. For 100, 110, 120, 130 both are 30; for 100, 130,
  // 110, 130 travel is 70 but rise 30.
  long long travel = 0;
  for (int k = 0; k + 1 < n; ++k) travel += std::abs(s[k + 1] - s[k]);
  const long long rise = s[n - 1] - s[0];
  if (variance > kMaxProfileVariance) return 0;
  if (rise != 0 && (travel == rise || (travel == std::llabs(rise) && s[n - 1] < s[0]))) return 1;
  // A flat profile is not progressive, and the percentages below divide by `travel`.
  if (travel == 0) return 0;
  const float t = static_cast<float>(travel);
  // Small reversals are tolerated: travel 104 with rise 96 differs by 7.7 % and passes, travel 110
  // with rise 90 differs by 18 % and does not. This line accepts rising profiles; the next
  // compares the absolute rise, so that a fall of 96 passes as well.
  if (100.0f * std::fabs(static_cast<float>(rise) - t) / t <= kSlopeTolerancePercent) return 1;
  if (100.0f * std::fabs(static_cast<float>(std::llabs(rise)) - t) / t <= kSlopeTolerancePercent) return 1;
  return 0;
}

void CObjectBokeh::CheckMidRangeFaceInfo(face_rect_data_t* faces) {
  if (mLandscape || !faces || faces->count != 1 || !faces->faces) return;
  const face_rect_t& face = faces->faces[0];
  // 0 and 1023 mean no depth; a word outside them is no raw depth either.
  if (face.width > kSmallFaceWidth || face.depth <= 0 || face.depth >= bokeh::kHole) return;
  // Turns the raw value round, so a larger raw depth gives a smaller `d`. With mDepthMaxIdx = 800
  // the accepted band is above 200 and up to 576: a raw depth of 600 gives 423 and matches, 300
  // gives 723 and does not.
  const int d = bokeh::kHole - face.depth;
  if (!(d > 0.25 * mDepthMaxIdx && d <= 0.72 * mDepthMaxIdx)) return;
  mDetectedBokehType = kProgressiveType;
  mDetectedCurveType = kSubtypeSmallFace;
  mFarStrengthRatio = 1.0f;
  mNearStrengthRatio = 1.0f;
  ZLOGE(bokeh::Log(),
        "[Dual][Linear] Apply this ++small face++ image for curve type:%d and near/far ratios:(%4.2f/%4.2f)\n",
        mDetectedBokehType, mNearStrengthRatio, mFarStrengthRatio);
  ZLOGE(bokeh::Log(), "[Dual][Linear] Biggest face: (x,y)=(%d,%d), (w/h)=(%d/%d), depth avg:%d, total num:%d\n", face.x,
        face.y, face.width, face.height, d, faces->count);
}

