// Outline noise smoothing: cuts protrusions of the left and right outline
// that leave the predicted course, and optionally fills concavities.
//
// Side 0 is the left outline (person to its right), side 1 the right one. Rows
// outside the image read as outline 0 and are never written.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "humanseg/matting/HeldInt.h"
#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/MattingOA.h"

namespace {
// 2^30 is exact in float and uses half of the int range, which leaves room for the column
// differences taken from it.
constexpr float kPredictionReach = 1 << 30;
}  // namespace

// Starts the working outline m_edgeX from the current left and right ends. Later changes to
// m_leftX or m_rightX do not reach it until this runs again.
void MattingOA::initialx_edge() {
  for (int y = 0; y < m_height; ++y) {
    m_edgeX[0][y] = m_leftX[y];
    m_edgeX[1][y] = m_rightX[y];
  }
}

// Builds the expected course of each outline from the row runs, shifted inwards by m_upperDil.
// With a shift of 12, a left end of 100 gives 112 and a right end of 300 gives 288. Rows outside
// the band from m_firstRow up to, but not including, m_lastRow get 0.
void MattingOA::getPriorInfo() {
  for (int y = 0; y < m_height; ++y) {
    const bool band = y >= m_firstRow && y < m_lastRow;
    m_priorX[0][y] = band ? m_rows[y].x[0] + m_upperDil : 0;
    m_priorX[1][y] = band ? m_rows[y].x[2] - m_upperDil : 0;
  }
}

// Sets how far an outline may leave its prediction and how steep a usable slope may be, by face
// zone. With m_upperDil 24 the cut tolerance is 12 above the eyes, 9 down to the chin and 6 below
// it. Between eyes and chin the slope limit is tightest, at 0.7 columns per row.
void MattingOA::SetRowTolerances(int y) {
  const int dil = m_upperDil;
  if (y < m_eyeRow) {
    m_cutTol = static_cast<float>(dil / 2);
    m_velLimit = 1.5f;
  } else if (y < m_chinRowRaw) {
    m_cutTol = static_cast<float>(3 * dil / 8);
    m_velLimit = 0.7f;
  } else {
    m_cutTol = static_cast<float>(dil / 4);
    m_velLimit = 1.5f;
  }
  // Small stills would otherwise cut at a one-pixel deviation.
  m_cutTol = std::max(m_cutTol, 2.f);
  // Reset on every call, so a value taken over by the snapshot does not last once smoothing
  // starts.
  m_cfg.T_D_Cut_Fall = 2;
}

// Averages the outline's slope over rows already passed, in columns per row walked. Each sample
// compares two rows n apart. With y = 300, dir 1, step 2 and n = 20, the first pair is rows 298
// and 278, and after it is accepted the next is 296 and 276.
float MattingOA::getHistAveVelocity(int step, int side, int dir, int n, int y) {
  const int maxTries = static_cast<int>(200 * m_scale);
  // Rows in long: a caller's numbers may be any int. Rows outside the image
  // read as outline 0, unmarked.
  auto row = [this](long r) { return r >= 0 && r < m_height ? static_cast<int>(r) : -1; };
  long yA = static_cast<long>(y) - step;
  long yB = yA - static_cast<long>(n) * dir;
  int accepted = 0, tries = 0;
  float sum = 0.f;
  while (accepted < 20 && tries < maxTries && yB > 0 && yB < m_height && n != 0) {
    ++tries;
    // Rows marked 1 lie in a concavity and would bend the average, so a pair touching one is
    // skipped. Rows marked 2, which were cut, are still used.
    if (mark(side, row(yA)) != 1 && mark(side, row(yB)) != 1) {
      const float v = static_cast<float>(static_cast<long>(OutlineAt(side, row(yA))) - OutlineAt(side, row(yB))) / n;
      if (std::fabs(v) < m_velLimit) {
        sum += v;
        ++accepted;
        yA -= step;
      } else {
        // A rejected pair moves back by one row rather than a full step, so the next usable pair
        // is not jumped over.
        yA -= dir;
      }
    } else {
      yA -= dir;
    }
    yB = yA - static_cast<long>(n) * dir;
  }
  if (accepted == 0) {
    MATTING_LOG("error:getHistAveVelocity:Success_sampleNum=0 \n");
    // No trustworthy history: predict a straight continuation.
    return 0.f;
  }
  return sum / accepted;
}

