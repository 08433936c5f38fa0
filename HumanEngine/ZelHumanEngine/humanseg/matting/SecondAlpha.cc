// Second alpha pass: runs whose first classification was not confident are
// classified again with colours borrowed from confident runs nearby.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/MattingOA.h"

// Gives runs of class 0 in the rows before m_lastRow a second decision, using colours of class 1
// runs with the same run index in rows above and below. Runs are first flagged for near-equal F
// and B; this has to come first because the search then overwrites those colours. The search
// collects records in m_neigh, averages them into the weak run's own B and F, and rewrites its
// mask and alpha from these. getContiIdset separately lists stretches of rows in which one run
// index is weak.
void MattingOA::runSecondAlpha() {
  getSimilarFBMat();
  getCheckBorFByNeightborFB_sub2(10, 1, 100);
}

void MattingOA::getCheckBorFByNeightborFB() { getCheckBorFByNeightborFB_sub2(10, 1, 100); }

void MattingOA::getSimilarFBMat() {
  if (!m_runsReady) return;
  for (int y = 0; y < std::min(m_lastRow, m_height); ++y) {
    RowRuns& row = m_rows[y];
    for (int r = 0; r < row.runCount(); ++r)
      row.similar[r] = IsPassCosSimiFilter(row.F(r), row.B(r), m_tCos, 0.98f, 1.05f) ? 1 : 0;
  }
}

// Rows are settled top to bottom and in place, so a run repaired here has class 1 and averaged
// colours and can serve as a neighbour for later rows. A run with too few neighbours keeps its
// class 0, colours and pixels.
void MattingOA::getCheckBorFByNeightborFB_sub2(int need, int minFound, int maxDist) {
  // One distance can add two records, one per side, so the limit leaves room for both when the
  // last one needed arrives.
  need = std::min(need, kNeighbourRecords - 1);
  for (int y = 0; y < std::min(m_lastRow, m_height); ++y) {
    RowRuns& row = m_rows[y];
    if (row.completeCount() < 1) continue;
    for (int r = 0; r < row.runCount(); ++r) {
      RunStats& st = row.stats[r];
      if (!st.visited || st.runClass != 0) continue;
      const unsigned char* F = row.F(r);
      const unsigned char* B = row.B(r);
      int records = 0;
      for (int d = 1;; ++d) {
        for (int yy : {y - d, y + d}) {
          if (!InRows(yy) || records >= kNeighbourRecords) continue;
          RowRuns& other = m_rows[yy];
          if (r >= other.runCount() || other.stats[r].runClass != 1) continue;
          const unsigned char* B2 = other.B(r);
          const unsigned char* F2 = other.F(r);
          const float drF = calFBDisRatio(F, B2, F2, calAlpha(F, B2, F2));
          const float drB = calFBDisRatio(B, B2, F2, calAlpha(B, B2, F2));
          NeighbourRecord& rec = m_neigh[records++];
          std::memcpy(rec.b, B2, 3);
          std::memcpy(rec.f, F2, 3);
          rec.dist = d;
          rec.fOnly = drF < m_tNeighbour && !(drB < m_tNeighbour);
          rec.both = drF < m_tNeighbour && drB < m_tNeighbour;
          rec.bOnly = !(drF < m_tNeighbour) && drB < m_tNeighbour;
        }
        // With need 10, minFound 1 and maxDist 100, ten records end the search early; at distance
        // 100 two suffice but one does not.
        if (records >= need || (d >= maxDist && records > minFound)) {
          // Must run before TestAveAlpha, because it puts the averages into row.B and row.F, which
          // are passed on the next line.
          RecorStaticGNeighborData(records, y, r);
          st.runClass = static_cast<unsigned char>(TestAveAlpha(y, r, row.B(r), row.F(r)));
          break;
        }
        // Past maxDist the search ends whatever it found.
        if (d >= maxDist) break;
      }
    }
  }
}

void MattingOA::RecorStaticGNeighborData(int count, int y, int run) {
  if (count <= 0 || !InRows(y) || run < 0 || run >= kMaxRuns) return;
  count = std::min(count, kNeighbourRecords);
  int sb[3] = {0, 0, 0}, sf[3] = {0, 0, 0};
  int fOnly = 0, bOnly = 0, both = 0;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      sb[c] += m_neigh[i].b[c];
      sf[c] += m_neigh[i].f[c];
    }
    fOnly += m_neigh[i].fOnly;
    bOnly += m_neigh[i].bOnly;
    both += m_neigh[i].both;
  }
  RowRuns& row = m_rows[y];
  NeighbourColour& nc = row.neighbour[run];
  for (int c = 0; c < 3; ++c) {
    nc.b[c] = static_cast<unsigned char>(sb[c] / count);
    nc.f[c] = static_cast<unsigned char>(sf[c] / count);
  }
  std::memcpy(row.B(run), nc.b, 3);
  std::memcpy(row.F(run), nc.f, 3);
  row.stats[run].neighbourCount = count;
  // Examples as fOnly, bOnly, both: 4, 2, 3 gives 10; 2, 3, 5 gives 11; 3, 3, 2 gives 1. If no
  // record matched at all, the zeros give 11.
  if (both < fOnly && fOnly > bOnly) nc.decision = 10;
  else if (both >= fOnly && bOnly <= both) nc.decision = 11;
  else nc.decision = 1;
}

