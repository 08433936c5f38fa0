// Trimap, boundary runs and the run walk of MattingOA.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "humanseg/matting/MattingLog.h"
#include "humanseg/matting/MattingOA.h"

// Turns the mask into a trimap, finds in each row the runs of unknown pixels between a background
// and a foreground side, and walks those runs to settle mask and alpha. The trimap has to be
// filled first, because both builders find sides only by comparing neighbouring trimap pixels.
// They leave colours and positions in m_rows, which GetMaksByAlpha reads after calling one of
// them, and on hair rows it may send BackSearchFg back over pixels already walked. One
// BuilderState serves a whole builder call, so its values pass from row to row unless something
// resets them.
struct MattingOA::BuilderState {
  bool seenB = false;
  bool seenF = false;
  // Flips with each side taken, so true means an odd number so far: some side still lacks its
  // partner.
  bool parity = false;
  Transition last = kNone;
  // Holds until the first B or C of the image; up to then rows have background sides only.
  bool topMode = false;
  bool firstRowSet = false;
  int lastAx = 0;
  int lastDx = 0;
};

// A: background to unknown, B: unknown to foreground, C: foreground to
// unknown, D: unknown to background.
MattingOA::Transition MattingOA::TransitionBetween(unsigned char t0, unsigned char t1) const {
  // Background and foreground are matched by exact code but unknown by a threshold, so a value
  // that is none of the three gives kNone.
  if (t0 == m_bgCode && t1 > kTrimapUnknownAbove) return kA;
  if (t0 > kTrimapUnknownAbove && t1 == m_fgCode) return kB;
  if (t0 == m_fgCode && t1 > kTrimapUnknownAbove) return kC;
  if (t0 > kTrimapUnknownAbove && t1 == m_bgCode) return kD;
  return kNone;
}

// Run n of the row has both its sides: it counts, and the next starts afresh.
void MattingOA::CloseRun(RowRuns& row, int n, BuilderState& s) {
  // colors[0] holds the number of runs in use, pos[0] the number closed with both sides. Top rows
  // and hair rows raise only the first, which is how a row can have runs and yet none complete.
  row.colors[0] = static_cast<unsigned char>(n + 1);
  row.pos[0] += 1;
  s.seenB = s.seenF = false;
}

void MattingOA::BuildTrimapBand(int y0, int y1, int dilations, int erosions) {
  if (y1 <= y0) return;
  // Only a header over the image's own pixels; widthStep is passed because rows may be padded.
  const cv::Mat mask(m_height, m_width, CV_8UC1, m_maskImg->imageData, m_maskImg->widthStep);
  // A copy of the band, so that the replicated border is the band's own edge
  // rather than the rows around it.
  const cv::Mat band = mask.rowRange(y0, y1).clone();
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  cv::Mat dilated, eroded;
  if (dilations > 0)
    cv::dilate(band, dilated, kernel, cv::Point(-1, -1), dilations, cv::BORDER_REPLICATE);
  else
    dilated = band.clone();
  if (erosions > 0)
    cv::erode(band, eroded, kernel, cv::Point(-1, -1), erosions, cv::BORDER_REPLICATE);
  else
    eroded = band.clone();
  for (int y = y0; y < y1; ++y) {
    const unsigned char* d = dilated.ptr<unsigned char>(y - y0);
    const unsigned char* e = eroded.ptr<unsigned char>(y - y0);
    unsigned char* t = TrimapRow(y);
    for (int x = 0; x < m_width; ++x) {
      // For a mask of 0 and 255: deep inside, d=255 and e=255 give inv=0, replaced by m_fgCode, so
      // the result is m_fgCode. Near the edge, d=255 and e=0 give 255, the unknown. Outside, d=0
      // gives 0. Without the replacement the inside would also come out as 0.
      unsigned char inv = static_cast<unsigned char>(255 - e[x]);
      if (inv == 0) inv = m_fgCode;
      t[x] = d[x] & inv;
    }
  }
}