// Compares the outline column x with the predicted one and cuts, fills or leaves the row. A
// nonzero result tells getNextSmoothPoint to carry on; 0 ends its loop. IsfallIn, IsCutting and
// m_lastCut carry the state from row to row.
unsigned char MattingOA::CutFillEdge(float pred, int x, int side, int y) {
  // A prediction that is not a number changes nothing; one far out is held
  // where the rounding stays in int (the paint stops at the image's sides).
  if (!InRows(y) || std::isnan(pred)) return 0;
  pred = std::clamp(pred, -kPredictionReach, kPredictionReach);
  MattingTuning& t = m_cfg;
  const unsigned char M = t.AlphaMaybeBgVal;
  // One below the usual uncertain foreground code, 199 by default, so filled pixels can be told
  // apart in the alpha map.
  const unsigned char filled = static_cast<unsigned char>(t.alphaMapValue_Uncer_Fg - 1);
  int p = static_cast<int>(std::floor(pred));
  // Rounds to the nearest column with an exact half going down: 10.5 gives 10 and 10.6 gives 11.
  if (pred - p > 0.5f) ++p;
  const int d = p - x;
  const int concaveLimit = static_cast<int>(30 * m_scale);
  auto paint = [&](int x0, int x1, unsigned char maskValue, unsigned char code) {
    for (int xx = std::max(0, x0); xx <= std::min(x1, m_width - 1); ++xx) {
      *MaskAt(xx, y) = maskValue;
      *AlphaAt(xx, y) = code;
    }
  };
  const bool dbg = t.IsDebuggetSomeSmoothPoint != 0;
  if (side == 0) {
    // On the left side a positive d means the outline sticks out past the prediction. With x =
    // 100, a prediction of 108.2 and a tolerance of 6, p is 108 and d is 8, so columns 100 to 107
    // are cleared and the edge moves to 108.
    if (d > m_cutTol && t.IsCutBoundary) {
      // While inside a short concavity, a jump outwards is its far edge and belongs to the real
      // outline, so it must not be cut. The concavity simply ends here.
      if (t.IsfallIn && t.fallInNum > 0 && t.fallInNum < concaveLimit) {
        if (dbg) MATTING_LOG("touch the second edge of a concave, nothing to do \n");
        t.IsfallIn = 0;
        return t.IsFillBoundary;
      }
      if (dbg) MATTING_LOG("case a: cutting\n");
      m_edgeX[0][y] = p;
      paint(x, p - 1, 0, M);
      m_lastCut = y;
      t.IsfallIn = 0;
      t.IsCutting = 1;
      return 1;
    }
    if (d < -m_fillTol) {
      // Right after a cut the outline can seem to fall inwards merely because the cut moved the
      // prediction. Such rows are ignored for T_D_Cut_Fall rows.
      if (std::abs(y - m_lastCut) <= t.T_D_Cut_Fall) {
        if (dbg) MATTING_LOG("case b: y=%d, lastCut=%d\n", y, m_lastCut);
        return 0;
      }
      t.IsfallIn = 1;
      t.IsCutting = 0;
      if (t.IsFillBoundary) {
        m_edgeX[0][y] = p;
        paint(p + 1, x, 255, filled);
        return 1;
      }
      if (dbg) MATTING_LOG("case b: just falling nothing to do, lastCut=%d\n", m_lastCut);
      return 0;
    }
    return 0;
  }
  // The right side mirrors the left: sticking out now means a negative d, and the cleared columns
  // are p + 1 to x.
  if (d < -m_cutTol && t.IsCutBoundary) {
    bool cut = false;
    if (t.IsfallIn && t.fallInNum > 0 && t.fallInNum < concaveLimit) {
      if (dbg) MATTING_LOG("touch the first edge of a concave, nothing to do \n");
    } else {
      if (dbg) MATTING_LOG("case c citting\n");
      m_edgeX[1][y] = p;
      paint(p + 1, x, 0, M);
      m_lastCut = y;
      t.IsCutting = 1;
      cut = true;
    }
    t.IsfallIn = 0;
    return cut ? 1 : t.IsFillBoundary;
  }
  if (d > m_fillTol && std::abs(y - m_lastCut) > t.T_D_Cut_Fall) {
    t.IsfallIn = 1;
    t.IsCutting = 0;
    if (t.IsFillBoundary) {
      m_edgeX[1][y] = p;
      paint(x, p - 1, 255, filled);
      return 1;
    }
    if (dbg) MATTING_LOG("case b: just falling nothing to do\n");
    return 0;
  }
  return 0;
}

