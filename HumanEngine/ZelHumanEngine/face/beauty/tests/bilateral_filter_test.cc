#include "face/beauty/CBilateralFilter.h"

#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "face/beauty/ForkJoin.h"
#include "failalloc/failalloc.h"
#include "failcalls/failcalls.h"

namespace {

// An 8-bit plane with its own row table, plus a point-sampled grid.
struct Plane {
  int width, height;
  std::vector<unsigned char> pixels;
  std::vector<unsigned char*> rows;
  Plane(int w, int h, unsigned char fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {
    for (int y = 0; y < h; ++y) rows.push_back(pixels.data() + size_t(y) * w);
  }
  unsigned char& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  int at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct Grid {
  int cols, rows;
  std::vector<unsigned> values;
  std::vector<unsigned*> rowPtrs;
  Grid(const Plane& p, int ds, bool roundUp) {
    cols = roundUp ? (p.width + ds - 1) / ds : p.width / ds;
    rows = roundUp ? (p.height + ds - 1) / ds : p.height / ds;
    values.resize(size_t(cols) * rows);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < cols; ++j) values[size_t(i) * cols + j] = p.pixels[size_t(i * ds) * p.width + j * ds];
    }
    for (int i = 0; i < rows; ++i) rowPtrs.push_back(values.data() + size_t(i) * cols);
  }
};

// Skin-like texture: a smooth gradient, noise and (optionally) a sharp edge.
Plane TexturedPlane(int w, int h, int lowValue, int highValue, unsigned seed, bool edge = true) {
  Plane p(w, h);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int v = lowValue + (highValue - lowValue) * x / (2 * w) + noise(rng);
      if (edge && x > w / 2 && y > h / 3) v += (highValue - lowValue) / 2;
      p.at(x, y) = static_cast<unsigned char>(std::clamp(v, lowValue, highValue));
    }
  }
  return p;
}

double RangeWeight(int d, double sigmaRange) {
  return std::exp(-(d * 0.5 * d) / (sigmaRange * sigmaRange * 65025.0));
}

// The level method written out directly: window sums by brute force over the
// grid, level values, linear interpolation, all in double precision.
Plane ReferenceLevels(const Plane& src, const Grid& grid, int rx, int ry, int ds, int levels,
                      double sigmaRange, int extentW, int extentH) {
  int lo = 255, hi = 0;
  for (unsigned char v : src.pixels) lo = std::min<int>(lo, v), hi = std::max<int>(hi, v);
  std::vector<double> level(levels);
  for (int i = 0; i < levels; ++i) level[i] = std::trunc(lo + i * double(hi - lo) / (levels - 1));
  level[levels - 1] = hi;
  std::vector<double> value(size_t(grid.cols) * grid.rows * levels);
  for (int y = 0; y < grid.rows; ++y) {
    for (int x = 0; x < grid.cols; ++x) {
      for (int k = 0; k < levels; ++k) {
        double num = 0, den = 0;
        for (int yy = std::max(0, y - ry); yy <= std::min(grid.rows - 1, y + ry); ++yy) {
          for (int xx = std::max(0, x - rx); xx <= std::min(grid.cols - 1, x + rx); ++xx) {
            const int g = int(grid.values[size_t(yy) * grid.cols + xx]);
            const double w = RangeWeight(int(std::abs(level[k] - g)), sigmaRange);
            num += w * g;
            den += w;
          }
        }
        value[(size_t(y) * grid.cols + x) * levels + k] = num / den;
      }
    }
  }
  Plane out(extentW, extentH);
  for (int Y = 0; Y < extentH; ++Y) {
    for (int X = 0; X < extentW; ++X) {
      const double* v = &value[(size_t(Y / ds) * grid.cols + X / ds) * levels];
      const double pos = (src.pixels[size_t(Y) * src.width + X] - lo) * double(levels - 1) / (hi - lo);
      const int l = std::min(int(pos), levels - 1);
      const double r = l == levels - 1 ? v[l] : (l + 1 - pos) * v[l] + (pos - l) * v[l + 1];
      out.at(X, Y) = static_cast<unsigned char>(std::clamp(r, 0.0, 255.0));
    }
  }
  return out;
}

