// The class lists of one frame against the same grouping made with
// std::stable_partition (record indexes partitioned group by group over
// what is left, which leaves every group's records in record order as the
// lists hold them). Each iteration takes a fresh frame of records, as the
// frame path does.
// - Road classes alone: 10,000 engine line records of classes 10-40,
//   counted then listed into the work buffer.
// - A frame's lines and points: the same lines and 10,000 point records
//   (their 55 label lists, names measured against the width limit), every
//   list handed to libdraw3d over its recording GL table (roads as
//   polylines, labels as strings with no font loaded, so no glyph is made);
//   the reference groups the same records, measures the same names and
//   makes the same drawing calls.
#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "draw3d/qre.h"
#include "draw3d_testing/gl_recorder.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_points.h"
#include "guidemid/midtext.h"
#include "recording_engine.h"

namespace {

constexpr int32_t kLines = 10000;
constexpr int32_t kLevel = 5;  // below the elevated levels: one list per record

using Frame = std::vector<tagMEKLINEOBJECT>;

Frame MakeFrame() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> roadClass(kMidGlFirstRoadClass, kMidGlLastRoadClass);
  std::uniform_int_distribution<int32_t> flags(0, 7);
  Frame frame(kLines);
  for (tagMEKLINEOBJECT& line : frame) {
    line.roadClass = uint8_t(roadClass(random));
    line.flags = uint8_t(flags(random));
    line.pointCount = 2;
  }
  return frame;
}

benchratio::FreshInputs<Frame>& Frames() {
  static benchratio::FreshInputs<Frame> frames(MakeFrame(), sizeof(tagMEKLINEOBJECT) * kLines,
                                               [](const Frame& f) { return f; });
  return frames;
}

void BM_GlRoadClassLists(benchmark::State& state) {
  static MidGlRoadClassTable table;
  const MidGlRoadOptions options{0, 0, 1, kLevel};
  Frames();  // the pool of fresh frames is made before the clock runs
  for (auto _ : state) {
    const Frame& frame = Frames().Next();
    MidGlIndexMemory* memory = MidGL_WorkMemory();
    MidGL_CountRoadClasses(frame.data(), kLines, &table, &options);
    MidGL_ListRoadClasses(frame.data(), kLines, &table, &options, memory);
    benchmark::DoNotOptimize(table.lists[0][0].indexes);
    if (memory->used != kLines) state.SkipWithError("lists do not hold every record");
  }
}

void BM_StablePartitionByClass(benchmark::State& state) {
  std::vector<int32_t> order(kLines);
  Frames();
  for (auto _ : state) {
    const Frame& frame = Frames().Next();
    std::iota(order.begin(), order.end(), 0);
    auto rest = order.begin();
    for (int32_t c = kMidGlFirstRoadClass; c <= kMidGlLastRoadClass; ++c) {
      rest = std::stable_partition(rest, order.end(), [&](int32_t i) { return frame[size_t(i)].roadClass == c; });
    }
    benchmark::DoNotOptimize(order.data());
  }
}

// --- A frame's lines and points through the recording GL table ---

constexpr int32_t kPoints = 10000;
constexpr int32_t kLineWidth = 4;
constexpr uint16_t kLineColour = 0x8410;
constexpr int32_t kStringMode = 7;
// Summary types as a city view gives them: cities, places, shields, user
// map points and others.
constexpr int32_t kPointTypes[] = {10, 12, 15, 20, 26, 30, 36, 37, 40, 45, 60, 61, 90, 95, 120, 150};

struct LinesAndPoints {
  Frame lines;
  std::vector<tagMEKLABELOBJECT> points;
  std::vector<int32_t> coordinates;  // every line's two points
};

LinesAndPoints MakeLinesAndPoints() {
  LinesAndPoints frame{MakeFrame(), std::vector<tagMEKLABELOBJECT>(kPoints), {}};
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> x(0, 799), y(0, 479);
  std::uniform_int_distribution<size_t> type(0, std::size(kPointTypes) - 1);
  std::uniform_int_distribution<int32_t> length(2, 12);
  for (tagMEKLABELOBJECT& point : frame.points) {
    point.type = kPointTypes[type(random)];
    point.anchorX = x(random);
    point.anchorY = y(random);
    point.textY = point.anchorY + 12;
    const int32_t n = length(random);
    for (int32_t k = 0; k < n; ++k) point.text[k] = char(0xB0 + k % 2);  // GBK halves, a cell each
  }
  for (int32_t i = 0; i < kLines; ++i) {
    frame.coordinates.insert(frame.coordinates.end(), {x(random), y(random), x(random), y(random)});
  }
  return frame;
}