// Follows one outline from row y in direction dir, correcting rows until one fits its prediction.
// It returns the number of rows changed and leaves marks and concavity state for the next call.
int MattingOA::getNextSmoothPoint(int y, int dir, int side, int n, float wVel, float wPred,
                                  float unused1, int unused2) {
  // One step runs on an image row, one side and a direction of one row,
  // with a history of at most the image's rows: anything else changes nothing.
  if (!InSides(side) || (dir != 1 && dir != -1) || !InRows(y) || n < 1 || n > m_height) return 0;
  MattingTuning& t = m_cfg;
  const bool dbg = t.IsDebuggetSomeSmoothPoint != 0;
  const int maxAccepted = static_cast<int>(30 * m_scale);
  auto predict = [&](int yy) {
    const float vel = getHistAveVelocity(2 * dir, side, dir, n, yy);
    // Slope of the expected course, taken over the n rows ahead, or over the n rows behind when
    // fewer than n remain before m_lastRow.
    const float slope = (m_lastRow - yy > n)
                            ? static_cast<float>(prior(side, yy + n * dir) - prior(side, yy)) / n
                            : static_cast<float>(prior(side, yy) - prior(side, yy - n * dir)) / n;
    // Blends the expected slope with the measured one. An outline at 100, slope 0.4, measured
    // slope 0.2 and wVel 0.5 predict 100.3 for the next row.
    return OutlineAt(side, yy) + (1 - wVel) * slope + wVel * vel;
  };
  float pred = predict(y);
  int base = y;
  int cur = y + dir;
  int changed = 0, accepted = 0, iterations = 0;
  // Every pass over a row either advances, ends, or re-examines a row it just
  // changed; the guard only keeps a damaged outline from looping forever.
  const int guard = 4 * m_height + 8;
  for (int loops = 0; loops < guard; ++loops) {
    // The ten rows around each end of the person are left alone, and one call corrects a limited
    // stretch only.
    if (!InRows(cur) || std::abs(cur - m_firstRow) <= 10 || std::abs(cur - m_lastRow) <= 10 ||
        accepted >= maxAccepted)
      break;
    const int xc = OutlineAt(side, cur);
    // A row fits only if it is close both to the prediction and to the expected course, so an
    // outline that drifted off slowly is still examined.
    if (std::fabs(xc - pred) <= m_cutTol && std::fabs(xc - prior(side, base)) <= m_fillTol) break;
    ++iterations;
    if (dbg) MATTING_LOG("while times=%d \n", iterations);
    // A moderate deviation keeps a little of the real outline; a large one is replaced outright.
    // With tolerance 6, prediction 108, outline 98 and wPred 0.9, the deviation of 10 is under 12
    // and the target is about 107.
    const float target = std::fabs(xc - pred) <= 2 * m_cutTol ? wPred * pred + (1 - wPred) * xc : pred;
    const unsigned char change = CutFillEdge(target, xc, side, cur);
    // The mark feeds later slope averages: 1 for a concavity, 2 for a cut, 0 otherwise.
    m_mark[side][cur] = t.IsfallIn ? 1 : (t.IsCutting ? 2 : 0);
    if (dbg && t.IsfallIn) MATTING_LOG("fall in a concave =%d \n", cur);
    if (t.IsDebugSmoothMark) MATTING_LOG("DebugsmoothMark: y=%d, mark=%d \n", cur, m_mark[side][cur]);
    if (!change) break;
    ++changed;
    if (t.fallInNum > 30) {
      t.fallInNum = 0;
      t.IsfallIn = 0;
    }
    if (t.IsfallIn) {
      // Inside a concavity the same row is looked at again with its own outline as the prediction,
      // so the next pass sees no deviation from it.
      pred = static_cast<float>(OutlineAt(side, cur));
      continue;
    }
    base = cur;
    cur += dir;
    ++accepted;
    SetRowTolerances(base);
    pred = predict(base);
  }
  // No pass ran, so the first row already fitted and any earlier cut is over.
  if (iterations == 0) t.IsCutting = 0;
  const int last = InRows(cur) ? cur : ClampY(cur);
  if (!t.IsfallIn) {
    // Outside a concavity this counter only repeats the cutting flag, 0 or 1. Inside one it counts
    // steps, and after more than 30 the concavity is given up.
    t.fallInNum = t.IsCutting;
    if (t.fallInNum == 0) {
      ++m_smoothRun;
      t.IsSmooth = 1;
      m_mark[side][last] = 0;
      if (dbg) MATTING_LOG("in a smooth point \n");
    } else {
      m_smoothRun = 0;
      m_mark[side][last] = 2;
    }
  } else {
    if (++t.fallInNum > 30) {
      t.fallInNum = 0;
      t.IsfallIn = 0;
    }
    m_mark[side][last] = 1;
    if (dbg) MATTING_LOG("keep in concave, fallInNum=%d \n", t.fallInNum);
    m_smoothRun = 0;
  }
  if (dbg) MATTING_LOG("res: y=%d, IsfallIn? %d, fallInNum=%d, chaN=%d \n", last, t.IsfallIn, t.fallInNum, changed);
  return changed;
}

