#include "humanseg/preview/TemplateMasks.h"

#include <cutilsplus/MaskPattern.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
unsigned char* maskMem[kTemplateSlots] = {};
}

namespace preview_templates {
namespace {

// Outer span (first and last non-zero column) of the telling rows of a
// silhouette; rows in between are linear, rows above the first are empty and
// the last row continues to the bottom.
struct SpanRow {
  int row;
  int left;
  int right;
};

const SpanRow kLandscape[] = {
    {115, 945, 974},  {128, 890, 1029}, {144, 858, 1061}, {160, 834, 1085}, {224, 776, 1143},
    {288, 742, 1177}, {352, 726, 1193}, {416, 719, 1200}, {480, 719, 1200}, {544, 731, 1188},
    {608, 747, 1176}, {672, 773, 1176}, {736, 792, 1177}, {768, 794, 1183}, {800, 769, 1200},
    {832, 714, 1234}, {864, 615, 1374}, {896, 465, 1474}, {928, 399, 1529}, {960, 362, 1557},
    {1024, 319, 1594}, {1087, 293, 1620}};

// Same head; the neck widens into shoulders that start higher.
const SpanRow kLandscapeWide[] = {
    {115, 945, 974},  {128, 890, 1029}, {144, 858, 1061}, {160, 834, 1085}, {224, 776, 1143},
    {288, 742, 1177}, {352, 726, 1193}, {416, 719, 1200}, {480, 719, 1200}, {544, 731, 1188},
    {608, 747, 1176}, {672, 773, 1176}, {736, 671, 1235}, {800, 621, 1367}, {864, 615, 1374},
    {896, 465, 1474}, {928, 399, 1529}, {960, 362, 1557}, {1024, 319, 1594}, {1087, 293, 1620}};

const SpanRow kPortrait[] = {
    {690, 521, 566},  {704, 477, 610},  {720, 451, 636},   {768, 409, 678},   {832, 382, 706},
    {896, 373, 715},  {960, 373, 714},  {1024, 388, 700},  {1088, 411, 676},  {1152, 415, 672},
    {1184, 356, 731}, {1200, 256, 831}, {1216, 200, 887},  {1248, 146, 942},  {1280, 120, 968},
    {1344, 88, 999},  {1380, 85, 1002}, {1919, 85, 1002}};

struct Shape {
  const SpanRow* rows;
  int count;
  int width;
  int height;
  // Band steps per pixel of distance from the outside: the soft band is 30
  // steps of 255 / 30, 30 pixels wide in the landscape templates and about 20
  // in the portrait one (its face is 300 template pixels wide instead of 440).
  double stepsPerPixel;
};

bool ShapeOf(int slot, Shape* shape) {
  switch (slot) {
    case kLandscapeSlot:
      *shape = {kLandscape, int(std::size(kLandscape)), 1920, 1088, 1.0};
      return true;
    case kLandscapeWideSlot:
      *shape = {kLandscapeWide, int(std::size(kLandscapeWide)), 1920, 1088, 1.0};
      return true;
    case kPortraitSlot:
      *shape = {kPortrait, int(std::size(kPortrait)), 1088, 1920, 440.0 / 300.0};
      return true;
    default:
      return false;
  }
}

// Outer span of a row, or false above the silhouette.
bool SpanAt(const Shape& s, int row, int* left, int* right) {
  if (row < s.rows[0].row) return false;
  const SpanRow& last = s.rows[s.count - 1];
  if (row >= last.row) {
    *left = last.left;
    *right = last.right;
    return true;
  }
  for (int i = 1; i < s.count; ++i) {
    const SpanRow& a = s.rows[i - 1];
    const SpanRow& b = s.rows[i];
    if (row > b.row) continue;
    const double t = double(row - a.row) / (b.row - a.row);
    *left = int(std::lround(a.left + t * (b.left - a.left)));
    *right = int(std::lround(a.right + t * (b.right - a.right)));
    return true;
  }
  return false;
}

struct Streams {
  std::vector<unsigned char> data[kTemplateSlots];
};

Streams& MakeStreams() {
  static Streams* streams = [] {
    auto* s = new Streams;
    for (int slot = 0; slot < kTemplateSlots; ++slot) {
      Shape shape;
      if (!ShapeOf(slot, &shape)) continue;
      std::vector<unsigned char> mask(size_t(shape.width) * shape.height);
      Rasterise(slot, mask.data());
      const int length = encMaskPattern(mask.data(), short(shape.width), short(shape.height));
      if (length <= 0) continue;
      s->data[slot].assign(mask.begin(), mask.begin() + length);
      maskMem[slot] = s->data[slot].data();
    }
    return s;
  }();
  return *streams;
}

}  // namespace

bool Rasterise(int slot, unsigned char* out) {
  Shape s;
  if (!out || !ShapeOf(slot, &s)) return false;
  // The silhouette, with a margin below so that the frame's bottom edge does
  // not count as outside (the shoulders go on).
  const int margin = 40;
  cv::Mat inside(s.height + margin, s.width, CV_8UC1, cv::Scalar(0));
  for (int r = 0; r < s.height + margin; ++r) {
    int left, right;
    if (!SpanAt(s, std::min(r, s.height - 1), &left, &right)) continue;
    inside.row(r).colRange(left, right + 1).setTo(255);
  }
  cv::Mat distance;
  cv::distanceTransform(inside, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  for (int r = 0; r < s.height; ++r) {
    const float* d = distance.ptr<float>(r);
    unsigned char* row = out + size_t(r) * s.width;
    for (int c = 0; c < s.width; ++c) {
      const int k = std::min(30, int(std::ceil(d[c] * s.stepsPerPixel - 1e-6)));
      row[c] = static_cast<unsigned char>((255 * k + 15) / 30);  // round(255 k / 30), halves up
    }
  }
  return true;
}

TemplateStream Stream(int slot) {
  Shape shape;
  if (slot < 0 || slot >= kTemplateSlots || !ShapeOf(slot, &shape)) return {nullptr, 0, 0, 0};
  Streams& s = MakeStreams();
  if (s.data[slot].empty()) return {nullptr, 0, 0, 0};
  return {s.data[slot].data(), int(s.data[slot].size()), shape.width, shape.height};
}

}  // namespace preview_templates
