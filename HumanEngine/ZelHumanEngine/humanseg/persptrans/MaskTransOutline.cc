// The drawing stages of the mask transform: the re-projection of the mask's
// edge pixels, the extension of both body outlines down to the bottom edge
// and the fill between them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "humanseg/persptrans/MaskTransStages.h"
#include "humanseg/persptrans/PerspTransLog.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace persptrans {
namespace {

// Marks a vertical line among slopes.
constexpr float kNoSlope = 999999.0f;
// A pixel whose mask neighbours this many columns to each side are full body
// lies inside the body: only the edge is projected.
constexpr int kInteriorReach = 6;
// Soft mask values lie behind the plane of the body, up to this depth.
constexpr float kSoftDepth = 100.0f;
// Below the chin an outline point jumping more than this share of the width
// (as a divisor) from the row above is not followed.
constexpr int kOutlineJumpDivisor = 10;
// The two rows above an outline's lowest point that give its slope, in
// shares of the face-to-bottom height.
constexpr float kSlopeRowHigh = 0.04f;
constexpr float kSlopeRowLow = 0.015f;
// Where the shoulder slope is sampled between the outline point and the
// first body column of the chin row.
constexpr float kShoulderHalfWay = 0.5f;
constexpr float kShoulderNear = 0.2f;

// The result image with the drawing operations of the outline extension.
struct Canvas {
  unsigned char* data;
  int w, h;
  bool At(int x, int y) const { return data[static_cast<size_t>(y) * w + x] != 0; }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) data[static_cast<size_t>(y) * w + x] = 255;
  }
  // Every row from y0 down gets the pixel on the line through (x0, y0).
  void LineDown(float x0, int y0, float slope) {
    for (int y = std::max(y0, 0); y < h; ++y) {
      int x = static_cast<int>(x0 + (y - y0) / slope);
      Set(std::clamp(x, 0, w - 1), y);
    }
  }
  void VerticalDown(int x, int y0) {
    for (int y = std::max(y0, 0); y < h; ++y) Set(x, y);
  }
  // A sloped segment; rows below the image are drawn on the last row and rows
  // above it are not drawn.
  void Segment(int x, float row) {
    int y = static_cast<int>(row);
    if (y < 0) return;
    Set(x, std::min(y, h - 1));
  }
  int FirstSetColumn(int y, int from, int to, int none) const {
    if (y < 0 || y >= h) return none;
    for (int x = std::max(from, 0); x < std::min(to, w); ++x)
      if (At(x, y)) return x;
    return none;
  }
  int LastSetColumn(int y, int from, int downTo, int none) const {
    if (y < 0 || y >= h) return none;
    for (int x = std::min(from, w - 1); x > downTo; --x)
      if (At(x, y)) return x;
    return none;
  }
  int FirstSetRow(int x, int from, int none) const {
    if (x < 0 || x >= w) return none;
    for (int y = std::max(from, 0); y < h; ++y)
      if (At(x, y)) return y;
    return none;
  }
};

float SlopeOf(int dy, int dx) { return dx == 0 ? kNoSlope : static_cast<float>(dy) / dx; }

}  // namespace

bool Reproject(const unsigned char* mask, int W, int H, const float* m, int cx, int cy, PointF chin,
               CvRect* rect, Outline* outline, unsigned char* result) {
  memset(result, 0, static_cast<size_t>(W) * H);
  Canvas out{result, W, H};
  const int x33 = std::min(static_cast<int>(chin.x), W - 1);
  const int y33 = std::min(static_cast<int>(chin.y), H - 1);
  const CvRect R = *rect;
  CvPoint U = cvPoint(-1, -1), V = cvPoint(-1, -1), Q = cvPoint(static_cast<int>(chin.x), static_cast<int>(chin.y));
  int top = R.y, left = R.x, right = R.x + R.width, bottom = R.y + R.height;
  int uPrev = 0, vPrev = 0;
  const int jump = W / kOutlineJumpDivisor;
  for (int y = 0; y < H; ++y) {
    const unsigned char* row = mask + static_cast<size_t>(y) * W;
    int minX = 99999, maxX = -99999;
    for (int x = 0; x < W; ++x) {
      unsigned char v = row[x];
      if (v < kBodyValue) continue;
      if (x > kInteriorReach && x < W - 1 - kInteriorReach && row[x - kInteriorReach] == 255 &&
          row[x + kInteriorReach] == 255)
        continue;
      float z = kSoftDepth - (v / 255.0f) * kSoftDepth;
      float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
      float w = m[12] * dx + m[13] * dy + m[14] * z + m[15];
      if (w <= 0) continue;
      int xp = Roundf(cx + (m[0] * dx + m[3] * dy + m[6] * z + m[10]) / w);
      int yp = Roundf(cy + (m[1] * dx + m[4] * dy + m[7] * z + m[9]) / w);
      if (xp < 0 || xp > W - 1 || yp < 0 || yp > H - 1) continue;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) out.Set(xp + i, yp + j);
      if (y == y33) {
        if (x == x33) Q = cvPoint(xp, yp);
        if (minX >= xp) minX = xp, U = cvPoint(xp, yp);
        if (maxX <= xp) maxX = xp, V = cvPoint(xp, yp);
      }
      if (y > Q.y) {
        if (minX >= xp && std::abs(xp - uPrev) < jump) minX = xp, U = cvPoint(xp, yp);
        if (maxX <= xp && std::abs(xp - vPrev) < jump) maxX = xp, V = cvPoint(xp, yp);
      }
      if (y == R.y) {
        if (x == R.x) left = std::clamp(xp, 0, W - 1);
        top = std::min(top, std::clamp(yp, 0, H - 1));
      }
      if (y == R.y + R.height) {
        right = std::max(right, std::clamp(xp, 0, W - 1));
        bottom = std::max(bottom, std::clamp(yp, 0, H - 1));
      }
    }
    uPrev = U.x;
    vPrev = V.x;
  }
  *rect = cvRect(left, top, right - left, bottom - top);
  *outline = {U, V, Q};
  ZLOGE(kLog, "4. [PTM] RectBound x %d y %d w %d h %d", rect->x, rect->y, rect->width, rect->height);
  ZLOGE(kLog, "[PTM] Rotate 9 - Lx: %f, Ly: %f, Rx: %f, Ry: %f", static_cast<float>(U.x), static_cast<float>(U.y),
        static_cast<float>(V.x), static_cast<float>(V.y));
  auto inside = [&](CvPoint p) { return p.x >= 0 && p.x < W && p.y >= 0 && p.y < H; };
  return inside(U) && inside(V);
}

