// Marks the hair around one face: inside a head region derived from the
// face's first 40 points it classifies pixels by darkness, chroma and distance
// from the face's skin colour, picks one of two combinations of these tests,
// removes the face itself with a polygon fill and widens the result by one
// pixel. Pictures are B, G, R bytes, rows without gaps; masks one byte a
// pixel, 0 or 255. No state is kept between calls.
#pragma once

#include <cstdint>
#include <vector>

namespace facedetection {

// Inclusive pixel bounds.
struct HeadROI {
  int left = 0, top = 0, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

class HairMaskGenerator {
 public:
  static constexpr int kPoints = 40;

  // Fills *maskOut (width x height bytes; allocated zero-filled with new[]
  // when null, and then the caller's to delete[]) and returns false when the
  // picture or the points are missing or the head region is empty.
  bool generateHairMask(uint8_t** maskOut, const uint8_t* bgr, int width, int height, const int* points);

  // The steps, in order.
  static bool headROIGeneration(const int* points, int width, int height, HeadROI* roi);
  static void bgr2yuv(uint8_t b, uint8_t g, uint8_t r, uint8_t* y, uint8_t* u, uint8_t* v);
  static void getYUVinROI(const uint8_t* bgr, int width, const HeadROI& roi, std::vector<uint8_t>* y,
                          std::vector<uint8_t>* u, std::vector<uint8_t>* v);
  static void getSkinColor(const std::vector<uint8_t>& y, const std::vector<uint8_t>& v, int w, int h, int* yRef,
                           int* vRef);
  static int quickMedian(const int* histogram, int levels, int count);
  static std::vector<uint8_t> getNonSkinMask(const std::vector<uint8_t>& y, const std::vector<uint8_t>& v, int yRef,
                                             int vRef);
  static int getThreshValOtsu(const std::vector<uint8_t>& plane);
  // dark: 255 where the value is below the threshold; else 255 where it is at or above it.
  static std::vector<uint8_t> thresholding(const std::vector<uint8_t>& plane, int threshold, bool dark);
  // Fills the polygon 2, 19, 22, 20, 7, 8, 3 of the points (region coordinates) with `value`.
  static void faceWindFill(uint8_t* mask, int w, int h, const int* points, uint8_t value);
  // Whether the edge (x1, y1) -> (x2, y2) passes between columns x and x + 1 on row y.
  static bool checkIntersect(int x, int y, int x1, int y1, int x2, int y2);
  // Every non-zero pixel of `source` at least one pixel inside the border
  // stamps its (2 size + 1)-square into `out`; other pixels of `out` stay.
  static void dilation(const uint8_t* source, uint8_t* out, int width, int height, int size);
};

}  // namespace facedetection
