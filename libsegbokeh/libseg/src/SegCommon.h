// What the segmentation engine's parts share: the library log (no tag) and
// the working depth rules.
#pragma once

#include <sys/time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cvext/LibraryLog.h"
#include "libseg/CObjectSegment.h"

namespace seg {

constexpr int kMaxDepth = 1023;  // raw 1023 (no depth) is working depth 0, a hole
constexpr int kMaxFaces = 10;
constexpr int kFaceWidth = 1280, kFaceHeight = 720;  // the detection image

inline zellog::Gate& Log() { return cvext::LibraryLog(); }

// The thread argument of init's workers.
struct InitArgs {
  CObjectSegment* engine;
  seg_input_data_t* input;
};

inline size_t Pixels(int width, int height) {
  return static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
}

// Region point lists and rectangles can come from a caller: a point is used
// only inside the W x H picture.
inline bool InImage(const CvPoint& p, int width, int height) {
  return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

// The part of [start, start + length) inside [0, limit) as [begin, end), empty
// (begin == end) when nothing is left; summed in 64 bits, so any start and
// length of a caller's rectangle are safe.
struct Span {
  int begin, end;
};
inline Span Clip(int start, int length, int limit) {
  const long long room = std::max(limit, 0);
  const long long begin = std::clamp<long long>(start, 0, room);
  const long long end = std::clamp<long long>(static_cast<long long>(start) + length, begin, room);
  return {static_cast<int>(begin), static_cast<int>(end)};
}

// Nearest-neighbour copy of a 16-bit map: destination row i takes source row
// (int)(i * (srcH / dstH)), column j source column (int)(j * (srcW / dstW)),
// both ratios in single precision; samples are copied unchanged.
void ResampleNearest(const uint16_t* src, int srcW, int srcH, uint16_t* dst, int dstW, int dstH);

// The object's band on the 8-bit distance scale from the transformed ends of
// its raw range (disMax the farther): its centre and half range, widened when
// the point is not on the object mask.
struct ObjectBand {
  int depth;
  int halfRange;
};
ObjectBand ObjectBandOf(int disMax, int disMin, bool onMask);

// Wall-clock milliseconds, for the timing lines of the log.
inline double NowMs() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

}  // namespace seg