bool ExtendLeftOutline(unsigned char* result, int W, int H, const Outline& outline, CvRect R, float k) {
  ZLOGE(kLog, "[PTM] 10- shape extending compensation L");
  const CvPoint U = outline.left, Q = outline.chin;
  if (U.y >= H - 1 && R.x >= kEdgeShare * W) return true;
  Canvas out{result, W, H};
  int a = static_cast<int>(U.y - kSlopeRowHigh * k), b = static_cast<int>(U.y - kSlopeRowLow * k);
  if (a < 0 || a >= H || b < 0 || b >= H) return false;
  if (R.x == 0) {
    ZLOGE(kLog, "[PTM] 10- 1");
    out.VerticalDown(0, b);
  } else if (R.x < kEdgeShare * W) {
    ZLOGE(kLog, "[PTM] 10- 2");
    int c = std::min(Q.y, b);
    int x1 = out.FirstSetColumn(c, 0, Q.x, 0);
    int xh = static_cast<int>(U.x + (x1 - U.x) * kShoulderHalfWay);
    int xq = static_cast<int>(U.x + (x1 - U.x) * kShoulderNear);
    if (xh < 0 || xh > W - 1 || xq < 0 || xq > W - 1) return false;
    int yh = out.FirstSetRow(xh, c, 0), yq = out.FirstSetRow(xq, c, 0);
    float slope = SlopeOf(yq - yh, xq - xh);
    for (int x = 0; x < xq; ++x) out.Segment(x, yq + (x - xq) * slope);
    int e = slope == kNoSlope ? U.y : static_cast<int>(yq - xq * slope);
    out.VerticalDown(0, e);
  } else {
    ZLOGE(kLog, "[PTM] 10- 3");
    int xa = out.FirstSetColumn(a, 0, W - 1, 0), xb = out.FirstSetColumn(b, 0, W - 1, 0);
    out.LineDown(static_cast<float>(xb), b, SlopeOf(b - a, xb - xa));
  }
  return true;
}

// The mirror image of the left side, except that every line starts at the
// upper of the two slope rows.
bool ExtendRightOutline(unsigned char* result, int W, int H, const Outline& outline, CvRect R, float k) {
  ZLOGE(kLog, "[PTM] 11 shape extending compensation R");
  const CvPoint V = outline.right, Q = outline.chin;
  if (V.y >= H - 1 && W - (R.x + R.width) >= kEdgeShare * W) return true;
  Canvas out{result, W, H};
  int a = static_cast<int>(V.y - kSlopeRowLow * k), b = static_cast<int>(V.y - kSlopeRowHigh * k);
  if (a < 0 || a >= H || b < 0 || b >= H) return false;
  if (R.x + R.width >= W - 1) {
    ZLOGE(kLog, "[PTM] 11- 1");
    out.VerticalDown(W - 1, b);
  } else if (W - (R.x + R.width) < kEdgeShare * W) {
    ZLOGE(kLog, "[PTM] 11- 2");
    int c = std::min(Q.y, b);
    int x1 = out.LastSetColumn(c, W - 1, Q.x, W - 1);
    int xh = static_cast<int>(V.x - (V.x - x1) * kShoulderHalfWay);
    int xq = static_cast<int>(V.x - (V.x - x1) * kShoulderNear);
    if (xh < 0 || xh > W - 1 || xq < 0 || xq > W - 1) return false;
    int yh = out.FirstSetRow(xh, c, H - 1), yq = out.FirstSetRow(xq, c, H - 1);
    float slope = SlopeOf(yq - yh, xq - xh);
    for (int x = xq; x < W - 1; ++x) out.Segment(x, yq + (x - xq) * slope);
    int e = slope == kNoSlope ? V.y : static_cast<int>(yq + ((W - 1) - xq) * slope);
    out.VerticalDown(W - 1, e);
  } else {
    ZLOGE(kLog, "[PTM] 11- 3");
    int xa = out.LastSetColumn(a, W - 1, 1, W - 1), xb = out.LastSetColumn(b, W - 1, 1, W - 1);
    out.LineDown(static_cast<float>(xb), b, SlopeOf(b - a, xb - xa));
  }
  return true;
}

void FillRows(unsigned char* result, int W, int H) {
  ZLOGE(kLog, "[PTM] Rotate 12- fill");
  Canvas out{result, W, H};
  int l = 0, r = 0;
  for (int y = 0; y < H; ++y) {
    int first = out.FirstSetColumn(y, 0, W, -1);
    if (first >= 0) {
      l = first;
      r = out.LastSetColumn(y, W - 1, 0, l);
    }
    for (int x = l; x < r; ++x) out.Set(x, y);
  }
}

}  // namespace persptrans
