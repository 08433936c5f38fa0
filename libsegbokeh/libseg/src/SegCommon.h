// What the segmentation engine's parts share: the library log (no tag) and
// the working depth rules.
#pragma once

#include <cstddef>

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

}  // namespace seg