void MattingOA::GetrimapImgMask() {
  // Rows below the chin are not written when shoulder matting is off, so they must already read as
  // 0.
  std::memset(m_trimapImg->imageData, 0, m_trimapData.size());
  const int chin = std::max(0, m_lastRow);
  BuildTrimapBand(0, chin, m_upperDil, m_upperEro);
  if (m_cfg.IsApplyShoulderMatting) BuildTrimapBand(chin, m_height, m_lowerDil, m_lowerEro);
}

void MattingOA::RecordRunColour(unsigned char* dst, int x, int y) {
  // Callers shift x by a sampling offset that can pass the image edge, hence the clamp; y is used
  // as given.
  const unsigned char* c = ColorAt(ClampX(x), y);
  dst[0] = c[0];
  dst[1] = c[1];
  dst[2] = c[2];
}

void MattingOA::FinishTopRow(int y, BuilderState& s) {
  RowRuns& row = m_rows[y];
  // A top row has no foreground side, so its runs share one halfway between the two background
  // sides. With sides at 100 and 141, both runs get column 120 and the hair colour as foreground.
  const int mid = (row.x[0] + row.x[2]) / 2;
  for (int r = 0; r < row.runCount(); ++r) {
    std::memcpy(row.F(r), m_hairColor, 3);
    row.x[2 * r + 1] = mid;
    row.pos[2 + 2 * r] = y * m_width + mid;
  }
  // Top mode sets seenB without closing a run; left set, it would pair with a foreground side of a
  // later row.
  s.seenB = s.seenF = false;
  if (!s.firstRowSet) {
    m_firstRow = y;
    s.firstRowSet = true;
  }
}

void MattingOA::FinishHairRow(int y, BuilderState& s, bool plain) {
  RowRuns& row = m_rows[y];
  // Sides were seen but no run closed. Counting one run here while pos[0] stays 0 makes this a
  // hair row for GetMaksByAlpha, with the hair colour standing in for the foreground.
  if (row.runCount() == 0 && (s.seenB || s.seenF)) {
    if (m_cfg.IsApplyHairAlgo || m_cfg.IsApplyDefultFgByHair) {
      row.colors[0] = 1;
      std::memcpy(row.F(0), m_hairColor, 3);
      if (!plain) {
        // A hair row keeps where its background sides are (the maybe-hair
        // test and the direct hair test read these positions).
        row.pos[1] = y * m_width + s.lastAx;
        row.pos[2] = y * m_width + s.lastDx;
        if (!m_cfg.IsApplyTopDoubleBGAlgo) {
          row.x[0] = s.lastAx;
          row.x[1] = s.lastDx;
        }
      }
      if (!plain && !s.firstRowSet) {
        m_firstRow = y;
        s.firstRowSet = true;
      }
    }
    // The open side has been dealt with, so the next row starts even and the message below is not
    // logged.
    s.parity = false;
  } else if (row.runCount() > 0 && row.runCount() < kMaxRuns && (s.seenB || s.seenF) && s.parity) {
    const int n = row.runCount();
    // The last run lacks one side, so that side's colour is taken from the right edge of the
    // image. The run count is not raised.
    RecordRunColour(s.seenB ? row.F(n) : row.B(n), m_width - 1, y);
  }
  if (s.parity) MATTING_LOG("a set is not complete! \n");
}

