// The road tessellators against a plain float tessellator (one quad a
// segment, normals by a float square root, float vertices), on 100,000
// points cut into polylines of 1,000 (97 for the mitred ribbon, its limit) as
// the map hands them over; items are vertices written. Then a frame of 3,000
// roads through QRE_DrawRoadLine2D and one flush, on the recording GL table,
// against the same roads drawn with one GL draw each.
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "draw3d/engine.h"
#include "draw3d/gl.h"
#include "draw3d/gl_state.h"
#include "draw3d/qre.h"
#include "draw3d/road_lines.h"
#include "draw3d/road_textures.h"
#include "draw3d/scratch.h"
#include "draw3d/tessellate.h"
#include "draw3d_testing/gl_recorder.h"
#include "recording_engine.h"

namespace {

using namespace draw3d;

constexpr int kPoints = 100000;
constexpr int kChunk = 1000;
constexpr int kMiterChunk = kMiterMaxPoints;

struct Polyline2D {
  std::vector<MapPoint2D> points;
};
struct Polyline3D {
  std::vector<MapPoint3D> points;
};

// A wandering road: steps of 3 to 20 units, turning a little each time.
Polyline2D Wander2D() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> step(3, 20), turn(-0.6, 0.6);
  Polyline2D line;
  double x = 0, y = 0, heading = 0;
  for (int i = 0; i < kPoints; ++i) {
    line.points.push_back({int32_t(x), int32_t(y)});
    heading += turn(random);
    const double s = step(random);
    x = std::fmod(x + s * std::cos(heading) + 3000, 3000);
    y = std::fmod(y + s * std::sin(heading) + 3000, 3000);
  }
  return line;
}

Polyline3D Wander3D() {
  Polyline3D line;
  for (const MapPoint2D& p : Wander2D().points) line.points.push_back({float(p.x) * 0.5f, 0, float(p.y) * 0.5f});
  return line;
}

benchratio::FreshInputs<Polyline2D>& Inputs2D() {
  static benchratio::FreshInputs<Polyline2D> inputs(Wander2D(), kPoints * sizeof(MapPoint2D),
                                                     [](const Polyline2D& p) { return p; });
  return inputs;
}
benchratio::FreshInputs<Polyline3D>& Inputs3D() {
  static benchratio::FreshInputs<Polyline3D> inputs(Wander3D(), kPoints * sizeof(MapPoint3D),
                                                     [](const Polyline3D& p) { return p; });
  return inputs;
}

// Room for the largest output: 12 vertices a segment plus caps.
std::vector<LaneVertex2D>& Out2D() {
  static std::vector<LaneVertex2D> out(size_t(kChunk) * 14);
  return out;
}
std::vector<LaneVertex3D>& Out3D() {
  static std::vector<LaneVertex3D> out(size_t(kChunk) * 14);
  return out;
}
std::vector<uint16_t>& Indices() {
  static std::vector<uint16_t> out(size_t(kChunk) * 20);
  return out;
}

// The reference: each segment a quad of float vertices, its normal from sqrt.
struct FloatVertex {
  float x, y, u, v;
};
int64_t PlainFloatTessellate(const float* xy, int count, float halfWidth, FloatVertex* out) {
  int64_t n = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const float dx = xy[2 * i + 2] - xy[2 * i], dy = xy[2 * i + 3] - xy[2 * i + 1];
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) continue;
    const float nx = -dy * halfWidth / length, ny = dx * halfWidth / length;
    out[n++] = {xy[2 * i] - nx, xy[2 * i + 1] - ny, -0.25f, 0.5f};
    out[n++] = {xy[2 * i] + nx, xy[2 * i + 1] + ny, 0.75f, 0.5f};
    out[n++] = {xy[2 * i + 2] - nx, xy[2 * i + 3] - ny, -0.25f, 0.5f};
    out[n++] = {xy[2 * i + 2] + nx, xy[2 * i + 3] + ny, 0.75f, 0.5f};
  }
  return n;
}

