// Head-top refinement: colours sampled along the normal of the head ellipse.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/HeldInt.h"
#include "humanseg/matting/MattingOA.h"

// Follows the line from the ellipse centre through (x, y) to where it crosses the ellipse, then
// steps dIn back towards the centre for the foreground point and dOut outwards for the background
// point. Returns 0 with both points set, or 1 with them untouched. Only by is held at 0 or above,
// so the caller has to pull the other coordinates into the image.
int MattingOA::getBFTopRadius(int x, int y, float halfA, float b, float dIn, float dOut, int& fx,
                              int& fy, int& bx, int& by) {
  const int xc = m_ellipseX, yc = m_ellipseY;
  // A degenerate ellipse has no normal to sample along either.
  if ((xc == 0 && yc == 0) || !(halfA > 0) || !(b > 0) || std::isnan(dIn) || std::isnan(dOut)) return 1;
  // On the centre column the slope would divide by zero, so the ellipse's top is taken as the
  // crossing, whatever y is.
  if (x == xc) {
    const int top = matting::HeldInt(yc - b);
    fx = x;
    fy = matting::HeldInt(top + dIn);
    bx = x;
    by = std::max(0, matting::HeldInt(top - dOut));
    return 0;
  }
  const float k = static_cast<float>(static_cast<long>(y) - yc) / static_cast<float>(static_cast<long>(x) - xc);
  // Putting y = k * x into the ellipse equation leaves the crossing's horizontal distance from the
  // centre; its sign then selects the side x lies on.
  double r = std::sqrt(1.0 / (1.0 / (static_cast<double>(halfA) * halfA) +
                              static_cast<double>(k) * k / (static_cast<double>(b) * b)));
  if (x < xc) r = -r;
  const int px = matting::HeldInt(xc + r);
  const int py = matting::HeldInt(yc + k * r);
  const int dir = x < xc ? 1 : -1;
  // A step of length d along slope k covers d / sqrt(1 + k * k) in x and k times that in y: k =
  // 0.75 and dIn = 40 give 32 and 24.
  const float sIn = std::sqrt(dIn * dIn / (1 + k * k));
  const float sOut = std::sqrt(dOut * dOut / (1 + k * k));
  fx = matting::HeldInt(px + dir * sIn);
  fy = matting::HeldInt(py + k * dir * sIn);
  bx = matting::HeldInt(px - dir * sOut);
  by = std::max(0, matting::HeldInt(py - k * dir * sOut));
  if (fx < 0 || fy < 0) MATTING_LOG("error:getBFTopRadius:X1, Y1 <0 \n");
  return 0;
}

