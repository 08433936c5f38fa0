// Outline ends with hole filling, the head ellipse and the white fringe rule.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "humanseg/matting/HeldInt.h"
#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/MattingOA.h"

// Walks row y from xStart outwards over alternating white (255) and non-white segments and stores
// the outline column in ends[y]. Short gaps are crossed and, if allowed, filled; a gap of
// m_gapLimit pixels ends the person. A left walk that reaches column 0 returns without writing
// ends[y], so the earlier value stands.
void MattingOA::FillHoll(unsigned char* mask, unsigned char* alpha, unsigned char fill, int y,
                         int xStart, int step, int* ends, bool debug) {
  // The walk goes one pixel at a time, to the left (-1) or the right (+1).
  if (!InRows(y) || m_width <= 0 || (step != 1 && step != -1) || !mask || !alpha || !ends) return;
  // Only the segment being walked matters, so any number of segments fits.
  unsigned char* row = mask + static_cast<long>(y) * m_width;
  unsigned char* arow = alpha + static_cast<long>(y) * m_width;
  int x = ClampX(xStart);
  bool foreground = row[x] == 255;
  // The start pixel counts as the first one of its segment, whatever its colour.
  int length = 1;
  int segments = 0;
  while (true) {
    if (x < 1) return;
    if (x >= m_width - step) {
      ends[y] = x - length * step;
      return;
    }
    x += step;
    if (debug)
      MATTING_LOG("x,y=%d,%d, mask=%d, segId=%d, W_B?%d N=%d\n", x, y, row[x], segments,
                  foreground ? 1 : 0, length);
    if (row[x] != 255) {
      if (foreground) {
        foreground = false;
        length = 1;
        ++segments;
      } else if (++length >= m_gapLimit) {
        // Steps back over the whole gap to the last white pixel. With m_gapLimit 5, walking right,
        // white up to 50 and black from 51 to 55, the length reaches 5 at x = 55 and the end
        // becomes 50.
        ends[y] = x - m_gapLimit * step;
        if (debug) MATTING_LOG("out x=%d \n", ends[y]);
        return;
      }
    } else if (!foreground) {
      if (debug) MATTING_LOG("left: color is changed to white from black\n");
      // Runs when white is met again, so the gap is known to be closed on both sides. Black at 51
      // to 53 and white at 54 gives length 3 and paints 53, 52 and 51. A gap longer than
      // m_holeLimit but shorter than m_gapLimit stays black, yet the outline still moves past it.
      if (length <= m_holeLimit && m_cfg.IsApplyFillHoleAlgo) {
        for (int i = 1; i <= length; ++i) {
          row[x - i * step] = 255;
          arow[x - i * step] = fill;
        }
        if (debug) MATTING_LOG("left: last segment(%d) is changed to white and ready to fill hole\n", segments);
      }
      foreground = true;
      length = 1;
      ++segments;
    } else {
      ++length;
    }
  }
}

// Refines m_leftX and m_rightX from the bottom row upwards with one FillHoll walk per side, and
// moves m_firstRow down once the person has run out. It has to go upwards, because the stop rule
// looks for the top of the head.
void MattingOA::smoothKeepDetail(unsigned char* mask, unsigned char* alpha, unsigned char fill) {
  int equalRows = 0;
  const int yTop = std::max(0, m_firstRow);
  for (int y = std::min(m_lastRow, m_height - 1); y >= yTop; --y) {
    // With the NotMidd switch on, rows strictly between the eye row and the ear row keep their
    // holes. FillHoll reads the switch from m_cfg, so it must be set before the two walks of each
    // row.
    if (m_cfg.IsApplyFillHoleAlgo_NotMidd)
      m_cfg.IsApplyFillHoleAlgo = (y > m_eyeRow && y < m_earRow) ? 0 : 1;
    else
      m_cfg.IsApplyFillHoleAlgo = 1;
    const RowRuns& row = m_rows[y];
    const bool complete = row.completeCount() > 0;
    // A complete row starts its walks at its own run ends; otherwise both walks start at the face
    // centre.
    FillHoll(mask, alpha, fill, y, complete ? row.x[1] : m_faceCentreX, -1, m_leftX.data(),
             m_debugFillHole);
    FillHoll(mask, alpha, fill, y, complete ? row.x[3] : m_faceCentreX, 1, m_rightX.data(),
             m_debugFillHole);
    if (m_leftX[y] == m_rightX[y]) {
      // One or two rows of zero width are tolerated. If rows 42, 41 and 40 all have equal ends,
      // the count reaches 3 at y = 40 and m_firstRow becomes 43, the row just below them.
      if (++equalRows > 2) {
        m_firstRow = y + 3;
        break;
      }
    } else {
      equalRows = 0;
    }
  }
  // What is published is the value chosen for the last row visited, not the one the engine started
  // with.
  PublishMattingTuning(IsApplyFillHoleAlgo, m_cfg.IsApplyFillHoleAlgo);
}