// The textbook bilateral filter with a box spatial window and the Gaussian
// range weight, full resolution.
Plane ReferenceBilateral(const Plane& src, int rx, int ry, double sigmaRange) {
  Plane out(src.width, src.height);
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      const int p = src.pixels[size_t(y) * src.width + x];
      double num = 0, den = 0;
      for (int yy = std::max(0, y - ry); yy <= std::min(src.height - 1, y + ry); ++yy) {
        for (int xx = std::max(0, x - rx); xx <= std::min(src.width - 1, x + rx); ++xx) {
          const int q = src.pixels[size_t(yy) * src.width + xx];
          const double w = RangeWeight(std::abs(q - p), sigmaRange);
          num += w * q;
          den += w;
        }
      }
      out.at(x, y) = static_cast<unsigned char>(num / den);
    }
  }
  return out;
}

Plane RunFilter(const Plane& src, int ds, BEAUTYSHOT_EXEC_MODE_t mode, float sigmaS = 0.03f,
                int* result = nullptr) {
  const bool qc = mode == BEAUTYSHOT_EXEC_MODE_QC;
  Grid grid(src, ds, qc);
  Plane out(src.width, src.height);
  CBilateralFilter filter;
  EXPECT_EQ(0, filter.Init(grid.rows, grid.cols, src.width, src.width, src.height, 0, 0, 8, mode));
  const int rc = filter.PerformFilter(out.rows.data(), const_cast<unsigned char*>(src.pixels.data()),
                                      grid.rowPtrs.data(), sigmaS, 0.06f, ds);
  if (result != nullptr) *result = rc;
  else EXPECT_EQ(0, rc);
  return out;
}

struct Diff {
  int max = 0;
  double mean = 0;
};

Diff Compare(const Plane& a, const Plane& b, int w, int h) {
  Diff d;
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int e = std::abs(int(a.pixels[size_t(y) * a.width + x]) - int(b.pixels[size_t(y) * b.width + x]));
      d.max = std::max(d.max, e);
      sum += e;
    }
  }
  d.mean = sum / (double(w) * h);
  return d;
}

class InlineWorkers {
 public:
  explicit InlineWorkers(bool on) { beauty::SetForkJoinInline(on); }
  ~InlineWorkers() { beauty::SetForkJoinInline(false); }
};

TEST(BilateralFilter, RangeTableFollowsTheGaussianOfTheRangeSigma) {
  CBilateralFilter filter;
  filter.UpdateRangeTable(0.06f);
  EXPECT_EQ(1.0, filter.RangeTable()[0]);
  EXPECT_NEAR(0.618, filter.RangeTable()[15], 0.0005);
  for (int d = 1; d < 256; ++d) EXPECT_LT(filter.RangeTable()[d], filter.RangeTable()[d - 1]);
}

// 160 x 90 grid: the window radii are 5 and 3 (0.03 of each side, rounded).
TEST(BilateralFilter, EveryVariantMatchesTheLevelMethodWrittenOut) {
  const Plane src = TexturedPlane(160, 90, 60, 200, 7);
  const Grid grid(src, 1, false);
  const Plane ref = ReferenceLevels(src, grid, 5, 3, 1, 8, 0.06, 160, 90);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    SCOPED_TRACE(mode);
    const Diff d = Compare(RunFilter(src, 1, mode), ref, 160, 90);
    EXPECT_LE(d.max, mode == BEAUTYSHOT_EXEC_MODE_QC ? 2 : 1);
    EXPECT_LT(d.mean, 0.1);
  }
}

// Without the edge every pixel has neighbours near its own intensity; across a
// sharp edge on a coarse grid a level may have none, which the summed tables
// cannot resolve (see LevelWithoutWeightKeepsItsIntensity).
TEST(BilateralFilter, DownSampledGridMatchesTheLevelMethodWrittenOut) {
  const Plane src = TexturedPlane(96, 64, 40, 220, 11, false);
  const Grid grid(src, 4, false);  // 24 x 16 cells, radii 1 and 0
  const Plane ref = ReferenceLevels(src, grid, 1, 0, 4, 8, 0.06, 96, 64);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE}) {
    const Diff d = Compare(RunFilter(src, 4, mode), ref, 96, 64);
    EXPECT_LE(d.max, 1) << mode;
  }
}

