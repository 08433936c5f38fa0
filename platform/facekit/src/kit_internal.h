// Records behind the face kit's handles and the helpers its calls share.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>

#include "facekit/facekit.h"

struct OkaoDetection {
  int mode = 0;
  unsigned int angles[3] = {1, 0, 0};
  int threshold = 500;
  int minSize = 40;
  int maxSize = 8000;
  int stepX = 20;
  int stepY = 20;
  dlib::frontal_face_detector detector;
};

struct OkaoDtResult {
  int room = 0;
  std::vector<OKAO_FACE_INFO> faces;
};

struct OkaoPtHandle {
  bool positioned = false;
  dlib::rectangle face;
  std::shared_ptr<const dlib::shape_predictor> predictor;
};

struct OkaoPtResult {
  bool valid = false;
  std::vector<dlib::point> parts;  // the 68 points of the shape model
};

struct OkaoCtHandle {
  bool seeded = false;
  std::vector<dlib::point> parts;
};

struct OkaoCtResult {
  bool valid = false;
  std::array<OKAO_POINT, OKAO_CONTOUR_POINTS> points{};
};

namespace facekit {

// True when a test asked this call of `function` to fail; `status` then holds
// the code to return.
bool InjectedFailure(const char* function, int* status);

// Largest image side the kit accepts.
inline constexpr int kMaxImageSide = 16384;
bool ValidImage(const unsigned char* grey, int width, int height);

// A grey image handed in by the caller, seen through dlib's image interface.
struct GreyView {
  const unsigned char* data;
  long width;
  long height;
  long stride;
};

// The shape model, loaded once per process from the configured file; null
// when the file cannot be read.
std::shared_ptr<const dlib::shape_predictor> ShapePredictor();

// The kit's contour points from the 68 points of the shape model.
std::array<OKAO_POINT, OKAO_CONTOUR_POINTS> ContourFromParts(const std::vector<dlib::point>& parts);

}  // namespace facekit

namespace dlib {
template <>
struct image_traits<facekit::GreyView> {
  typedef unsigned char pixel_type;
};
}  // namespace dlib

namespace facekit {
inline long num_rows(const GreyView& v) { return v.height; }
inline long num_columns(const GreyView& v) { return v.width; }
inline const void* image_data(const GreyView& v) { return v.data; }
inline void* image_data(GreyView& v) { return const_cast<unsigned char*>(v.data); }
inline long width_step(const GreyView& v) { return v.stride; }
}  // namespace facekit
