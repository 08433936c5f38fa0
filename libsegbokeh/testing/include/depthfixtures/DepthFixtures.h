// Generated raw depth buffers and depth histograms for the depth engines'
// tests: 16-bit little-endian samples, row after row; the low 10 bits are the
// disparity (larger = nearer), 1023 marks a hole.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace depthfixtures {

constexpr int kHole = 1023;

struct Size {
  int width;
  int height;
};
constexpr Size k360{640, 360};
constexpr Size k480{856, 480};
constexpr Size k720{1280, 720};

struct Rect {
  int x;
  int y;
  int width;
  int height;
  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class RawDepth {
 public:
  RawDepth(Size size, int fill);
  // Every sample from `value(x, y)`; the whole 16-bit word is stored.
  RawDepth(Size size, const std::function<int(int, int)>& value);

  int width() const { return size_.width; }
  int height() const { return size_.height; }
  int samples() const { return size_.width * size_.height; }
  unsigned char* data() { return bytes_.data(); }
  int At(int x, int y) const;  // the whole 16-bit word
  void Set(int x, int y, int word);
  void FillRect(const Rect& rect, int word);
  int Count(const std::function<bool(int)>& wordMatches) const;

 private:
  Size size_;
  std::vector<unsigned char> bytes_;
};

// A near plane filling `object` in front of a far plane. Each plane's values
// spread over value +- spread in a fixed pattern, as measured depth does.
RawDepth TwoPlanes(Size size, int farValue, int nearValue, const Rect& object, int spread = 0);
// Three planes: a far background, a middle plane over the lower part of the
// frame (rows from middleTop), and a near object.
RawDepth ThreePlanes(Size size, int farValue, int middleValue, int middleTop, int nearValue, const Rect& object,
                     int spread = 0);
// The spread pattern: value + an offset in [-spread, spread] for (x, y), most
// often near 0.
int Spread(int value, int spread, int x, int y);
// A plane whose depth changes linearly along x (from `left` to `right`).
RawDepth SlopeAlongX(Size size, int left, int right);
// A disc of `word` around (cx, cy): a nearer part of an object.
void FillDisc(RawDepth& depth, int cx, int cy, int radius, int word);
// Holes: every sample whose index is a multiple of `every` (every 1: all) becomes 1023.
void PunchHoles(RawDepth& depth, int every);
// A macro scene: `nearShare` of the samples at `nearValue` (at least 500), the rest at `farValue`.
RawDepth MacroScene(Size size, int nearValue, int farValue, double nearShare);
// A flat scene: values spread over [base, base + span].
RawDepth FlatScene(Size size, int base, int span);

// A 1024-bin depth histogram built from hills.
class Histogram {
 public:
  Histogram() : bins_(1024, 0) {}
  // A triangle of `height` at `center` falling to 0 at center +- halfWidth.
  Histogram& Hill(int center, int halfWidth, int height);
  Histogram& Flat(int from, int to, int value);
  Histogram& Set(int bin, int value);
  int* data() { return bins_.data(); }
  int operator[](int bin) const { return bins_[bin]; }
  long long Total() const;

 private:
  std::vector<int> bins_;
};

// A depth whose histogram is `hist` scaled to the frame's sample count (the
// shortfall of the rounding goes to the farthest level), laid out row after
// row from the nearest level down: every range [d, nearest] of levels is one
// band of rows from the top.
RawDepth SortedByDepth(Size size, const Histogram& hist);

}  // namespace depthfixtures