// On a narrow intensity range the eight levels are close together and the
// result is that of the textbook bilateral filter.
TEST(BilateralFilter, NarrowRangeAgreesWithTheTextbookFilter) {
  const Plane src = TexturedPlane(160, 90, 100, 150, 3);
  const Plane ref = ReferenceBilateral(src, 5, 3, 0.06);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    const Diff d = Compare(RunFilter(src, 1, mode), ref, 160, 90);
    EXPECT_LE(d.max, 2) << mode;
    EXPECT_LT(d.mean, 0.6) << mode;
  }
}

TEST(BilateralFilter, QEEqualsNormalAndQCStaysWithinOneLevel) {
  const Plane src = TexturedPlane(200, 120, 0, 255, 5);
  const Plane normal = RunFilter(src, 1, BEAUTYSHOT_EXEC_MODE_NORMAL);
  EXPECT_EQ(normal.pixels, RunFilter(src, 1, BEAUTYSHOT_EXEC_MODE_QE).pixels);
  const Diff d = Compare(RunFilter(src, 1, BEAUTYSHOT_EXEC_MODE_QC), normal, 200, 120);
  EXPECT_LE(d.max, 2);
  EXPECT_LT(d.mean, 0.1);
}

TEST(BilateralFilter, ThreadedResultEqualsSingleThreadResult) {
  const Plane src = TexturedPlane(321, 243, 20, 240, 9);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    for (int ds : {1, 4}) {
      Plane threaded = RunFilter(src, ds, mode);
      Plane single = [&] {
        InlineWorkers inlineWorkers(true);
        return RunFilter(src, ds, mode);
      }();
      EXPECT_EQ(single.pixels, threaded.pixels) << mode << " ds " << ds;
    }
  }
}

TEST(BilateralFilter, FlatRegionIsCopiedWithoutDividingByZero) {
  const Plane src(64, 48, 137);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    EXPECT_EQ(src.pixels, RunFilter(src, 1, mode).pixels) << mode;
    EXPECT_EQ(src.pixels, RunFilter(src, 4, mode).pixels) << mode;
  }
}

// A bright dot between grid samples: the top level has no weight anywhere in
// its window, so its quotient would be 0/0; the dot keeps its own intensity.
TEST(BilateralFilter, LevelWithoutWeightKeepsItsIntensity) {
  Plane src(64, 64, 10);
  src.at(33, 33) = 250;
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    const Plane out = RunFilter(src, 4, mode);
    EXPECT_EQ(250, out.at(33, 33)) << mode;
    EXPECT_EQ(10, out.at(10, 10)) << mode;
  }
}

TEST(BilateralFilter, ExtremesTakeTheirOwnLevel) {
  Plane src = TexturedPlane(80, 60, 50, 180, 13);
  src.at(40, 30) = 30;   // the region minimum
  src.at(41, 30) = 230;  // the region maximum
  const Grid grid(src, 1, false);
  const Plane ref = ReferenceLevels(src, grid, 2, 2, 1, 8, 0.06, 80, 60);
  const Plane out = RunFilter(src, 1, BEAUTYSHOT_EXEC_MODE_NORMAL);
  EXPECT_NEAR(ref.at(40, 30), out.at(40, 30), 1);
  EXPECT_NEAR(ref.at(41, 30), out.at(41, 30), 1);
}

TEST(BilateralFilter, UnknownExecModeLeavesTheOutputUntouched) {
  const Plane src = TexturedPlane(32, 32, 0, 255, 1);
  Grid grid(src, 1, false);
  Plane out(32, 32, 77);
  CBilateralFilter filter;
  filter.Init(32, 32, 32, 32, 32, 0, 0, 8, static_cast<BEAUTYSHOT_EXEC_MODE_t>(3));
  EXPECT_EQ(-1, filter.PerformFilter(out.rows.data(), const_cast<unsigned char*>(src.pixels.data()),
                                     grid.rowPtrs.data(), 0.03f, 0.06f, 1));
  EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [](unsigned char v) { return v == 77; }));
}

