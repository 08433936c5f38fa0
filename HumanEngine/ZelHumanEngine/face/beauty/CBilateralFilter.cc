/*
 * Smooths an 8-bit region while keeping its edges: a coarse grid is averaged once per intensity
 * level, and an output pixel blends the two level means around its own intensity. Init fixes
 * geometry and mode and allocates the tables; a filter call then runs Prepare, builds summed
 * tables of weights and weighted values, and turns window sums into level means. Normal does this
 * on the calling thread, while QE and QC store a plane per level and hand the stages to workers.
 * The tables belong to the object and are reused between runs, so runs must not overlap.
 */
#include "face/beauty/CBilateralFilter.h"

#include <exportguard/export_guard.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <zellog/zellog.h>

#include "base/LogGates.h"
#include "face/beauty/ForkJoin.h"

namespace {

zellog::Gate& kLog = hplog::FaceProcess();

// SplitQuadrants fills exactly four entries, so this count cannot change without a new way to
// split the output.
constexpr int kWorkers = 4;
// Window sums come from differences of summed-table entries, so a window
// weight below this share of the largest entry it reads is rounding noise (or
// an exact 0/0 when every weight underflowed): no neighbour is near the level's
// intensity, and the level keeps its own intensity there.
constexpr double kWeightNoiseShare = 1e-10;

// One allocation of d0 x d1 x d2 zeroed values plus its two pointer tables:
// t[i][j] points at row (i, j) of d2 values.
template <typename T>
T*** Alloc3(unsigned d0, unsigned d1, unsigned d2) {
  // The sizes are widened to size_t before they are multiplied, so on a 64-bit platform the
  // product is not cut to 32 bits. The trailing () zeroes the values.
  const size_t n0 = d0, n1 = d1, n2 = d2;
  T* values = new (std::nothrow) T[n0 * n1 * n2]();
  T** mid = new (std::nothrow) T*[n0 * n1];
  T*** top = new (std::nothrow) T**[n0];
  if (values == nullptr || mid == nullptr || top == nullptr) {
    delete[] values;
    delete[] mid;
    delete[] top;
    return nullptr;
  }
  for (size_t i = 0; i < n0; ++i) {
    top[i] = mid + i * n1;
    for (size_t j = 0; j < n1; ++j) mid[i * n1 + j] = values + (i * n1 + j) * n2;
  }
  return top;
}

// Frees what Alloc3 made. The value block is reached through table[0][0], which needs dimensions
// above zero; Init refuses an empty grid and fewer than two levels. Nulling the pointer makes a
// second call harmless.
template <typename T>
void Free3(T***& table) {
  if (table == nullptr) return;
  delete[] table[0][0];
  delete[] table[0];
  delete[] table;
  table = nullptr;
}

// Summed-table recurrence; the same expression order in every variant keeps
// Normal and QE bit-identical.
inline double SumStep(float value, double left, double up, double upLeft) {
  return static_cast<double>(value) + left + up - upLeft;
}

// Four-corner window sum over rows y0..y1 and columns x0..x1 (inclusive);
// corners outside the grid are dropped.
template <typename At>
inline double WindowSum(const At& at, unsigned y0, unsigned y1, unsigned x0, unsigned x1) {
  // Takes off the part above and the part to the left, then adds back the corner removed twice:
  // rows 2..4 and columns 1..3 give at(4,3) - at(1,3) - at(4,0) + at(1,0). The tests also keep y0
  // - 1 and x0 - 1 from wrapping at 0.
  double s = at(y1, x1);
  if (y0 > 0) s -= at(y0 - 1, x1);
  if (x0 > 0) s -= at(y1, x0 - 1);
  if (y0 > 0 && x0 > 0) s += at(y0 - 1, x0 - 1);
  return s;
}

// Gives the level mean of a window, or the level's own value when the weight is only noise. The
// weight is narrowed to float before the test, so one too small for float becomes 0 and is caught
// before the division; the negated comparison catches NaN as well.
inline float LevelQuotient(double num, double weight, double largestWeightEntry,
                           unsigned levelValue) {
  const float w = static_cast<float>(weight);
  if (!(w > 0.0f) || weight <= largestWeightEntry * kWeightNoiseShare) {
    return static_cast<float>(levelValue);
  }
  return static_cast<float>(num) / w;
}

inline unsigned char ToByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<unsigned char>(static_cast<unsigned>(v));
}

struct LevelPick {
  unsigned lo;
  float pos;
};

