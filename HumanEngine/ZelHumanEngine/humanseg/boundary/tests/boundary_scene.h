// Test tooling for the boundary matting: a generated front still of a person
// (elliptical head with a face of skin and hair around it, a neck, shoulders
// falling at 2:3 to the image sides) on a plain background, the true person
// mask, a coarse mask that misses the true outline by a known margin, and a
// face record placed on the head.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

#include <vector>

#include "face/records/FaceRecords.h"

namespace boundary_test {

struct Bgr {
  unsigned char b, g, r;
};

struct Scene {
  int width = 480, height = 640;
  // Head ellipse, neck and shoulders of the true person.
  int headX = 240, headY = 230, headA = 85, headB = 110;
  int neckHalf = 55, shoulderY = 380;
  // The face: skin inside this ellipse below hairBelow; the rest of the head is hair.
  int faceY = 250, faceA = 70, faceB = 95, hairBelow = 175;
  // Hair hanging beside the face down to this row, this wide (0: none).
  int sideHairTo = 0, sideHairWidth = 0;
  Bgr background{200, 200, 200};
  Bgr skin{110, 150, 210};
  Bgr hair{30, 30, 40};
  Bgr clothes{150, 60, 40};
  // The coarse mask is the true shape shrunk by this many pixels (negative: grown).
  int shrink = 8;

  cv::Mat frame;                  // BGR
  std::vector<unsigned char> truth;   // 0 / 255
  std::vector<unsigned char> coarse;  // 0 / 255
  FACE_INFO_t face{};
  face_frame_metadata_t faces{};

  void Build();
  // Distance of (x, y) to the true outline, in pixels.
  float DistanceToTruth(int x, int y) const;
  bool TruthAt(int x, int y) const { return truth[static_cast<size_t>(y) * width + x] != 0; }
  bool CoarseAt(int x, int y) const { return coarse[static_cast<size_t>(y) * width + x] != 0; }

 private:
  cv::Mat outlineDistance_;
};

// An IplImage header over a cv::Mat (no copy).
IplImage AsIpl(cv::Mat& m);

}  // namespace boundary_test