void BM_PlainFloat(benchmark::State& state) {
  const int chunk = int(state.range(0));
  std::vector<FloatVertex> out(size_t(chunk) * 4);
  std::vector<float> xy(size_t(kPoints) * 2);
  int64_t vertices = 0;
  Inputs2D();  // the pool is made before timing
  for (auto _ : state) {
    // The caller's integer points become floats first, as the reference takes them.
    const Polyline2D& line = Inputs2D().Next();
    for (int i = 0; i < kPoints; ++i) xy[2 * size_t(i)] = float(line.points[size_t(i)].x), xy[2 * size_t(i) + 1] = float(line.points[size_t(i)].y);
    for (int first = 0; first + 1 < kPoints; first += chunk - 1) {
      vertices += PlainFloatTessellate(xy.data() + 2 * first, std::min(chunk, kPoints - first), 5.0f, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(vertices);
}

// Runs the tessellator over the points in polylines of `chunk`, each
// starting where the last ended.
template <typename Line, typename Run>
void Chunks(benchmark::State& state, benchratio::FreshInputs<Line>& inputs, int chunk, Run run) {
  int64_t vertices = 0;  // `inputs` was made before timing, as the argument
  for (auto _ : state) {
    const Line& line = inputs.Next();
    for (int first = 0; first + 1 < kPoints; first += chunk - 1) {
      vertices += run(line.points.data() + first, std::min(chunk, kPoints - first));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(vertices);
}

void BM_Strip2D(benchmark::State& state) {
  Chunks(state, Inputs2D(), int(state.range(0)), [](const MapPoint2D* p, int n) {
    return Tess_StripPolyline2D(p, n, 5, true, {Out2D().data(), int32_t(Out2D().size())}, 0);
  });
}
void BM_Joint2D(benchmark::State& state) {
  Chunks(state, Inputs2D(), int(state.range(0)), [](const MapPoint2D* p, int n) {
    return Tess_JointPolyline2D(p, n, 5, false, {Out2D().data(), int32_t(Out2D().size())}, 0);
  });
}
void BM_Indexed2D(benchmark::State& state) {
  Chunks(state, Inputs2D(), int(state.range(0)), [](const MapPoint2D* p, int n) {
    IndexedMesh2D mesh{Out2D().data(), int32_t(Out2D().size()), Indices().data(), int32_t(Indices().size()), 0, 0};
    Tess_IndexedPolyline2D(p, n, 5, false, &mesh);
    return mesh.vertexCount;
  });
}
void BM_Indexed25D(benchmark::State& state) {
  Chunks(state, Inputs3D(), int(state.range(0)), [](const MapPoint3D* p, int n) {
    IndexedMesh3D mesh{Out3D().data(), int32_t(Out3D().size()), Indices().data(), int32_t(Indices().size()), 0, 0};
    Tess_IndexedPolyline25D(p, n, 5, false, &mesh);
    return mesh.vertexCount;
  });
}
void BM_StripBatch25D(benchmark::State& state) {
  Chunks(state, Inputs3D(), int(state.range(0)), [](const MapPoint3D* p, int n) {
    StripBatch batch{Out3D().data(), Indices().data(), 0, 0, int32_t(Out3D().size()), int32_t(Indices().size())};
    Tess_StripBatch25D(p, n, 5, false, &batch);
    return batch.vertexCount;
  });
}
void BM_Miter3D(benchmark::State& state) {
  static MiterStrip strip;
  Chunks(state, Inputs3D(), int(state.range(0)), [](const MapPoint3D* p, int n) { return Tess_MiterPolyline3D(p, n, 5, &strip); });
}

// A frame of 3,000 roads of 2 to 20 points in classes 10 to 39, on the
// recording table (which copies every draw's arrays, as a driver would).
struct RoadFrame {
  std::vector<std::vector<MapPoint2D>> points;
  std::vector<MapLine2D> roads;
};

RoadFrame MakeRoads() {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pointCount(2, 20), coordinate(0, 479), step(-40, 40), cls(10, 39);
  RoadFrame frame;
  constexpr int kRoads = 3000;
  frame.points.resize(kRoads);
  for (int r = 0; r < kRoads; ++r) {
    int x = coordinate(random), y = coordinate(random);
    const int n = pointCount(random);
    for (int i = 0; i < n; ++i) {
      frame.points[size_t(r)].push_back({x, y});
      x += step(random);
      y += step(random);
    }
  }
  for (int r = 0; r < kRoads; ++r) {
    MapLine2D road{};
    road.Class = int8_t(cls(random));
    road.PointCount = int32_t(frame.points[size_t(r)].size());
    road.Points = frame.points[size_t(r)].data();
    frame.roads.push_back(road);
  }
  return frame;
}

// The engine over the recording table, with its scratch buffer.
draw3d_testing::GlRecorder& Recorder() { return draw3d_bench::RecordingEngine(480, 480); }

void BM_RoadFrameBatched(benchmark::State& state) {
  draw3d_testing::GlRecorder& gl = Recorder();
  static const RoadFrame frame = MakeRoads();
  size_t draws = 0;
  for (auto _ : state) {
    gl.Clear();
    for (const MapLine2D& road : frame.roads) QRE_DrawRoadLine2D(&road, 4, 0xF800, 1);
    QRE_DrawRoadLine2DFlush();
    draws = gl.Named("glDrawArrays").size();
  }
  state.counters["draws"] = double(draws);
}

// One draw a road: tessellate it and draw it at once, with its state.
void BM_RoadFramePerRoad(benchmark::State& state) {
  draw3d_testing::GlRecorder& gl = Recorder();
  static const RoadFrame frame = MakeRoads();
  BufManager& buf = bufManager();
  const Strip2D strip{reinterpret_cast<LaneVertex2D*>(buf.pBuf), buf.iBufSize / int32_t(sizeof(LaneVertex2D))};
  size_t draws = 0;
  for (auto _ : state) {
    gl.Clear();
    const GLESEntryTable& t = Gl();
    for (const MapLine2D& road : frame.roads) {
      const int32_t count = Tess_StripPolyline2D(road.Points, road.PointCount, 4, true, strip, 0);
      GLState_SetTexture2D(true);
      GLState_SetTexEnvMode(GL_MODULATE);
      GLState_SetBlend(true);
      GLState_BindTexture2D(RoadTexture(1));
      t.glColor4f(1, 0, 0, 1);
      t.glVertexPointer(2, GL_SHORT, sizeof(LaneVertex2D), strip.vertices);
      t.glTexCoordPointer(2, GL_FLOAT, sizeof(LaneVertex2D), &strip.vertices[0].u);
      t.glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
    draws = gl.Named("glDrawArrays").size();
  }
  state.counters["draws"] = double(draws);
}

BENCHMARK(BM_PlainFloat)->Arg(kChunk)->Arg(kMiterChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strip2D)->Arg(kChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Joint2D)->Arg(kChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed2D)->Arg(kChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed25D)->Arg(kChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripBatch25D)->Arg(kChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Miter3D)->Arg(kMiterChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadFrameBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadFramePerRoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_Strip2D", "BM_PlainFloat"},
                           {"BM_Joint2D", "BM_PlainFloat"},
                           {"BM_Indexed2D", "BM_PlainFloat"},
                           {"BM_Indexed25D", "BM_PlainFloat"},
                           {"BM_StripBatch25D", "BM_PlainFloat"},
                           {"BM_Miter3D", "BM_PlainFloat"},
                           {"BM_RoadFrameBatched", "BM_RoadFramePerRoad"}});
}