// Walks one outline from y towards the top (-1) or the bottom (1) and runs getNextSmoothPoint at
// each row with fresh state. The result is the change count of the last step, or 0 if no row was
// in range.
int MattingOA::getSomeSmoothPoint(int y, int side, int dir) {
  if (dir == 0 || !InSides(side) || !InRows(y)) return 0;
  dir = dir < 0 ? -1 : 1;
  m_smoothRun = 0;
  m_lastCut = 0;
  m_cfg.IsfallIn = 0;
  int last = 0;
  // Stays 20 rows clear of both ends. With m_firstRow 50 and m_lastRow 400 the walk stops at row
  // 70 or row 379.
  const int stop = dir < 0 ? m_firstRow + 20 : m_lastRow - 21;
  for (int yy = y; dir < 0 ? yy >= stop : yy <= stop; yy += dir) {
    SetRowTolerances(yy);
    last = getNextSmoothPoint(yy, dir, side, 20, m_wVel, m_wPred, 0.f, 0);
  }
  return last;
}

// Smooths both outlines in both directions from a start row, repeating while the walks still
// report changes. The expected course is built first because each prediction depends on it.
void MattingOA::ReducedNoiseBoundary() {
  getPriorInfo();
  m_wVel = 0.5f;
  m_wPred = 0.9f;
  for (int iter = 1;; ++iter) {
    int startL = m_eyeRow, startR = m_eyeRow;
    if (m_cfg.IsApplyBestStartYInCuttingAlgo) {
      startL = FindBestStartY(m_eyeRow, 0, -1);
      startR = FindBestStartY(m_eyeRow, 1, -1);
    }
    const int total = getSomeSmoothPoint(startL, 0, -1) + getSomeSmoothPoint(startL, 0, 1) +
                      getSomeSmoothPoint(startR, 1, -1) + getSomeSmoothPoint(startR, 1, 1);
    MATTING_LOG("ReducedNoiseBoundary: done iter=%d, totalChangeNum=%d \n", iter, total);
    // Ends after 11 passes at most, or as soon as the four walks together report fewer than 4
    // changes.
    if (iter > 10 || total < 4) break;
  }
  PublishMattingTuning(IsfallIn, m_cfg.IsfallIn);
  PublishMattingTuning(IsCutting, m_cfg.IsCutting);
  PublishMattingTuning(IsSmooth, m_cfg.IsSmooth);
  PublishMattingTuning(fallInNum, m_cfg.fallInNum);
  PublishMattingTuning(T_D_Cut_Fall, m_cfg.T_D_Cut_Fall);
}

