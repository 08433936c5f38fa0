// The depth histogram members that the bokeh and segmentation engines both
// carry: one body of code, run with each engine's profile (how it reads a raw
// sample, its thresholds and its log texts) over a view of that engine's own
// state.
//
// Raw depth: width x height 16-bit little-endian samples, row after row;
// 1023 = no depth, larger = nearer. The bokeh engine reads the low 10 bits of a
// sample; the segmentation engine reads the whole word, and a word above 1023
// is invalid input there.
#pragma once

#include <opencv2/core/core_c.h>

#include <cstddef>
#include <cstdint>

namespace depthhist {

constexpr int kBins = 1024;
constexpr int kHole = 1023;
constexpr int kLastDepthBin = 1022;
constexpr int kOtsuBins = 2048;
constexpr float kMacroRatioLimit = 0.25f;
constexpr int kFlagSet = 1;
constexpr int kFlagClear = -1;
// A fall from one peak to the next wider than this share of the depth range
// is a long jump: the nearer object stands apart.
constexpr float kLongJumpDistance = 0.22f;

enum class SampleRule {
  kLow10Bits,  // bits above the disparity are ignored
  kWholeWord,  // a word above 1023 is invalid
};

// One log line of a profile: null text for none.
struct Line {
  const char* text;
  bool error;  // error level, else info
};

// The flatness band of the nearest scenes (95 % point at or below `upperBin`).
struct NearestFlatBand {
  int upperBin;
  int flatSpan;  // too flat at or below this span
  int flatClass;
};

enum class NearEndExtension {
  kBokeh,    // int(1.04 max) below 1023; a raw maximum below it keeps max ("case-3")
  kSegment,  // 1.04 max below 1023 and below the raw maximum; 1.04 only below a span of 150
};

struct Profile {
  SampleRule samples;
  NearestFlatBand nearestFlat;
  NearEndExtension extension;
  // Histogram and contour members.
  Line contourArea;        // %lf: the largest contour's area
  Line refinedPoint;       // %d %d: the representative point
  Line pointBufferFailed[2];
  Line longJumpCriteria;   // %d %d %4.2f: checkLongJumpCriteria's detection
  Line jumpFlagSet;        // setLongDistanceJumpFlag; in the mask walk it stands for the bokeh lines
  Line mountainOpen;
  Line mountainStop;       // %d
  Line mountainSummary;    // the nine values of the foot search
  // Object mask.
  Line maskInvalidSample;
  Line maskEnd;            // %d %d
  // Object range.
  Line rangeStart;         // %p %d %d %d %d
  Line rangeRaw;           // avg var max min pt#
  Line rangeTrigger;
  Line rangeTriggerAgain;
  Line rangeAbnormal;
  Line rangeRefined;       // avg var max min pt#
  Line rangeEnd;           // max avg min var mask
  Line squareInvalidSample;
  // Refinement without refocus.
  Line refineBefore0;      // max min otsu
  Line refineBefore;
  Line refineAfter;
  Line refineTime;         // %g
  Line refineNoImage;
};

// The engine fields these members read and write, by reference.
struct RangeState {
  IplImage*& objMask;
  int& hill1Left;
  int& hill1Right;
  int& hill2Left;
  int& hill2Right;
  float& macroRatio;
  float& fgRatioOfAll;
  float& fgRatioOfValid;
  float& farStrengthRatio;
  float& nearStrengthRatio;
  bool& longDistanceJump;
  int& totalDepths;
  int& validDepths;
  int& invalidDepths;
  int& depthMaxIdx;
  int& depthMinIdx;
  bool& objRangeCheck;
  // A second mask: a point on it (255) is reported without the no-match line.
  IplImage* secondMask;
  // Diagnostics of the square window refinement: calls and their total time
  // (null: not kept).
  long* squareRoiCalls;
  double* squareRoiMs;
};

// The sample at `sample` (its two bytes), or sample i of a raw buffer, under
// the profile's rule.
inline int RawSample(const Profile& p, const uint8_t* sample) {
  if (p.samples == SampleRule::kLow10Bits) return ((sample[1] & 3) << 8) | sample[0];
  return sample[0] | sample[1] << 8;
}
inline int RawSample(const Profile& p, const uint8_t* raw, size_t i) { return RawSample(p, raw + 2 * i); }

inline bool IsMacro(float macroRatio) { return macroRatio > kMacroRatioLimit; }

// Sum of bins start..end, both included; 0 when end < start. Indices are
// clipped to the 1024 bins.
long long SumBins(const int* hist, int start, int end);

// Percentage of a count in `total`, 0 when total < 1 (for log lines).
inline float Percent(long long count, int total) {
  return total < 1 ? 0.0f : 100.0f * static_cast<float>(count) / static_cast<float>(total);
}

// Writes a profile line (nothing for a null text).
void Say(Line line, ...);

}  // namespace depthhist