// A fresh frame each time, its lines pointing at its own coordinates.
benchratio::FreshInputs<LinesAndPoints>& LineAndPointFrames() {
  static benchratio::FreshInputs<LinesAndPoints> frames(
      MakeLinesAndPoints(), (sizeof(tagMEKLINEOBJECT) + sizeof(tagMEKLABELOBJECT) + 16) * kLines,
      [](const LinesAndPoints& f) {
        LinesAndPoints copy = f;
        for (size_t i = 0; i < copy.lines.size(); ++i) copy.lines[i].points = &copy.coordinates[4 * i];
        return copy;
      });
  return frames;
}

// libdraw3d over the recording GL table, 800 x 480, no font.
draw3d_testing::GlRecorder& Recorder() { return draw3d_bench::RecordingEngine(800, 480); }

void DrawRoads(const Frame& lines, const int32_t* indexes, int32_t count) {
  if (count > 0) {
    QRE_DrawPolygonLines2D(reinterpret_cast<const MapPolyline*>(lines.data()), indexes, count, kLineWidth, kLineColour, 0);
  }
}
void DrawLabels(const std::vector<tagMEKLABELOBJECT>& points, const int32_t* indexes, int32_t count,
                const DrawLabelFont* fonts) {
  if (count > 0) {
    QRE_Draw2DStringES2(reinterpret_cast<const DisplayRecord*>(points.data()), indexes, count, fonts, kStringMode);
  }
}

void BM_GlFrameClassLists(benchmark::State& state) {
  draw3d_testing::GlRecorder& gl = Recorder();
  static MidGlRoadClassTable table;
  static MidGlLabelLists labels;
  static MidGlLabelSizes sizes;
  const MidGlRoadOptions options{0, 0, 1, kLevel};
  LineAndPointFrames();
  for (auto _ : state) {
    const LinesAndPoints& frame = LineAndPointFrames().Next();
    gl.Clear();
    MidGL_CountRoadClasses(frame.lines.data(), kLines, &table, &options);
    MidGL_ListRoadClasses(frame.lines.data(), kLines, &table, &options, MidGL_WorkMemory());
    for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
      const MidGlIndexList* list = MidGL_RoadList(&table, c, kMidGlOrdinary);
      DrawRoads(frame.lines, list->indexes, list->filled);
    }
    MidGL_SortPointLabels(frame.points.data(), kPoints, &labels, MidGL_WorkMemory());
    for (const MidGlIndexList& list : labels.lists) DrawLabels(frame.points, list.indexes, list.filled, sizes.fonts);
    benchmark::DoNotOptimize(gl.calls.size());
  }
}

// The reference's label list of a point type: the same ranges, parameters
// 0x419 and 0x420 at 0.
int32_t ReferenceLabelList(int32_t t) {
  if (t >= 10 && t <= 20) return t - 10;
  if (t >= 26 && t <= 60) return t - 15;
  if (t >= 90 && t <= 97) return t - 44;
  return t == 61 ? -1 : 54;
}

void BM_StablePartitionFrame(benchmark::State& state) {
  draw3d_testing::GlRecorder& gl = Recorder();
  static MidGlLabelSizes sizes;
  std::vector<int32_t> roads(kLines);
  std::vector<int32_t> names(kPoints);
  std::vector<int32_t> keys(kPoints);
  LineAndPointFrames();
  for (auto _ : state) {
    const LinesAndPoints& frame = LineAndPointFrames().Next();
    gl.Clear();
    std::iota(roads.begin(), roads.end(), 0);
    auto rest = roads.begin();
    for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
      const auto first = rest;
      rest = std::stable_partition(rest, roads.end(), [&](int32_t i) { return frame.lines[size_t(i)].roadClass == c; });
      DrawRoads(frame.lines, &*first, int32_t(rest - first));
    }
    for (int32_t i = 0; i < kPoints; ++i) {
      const tagMEKLABELOBJECT& point = frame.points[size_t(i)];
      keys[size_t(i)] = MidText_IsWiderThan(point.text, kMidGlLabelWidthLimit) != 0 ? -1 : ReferenceLabelList(point.type);
    }
    std::iota(names.begin(), names.end(), 0);
    auto left = names.begin();
    for (int32_t l = 0; l < kMidGlLabelLists; ++l) {
      const auto first = left;
      left = std::stable_partition(left, names.end(), [&](int32_t i) { return keys[size_t(i)] == l; });
      DrawLabels(frame.points, &*first, int32_t(left - first), sizes.fonts);
    }
    benchmark::DoNotOptimize(gl.calls.size());
  }
}

BENCHMARK(BM_GlRoadClassLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StablePartitionByClass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlFrameClassLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StablePartitionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_GlRoadClassLists", "BM_StablePartitionByClass"},
                           {"BM_GlFrameClassLists", "BM_StablePartitionFrame"}});
}