// Looks for a start row where the outline is calm, moving from y0 by dy, and falls back to y0 if
// there is none. At scale 1 it needs 20 consecutive rows, each at most 4 columns away from the row
// 10 further on.
int MattingOA::FindBestStartY(int y0, int side, int dy) {
  if (dy == 0) {
    MATTING_LOG("error: FindBestStartY, dy=0 \n");
    return y0;
  }
  const int w = std::max(5, static_cast<int>(20 * m_scale));
  const int g = static_cast<int>(10 * m_scale);
  const int step = dy < 0 ? -1 : 1;
  if (m_cfg.IsDebugBestStartY) MATTING_LOG("start y=%d \n", y0);
  // Rows in long: a caller's start and stride may be any int.
  for (long y = y0; y >= m_firstRow + w + g && y <= m_lastRow - w - g; y += dy) {
    int count = 0;
    for (int i = 0; i < w; ++i) {
      const int yy = static_cast<int>(y + i * step);
      const int x1 = OutlineAt(side, yy), x2 = OutlineAt(side, yy + g * step);
      if (2 * std::abs(static_cast<long>(x1) - x2) < g) ++count;
      if (m_cfg.IsDebugBestStartY) MATTING_LOG("y=%d, x1=%d, x2=%d, res=%d \n", yy, x1, x2, count);
    }
    // All w rows of the window have to pass; one rough row rejects the start.
    if (count >= w) return static_cast<int>(y);
  }
  return y0;
}

// Counts how many of count rows have an outline that moves less than dist * frac columns over dist
// rows. With dist 10 and frac 0.5 a move of 4 counts and a move of 5 does not.
int MattingOA::getSmoothN(int y, int side, int dy, int count, int dist, float frac) {
  if (dy == 0) {
    MATTING_LOG("error: FindBestStartY, dy=0 \n");
    return 0;
  }
  const long step = dy < 0 ? -1 : 1;
  const long limit = matting::HeldInt(static_cast<double>(dist) * frac);
  // Rows in long (a caller's numbers may be any int); rows outside the image
  // read as outline 0.
  auto at = [&](long r) { return r >= 0 && r < m_height ? OutlineAt(side, static_cast<int>(r)) : 0; };
  int n = 0;
  for (long i = 0; i < count; ++i) {
    const long yy = y + i * step;
    if (std::labs(static_cast<long>(at(yy)) - at(yy + dist * step)) < limit) ++n;
  }
  return n;
}

// Compares just two rows. A second row outside the image counts as column 0, so it passes only
// when the outline at y is itself within limit of the left border.
bool MattingOA::isSmoothCurve(int y, int dy, int side, int limit) {
  const long other = static_cast<long>(y) + dy;
  const int x2 = other >= 0 && other < m_height ? OutlineAt(side, static_cast<int>(other)) : 0;
  return std::labs(static_cast<long>(OutlineAt(side, y)) - x2) < limit;
}

void MattingOA::TestSmoothCurve(int* a, int start, int step, int s, int limit, int need) {
  if (a == nullptr || step == 0) return;
  int count = 0;
  // Indices and sums in long: a caller's numbers may be any int.
  for (long i = start; count < need; i += step) {
    // s may be negative, so the lowest and highest of the three indices are both checked. The
    // array is taken to hold m_height entries.
    const long lo = std::min({i, i + s, i + 2L * s}), hi = std::max({i, i + s, i + 2L * s});
    if (lo < 0 || hi >= m_height) break;
    // The second difference is 0 on a straight line: 10, 12, 14 gives 24 - 14 - 10. A kink such as
    // 10, 15, 14 gives 6.
    if (std::labs(2L * a[i + s] - a[i + 2L * s] - a[i]) < limit) ++count;
  }
}