// Scores the upper half of an ellipse against the outline: the left and right column distances
// summed over the rows from yc upwards, divided by b. Here a is the full width and b the vertical
// half axis. Lower is better.
float MattingOA::calAve2EllipXDif(int yc, int xc, int a, int b) {
  if (b <= 0) return 0.f;
  // Rows outside the image add nothing: only t with yc + t inside them are
  // walked, and the sums are taken in long (a caller's numbers may be any int).
  long sum = 0;
  const long half = a / 2;
  const long tFirst = std::min(0L, static_cast<long>(m_height) - 1 - yc);
  const long tLast = std::max(-static_cast<long>(b) + 1, -static_cast<long>(yc));
  for (long t = tFirst; t >= tLast; --t) {
    const int y = static_cast<int>(yc + t);
    const double q = static_cast<double>(static_cast<float>(t * t) / (static_cast<float>(b) * static_cast<float>(b)));
    // Half width of the ellipse t rows from its centre. With a = 100, b = 64 and t = -32, q is
    // 0.25 and h is 50 * 0.866, truncated to 43.
    const long h = static_cast<long>(half * std::sqrt(std::max(0.0, 1 - q)));
    if (h < 0 || h > m_width) MATTING_LOG("here \n");
    sum += std::labs((xc - h) - m_leftX[y]) + std::labs((xc + h) - m_rightX[y]);
  }
  // The division is done in whole numbers before the cast, so a sum of 10 over b = 3 gives 3. Rows
  // skipped outside the image still count in b.
  return static_cast<float>(sum / b);
}

// Fits an ellipse to the head by trying a grid of centre columns, widths and heights, with the
// centre row fixed midway between two landmarks. Each candidate is scored by calAve2EllipXDif, and
// the best one is kept in the m_ellipse members. A good enough fit may then trim the top of the
// head.
void MattingOA::filter_ellipse(unsigned char* mask, unsigned char* alpha) {
  const float f = m_scale;
  const int yc = (m_lm26.y + m_lm30.y) / 2;
  const int xc0 = (m_lm26.x + m_lm30.x) / 2;
  const int d = static_cast<int>(50 * f);
  const int s = static_cast<int>(10 * f);
  // Images below 144 pixels on a side have no search step; the fit error stays.
  if (s < 1 || !InRows(yc)) return;
  const int W = m_rightX[yc] - m_leftX[yc];
  const int a0 = static_cast<int>(1.05 * W);
  const int xFirst = std::max(0, xc0 - d);
  const int xEnd = xc0 + d > m_width ? m_width - 1 : xc0 + d;
  const int aL = std::min(a0 - d, xFirst);
  int aH = a0 + d;
  const int bFirst = std::max(10, yc - m_firstRow - 2 * d);
  const int bEnd = yc - m_firstRow;
  int best = 999999;
  int bx = 0, ba = 0, bb = 0;
  bool found = false;
  for (int x = xFirst; x < xEnd; x += s) {
    // The narrowed limit carries over to later columns. That is harmless, because x only grows and
    // the room to the right only shrinks.
    if (x + aH >= m_width) aH = m_width - x;
    for (int a = aL; a < aH; a += s) {
      for (int b = bFirst; b < bEnd; b += s) {
        const float e = calAve2EllipXDif(yc, x, a, b);
        // Strictly smaller, so on a tie the first candidate found stays. The score is already a
        // whole number, so storing it as int loses nothing.
        if (e < best) {
          best = static_cast<int>(e);
          bx = x, ba = a, bb = b;
          found = true;
          if (m_cfg.IsDebugfilter_ellipse)
            MATTING_LOG("minaveSum=%d, a=%d, b=%d, x=%d, y=%d \n", best, a, b, x, yc);
        }
        if (m_cfg.IsDebugfilter_ellipse) MATTING_LOG("minaveSum=%d, avesum=%.2f \n", best, e);
      }
    }
  }
  // If no candidate was accepted, the previous ellipse stays, but m_ellipseErr still becomes
  // 999999 so the failed fit can be seen.
  if (found) {
    m_ellipseX = bx;
    m_ellipseY = yc;
    m_ellipseA = ba;
    m_ellipseB = bb;
  }
  m_ellipseErr = best;
  if (found && best <= m_ellipseLimit && m_cfg.IsApplyRemovTopByEllips)
    removeOutOfEllipsTop(mask, alpha, bx, yc, ba, bb);
}