void MattingOA::getBF_HairOut() {
  BuilderState s;
  s.topMode = m_cfg.IsApplyTopDoubleBGAlgo && m_cfg.IsApplyDefultFgByHair;
  const int rows = std::min(m_builderRows, m_height);
  for (int y = 0; y < rows; ++y) {
    int oB = 0, oF = 0;
    if (y >= 1 && y < m_eyeRow) {
      // The trimap edge already lies m_upperDil pixels outside the mask, one per 3x3 dilation, so
      // that much is taken off the wanted distance. A distance of 12 with 5 dilations samples 7
      // pixels further out; a negative result becomes 0.
      oB = std::max(0, m_bgOff80 - m_upperDil);
    } else if (y >= m_eyeRow && y < m_earRow) {
      oB = std::max(0, m_bgOff60 - m_upperDil);
      oF = std::max(0, m_upperEro);
    } else if (y >= m_earRow && y < m_lastRow) {
      oB = std::max(0, m_bgOff40 - m_upperDil);
      oF = std::max(0, m_bgOff40 - m_upperEro);
    }
    RowRuns& row = m_rows[y];
    row.colors[0] = 0;
    row.pos[0] = 0;
    const unsigned char* t = TrimapRow(y);
    bool aInTopRow = false;  // a later A of a top row is not a run
    bool overflow = false;
    for (int k = 0; k + 1 < m_width; ++k) {
      const Transition kind = TransitionBetween(t[k], t[k + 1]);
      if (kind == kNone) continue;
      if (s.topMode && (kind == kB || kind == kC)) {
        s.topMode = false;
        // The A before this B was counted as a run of its own in top mode. Resetting the count
        // before n is read puts the foreground into slot 0 beside that A, and the two close as one
        // run.
        if (kind == kB) row.colors[0] = 0;
      }
      int n = row.runCount();
      // All slots are taken: further sides are dropped, but the scan goes on so that the row is
      // logged once at its end.
      if (n >= kMaxRuns) {
        overflow = true;
        continue;
      }
      if (s.topMode) {
        int bx;
        if (kind == kA) {
          if (aInTopRow) {
            MATTING_LOG("error: top region, setid=%d, y=%d, x=%d\n", n, y, k);
            continue;
          }
          aInTopRow = true;
          bx = k;
          RecordRunColour(row.B(n), k - oB, y);
        } else {
          bx = std::min(k + 1, m_width - 1);
          RecordRunColour(row.B(n), k + oB, y);
        }
        row.x[2 * n] = bx;
        row.pos[1 + 2 * n] = y * m_width + bx;
        row.colors[0] = static_cast<unsigned char>(n + 1);
        s.seenB = true;
        s.parity = !s.parity;
        s.last = kind;
        m_lastTopRow = y;
        continue;
      }
      if (kind == kD && s.last == kA) {
        // Background on both sides with no foreground between: not a run,
        // but the end of the stretch a hair row spans.
        s.parity = !s.parity;
        s.lastDx = k + 1;
        continue;
      }
      bool complete = false;
      // Offsets move only the sampled colour, outwards for background and inwards for foreground;
      // stored positions stay on the transition. With A at 10, B at 20, C at 60 and D at 70, run 0
      // has background 10 and foreground 20, run 1 has foreground 60 and background 71, and both
      // counts end at 2.
      switch (kind) {
        case kA:
          RecordRunColour(row.B(n), k - oB, y);
          row.x[2 * n] = k;
          row.pos[1 + 2 * n] = y * m_width + k;
          s.seenB = true;
          s.lastAx = k;
          break;
        case kB:
          RecordRunColour(row.F(n), k + oF, y);
          row.x[2 * n + 1] = k;
          row.pos[2 + 2 * n] = y * m_width + k;
          if (s.seenB) complete = true;
          else s.seenF = true;
          break;
        case kC:
          RecordRunColour(row.F(n), k - oF, y);
          row.x[2 * n + 1] = k;
          row.pos[2 + 2 * n] = y * m_width + k;
          s.seenF = true;
          break;
        case kD:
          RecordRunColour(row.B(n), k + oB, y);
          row.x[2 * n] = k + 1;
          row.pos[1 + 2 * n] = y * m_width + k + 1;
          s.lastDx = k + 1;
          if (s.seenF) complete = true;
          else s.seenB = true;
          break;
        default:
          break;
      }
      if (complete) CloseRun(row, n, s);
      s.parity = !s.parity;
      s.last = kind;
    }
    if (overflow) MATTING_LOG("MattingOA: row %d has more than %d runs; the rest are ignored\n", y, kMaxRuns);
    if (s.topMode && s.seenB) {
      FinishTopRow(y, s);
      if (s.parity) MATTING_LOG("a set is not complete! \n");
    } else {
      FinishHairRow(y, s, false);
    }
  }
  m_runsReady = true;
}