// Places an intensity on the level scale, where J is levels per grey step. With minV 40, maxV 200
// and n 5, J is 4 / 160 = 0.025, so p = 110 gives pos 1.75 and lo 1, between levels 80 and 120.
// The cap at n - 1 keeps the maximum on the top level.
inline LevelPick PickLevel(unsigned p, unsigned minV, float J, unsigned n) {
  LevelPick pick;
  pick.pos = static_cast<float>(static_cast<int>(p) - static_cast<int>(minV)) * J;
  if (p < minV) {
    pick.lo = 0;
  } else {
    pick.lo = std::min(static_cast<unsigned>(pick.pos), n - 1);
  }
  return pick;
}

// For lo 1 and pos 1.75, a is 0.25: a quarter of the lower level plus three quarters of the upper.
// The top level has no upper neighbour and is used alone. Normal and QE share this rounding.
inline unsigned char InterpolateLevels(const LevelPick& pick, unsigned n, float vlo, float vhi) {
  if (pick.lo == n - 1) return ToByte(vlo);
  const float a = static_cast<float>(pick.lo + 1) - pick.pos;
  return ToByte(static_cast<double>(a * vlo) + static_cast<double>(1.0f - a) * static_cast<double>(vhi));
}

inline unsigned GridValue(unsigned int** grid, unsigned y, unsigned x) {
  return std::min(grid[y][x], 255u);
}

// Cuts the window at the grid edge without unsigned wrap: c = 2 with r = 5 gives 0. WindowHigh
// cuts the far side, so c = 78, r = 4 and count 80 give 79; it needs a count of at least 1.
unsigned WindowLow(unsigned c, unsigned r) { return c > r ? c - r : 0; }
unsigned WindowHigh(unsigned c, unsigned r, unsigned count) { return std::min(count - 1, c + r); }

// Work of one worker in the summing stage. The level pointers already start at its first level, so
// it counts from 0 and writes to no other worker's tables; the grid is shared and only read.
struct SumTableArgs {
  unsigned cols;
  unsigned rows;
  unsigned levelCount;
  double* const* levelRange;  // 256 weights per level, from the worker's first level
  double** const* weight;     // [level][row][col], from the worker's first level
  double** const* num;
  unsigned int** grid;
};

struct BiComputeArgs {
  unsigned cols;
  unsigned rows;
  unsigned levelCount;
  unsigned rx;
  unsigned ry;
  double** const* weight;
  double** const* num;
  float** const* image;
  const unsigned* levelValues;
};

struct Quadrant {
  unsigned x0, x1, y0, y1;  // columns x0..x1-1, rows y0..y1-1 of the output extent
};

struct GenOutputArgs {
  Quadrant q;
  unsigned levels;
  unsigned minV;
  float J;
  float*** planes;
  const unsigned char* source;  // region origin
  unsigned stride;
  unsigned char** outRows;
  unsigned ds;
};

// Lookup tables replace the arithmetic of PickLevel: lo, up and down are indexed by pixel value,
// rowCell and colCell by output position. PerformFilter_QC owns them and the workers only read
// them.
struct GenOutputQCArgs {
  Quadrant q;
  float*** planes;
  const int* lo;
  const float* up;
  const float* down;
  const unsigned* rowCell;
  const unsigned* colCell;
  const unsigned char* source;
  unsigned stride;
  unsigned char** outRows;
};

// Halves each side and gives an odd remainder to the right and lower parts: width 5 splits into
// columns 0..1 and 2..4. The parts do not overlap, so workers write different pixels without
// locking.
void SplitQuadrants(unsigned width, unsigned height, Quadrant out[kWorkers]) {
  const unsigned hw = width / 2, hh = height / 2;
  out[0] = {0, hw, 0, hh};
  out[1] = {hw, width, 0, hh};
  out[2] = {0, hw, hh, height};
  out[3] = {hw, width, hh, height};
}

}  // namespace

struct CBilateralFilter::Prepared {
  unsigned rx = 0;
  unsigned ry = 0;
  unsigned minV = 0;
  unsigned maxV = 0;
  float J = 0.0f;
  const unsigned char* regionOrigin = nullptr;
};