// Clears mask and alpha above the ellipse, then trims a few rows below its top to the arc, and
// moves the outlines and m_firstRow to match. With yc = 200, b = 120 and a margin of 5, rows 0 to
// 79 are cleared across the ellipse's width, rows 80 to 84 are trimmed and m_firstRow becomes 80.
void MattingOA::removeOutOfEllipsTop(unsigned char* mask, unsigned char* alpha, int xc, int yc,
                                     int a, int b) {
  if (b <= 0) return;
  // Columns and rows in long: a caller's ellipse may be any int. The first
  // row kept is held to int.
  const long m = std::max(5, m_margin);
  const long half = a / 2;
  const long xL = std::max(0L, xc - half);
  const long xR = std::min(static_cast<long>(m_width), xc + half);
  const long top = static_cast<long>(yc) - b;
  // Clamps the columns only; the loops below keep y inside the image. x1 itself is not cleared.
  auto clear = [&](long y, long x0, long x1) {
    for (long x = std::max(0L, x0); x < std::min(static_cast<long>(m_width), x1); ++x) {
      mask[y * m_width + x] = 0;
      alpha[y * m_width + x] = 0;
    }
  };
  for (long y = 0; y < std::min(top, static_cast<long>(m_height)); ++y) clear(y, xL, xR);
  for (long y = std::max(0L, top); y < std::min(top + m, static_cast<long>(m_height)); ++y) {
    const double d = static_cast<double>(y) - yc;
    const float q = static_cast<float>(d * d) / static_cast<float>(static_cast<double>(b) * b);
    const long h = matting::HeldInt(half * std::sqrt(std::max(0.f, 1 - q)));
    clear(y, xL, xc - h);
    clear(y, xc + h, xR);
    // The outlines may only move inwards here, so a head already narrower than the ellipse keeps
    // its own edge.
    m_leftX[y] = matting::HeldInt(std::max(static_cast<long>(m_leftX[y]), xc - h));
    m_rightX[y] = matting::HeldInt(std::min(static_cast<long>(m_rightX[y]), xc + h));
  }
  // Must run before m_firstRow is replaced, since the old value says where the now empty rows
  // begin.
  for (long y = std::max(0, m_firstRow); y < std::min(top, static_cast<long>(m_height)); ++y) m_leftX[y] = m_rightX[y] = 0;
  m_firstRow = matting::HeldInt(static_cast<double>(top));
}

// Past the ellipse's end (1 - q below 0) the formulas answer the end rather
// than a root of a negative number, and an axis of 0 answers without
// dividing by it.
int MattingOA::getY_Ellipse(int x, int a, int b) {
  if (a == 0) return 0;
  const long q = (static_cast<long>(x) * x / a) / a;
  return matting::HeldInt(b * std::sqrt(static_cast<float>(std::max(0L, 1 - q))));
}

// (y - yc)^2 is taken in double: a caller's rows may be any int.
int MattingOA::getX_Ellipse(int y, int a, int b, int xc, int yc) {
  if (b == 0) return xc;
  const double d = static_cast<double>(y) - yc;
  const float q = static_cast<float>(std::trunc(d * d / b));
  return matting::HeldInt(xc + a * std::sqrt(std::max(0.f, 1 - q / b)));
}