// The plain builder: colours are sampled right at the transition, with no offsets and no top mode,
// and a D is stored at k, not k + 1. It leaves m_firstRow as it was.
void MattingOA::getBF() {
  BuilderState s;
  const int rows = std::min(std::max(0, m_lastRow), m_height);
  for (int y = 0; y < rows; ++y) {
    RowRuns& row = m_rows[y];
    row.colors[0] = 0;
    row.pos[0] = 0;
    const unsigned char* t = TrimapRow(y);
    bool overflow = false;
    for (int k = 0; k + 1 < m_width; ++k) {
      const Transition kind = TransitionBetween(t[k], t[k + 1]);
      if (kind == kNone) continue;
      const int n = row.runCount();
      if (n >= kMaxRuns) {
        overflow = true;
        continue;
      }
      const bool background = kind == kA || kind == kD;
      if (background) {
        RecordRunColour(row.B(n), k, y);
        row.x[2 * n] = k;
        row.pos[1 + 2 * n] = y * m_width + k;
        // A D with no open foreground side borrows the foreground position of run 0; in slot 0
        // this copies the values onto themselves.
        if (kind == kD && !s.seenF) {
          row.x[2 * n + 1] = row.x[1];
          row.pos[2 + 2 * n] = row.pos[2];
        }
      } else {
        RecordRunColour(row.F(n), k, y);
        row.x[2 * n + 1] = k;
        row.pos[2 + 2 * n] = y * m_width + k;
      }
      // Sides may come in either order, background first on a left edge and foreground first on a
      // right edge; whichever comes second closes the run.
      const bool opposite = background ? s.seenF : s.seenB;
      if (opposite) {
        CloseRun(row, n, s);
      } else if (background) {
        s.seenB = true;
      } else {
        s.seenF = true;
      }
      s.parity = !s.parity;
      s.last = kind;
    }
    if (overflow) MATTING_LOG("MattingOA: row %d has more than %d runs; the rest are ignored\n", y, kMaxRuns);
    FinishHairRow(y, s, true);
  }
  m_runsReady = true;
}

// Empties the rows by zeroing both counts; colours and positions stay, and m_runsReady is not
// touched.
void MattingOA::getBF_fast() {
  for (int y = 0; y < std::min(m_lastRow, m_height); ++y) {
    m_rows[y].colors[0] = 0;
    m_rows[y].pos[0] = 0;
  }
}

// Needs the runs built first. Where getVecSquare gives the squared length of the difference, the
// dot product of vec with (pixel - background) is 0 at the background colour and 1 at the
// foreground colour.
void MattingOA::getB_FVec() {
  for (int y = 0; y < m_height; ++y) {
    RowRuns& row = m_rows[y];
    for (int r = 0; r < row.runCount(); ++r) {
      int d[3];
      for (int c = 0; c < 3; ++c) d[c] = row.F(r)[c] - row.B(r)[c];
      const float sq = static_cast<float>(getVecSquare(d, 3));
      for (int c = 0; c < 3; ++c) row.vec[3 * r + c] = d[c] / sq;
    }
  }
}