TEST(BilateralFilter, MissingInitFails) {
  const Plane src = TexturedPlane(16, 16, 0, 255, 1);
  Grid grid(src, 1, false);
  Plane out(16, 16, 5);
  CBilateralFilter filter;
  EXPECT_EQ(-1, filter.PerformFilter(out.rows.data(), const_cast<unsigned char*>(src.pixels.data()),
                                     grid.rowPtrs.data(), 0.03f, 0.06f, 1));
  EXPECT_EQ(5, out.at(0, 0));
}

TEST(BilateralFilter, RadiusAboveHalfTheGridWidthClearsTheGridAreaAndFails) {
  const Plane src = TexturedPlane(10, 10, 50, 200, 1);
  int rc = 0;
  const Plane out = RunFilter(src, 1, BEAUTYSHOT_EXEC_MODE_NORMAL, 0.6f, &rc);  // rx = 6 > 5
  EXPECT_EQ(-1, rc);
  EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [](unsigned char v) { return v == 0; }));
}

TEST(BilateralFilter, SecondInitWithTheSameGeometryKeepsTheTables) {
  CBilateralFilter filter;
  ASSERT_EQ(0, filter.Init(10, 10, 40, 40, 40, 0, 0, 8, BEAUTYSHOT_EXEC_MODE_QE));
  const unsigned* levels = filter.LevelValues();
  ASSERT_EQ(0, filter.Init(10, 10, 40, 40, 40, 0, 0, 8, BEAUTYSHOT_EXEC_MODE_QE));
  EXPECT_EQ(levels, filter.LevelValues());
  ASSERT_EQ(0, filter.Init(10, 10, 40, 40, 40, 0, 0, 8, BEAUTYSHOT_EXEC_MODE_QC));
  EXPECT_EQ(BEAUTYSHOT_EXEC_MODE_QC, filter.ExecMode());
}

// QC over a region 1000 wide with ds 12 uses 84 grid columns and writes exactly
// 1000 output columns.
TEST(BilateralFilter, QCCoversARegionThatIsNotAMultipleOfTheStep) {
  const Plane src = TexturedPlane(1000, 30, 30, 220, 4, false);
  const Grid grid(src, 12, true);
  ASSERT_EQ(84, grid.cols);
  Plane out(1010, 30, 3);
  std::vector<unsigned char*> rows;
  for (int y = 0; y < 30; ++y) rows.push_back(out.pixels.data() + size_t(y) * 1010);
  CBilateralFilter filter;
  ASSERT_EQ(0, filter.Init(grid.rows, grid.cols, 1000, 1000, 30, 0, 0, 8, BEAUTYSHOT_EXEC_MODE_QC));
  ASSERT_EQ(0, filter.PerformFilter(rows.data(), const_cast<unsigned char*>(src.pixels.data()),
                                    const_cast<Grid&>(grid).rowPtrs.data(), 0.03f, 0.06f, 12));
  for (int y = 0; y < 30; ++y) {
    EXPECT_EQ(3, out.at(1000, y));
    EXPECT_NEAR(src.pixels[size_t(y) * 1000 + 999], out.at(999, y), 12);
  }
}

// A box of a larger plane: the filter reads only the box and writes box rows.
TEST(BilateralFilter, BoxRegionReadsOnlyTheBox) {
  Plane plane = TexturedPlane(120, 100, 60, 200, 21);
  const int left = 30, top = 20, bw = 64, bh = 48;
  Plane box(bw, bh);
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) box.at(x, y) = plane.at(left + x, top + y);
  // Extreme values outside the box must not change the levels.
  plane.at(0, 0) = 0;
  plane.at(119, 99) = 255;
  Grid grid(box, 4, false);
  Plane out(bw, bh);
  CBilateralFilter filter;
  ASSERT_EQ(0, filter.Init(grid.rows, grid.cols, 120, bw, bh, top, left, 8, BEAUTYSHOT_EXEC_MODE_NORMAL));
  ASSERT_EQ(0, filter.PerformFilter(out.rows.data(), plane.pixels.data(), grid.rowPtrs.data(), 0.03f, 0.06f, 4));
  EXPECT_EQ(RunFilter(box, 4, BEAUTYSHOT_EXEC_MODE_NORMAL).pixels, out.pixels);
}