// Returns 1 on every path, so the caller's run counts as confident afterwards, even a one-pixel
// run whose pixels are left untouched.
int MattingOA::TestAveAlpha(int y, int run, unsigned char* B, unsigned char* F) {
  if (!InRows(y) || run < 0 || run >= kMaxRuns) return 1;
  const RowRuns& row = m_rows[y];
  const int x0 = ClampX(std::min(row.x[2 * run], row.x[2 * run + 1]));
  const int x1 = ClampX(std::max(row.x[2 * run], row.x[2 * run + 1]));
  if (x0 == x1) return 1;
  // Updates go to this copy, so the colour adapts from left to right while the run's stored F
  // stays the same.
  unsigned char curF[3] = {F[0], F[1], F[2]};
  for (int x = x0; x <= x1; ++x) {
    unsigned char* I = ColorAt(x, y);
    unsigned char* mask = MaskAt(x, y);
    unsigned char* alpha = AlphaAt(x, y);
    unsigned char* useF = m_cfg.IsUpdateFG ? curF : F;
    const float a = calAlpha(I, B, useF);
    const float dr = calFBDisRatio(I, B, useF, a);
    auto alphaRules = [&]() {
      // Written alphas stay within 1 to 254. With IsOutAlphaMapByAllAlpha, 0.5 gives int(126.5) =
      // 126 and 1.7 is clamped to give 254; below half, 0.25 gives int(64.5) = 64 and negatives
      // give 1.
      if (a >= 0.5f) {
        // Clamped like the first pass: an estimate beyond F is full foreground.
        const float av = std::min(a, 1.0f);
        *mask = 255;
        *alpha = m_cfg.IsOutAlphaMapByAllAlpha ? static_cast<unsigned char>(static_cast<int>(255 * av - 1)) : 254;
        if (m_cfg.IsUpdateFG) UpdatePixel(curF, I, 0.1f);
      } else {
        *mask = 0;
        *alpha = a < 0 ? 1 : static_cast<unsigned char>(static_cast<int>(1 + 254 * a));
      }
    };
    if (dr < m_drLimit) {
      alphaRules();
    } else {
      float cosB, cosF;
      if (m_cfg.IsApplyNewSimilarity) {
        cosB = calAlphaAve_cos(I, B);
        cosF = calAlphaAve_cos(I, useF);
      } else {
        cosB = calAlpha_cos(I, B);
        cosF = calAlpha_cos(I, useF);
      }
      if (cosB <= cosF) {
        *mask = 255;
        *alpha = 254;
      } else if (std::fabs(cosB - cosF) < m_tCosDiff) {
        alphaRules();
      } else {
        *mask = 0;
        *alpha = 50;
      }
    }
    // This replaces the soft alphas of background pixels, including the 50 above: each becomes 204
    // or 1.
    if (m_cfg.IsApplyHairAlgoAftAlpha && *mask == 0) {
      const bool hair = IsPassCosSimiFilter(I, m_hairColor, m_tCos, m_tRatioLow, m_tRatioHigh);
      *mask = hair ? 255 : 0;
      *alpha = hair ? 204 : 1;
    }
  }
  return 1;
}

int MattingOA::getContiIdset(int run, int minLen, int maxGap, int count) {
  getMaybeHairY();
  if (run < 0 || run >= kMaxRuns) return count;
  int recorded = 0, total = 0;
  bool open = false;
  int start = 0, rows = 0, gaps = 0;
  auto close = [&](int last, bool atLeast) {
    const int len = last - start + 1;
    // With minLen 5, a stretch of exactly 5 rows is kept when a strong row closes it but not when
    // a weak one does. The fourth field is a running sum: lengths 6 and 8 store 6 and 14.
    if ((atLeast ? len >= minLen : len > minLen) && recorded < kSegmentRecords) {
      total += len;
      m_segments[recorded++] = {run, start, last, total};
    }
    open = false;
  };
  for (int y = 0; y < std::min(m_lastRow, m_height); ++y) {
    if (m_maybeHair[y]) continue;
    const bool weak = m_rows[y].stats[run].runClass == 0;
    MATTING_LOG("y=%d, a strong alpha? %d, a seg start? %d  \n", y, weak ? 0 : 1, open ? 1 : 0);
    if (weak) {
      if (!open) {
        open = true;
        start = y;
        rows = 1;
        gaps = 0;
      } else {
        ++gaps;
        ++rows;
        if (gaps >= maxGap) close(y, false);
      }
    } else if (open) {
      ++rows;
      ++gaps;
      MATTING_LOG("ContCount=%d, DisConCount=%d\n", rows, gaps);
      if (gaps > maxGap) close(y, true);
    }
  }
  return count + recorded;
}