void MattingOA::GetMaksByAlpha() {
  if (m_cfg.IsApplyHairOutBgAlgo) getBF_HairOut();
  else getBF();
  if (m_cfg.IsApplyRemoveFgBySkin_FromCY) {
    createChinSkinRegion();
    m_chinValid = true;
  }
  const int yEnd = std::min(m_lastRow, m_height);
  for (int y = std::max(0, m_firstRow); y < yEnd; ++y) {
    RowRuns& row = m_rows[y];
    const bool hairRow = row.completeCount() == 0;
    // These three carry over from one run of the row to the next, while marked and candidate start
    // afresh for each run.
    int finalX = 0, bgRun = 0, fgRun = 0;
    for (int r = 0; r < row.runCount(); ++r) {
      resetAccumulators();
      setCurB(row.B(r));
      setCurF(row.F(r));
      const int xB = ClampX(row.x[2 * r]);
      const int xF = ClampX(row.x[2 * r + 1]);
      int start, step;
      // With IsUpdateFG the walk starts at the foreground side and heads for the background,
      // whichever way that lies; otherwise it goes left to right. Foreground 60 and background 71
      // give 12 pixels, both ends included.
      if (m_cfg.IsUpdateFG) {
        start = xF;
        step = xB < xF ? -1 : 1;
      } else {
        start = std::min(xB, xF);
        step = 1;
      }
      const int count = std::abs(xF - xB) + 1;
      // A hair row with both positions known is decided by comparing each pixel with the hair
      // colour, bypassing calMattingAPix.
      const bool direct =
          !m_cfg.IsApplyDefultFgByHair && hairRow && row.pos[1] > 0 && row.pos[2] > 0;
      bool marked = false, candidate = false;
      int candidateX = 0;
      RunStats& st = row.stats[r];
      for (int i = 0; i < count; ++i) {
        const int x = start + i * step;
        unsigned char* I = ColorAt(x, y);
        unsigned char* mask = MaskAt(x, y);
        unsigned char* alpha = AlphaAt(x, y);
        bool fg;
        if (direct) {
          if (m_cfg.IsApplyHairAlgo) {
            const bool hair = IsPassCosSimiFilter(I, m_hairColor, m_tCos, m_tRatioLow, m_tRatioHigh);
            *mask = hair ? 255 : 0;
            *alpha = hair ? 254 : 1;
          }
          st.visited = 0;
          st.runClass = 0;
          fg = *mask != 0;
        } else {
          fg = calMattingAPix(I, m_curF, m_curB, mask, alpha, r, x, y, m_rateWalk, 0);
          st.visited = 1;
        }
        if (!hairRow || !m_cfg.IsApplyTopBackSearchAlgo) continue;
        if (!fg) {
          ++bgRun;
          // Looks for hair behind a gap: five background pixels in a row arm the search, the next
          // foreground pixel becomes the candidate, and eleven foreground pixels in a row confirm
          // it. Background at 40 to 44 and foreground from 45 set finalX to 45 once x reaches 55.
          // A break restarts the count of eleven but keeps the candidate.
          if (bgRun >= 5 && !marked) {
            bgRun = 5;
            marked = true;
          }
          fgRun = 0;
        } else {
          if (marked && !candidate) {
            candidateX = x;
            candidate = true;
            if (m_debugBackHair) MATTING_LOG("record temp x, y= %d, %d\n", x, y);
          }
          if (candidate && fgRun + 1 >= 11) {
            finalX = candidateX;
            if (m_debugBackHair) MATTING_LOG("record final x, y= %d, %d\n", finalX, y);
            marked = candidate = false;
            bgRun = fgRun = 0;
          } else {
            marked = false;
            bgRun = 0;
            ++fgRun;
          }
        }
      }
      if (finalX > 0) {
        if (m_debugBackHair) MATTING_LOG("DeubgBackHair y=%d setid=%d, final x= %d\n", y, r, finalX);
        BackSearchFg(finalX, y, r, start);
      }
      // -1 marks a mean with no pixels behind it.
      st.bgMean = -1.f;
      if (m_fgCnt > 0) {
        st.fgMean = m_fgSum / m_fgCnt;
      } else {
        st.fgMean = -1.f;
        st.runClass = 0;
      }
      if (m_bgCnt > 0) st.bgMean = m_bgSum / m_bgCnt;
      // Class 1 needs a foreground mean strictly above its limit and a background mean strictly
      // below its own, or no background pixels. With limits of 200 and 50, means of 220 and 30
      // pass; a foreground mean of exactly 200 reaches the last branch, which also clears visited.
      if (st.fgMean < m_tRunFgMean) {
        st.runClass = 0;
      } else if (st.bgMean > m_tRunBgMean) {
        st.runClass = 0;
      } else if ((st.bgMean == -1.f && st.fgMean > m_tRunFgMean) ||
                 (st.fgMean == -1.f && st.bgMean < m_tRunBgMean) ||
                 (st.fgMean > m_tRunFgMean && st.bgMean < m_tRunBgMean)) {
        st.runClass = 1;
      } else {
        st.runClass = 0;
        st.visited = 0;
      }
    }
  }
}