// Gives the half width at row y, not a column as the overload with xc does. Here a is the half
// axis, while calAve2EllipXDif takes the full width.
int MattingOA::getX_Ellipse(int y, int a, int b, int yc) {
  if (b == 0) return 0;
  const double d = static_cast<double>(y) - yc;
  const float q = static_cast<float>(d * d) / static_cast<float>(static_cast<double>(b) * b);
  return matting::HeldInt(a * std::sqrt(std::max(0.f, 1 - q)));
}

// Removes the pale fringe that a near-white background leaves on a dark foreground. It works on
// m_edgeX from the eye row down and does not move that outline.
void MattingOA::ReduceWhiteEdge() {
  const unsigned char M = m_cfg.AlphaMaybeBgVal;
  for (int side = 0; side < 2; ++side) {
    const int inward = side == 0 ? 1 : -1;
    for (int y = std::max(0, m_eyeRow); y < std::min(m_lastRow, m_height); ++y) {
      RowRuns& row = m_rows[y];
      // A side whose run the builder never wrote has no colours to test.
      if (row.runCount() <= side) continue;
      const int x = m_edgeX[side][y];
      if (x < 0 || x >= m_width) continue;
      const unsigned char* I = ColorAt(x, y);
      const unsigned char* B = row.B(side);
      const unsigned char* F = row.F(side);
      const int mI = (I[0] + I[1] + I[2]) / 3;
      const int mB = (B[0] + B[1] + B[2]) / 3;
      const int mF = (F[0] + F[1] + F[2]) / 3;
      // All three means must agree. Background 240, foreground 60 and an edge pixel of 150
      // qualify; an edge pixel of 140 does not.
      if (!(mI > 140 && mB > 230 && mF < 80)) continue;
      // The outline pixel and its neighbour towards the person are both cleared, since the fringe
      // is treated as two pixels wide.
      for (int xx : {x, x + inward}) {
        if (xx < 0 || xx >= m_width) continue;
        *MaskAt(xx, y) = 0;
        *AlphaAt(xx, y) = M;
      }
    }
  }
}

// Clears small white regions and keeps every larger one, not just the largest. Only the value 255
// counts as white when regions are searched.
void MattingOA::KeepMaximumContour(unsigned char* buf, int width, int height, int minArea) {
  if (buf == nullptr || width <= 0 || height <= 0) {
    MATTING_LOG("[Dual] allocate buffer failed\n");
    return;
  }
  cv::Mat img(height, width, CV_8UC1);
  // A freshly created Mat has no row padding, so one running index fits both buffers.
  for (int i = 0; i < width * height; ++i) img.data[i] = buf[i] == 255 ? 255 : 0;
  std::vector<std::vector<cv::Point>> contours, small;
  cv::findContours(img, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  for (const auto& c : contours) {
    const double area = std::fabs(cv::contourArea(c));
    // The area is measured along pixel centres: a 5 by 5 block has area 16 and goes at minArea 20,
    // a 6 by 6 block has 25 and stays. Single pixels and one-pixel lines have area 0 and are left
    // alone.
    if (area > 0 && area < minArea) small.push_back(c);
  }
  img.setTo(0);
  cv::drawContours(img, small, -1, cv::Scalar(255), cv::FILLED);
  // The contours were drawn filled, so anything inside a small region's outer border is cleared
  // too, whatever its value.
  for (int i = 0; i < width * height; ++i)
    if (img.data[i] == 255) buf[i] = 0;
}

// Cleans the alpha map in three steps and then brings the mask in line with it. The mask is only
// ever cleared here, not set.
void MattingOA::removeNoise() {
  if (m_alphaMap.empty()) {
    MATTING_LOG("Error, alloc fail!");
    return;
  }
  KeepMaximumContour(m_alphaMap.data(), m_width, m_height, 20);
  // This Mat wraps m_alphaMap without copying, so the erosion and dilation change the map itself.
  cv::Mat a(m_height, m_width, CV_8UC1, m_alphaMap.data());
  // Eroding and then dilating with the default 3 by 3 kernel breaks thin bridges. The second,
  // stricter region pass comes afterwards so that it can drop the pieces this cuts loose.
  cv::erode(a, a, cv::Mat());
  cv::dilate(a, a, cv::Mat());
  KeepMaximumContour(m_alphaMap.data(), m_width, m_height, 1000);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      if (*AlphaAt(x, y) == 0 && *MaskAt(x, y) == 255) *MaskAt(x, y) = 0;
}