// Builds the weight and weighted-value tables of the worker's levels in one pass. An entry reads
// those to its left, above and above left, so the scan must run down and to the right. Levels do
// not depend on each other, which allows the split.
void* thread_func_sumtable(void* arg) try {
  const SumTableArgs& a = *static_cast<const SumTableArgs*>(arg);
  for (unsigned k = 0; k < a.levelCount; ++k) {
    const double* range = a.levelRange[k];
    double** W = a.weight[k];
    double** N = a.num[k];
    for (unsigned y = 0; y < a.rows; ++y) {
      for (unsigned x = 0; x < a.cols; ++x) {
        const unsigned g = GridValue(a.grid, y, x);
        // Weight and product are rounded to float before they enter the double sums.
        // PerformFilter_Normal does the same, and the two results stay identical only while both
        // do.
        const float w = static_cast<float>(range[g]);
        const float gw = static_cast<float>(g) * w;
        const bool hasLeft = x > 0, hasUp = y > 0;
        W[y][x] = SumStep(w, hasLeft ? W[y][x - 1] : 0.0, hasUp ? W[y - 1][x] : 0.0,
                          hasLeft && hasUp ? W[y - 1][x - 1] : 0.0);
        N[y][x] = SumStep(gw, hasLeft ? N[y][x - 1] : 0.0, hasUp ? N[y - 1][x] : 0.0,
                          hasLeft && hasUp ? N[y - 1][x - 1] : 0.0);
      }
    }
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

void* thread_func_bicompute(void* arg) try {
  // A window reads corners above and below its centre row, so the summed tables of these levels
  // must be complete before this stage starts. A cell costs at most four reads per table sum,
  // whatever the radius.
  const BiComputeArgs& a = *static_cast<const BiComputeArgs*>(arg);
  for (unsigned k = 0; k < a.levelCount; ++k) {
    double** W = a.weight[k];
    double** N = a.num[k];
    auto atW = [W](unsigned y, unsigned x) { return W[y][x]; };
    auto atN = [N](unsigned y, unsigned x) { return N[y][x]; };
    for (unsigned y = 0; y < a.rows; ++y) {
      const unsigned y0 = WindowLow(y, a.ry), y1 = WindowHigh(y, a.ry, a.rows);
      for (unsigned x = 0; x < a.cols; ++x) {
        const unsigned x0 = WindowLow(x, a.rx), x1 = WindowHigh(x, a.rx, a.cols);
        a.image[k][y][x] = LevelQuotient(WindowSum(atN, y0, y1, x0, x1),
                                         WindowSum(atW, y0, y1, x0, x1), W[y1][x1],
                                         a.levelValues[k]);
      }
    }
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

void* thread_func_genoutput(void* arg) try {
  const GenOutputArgs& a = *static_cast<const GenOutputArgs*>(arg);
  for (unsigned Y = a.q.y0; Y < a.q.y1; ++Y) {
    const unsigned char* src = a.source + static_cast<size_t>(Y) * a.stride;
    const unsigned cy = Y / a.ds;
    for (unsigned X = a.q.x0; X < a.q.x1; ++X) {
      const unsigned cx = X / a.ds;
      const LevelPick pick = PickLevel(src[X], a.minV, a.J, a.levels);
      const float vlo = a.planes[pick.lo][cy][cx];
      // The plane after the top level exists but is not filled in QE, so the top level repeats its
      // own value instead.
      const float vhi = pick.lo + 1 < a.levels ? a.planes[pick.lo + 1][cy][cx] : vlo;
      a.outRows[Y][X] = InterpolateLevels(pick, a.levels, vlo, vhi);
    }
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

void* thread_func_genoutput_QC(void* arg) try {
  const GenOutputQCArgs& a = *static_cast<const GenOutputQCArgs*>(arg);
  for (unsigned Y = a.q.y0; Y < a.q.y1; ++Y) {
    const unsigned char* src = a.source + static_cast<size_t>(Y) * a.stride;
    float** const* planes = a.planes;
    const unsigned cy = a.rowCell[Y];
    for (unsigned X = a.q.x0; X < a.q.x1; ++X) {
      const unsigned p = src[X];
      const unsigned cx = a.colCell[X];
      const int lo = a.lo[p];
      // lo + 1 needs no test: for the top level it is the extra plane that PerformFilter_QC
      // copies, read with weight 0. The sum is single precision here but double in
      // InterpolateLevels, one reason why QC and QE can differ.
      const float v = planes[lo + 1][cy][cx] * a.up[p] + planes[lo][cy][cx] * a.down[p];
      a.outRows[Y][X] = ToByte(v);
    }
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

CBilateralFilter::CBilateralFilter()
    : m_nGridRows(0),
      m_nGridCols(0),
      m_nLevels(0),
      m_nTop(0),
      m_nLeft(0),
      m_nStride(0),
      m_nRegionWidth(0),
      m_nRegionHeight(0),
      m_pppNumTable(nullptr),
      m_pLevelNumSum(nullptr),
      m_pppWeightTable(nullptr),
      m_pLevelWeightSum(nullptr),
      m_pLevelValue(nullptr),
      m_rangeTable(),
      m_ppLevelRange(nullptr),
      m_pppLevelImage(nullptr),
      m_execMode(BEAUTYSHOT_EXEC_MODE_NORMAL),
      m_bGeometrySet(false) {}

CBilateralFilter::~CBilateralFilter() { Clean(); }

int CBilateralFilter::Clean() {
  Free3(m_pppNumTable);
  Free3(m_pppWeightTable);
  Free3(m_pppLevelImage);
  if (m_ppLevelRange != nullptr) {
    delete[] m_ppLevelRange[0];
    delete[] m_ppLevelRange;
    m_ppLevelRange = nullptr;
  }
  delete[] m_pLevelNumSum;
  m_pLevelNumSum = nullptr;
  delete[] m_pLevelWeightSum;
  m_pLevelWeightSum = nullptr;
  delete[] m_pLevelValue;
  m_pLevelValue = nullptr;
  m_bGeometrySet = false;
  return 0;
}

// Keeps the tables when nothing changed; their old contents do not matter because a run writes
// them afresh before reading. New values are stored before they are checked, but m_bGeometrySet
// stays false until every allocation has worked, so a failed Init does not count as a match next
// time.
int CBilateralFilter::Init(unsigned gridRows, unsigned gridCols, unsigned stride,
                           unsigned regionWidth, unsigned regionHeight, unsigned top,
                           unsigned left, unsigned levels, BEAUTYSHOT_EXEC_MODE_t execMode) {
  if (m_bGeometrySet && gridRows == m_nGridRows && gridCols == m_nGridCols &&
      stride == m_nStride && regionWidth == m_nRegionWidth && regionHeight == m_nRegionHeight &&
      top == m_nTop && left == m_nLeft && levels == m_nLevels && execMode == m_execMode) {
    return 0;
  }
  Clean();
  m_nGridRows = gridRows;
  m_nGridCols = gridCols;
  m_nStride = stride;
  m_nRegionWidth = regionWidth;
  m_nRegionHeight = regionHeight;
  m_nTop = top;
  m_nLeft = left;
  m_nLevels = levels;
  m_execMode = execMode;
  if (gridRows == 0 || gridCols == 0 || levels < 2) {
    ZLOGE(kLog, "CBilateralFilter::Init bad geometry grid=%ux%u levels=%u", gridCols, gridRows,
          levels);
    return -1;
  }

  bool ok = true;
  if (execMode == BEAUTYSHOT_EXEC_MODE_NORMAL) {
    m_pppNumTable = Alloc3<double>(gridRows, gridCols, levels);
    m_pppWeightTable = Alloc3<double>(gridRows, gridCols, levels);
    ok = m_pppNumTable != nullptr && m_pppWeightTable != nullptr;
  } else if (execMode == BEAUTYSHOT_EXEC_MODE_QE || execMode == BEAUTYSHOT_EXEC_MODE_QC) {
    // Level is the first index here, so workers get whole planes by offsetting the outer pointer;
    // Normal puts it last because its inner loop runs over the levels of one cell. The level image
    // has one extra plane, which QC fills as a copy of the top level.
    m_pppNumTable = Alloc3<double>(levels, gridRows, gridCols);
    m_pppWeightTable = Alloc3<double>(levels, gridRows, gridCols);
    m_pppLevelImage = Alloc3<float>(levels + 1, gridRows, gridCols);
    double* rangeValues = new (std::nothrow) double[static_cast<size_t>(levels) * 256]();
    m_ppLevelRange = new (std::nothrow) double*[levels];
    if (rangeValues != nullptr && m_ppLevelRange != nullptr) {
      for (unsigned k = 0; k < levels; ++k) m_ppLevelRange[k] = rangeValues + k * 256;
    } else {
      delete[] rangeValues;
      delete[] m_ppLevelRange;
      m_ppLevelRange = nullptr;
    }
    ok = m_pppNumTable != nullptr && m_pppWeightTable != nullptr && m_pppLevelImage != nullptr &&
         m_ppLevelRange != nullptr;
  }
  m_pLevelNumSum = new (std::nothrow) double[levels]();
  m_pLevelWeightSum = new (std::nothrow) double[levels]();
  m_pLevelValue = new (std::nothrow) unsigned[levels]();
  ok = ok && m_pLevelNumSum != nullptr && m_pLevelWeightSum != nullptr && m_pLevelValue != nullptr;
  if (!ok) {
    ZLOGE(kLog, "CBilateralFilter::Init out of memory grid=%ux%u levels=%u", gridCols, gridRows,
          levels);
    Clean();
    return -1;
  }
  m_bGeometrySet = true;
  return 0;
}

// Guards the variants against a missing or failed Init. An exec mode that Init does not know
// leaves the two large tables null and is refused here too.
bool CBilateralFilter::TablesReady() const {
  if (!m_bGeometrySet || m_pppNumTable == nullptr || m_pppWeightTable == nullptr ||
      m_pLevelValue == nullptr) {
    return false;
  }
  if (m_execMode == BEAUTYSHOT_EXEC_MODE_NORMAL) return true;
  return m_pppLevelImage != nullptr && m_ppLevelRange != nullptr;
}

// Fills exp(-d * d / (2 * s * s)) for a grey difference d, with s = sigmaRange * 255, since 65025
// is 255 squared. With sigmaRange 0.1 a difference of 25 weighs about 0.62. Inside Prepare the QC
// rows are still built from the previous run's levels, so Prepare fills them again once the new
// levels are set.
void CBilateralFilter::UpdateRangeTable(float sigmaRange) {
  // The denominator is formed in single precision, the rest in double.
  const float denominator = sigmaRange * sigmaRange * 65025.0f;
  m_rangeTable[0] = 1.0;
  for (int d = 1; d < 256; ++d) {
    m_rangeTable[d] = std::exp(-(d * 0.5 * d) / static_cast<double>(denominator));
  }
  if (m_execMode == BEAUTYSHOT_EXEC_MODE_QC && m_ppLevelRange != nullptr &&
      m_pLevelValue != nullptr) {
    for (unsigned k = 0; k < m_nLevels; ++k) {
      for (int v = 0; v < 256; ++v) {
        m_ppLevelRange[k][v] = m_rangeTable[std::abs(static_cast<int>(m_pLevelValue[k]) - v)];
      }
    }
  }
}

// Shared first step of the three variants: checks the input and derives radii, range weights,
// intensity span and level values. Returns -1 when the run must stop, 1 for a flat region, where J
// is left unset, and 0 when filtering can go on.
int CBilateralFilter::Prepare(unsigned char** outRows, unsigned char* source, unsigned int** grid,
                              float sigmaSpatial, float sigmaRange, int ds, bool accumulateSteps,
                              Prepared* out) {
  if (!TablesReady() || outRows == nullptr || source == nullptr || grid == nullptr || ds < 1 ||
      m_nRegionWidth == 0 || m_nRegionHeight == 0) {
    return -1;
  }
  const unsigned R = m_nGridRows, C = m_nGridCols, n = m_nLevels;
  out->rx = static_cast<unsigned>(std::lround(static_cast<float>(C) * sigmaSpatial));
  out->ry = static_cast<unsigned>(std::lround(static_cast<float>(R) * sigmaSpatial));
  // A negative radius wraps to a huge unsigned value and ends here as well. The clearing goes
  // through outRows[0] alone, so C * R bytes must follow it in one block.
  if (out->rx > C / 2) {
    std::memset(outRows[0], 0, static_cast<size_t>(C) * R);
    return -1;
  }
  UpdateRangeTable(sigmaRange);

  out->regionOrigin = source + static_cast<size_t>(m_nTop) * m_nStride + m_nLeft;
  unsigned minV = 255, maxV = 0;
  for (unsigned y = 0; y < m_nRegionHeight; ++y) {
    const unsigned char* row = out->regionOrigin + static_cast<size_t>(y) * m_nStride;
    const auto range = std::minmax_element(row, row + m_nRegionWidth);
    minV = std::min<unsigned>(minV, *range.first);
    maxV = std::max<unsigned>(maxV, *range.second);
  }
  out->minV = minV;
  out->maxV = maxV;

  // Levels are spaced evenly and lose their fraction: 10 to 20 with n 4 has step 3.33 and gives
  // 10, 13, 16 and 20. Both ends are set directly, so rounding cannot move them; n of at least 2
  // keeps the divisor above zero.
  const float step = static_cast<float>(maxV - minV) / static_cast<float>(n - 1);
  m_pLevelValue[0] = minV;
  m_pLevelValue[n - 1] = maxV;
  float accumulated = static_cast<float>(minV);
  for (unsigned i = 1; i + 1 < n; ++i) {
    // Adding the step again and again can round differently from multiplying it, so a QC level may
    // differ from the same level in QE.
    if (accumulateSteps) {
      accumulated += step;
      m_pLevelValue[i] = static_cast<unsigned>(accumulated);
    } else {
      m_pLevelValue[i] =
          static_cast<unsigned>(static_cast<float>(minV) + static_cast<float>(i) * step);
    }
  }
  // Must come before J, whose divisor would be 0 here.
  if (maxV == minV) return 1;
  out->J = static_cast<float>(n - 1) / static_cast<float>(maxV - minV);

  if (m_execMode != BEAUTYSHOT_EXEC_MODE_NORMAL) {
    for (unsigned k = 0; k < n; ++k) {
      for (int v = 0; v < 256; ++v) {
        m_ppLevelRange[k][v] = m_rangeTable[std::abs(static_cast<int>(m_pLevelValue[k]) - v)];
      }
    }
  }
  return 0;
}

// Every pixel of a flat region equals the minimum, which is also every level's
// smoothed value; the region is copied unchanged.
void CBilateralFilter::FillFlatRegion(unsigned char** outRows, const Prepared& prep,
                                      unsigned extentWidth, unsigned extentHeight) {
  for (unsigned Y = 0; Y < extentHeight; ++Y) {
    std::memcpy(outRows[Y], prep.regionOrigin + static_cast<size_t>(Y) * m_nStride, extentWidth);
  }
}

int CBilateralFilter::PerformFilter(unsigned char** outRows, unsigned char* source,
                                    unsigned int** grid, float sigmaSpatial, float sigmaRange,
                                    int ds) {
  switch (m_execMode) {
    case BEAUTYSHOT_EXEC_MODE_NORMAL:
      return PerformFilter_Normal(outRows, source, grid, sigmaSpatial, sigmaRange, ds);
    case BEAUTYSHOT_EXEC_MODE_QE:
      return PerformFilter_QE(outRows, source, grid, sigmaSpatial, sigmaRange, ds);
    case BEAUTYSHOT_EXEC_MODE_QC:
      return PerformFilter_QC(outRows, source, grid, sigmaSpatial, sigmaRange, ds);
  }
  return -1;
}

// The mode check matters because the tables are indexed [row][col][level] here and
// [level][row][col] in the other modes. Once the summed tables are complete, a grid cell's level
// means are computed once and serve the ds x ds pixels it covers, so no level planes are needed.
int CBilateralFilter::PerformFilter_Normal(unsigned char** outRows, unsigned char* source,
                                           unsigned int** grid, float sigmaSpatial,
                                           float sigmaRange, int ds) {
  if (m_execMode != BEAUTYSHOT_EXEC_MODE_NORMAL) return -1;
  Prepared prep;
  const int prepared = Prepare(outRows, source, grid, sigmaSpatial, sigmaRange, ds, false, &prep);
  if (prepared < 0) return -1;
  const unsigned R = m_nGridRows, C = m_nGridCols, n = m_nLevels, step = ds;
  // The output extent is the grid's cover, never more than the region.
  const unsigned extentW = std::min(C * step, m_nRegionWidth);
  const unsigned extentH = std::min(R * step, m_nRegionHeight);
  if (prepared == 1) {
    FillFlatRegion(outRows, prep, extentW, extentH);
    return 0;
  }

  double*** W = m_pppWeightTable;
  double*** N = m_pppNumTable;
  for (unsigned y = 0; y < R; ++y) {
    for (unsigned x = 0; x < C; ++x) {
      const unsigned g = GridValue(grid, y, x);
      const bool hasLeft = x > 0, hasUp = y > 0;
      for (unsigned k = 0; k < n; ++k) {
        const unsigned diff = static_cast<unsigned>(std::abs(static_cast<int>(m_pLevelValue[k]) -
                                                             static_cast<int>(g)));
        const float w = static_cast<float>(m_rangeTable[diff]);
        const float gw = static_cast<float>(g) * w;
        W[y][x][k] = SumStep(w, hasLeft ? W[y][x - 1][k] : 0.0, hasUp ? W[y - 1][x][k] : 0.0,
                             hasLeft && hasUp ? W[y - 1][x - 1][k] : 0.0);
        N[y][x][k] = SumStep(gw, hasLeft ? N[y][x - 1][k] : 0.0, hasUp ? N[y - 1][x][k] : 0.0,
                             hasLeft && hasUp ? N[y - 1][x - 1][k] : 0.0);
      }
    }
  }

  std::vector<float> levelValue(n);
  const unsigned levelsHere = n;
  for (unsigned y = 0; y < R && y * step < extentH; ++y) {
    const unsigned y0 = WindowLow(y, prep.ry), y1 = WindowHigh(y, prep.ry, R);
    for (unsigned x = 0; x < C && x * step < extentW; ++x) {
      const unsigned x0 = WindowLow(x, prep.rx), x1 = WindowHigh(x, prep.rx, C);
      for (unsigned k = 0; k < levelsHere; ++k) {
        auto atW = [W, k](unsigned yy, unsigned xx) { return W[yy][xx][k]; };
        auto atN = [N, k](unsigned yy, unsigned xx) { return N[yy][xx][k]; };
        m_pLevelNumSum[k] = WindowSum(atN, y0, y1, x0, x1);
        m_pLevelWeightSum[k] = WindowSum(atW, y0, y1, x0, x1);
        levelValue[k] = LevelQuotient(m_pLevelNumSum[k], m_pLevelWeightSum[k], W[y1][x1][k],
                                      m_pLevelValue[k]);
      }
      const unsigned rowEnd = std::min((y + 1) * step, extentH);
      // The last cell may be cut by the extent: with ds 8 and an extent of 100, column 12 covers
      // pixels 96..99 only.
      const unsigned colEnd = std::min((x + 1) * step, extentW);
      for (unsigned Y = y * step; Y < rowEnd; ++Y) {
        const unsigned char* src = prep.regionOrigin + static_cast<size_t>(Y) * m_nStride;
        for (unsigned X = x * step; X < colEnd; ++X) {
          const LevelPick pick = PickLevel(src[X], prep.minV, prep.J, levelsHere);
          const float vhi = pick.lo + 1 < levelsHere ? levelValue[pick.lo + 1] : levelValue[pick.lo];
          outRows[Y][X] = InterpolateLevels(pick, levelsHere, levelValue[pick.lo], vhi);
        }
      }
    }
  }
  return 0;
}

namespace {

// Stages 1 and 2 of QE and QC: each worker takes a quarter of the levels.
void RunLevelStages(unsigned R, unsigned C, unsigned n, unsigned rx, unsigned ry,
                    double** levelRange, double*** weight, double*** num, float*** image,
                    const unsigned* levelValues, unsigned int** grid) {
  // Cutting at j * n / 4 spreads the remainder: 10 levels give 2, 3, 2 and 3. With fewer than four
  // levels some workers get none and their loops end at once. The records live on this stack
  // frame, so no worker may use them after the function returns.
  SumTableArgs sumArgs[kWorkers];
  BiComputeArgs biArgs[kWorkers];
  void* sumPtrs[kWorkers];
  void* biPtrs[kWorkers];
  for (unsigned j = 0; j < kWorkers; ++j) {
    const unsigned first = j * n / kWorkers, last = (j + 1) * n / kWorkers;
    sumArgs[j] = {C, R, last - first, levelRange + first, weight + first, num + first, grid};
    biArgs[j] = {C, R, last - first, rx, ry, weight + first, num + first, image + first,
                 levelValues + first};
    sumPtrs[j] = &sumArgs[j];
    biPtrs[j] = &biArgs[j];
  }
  // The first stage must have ended before the second starts, since window sums read finished
  // tables.
  beauty::ForkJoin(thread_func_sumtable, sumPtrs, kWorkers);
  beauty::ForkJoin(thread_func_bicompute, biPtrs, kWorkers);
}

}  // namespace

// Stores the level means of the whole grid as planes first, then blends pixels from them. The
// arithmetic helpers are shared with Normal, so a change to rounding belongs in the helper, not in
// one variant.
int CBilateralFilter::PerformFilter_QE(unsigned char** outRows, unsigned char* source,
                                       unsigned int** grid, float sigmaSpatial, float sigmaRange,
                                       int ds) {
  if (m_execMode != BEAUTYSHOT_EXEC_MODE_QE) return -1;
  Prepared prep;
  const int prepared = Prepare(outRows, source, grid, sigmaSpatial, sigmaRange, ds, false, &prep);
  if (prepared < 0) return -1;
  const unsigned R = m_nGridRows, C = m_nGridCols, n = m_nLevels;
  const unsigned extentW = std::min(C * static_cast<unsigned>(ds), m_nRegionWidth);
  const unsigned extentH = std::min(R * static_cast<unsigned>(ds), m_nRegionHeight);
  if (prepared == 1) {
    FillFlatRegion(outRows, prep, extentW, extentH);
    return 0;
  }
  RunLevelStages(R, C, n, prep.rx, prep.ry, m_ppLevelRange, m_pppWeightTable, m_pppNumTable,
                 m_pppLevelImage, m_pLevelValue, grid);

  Quadrant quads[kWorkers];
  SplitQuadrants(extentW, extentH, quads);
  GenOutputArgs args[kWorkers];
  void* ptrs[kWorkers];
  for (int j = 0; j < kWorkers; ++j) {
    args[j] = {quads[j], n, prep.minV, prep.J, m_pppLevelImage, prep.regionOrigin, m_nStride,
               outRows, static_cast<unsigned>(ds)};
    ptrs[j] = &args[j];
  }
  beauty::ForkJoin(thread_func_genoutput, ptrs, kWorkers);
  return 0;
}

// Differs from QE mainly in that level values are accumulated, and level position, blend weights
// and cell index are looked up instead of being computed per pixel.
int CBilateralFilter::PerformFilter_QC(unsigned char** outRows, unsigned char* source,
                                       unsigned int** grid, float sigmaSpatial, float sigmaRange,
                                       int ds) {
  if (m_execMode != BEAUTYSHOT_EXEC_MODE_QC) return -1;
  Prepared prep;
  const int prepared = Prepare(outRows, source, grid, sigmaSpatial, sigmaRange, ds, true, &prep);
  if (prepared < 0) return -1;
  const unsigned R = m_nGridRows, C = m_nGridCols, n = m_nLevels, step = ds;
  // The output covers the region even when its size is not a multiple of ds.
  const unsigned padW = m_nRegionWidth % step != 0 ? step - m_nRegionWidth % step : 0;
  const unsigned padH = m_nRegionHeight % step != 0 ? step - m_nRegionHeight % step : 0;
  // Region width 100 with ds 8 has padding 4, so 13 grid columns give 104 - 4 = 100. The
  // comparison before the subtraction keeps a small product from wrapping.
  const unsigned extentW = std::min(C * step > padW ? C * step - padW : 0, m_nRegionWidth);
  const unsigned extentH = std::min(R * step > padH ? R * step - padH : 0, m_nRegionHeight);
  if (prepared == 1) {
    FillFlatRegion(outRows, prep, extentW, extentH);
    return 0;
  }
  RunLevelStages(R, C, n, prep.rx, prep.ry, m_ppLevelRange, m_pppWeightTable, m_pppNumTable,
                 m_pppLevelImage, m_pLevelValue, grid);

  // The plane above the top level lets the interpolation read level lo + 1
  // with weight 0.
  for (unsigned y = 0; y < R; ++y) {
    std::memcpy(m_pppLevelImage[n][y], m_pppLevelImage[n - 1][y], sizeof(float) * C);
  }
  // With minV 40, J 0.025 and n 5, value 110 gets lo 1, up 0.75 and down 0.25, while value 200
  // gets lo 4, up 0 and down 1. Entries below minV are filled but not looked up, because output
  // pixels lie inside the region whose minimum was taken.
  int lo[256];
  float up[256], down[256];
  for (unsigned v = 0; v < 256; ++v) {
    if (v < prep.minV) {
      lo[v] = 0;
    } else {
      lo[v] = static_cast<int>(std::min(
          static_cast<unsigned>(static_cast<float>(v - prep.minV) * prep.J), n - 1));
    }
    if (static_cast<unsigned>(lo[v]) < n - 1) {
      up[v] = static_cast<float>(static_cast<int>(v) - static_cast<int>(prep.minV)) * prep.J -
              static_cast<float>(lo[v]);
      down[v] = 1.0f - up[v];
    } else {
      down[v] = 1.0f;
      up[v] = 0.0f;
    }
  }
  // Owned here: the workers' start-up can throw (no memory for a thread).
  std::unique_ptr<unsigned[]> rowCells(new (std::nothrow) unsigned[extentH + 1]);
  std::unique_ptr<unsigned[]> colCells(new (std::nothrow) unsigned[extentW + 1]);
  if (!rowCells || !colCells) {
    ZLOGE(kLog, "CBilateralFilter QC out of memory");
    // No output row has been written yet, so the caller's image is unchanged on this path.
    return -1;
  }
  unsigned* rowCell = rowCells.get();
  unsigned* colCell = colCells.get();
  for (unsigned Y = 0; Y < extentH; ++Y) rowCell[Y] = Y / step;
  for (unsigned X = 0; X < extentW; ++X) colCell[X] = X / step;

  Quadrant quads[kWorkers];
  SplitQuadrants(extentW, extentH, quads);
  GenOutputQCArgs args[kWorkers];
  void* ptrs[kWorkers];
  for (int j = 0; j < kWorkers; ++j) {
    // These pointers lead into locals of this call, so the tables must stay alive until the
    // workers have finished.
    args[j] = {quads[j], m_pppLevelImage, lo, up, down, rowCell, colCell, prep.regionOrigin,
               m_nStride, outRows};
    ptrs[j] = &args[j];
  }
  beauty::ForkJoin(thread_func_genoutput_QC, ptrs, kWorkers);
  return 0;
}
