// The worker of the threaded colour correction of CImageAlign: each worker
// adds the spread colour difference to the pixels of its band of rows of a
// YCrCb image.
#pragma once

#include <opencv2/core/core_c.h>

#include <vector>

#include "base/Export.h"

HP_API_BEGIN

// One quadtree node: set valid when it lies on a mask pixel; its weights, one
// per control point, are exact inverse-distance weights.
struct weight_value_data_t {
  unsigned char valid = 0;
  int x = 0;  // main working pixels
  int y = 0;
  std::vector<double> weights;
};

// One quadtree cell: corner node numbers (1-based; top-left, top-right,
// bottom-left, bottom-right) and the mean weights of its valid corners (empty
// when no corner is valid: the cell's pixels get no difference).
struct inter_weight_t {
  int corners[4] = {0, 0, 0, 0};
  std::vector<double> weights;
};

// (dY, dCr, dCb) measured at one control point.
struct color_diff_t {
  int dY;
  int dCr;
  int dCb;
};

// The record of one worker band. Row pointers point at the band's first row;
// the image rows are those of `ycrcb` from `firstRow` on.
struct blending_thread_info_t {
  int width;                                   // placement width
  int height;                                  // placement height
  int firstRow;                                // first row of the band
  int endRow;                                  // end row, exclusive
  const float* lumaTable;                      // [256], by mask value
  const float* chromaTable;                    // [256], by mask value
  const std::vector<color_diff_t>* diffs;      // one per control point
  const std::vector<inter_weight_t>* cells;    // map value -n: cell n
  const std::vector<weight_value_data_t>* nodes;  // map value n: node n
  const int* quadtreeMap;                      // width ints a row
  const unsigned char* alphaMask;              // width bytes a row
  IplImage* ycrcb;                             // 8-bit, channels Y, Cr, Cb
};

// Runs one band (a pthread entry: `record` is a blending_thread_info_t*);
// returns null.
extern "C" void* thread_func_blending(void* record);

namespace blend {

// The blend of one sample: value * t + clamp(value + diff, 0, 255) * (1 - t),
// the product value * t in single precision, the rest in double, truncated.
inline unsigned char BlendSample(int value, int diff, float t) {
  int moved = value + diff;
  moved = moved < 0 ? 0 : (moved > 255 ? 255 : moved);
  const double mixed = static_cast<double>(static_cast<float>(value * t)) + static_cast<double>(moved) * (1.0 - t);
  return static_cast<unsigned char>(static_cast<unsigned>(mixed));
}

}  // namespace blend

HP_API_END