int MattingOA::RefindTopHead() {
  const float f = m_scale;
  m_trimapTop = getTrimapTop();
  int yEnd = m_lastTopRow + m_upperDil;
  if (m_cfg.IsDebugRefindTopHead)
    MATTING_LOG("oainfo: y_trimapTop=%d, y_headtop=%d, T_reMat_MinTrimapDis=%d, scalarFac=%.2f\n",
                m_trimapTop, m_firstRow, m_cfg.T_reMat_MinTrimapDis, f);
  // A trimap that starts this close to the image's top row ends the step before any pixel is
  // classified.
  if (m_trimapTop < m_cfg.T_reMat_MinTrimapDis) return 1;
  if (m_firstRow - yEnd > 5 * f) yEnd = m_firstRow + m_upperDil;
  if (yEnd < m_trimapTop) MATTING_LOG("oainfo: warning:y_end=%d < y_trimapTop=%d \n", yEnd, m_trimapTop);
  yEnd = std::max(std::min(yEnd, m_height - 1), m_lastTopRow);
  m_topEndRow = yEnd;
  const int d80 = static_cast<int>(80 * f);
  const int d5 = static_cast<int>(5 * f);
  if (m_cfg.IsDebugRefindTopHead) MATTING_LOG("oainfo: y_end=%d, deltaIn=%.1f \n", yEnd, d80 / 2.0f);

  auto classifyStretch = [&](int y, int x1, int x2, int setId) {
    if (m_cfg.IsDebugRefindTopHead)
      MATTING_LOG("oainfo: y=%d, setid=%d, x1=%d, x2=%d,  \n", y, setId, x1, x2);
    RowRuns& row = m_rows[y];
    for (int x = std::max(0, x1); x <= std::min(x2, m_width - 1); ++x) {
      float d = d80 / 2.0f;
      bool settled = false;
      // A foreground sample that leans to red is retried at half the depth, nearer the ellipse
      // edge. At scale 1 the depths are 40, 20 and 10. Each try rewrites the pixel's alpha, so the
      // last one stands.
      while (d > d5 && !settled) {
        unsigned char* I = ColorAt(x, y);
        unsigned char* mask = MaskAt(x, y);
        unsigned char* alpha = AlphaAt(x, y);
        int fx = 0, fy = 0, bx = 0, by = 0;
        unsigned char F[3], B[3];
        if (getBFTopRadius(x, y, static_cast<float>(m_ellipseA / 2), static_cast<float>(m_ellipseB), d,
                           static_cast<float>(d80), fx, fy, bx, by) == 0) {
          // Samples beyond the image are pulled back to its edge.
          std::memcpy(F, ColorAt(ClampX(fx), ClampY(fy)), 3);
          std::memcpy(B, ColorAt(ClampX(bx), ClampY(by)), 3);
          if (IsTowardRed(F)) d /= 2;
          else settled = true;
        } else {
          // Without a usable ellipse the hair colour serves as foreground, and the background
          // comes from run 0 or 1, whichever has its background end nearer to x. The depth plays
          // no part here, so one try is enough.
          std::memcpy(F, m_hairColor, 3);
          const int r = std::abs(x - row.x[2]) < std::abs(x - row.x[0]) ? 1 : 0;
          std::memcpy(B, row.B(r), 3);
          settled = true;
        }
        calMattingAPix(I, F, B, mask, alpha, 0, x, y, m_rateWalk, 0);
        if (m_cfg.IsDebuggetBFTopRadius) MATTING_LOG("x=%d, y=%d, pAlpha=%d \n", x, y, *alpha);
        if (m_cfg.IsDebugRefindTopHead) MATTING_LOG("oainfo: x=%d, deltaIn=%.1f \n", x, d);
      }
    }
  };

  for (int y = std::max(0, m_trimapTop); y < yEnd; ++y) {
    RowRuns& row = m_rows[y];
    if (row.completeCount() > 0) {
      for (int r = 0; r < row.runCount(); ++r)
        classifyStretch(y, row.x[2 * r], std::max(row.x[2 * r + 1], row.x[2 * r]), r);
    } else {
      // No run reached the foreground in this row, so the whole stretch between the background
      // ends of the first two runs is classified.
      classifyStretch(y, row.x[0], row.x[2], 0);
    }
  }
  return 0;
}

// Makes the run's two colours the current ones; a row or run out of range leaves the current
// colours as they were.
void MattingOA::FindTolkHair_sub1(int y, int run, int unused, unsigned char* I) {
  if (!InRows(y) || run < 0 || run >= kMaxRuns) return;
  setCurB(m_rows[y].B(run));
  setCurF(m_rows[y].F(run));
}

void MattingOA::FindTolkHair() {}
void MattingOA::getBFInRadiusDir(int, int, int, int) {}
void MattingOA::EllipsSmooth() {}

void MattingOA::getMaybeHairY() {
  // Marks rows that have no complete run although both pixel indices of run 0 are recorded; an
  // index of 0 counts as not recorded.
  for (int y = 0; y < std::min(m_lastRow, m_height); ++y) {
    const RowRuns& row = m_rows[y];
    m_maybeHair[y] = (row.completeCount() == 0 && row.pos[1] > 0 && row.pos[2] > 0) ? 1 : 0;
  }
}