// Walks left from x0 and stops before xStop, so nothing happens unless x0 lies to the right of it.
// Overwrites m_curF with the average of five pixels from x0 rightwards, while m_curB stays as the
// caller set it.
void MattingOA::BackSearchFg(int x0, int y, int run, int xStop) {
  if (!InRows(y) || x0 < 0 || x0 >= m_width) return;
  int sum[3] = {0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    const unsigned char* p = ColorAt(ClampX(x0 + i), y);
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
  }
  for (int c = 0; c < 3; ++c) m_curF[c] = static_cast<unsigned char>(sum[c] / 5);
  int misses = 0;
  for (int x = x0; x > xStop && x >= 0; --x) {
    unsigned char* I = ColorAt(x, y);
    unsigned char* mask = MaskAt(x, y);
    unsigned char* alpha = AlphaAt(x, y);
    if (calMattingAPix(I, m_curF, m_curB, mask, alpha, run, x, y, m_rateBack, 0)) {
      // Each hit cancels one miss, and the walk ends when the balance reaches 20. After 10 misses
      // and 3 hits the balance is 7, so 13 more misses in a row end it.
      misses = std::max(0, misses - 1);
      continue;
    }
    float cos = 0.f, ratio = 0.f;
    // A second chance for pixels the matting test turned down: a match with the running foreground
    // colour still makes them foreground.
    if (IsTowardRed(m_curF) &&
        IsPassAveCosIntenSimiFilter(I, m_curF, m_tCos, m_tRatioLow, m_tRatioHigh, cos, ratio)) {
      *mask = 255;
      *alpha = 254;
      misses = std::max(0, misses - 1);
      UpdatePixel(m_curF, I, m_rateBack);
    } else if (++misses > 19) {
      break;
    }
  }
}

// Column 0 counts as unset, so a row whose first background side lies there is passed over. If no
// row qualifies, the last row is returned.
int MattingOA::getTrimapTop() {
  for (int y = 0; y < m_height; ++y)
    if (m_rows[y].x[0] != 0) return y;
  return m_height - 1;
}

// Reports the first stretch, from the top, of mask values at or above level; x1 is the column just
// after it. Columns 40 to 59 give x0=40, x1=60, cx=50. A stretch still open at the last column
// scanned is not reported, and if none is found the outputs keep the caller's values.
void MattingOA::getTopXY(int& cx, int& cy, int& x0, int& x1, int width, int rows,
                         unsigned char unused, unsigned char level) {
  const int w = std::min(width, m_width);
  for (int y = 0; y < std::min(rows, m_height); ++y) {
    int start = -1;
    for (int x = 0; x < w; ++x) {
      const bool high = *MaskAt(x, y) >= level;
      if (high && start < 0) start = x;
      if (!high && start >= 0) {
        x0 = start;
        x1 = x;
        cx = (x0 + x1) / 2;
        cy = y;
        return;
      }
    }
  }
}