struct WorkerShare {
  std::atomic<int>* finished;
  bool throws;
};

void* ShareWorker(void* arg) {
  const WorkerShare& share = *static_cast<WorkerShare*>(arg);
  if (share.throws) throw std::runtime_error("worker broke");
  share.finished->fetch_add(1);
  return nullptr;
}

// A worker that throws is joined like the others, and its exception comes out
// of ForkJoin on the calling thread, where the stage's caller handles it.
TEST(ForkJoin, AWorkersExceptionIsRethrownAfterEveryWorkerFinished) {
  std::atomic<int> finished{0};
  WorkerShare shares[] = {{&finished, false}, {&finished, true}, {&finished, false}, {&finished, false}};
  void* args[] = {&shares[0], &shares[1], &shares[2], &shares[3]};
  EXPECT_THROW(beauty::ForkJoin(ShareWorker, args, 4), std::runtime_error);
  EXPECT_EQ(finished.load(), 3);
  EXPECT_NO_THROW(beauty::ForkJoin(ShareWorker, args, 1));
  EXPECT_EQ(finished.load(), 4);
}

// Tables refused at any block: Init answers -1 and keeps none, so the filter
// answers -1 and writes nothing; the next Init with the memory back makes
// them, and the filter then gives what a filter that never went short gives.
TEST(BilateralFilter, RefusedTablesAnswerFailureAndTheNextInitRecovers) {
  const Plane src = TexturedPlane(48, 36, 20, 220, 4);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    const Plane expected = RunFilter(src, 1, mode);
    Grid grid(src, 1, mode == BEAUTYSHOT_EXEC_MODE_QC);
    const auto init = [&](CBilateralFilter& f) { return f.Init(grid.rows, grid.cols, 48, 48, 36, 0, 0, 8, mode); };
    const auto perform = [&](CBilateralFilter& f, Plane& out) {
      return f.PerformFilter(out.rows.data(), const_cast<unsigned char*>(src.pixels.data()), grid.rowPtrs.data(),
                             0.03f, 0.06f, 1);
    };
    long refusals = 0;
    for (long k = 0;; ++k) {
      CBilateralFilter filter;
      failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
      const int rc = init(filter);
      if (failalloc::Stop() == 0) {
        EXPECT_EQ(0, rc) << mode;
        break;
      }
      ++refusals;
      ASSERT_EQ(-1, rc) << mode << ", block " << k;
      Plane untouched(48, 36, 77);
      EXPECT_EQ(-1, perform(filter, untouched)) << mode << ", block " << k;
      EXPECT_TRUE(std::all_of(untouched.pixels.begin(), untouched.pixels.end(), [](unsigned char v) { return v == 77; }));
      ASSERT_EQ(0, init(filter)) << mode << ", block " << k;
      Plane out(48, 36);
      ASSERT_EQ(0, perform(filter, out)) << mode << ", block " << k;
      EXPECT_EQ(expected.pixels, out.pixels) << mode << ", block " << k;
    }
    EXPECT_GE(refusals, 5) << mode;  // the two cell tables, their rows and the three level arrays at least
  }
}

// No worker thread can be started: each stage runs its workers on the
// calling thread, says so in the log, and the result is the threaded one.
TEST(BilateralFilter, WorkersThatCannotStartRunOnTheCallingThread) {
  const Plane src = TexturedPlane(120, 90, 20, 240, 6);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    const Plane threaded = RunFilter(src, 1, mode);
    platform::LogCapture log;
    Plane alone = [&] {
      failcalls::Failing refused(failcalls::kPthreadCreate, EAGAIN, 1000);
      return RunFilter(src, 1, mode);
    }();
    EXPECT_EQ(threaded.pixels, alone.pixels) << mode;
    EXPECT_TRUE(log.Contains("[err] pthread_create, rc: 11")) << mode;
  }
}

}  // namespace
