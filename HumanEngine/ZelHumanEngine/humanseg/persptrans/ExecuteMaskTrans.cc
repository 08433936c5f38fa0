// The mask transform: face and body measures, the body-rectangle decision,
// the shape compensation of the landmark-36 side, the re-projection and the
// extension of the outlines down to the bottom edge.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/PerspTransLog.h"
#include "humanseg/persptrans/SimilarityMath.h"

using persptrans::kLog;

namespace {

constexpr unsigned char kBody = 180;  // mask values above this count as body
constexpr float kEdgeShare = 0.025f;  // a body this close to a side touches it
constexpr float kNoSlope = 999999.0f;

struct PointF {
  float x, y;
};

float Distance(PointF a, PointF b) { return fastSqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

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

}  // namespace

int CPerspTransHumanMask::ExecuteMaskTrans() {
  if (GetRotateInfo() != 0) return PTM_FAILED;
  m_bExtenBound = false;
  m_nExtenCode = 0;
  if (!m_pSrcMask) {
    m_nStatus = PTM_NO_INPUT;
    ZLOGE(kLog, "[PTM] - No Src Mask");
    return PTM_NO_INPUT;
  }
  if (!m_pFrontImg) {
    m_nStatus = PTM_NO_INPUT;
    ZLOGE(kLog, "[PTM] - No Front Image");
    return PTM_NO_INPUT;
  }
  free(m_pDstMask);
  m_pDstMask = nullptr;
  const int W = m_nWidth, H = m_nHeight;
  if (W <= 0 || H <= 0) return PTM_FAILED;
  const size_t pixels = static_cast<size_t>(W) * H;
  m_pDstMask = static_cast<unsigned char*>(malloc(pixels));
  if (!m_pDstMask) return PTM_FAILED;
  memcpy(m_pDstMask, m_pSrcMask, pixels);

  PointF p12, p33, p36, p37;
  if (!Landmark(landmark::kFaceCentre, &p12.x, &p12.y) || !Landmark(landmark::kChin, &p33.x, &p33.y) ||
      !Landmark(landmark::kLeftCheek, &p36.x, &p36.y) || !Landmark(landmark::kRightCheek, &p37.x, &p37.y)) {
    ZLOGE(kLog, "[PTM] - No Face");
    return PTM_NO_FACE;
  }
  auto inX = [&](float x) { return x > 0 && x <= W; };
  auto inY = [&](float y) { return y > 0 && y <= H; };
  if (!inX(p37.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 0");
  if (!inX(p36.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM]Return face 1");
  if (!inY(p37.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 2");
  if (!inY(p36.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 3");
  if (!inX(p12.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 4");
  if (!inY(p12.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 5");
  if (!inX(p33.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 6");
  if (!inY(p33.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Chinx %d, Chiny %d", static_cast<int>(p33.x), static_cast<int>(p33.y));
  // Landmarks on the right or bottom border are used as the last column or row.
  const int x33 = std::min(static_cast<int>(p33.x), W - 1);
  const int y33 = std::min(static_cast<int>(p33.y), H - 1);
  const int y12 = std::min(static_cast<int>(p12.y), H - 1);

  // Face measures.
  float d = Distance(p37, p36);
  float dL = Distance(p12, p36);
  float dR = Distance(p37, p12);
  // fastSqrt(0) is a tiny positive number, not 0: coincident points are
  // caught by their distance being that small.
  constexpr float kCoincident = 1e-6f;
  if (dL < kCoincident || dR < kCoincident) return PTM_FAILED;
  float rho = dL / dR;
  float w36 = d * rho / (rho + 1);
  float w37 = d - w36;
  float xc = p12.x;

  // Bottom rectangle: the body where it leaves the frame.
  int yCut = static_cast<int>(p33.y + (H - p33.y) * 0.33f);
  CvRect B = cvRect(0, yCut, 0, (H - 1) - yCut);
  ZLOGE(kLog, "0 [PTM] image size %dx%d ", W, H);
  const unsigned char* edgeRow = m_pSrcMask + static_cast<size_t>(std::max(H - 2, 0)) * W;
  int xFirst = -1, xLast = -1;
  for (int x = 0; x < W; ++x)
    if (edgeRow[x] > kBody) {
      xFirst = x;
      break;
    }
  for (int x = W - 1; x > 0; --x)
    if (edgeRow[x] > kBody) {
      xLast = x;
      break;
    }
  // Without any body on the last-but-one row there is nothing to measure.
  if (xFirst < 0 || xLast < 0) return PTM_FAILED;
  B.x = xFirst;
  B.width = xLast - xFirst;
  if (xFirst < kEdgeShare * W) {
    B.width += B.x;
    B.x = 0;
  }
  if ((W - 1) - xLast < kEdgeShare * W) B.width = (W - 1) - B.x;
  if (B.height <= 0 || B.width <= 0) return PTM_FAILED;
  ZLOGE(kLog, "1. [PTM] RectBound x %d y %d w %d h %d", B.x, B.y, B.width, B.height);

  // Body-rectangle decision.
  CvRect R = B;
  CvRect E = B;
  bool extended = ExtenBound(&E) == 0;
  int code = 0;
  bool flag = false;
  float ratioL = 1;
  if (!extended) {
    code = 1;
    if (xc < 0.33f * W && w36 / w37 > 1.2f) code = 2;
    if (xc > 0.66f * W && w37 / w36 > 1.2f) code = 3;
  } else {
    ZLOGE(kLog, "[PTM] ExtenBound 7");
    if (E.width == 0 || E.height == 0) return PTM_FAILED;
    flag = true;
    if (xc < 0.33f * W && rho > 1.5f && B.x < kEdgeShare * W) {
      E.width += E.x;
      E.x = 0;
    }
    if (xc - xFirst == 0 || xLast - xc == 0) return PTM_FAILED;
    ratioL = (xc - E.x) / (xc - xFirst);
    float ratioR = (E.x + E.width - xc) / (xLast - xc);
    ZLOGE(kLog, "[PTM] ExtenBound 8");
    float hi, lo;
    if (xc < 0.33f * W) {
      bool cut = xc - 2 * w36 < 0;
      hi = cut ? 2.5f : 3.1f;
      lo = cut ? 1.5f : 2.0f;
    } else if (xc > 0.66f * W) {
      bool cut = xc + 2 * w37 > W - 1;
      hi = cut ? 2.5f : 3.1f;
      lo = cut ? 1.5f : 2.0f;
    } else if (rho > 1.5f || 1 / rho > 1.5f) {
      hi = 3.65f;
      lo = 1.5f;
    } else {
      float left = xc - E.x, right = E.x + E.width - xc;
      if (left == 0 || right == 0) return PTM_FAILED;
      float q = left / right;
      hi = 3.65f;
      lo = (q > 1.5f || 1 / q > 1.5f) ? 2.2f : 2.7f;
    }
    R = E;
    if (E.width > hi * d || E.width < lo * d) {
      R = B;
      flag = false;
      code = 4;
      if (xc < 0.33f * W && w36 / w37 > 1.0f) code = 8;
      if (xc > 0.66f * W && w37 / w36 > 1.0f) code = 9;
    } else if (xc > 0.66f * W || xc < 0.33f * W) {
      float a = E.x + E.width - xc, b = xc - E.x;
      if (a == 0 || b == 0) return PTM_FAILED;
      if (w37 / w36 > 1.2f) {
        if (b / a > 1.0f) {
          R = B, flag = false, code = 12;
        } else if (ratioL > 1.0f) {
          if (ratioR > 1.0f) {
            flag = false, code = 5;
          } else if (ratioR < 1.0f) {
            R = B, flag = false, code = 10;
          }
        }
      } else if (w36 / w37 > 1.2f) {
        if (a / b > 1.0f) {
          R = B, flag = false, code = 13;
        } else if (ratioR > 1.0f) {
          if (ratioL > 1.0f) {
            flag = false, code = 6;
          } else if (ratioL < 1.0f) {
            R = B, flag = false, code = 11;
          }
        }
      }
    } else {
      if (d == 0 || E.width == 0) return PTM_FAILED;
      if (std::fabs(w36 / d - (xc - E.x) / E.width) > 0.2f) R = B, flag = false, code = 7;
    }
  }
  float s = 1;
  if (flag) {
    s = ratioL;
  } else if (code == 6) {
    s = (xc - E.x) / (xc - xFirst);
  } else if (code != 1 && code != 4) {
    if (xc - B.x == 0) return PTM_FAILED;
    float q = w36 / w37;
    s = (B.width * q / (q + 1)) / (xc - B.x);
  }
  if (s >= 1) s = 1;
  m_bExtenBound = flag;
  m_nExtenCode = code;
  ZLOGE(kLog, "2. [PTM] scaleL %f, scale R %f", s, 1.0);

  // Shape compensation: the landmark-36 side is compressed towards the face
  // centre, more with every row below the face down to the chin.
  if (s != 1.0f) {
    std::vector<unsigned char> copy(m_pSrcMask, m_pSrcMask + pixels);
    memset(m_pSrcMask + static_cast<size_t>(y33) * W, 0, static_cast<size_t>(H - y33) * W);
    const int xcInt = std::clamp(static_cast<int>(xc), 0, W);
    auto place = [&](int y, int x, int xt) {
      unsigned char v = copy[static_cast<size_t>(y) * W + x];
      unsigned char* row = m_pSrcMask + static_cast<size_t>(y) * W;
      if (xt >= 0 && xt <= W - 1) row[xt] = v;
      if (xt - 1 > 0 && xt - 1 < W) row[xt - 1] = v;
      if (xt + 1 < W && xt + 1 >= 0) row[xt + 1] = v;
    };
    for (int y = std::max(y12, 0); y < H; ++y) {
      if (p33.y - p12.y <= 0) return PTM_FAILED;
      float t = (y - p12.y) / (p33.y - p12.y);
      if (t < 0) return PTM_FAILED;
      t = std::min(t, 1.0f);
      float k = std::min((1 - t) + t * s, 1.0f);
      for (int x = 0; x < xcInt; ++x) place(y, x, Roundf(xc + (x - xc) * k));
      for (int x = xcInt; x < W; ++x) place(y, x, Roundf(xc + (x - xc)));
    }
    if (!flag) {
      int oldX = R.x;
      R.x = std::clamp(Roundf(xc + (R.x - xc) * s), 0, W - 1);
      int r = Roundf(static_cast<float>(oldX + R.width));
      R.width = r > W - 1 ? (W - 1) - R.x : r < 0 ? -R.x : r - R.x;
    }
  }
  ZLOGE(kLog, "[PTM]_LOG - m_bExtenBound %d - code: %d", m_bExtenBound, m_nExtenCode);
  if (R.width == 0 || R.height == 0) return PTM_FAILED;
  ZLOGE(kLog, "3. [PTM] RectBound x %d y %d w %d h %d", R.x, R.y, R.width, R.height);

  // Re-projection of the edge pixels; the interior is filled afterwards.
  m_perspPara.fAngleX = 0;
  if (GenAffineMatrix(&m_perspPara, &m_affineMatrix) != 0) return PTM_MATRIX_FAILED;
  memset(m_pDstMask, 0, pixels);
  Canvas out{m_pDstMask, W, H};
  const float* m = m_affineMatrix.m;
  const int cx = m_perspPara.nCenterX, cy = m_perspPara.nCenterY;
  CvPoint U = cvPoint(-1, -1), V = cvPoint(-1, -1), Q = cvPoint(static_cast<int>(p33.x), static_cast<int>(p33.y));
  int top = R.y, left = R.x, right = R.x + R.width, bottom = R.y + R.height;
  int uPrev = 0, vPrev = 0;
  for (int y = 0; y < H; ++y) {
    const unsigned char* row = m_pSrcMask + static_cast<size_t>(y) * W;
    int minX = 99999, maxX = -99999;
    for (int x = 0; x < W; ++x) {
      unsigned char v = row[x];
      if (v < kBody) continue;
      if (x > 6 && x < W - 7 && row[x - 6] == 255 && row[x + 6] == 255) continue;
      float z = 100 - (v / 255.0f) * 100;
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
        if (minX >= xp && std::abs(xp - uPrev) < W / 10) minX = xp, U = cvPoint(xp, yp);
        if (maxX <= xp && std::abs(xp - vPrev) < W / 10) maxX = xp, V = cvPoint(xp, yp);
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
  R = cvRect(left, top, right - left, bottom - top);
  ZLOGE(kLog, "4. [PTM] RectBound x %d y %d w %d h %d", R.x, R.y, R.width, R.height);
  ZLOGE(kLog, "[PTM] Rotate 9 - Lx: %f, Ly: %f, Rx: %f, Ry: %f", static_cast<float>(U.x), static_cast<float>(U.y),
        static_cast<float>(V.x), static_cast<float>(V.y));
  auto inside = [&](CvPoint p) { return p.x >= 0 && p.x < W && p.y >= 0 && p.y < H; };
  if (!inside(U) || !inside(V)) return PTM_FAILED;

  const float k = static_cast<float>(H - p12.y);
  ZLOGE(kLog, "[PTM] 10- shape extending compensation L");
  if (!(U.y >= H - 1 && R.x >= kEdgeShare * W)) {
    int a = static_cast<int>(U.y - 0.04f * k), b = static_cast<int>(U.y - 0.015f * k);
    if (a < 0 || a >= H || b < 0 || b >= H) return PTM_FAILED;
    if (R.x == 0) {
      ZLOGE(kLog, "[PTM] 10- 1");
      out.VerticalDown(0, b);
    } else if (R.x < kEdgeShare * W) {
      ZLOGE(kLog, "[PTM] 10- 2");
      int c = std::min(Q.y, b);
      int x1 = out.FirstSetColumn(c, 0, Q.x, 0);
      int xh = static_cast<int>(U.x + (x1 - U.x) * 0.5f), xq = static_cast<int>(U.x + (x1 - U.x) * 0.2f);
      if (xh < 0 || xh > W - 1 || xq < 0 || xq > W - 1) return PTM_FAILED;
      int yh = out.FirstSetRow(xh, c, 0), yq = out.FirstSetRow(xq, c, 0);
      float slope = xq == xh ? kNoSlope : static_cast<float>(yq - yh) / (xq - xh);
      for (int x = 0; x < xq; ++x) out.Segment(x, yq + (x - xq) * slope);
      int e = slope == kNoSlope ? U.y : static_cast<int>(yq - xq * slope);
      out.VerticalDown(0, e);
    } else {
      ZLOGE(kLog, "[PTM] 10- 3");
      int xa = out.FirstSetColumn(a, 0, W - 1, 0), xb = out.FirstSetColumn(b, 0, W - 1, 0);
      float slope = xa == xb ? kNoSlope : static_cast<float>(b - a) / (xb - xa);
      out.LineDown(static_cast<float>(xb), b, slope);
    }
  }
  ZLOGE(kLog, "[PTM] 11 shape extending compensation R");
  if (!(V.y >= H - 1 && W - (R.x + R.width) >= kEdgeShare * W)) {
    int a = static_cast<int>(V.y - 0.015f * k), b = static_cast<int>(V.y - 0.04f * k);
    if (a < 0 || a >= H || b < 0 || b >= H) return PTM_FAILED;
    if (R.x + R.width >= W - 1) {
      ZLOGE(kLog, "[PTM] 11- 1");
      out.VerticalDown(W - 1, b);
    } else if (W - (R.x + R.width) < kEdgeShare * W) {
      ZLOGE(kLog, "[PTM] 11- 2");
      int c = std::min(Q.y, b);
      int x1 = out.LastSetColumn(c, W - 1, Q.x, W - 1);
      int xh = static_cast<int>(V.x - (V.x - x1) * 0.5f), xq = static_cast<int>(V.x - (V.x - x1) * 0.2f);
      if (xh < 0 || xh > W - 1 || xq < 0 || xq > W - 1) return PTM_FAILED;
      int yh = out.FirstSetRow(xh, c, H - 1), yq = out.FirstSetRow(xq, c, H - 1);
      float slope = xq == xh ? kNoSlope : static_cast<float>(yq - yh) / (xq - xh);
      for (int x = xq; x < W - 1; ++x) out.Segment(x, yq + (x - xq) * slope);
      int e = slope == kNoSlope ? V.y : static_cast<int>(yq + ((W - 1) - xq) * slope);
      out.VerticalDown(W - 1, e);
    } else {
      ZLOGE(kLog, "[PTM] 11- 3");
      int xa = out.LastSetColumn(a, W - 1, 1, W - 1), xb = out.LastSetColumn(b, W - 1, 1, W - 1);
      float slope = xa == xb ? kNoSlope : static_cast<float>(b - a) / (xb - xa);
      out.LineDown(static_cast<float>(xb), b, slope);
    }
  }

  ZLOGE(kLog, "[PTM] Rotate 12- fill");
  int l = 0, r = 0;
  for (int y = 0; y < H; ++y) {
    int first = out.FirstSetColumn(y, 0, W, -1);
    if (first >= 0) {
      l = first;
      r = out.LastSetColumn(y, W - 1, 0, l);
    }
    for (int x = l; x < r; ++x) out.Set(x, y);
  }
  ZLOGE(kLog, "5. [PTM] ExtenBound Done");
  m_nStatus = 0;
  return PTM_OK;
}
