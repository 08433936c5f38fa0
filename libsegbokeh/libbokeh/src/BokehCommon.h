// What the bokeh engine's parts share: the library log, the raw depth sample
// reader and sums over histogram bins.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>

#include "clamp/clamp.h"
#include "cvext/LibraryLog.h"
#include "depthhist/Profile.h"
#include "libbokeh/CObjectBokeh.h"

namespace bokeh {

constexpr int kHole = 1023;         // raw value of a sample without depth
constexpr int kLastDepthBin = 1022;
constexpr float kMacroRatioLimit = 0.25f;

inline zellog::Gate& Log() { return cvext::LibraryLog(); }

// The low 10 bits of sample i of a little-endian 16-bit buffer.
inline int RawDepthAt(const uchar* raw, size_t i) {
  return ((raw[2 * i + 1] & 3) << 8) | raw[2 * i];
}

// A display coordinate on another size: to · v / from with the product in 64
// bits (a caller's display may be of any size), held to an int.
inline int ScaleCoordinate(int v, int to, int from) {
  const long long scaled = static_cast<long long>(to) * v / from;
  return static_cast<int>(std::clamp<long long>(scaled, INT_MIN, INT_MAX));
}

// The working size of a depth map mode (856 x 480 is worked at 640 x 360
// unless the caller keeps the full size); false for an unknown mode.
bool WorkingSize(DM_MODE_t mode, bool keepFull, CvSize* size);

// The centre of a caller's face rectangle (x + width / 2, y + height / 2),
// summed in 64 bits and held to an int: a caller's rectangle may lie anywhere.
inline CvPoint FaceCentre(const face_rect_t& face) {
  return cvPoint(clamp::Saturate<int>(static_cast<long long>(face.x) + face.width / 2),
                 clamp::Saturate<int>(static_cast<long long>(face.y) + face.height / 2));
}

inline bool IsMacro(float macroRatio) { return macroRatio > kMacroRatioLimit; }

using depthhist::Percent;
using depthhist::SumBins;

// This engine's profile of the members both engines carry, and the view of
// its state they work on.
const depthhist::Profile& HistProfile();
depthhist::RangeState HistState(CObjectBokeh& engine);

// The smallest half range of the sharp band for a raw lower bound: nearer
// objects need less.
inline int MinimumHalfRange(int rawMin) {
  if (rawMin > 140) return 3;
  if (rawMin > 110) return 7;
  if (rawMin > 95) return 11;
  if (rawMin > 80) return 18;
  if (rawMin > 60) return 20;
  if (rawMin > 40) return 35;
  return 40;
}
// The half range grows by this when the object mask did not widen it.
constexpr int kRangeWidening = 10;

// The three layers of a layered depth result, and how near the background
// layer may come to the middle one (a share of the middle layer's edge).
enum Layer { kFgLayer = 0, kMgLayer = 1, kBgLayer = 2 };
constexpr float kBackgroundNearRatio = 0.7f;

inline uchar* PixelRow(IplImage* img, int y) { return reinterpret_cast<uchar*>(img->imageData) + y * img->widthStep; }

// Half range of the sharp band around an object lying between the transformed
// depths `far` and `near`: at least the minimum for its raw lower bound, and
// widened when the object mask (`mask` 0 or 2) did not widen the raw range.
int SharpBandHalfRange(int objectDepth, int far, int near, int rawMin, int mask);

}  // namespace bokeh
