// The segmentation chain at 856 x 480 on its worker threads against the same
// work on one thread (init's steps in turn, band workers run inline), and the
// seven-scale block median filling and the whole depth map hole filling
// (each road, on a prepared engine) against cv::inpaint (Telea) on the same
// map and holes. Wall time; printed ratios below 1 mean ours is faster.
#include <benchmark/benchmark.h>
#include <benchratio/benchratio.h>
#include <platform/root_testing.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "cvext/testing/BandThreads.h"
#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

// It has the signature of pthread_create, and its nonzero answer reports that no thread was
// started. The band code then does each band on the calling thread.
int FailStart(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return -1; }

// init's four steps one after another on the calling thread.
class Sequential : public CObjectSegment {
 public:
  Sequential() : CObjectSegment(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0) {}
  // The steps are protected members of the engine, which is why a subclass runs them. Keep their
  // order the same as here: the histogram and the face detection come after both init steps, and
  // the histogram's result is stored by hand in the member that holds it.
  void Prepare(seg_input_data_t* input) {
    initInnerResize(input);
    initInnerRest(input);
    m_rawHistResult =
        AnalyzeRawDepthHistogramInner(reinterpret_cast<uint8_t*>(input->rawDepth), m_rawWidth, m_rawHeight);
    runFaceDetectionInner();
  }
};

// Both variants go through this one body, so scene, copying and engine set-up cost the same in
// each. Only the thread functions and the call to Prepare differ.
void RunChain(benchmark::State& state, bool oneThread) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  // Samples are 16 bits wide, hence two bytes for each. This copy stays untouched as the source
  // for every iteration.
  const std::vector<uint8_t> raw(scene.raw.data(), scene.raw.data() + 2 * scene.raw.samples());
  cv::Mat out(480, 856, CV_8UC1);
  IplImage outHeader = cvIplImage(out), header = cvIplImage(scene.colour);
  if (oneThread) cvext::testing::SetBandThreadFunctions(FailStart, nullptr);
  for (auto _ : state) {
    // The engine gets a writable pointer to this buffer, so it is refilled before each run. The
    // copy is timed, in both variants alike.
    std::copy(raw.begin(), raw.end(), scene.raw.data());
    // A new engine for each iteration keeps results of the last run from being reused. Its
    // construction and destruction are part of the measured time.
    Sequential engine;
    seg_input_data_t input{};
    input.srcImage = &header;
    input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
    input.touchX = input.touchY = -1;
    input.faceAngle = 1;
    if (oneThread) engine.Prepare(&input);
    engine.SegmentationProcess(&outHeader, &input, nullptr, nullptr);
    benchmark::DoNotOptimize(out.data);
  }
  // The replacement is not tied to this function's scope. Left in place, it would make the
  // benchmarks that run later in this process single-threaded too.
  cvext::testing::SetBandThreadFunctions(nullptr, nullptr);
}

void BM_SegmentationProcess(benchmark::State& state) { RunChain(state, false); }
void BM_SegmentationProcessOneThread(benchmark::State& state) { RunChain(state, true); }
// Real time is needed because much of the work happens on other threads, which the calling
// thread's CPU time would not show.
BENCHMARK(BM_SegmentationProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SegmentationProcessOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A working depth map with object and background holes.
struct HoleMap {
  std::vector<uint16_t> depth;
  cv::Mat mask;
};
// Blocks of 40 by 30 pixels form diagonal stripes, with one block in seven a hole: at x = 40, y =
// 180 the sum is 1 + 6 = 7, so that block is cut out. The scene's own holes, raw 1023, are added.
// Other depths are turned round as 1023 minus raw, and a hole is 0 in the map and 255 in the mask.
HoleMap MakeHoleMap() {
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k480);
  HoleMap map{std::vector<uint16_t>(856 * 480), cv::Mat(480, 856, CV_8UC1, cv::Scalar(0))};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 856; ++x) {
      const bool hole = ((x / 40 + y / 30) % 7 == 0) || scene.raw.At(x, y) == 1023;
      map.depth[y * 856 + x] = hole ? 0 : static_cast<uint16_t>(1023 - scene.raw.At(x, y));
      if (hole) map.mask.at<uint8_t>(y, x) = 255;
    }
  return map;
}

void BM_BlockScan(benchmark::State& state) {
  platform::ScopedRoot root;
  const HoleMap map = MakeHoleMap();
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  IplImage header = cvIplImage(scene.colour);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  CObjectSegment engine(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0);
  // The scan works on an engine that has been through init, so this has to come before the loop.
  // The scene only prepares the engine; the map being filled is passed in separately.
  engine.initInner(&input);
  std::vector<uint16_t> depth(map.depth.size());
  for (auto _ : state) {
    // The scan fills the map in place, so without a fresh copy the second iteration would find no
    // holes left to fill. The copy is counted in the time.
    depth = map.depth;
    engine.MultiScaledBlockScan(nullptr, depth.data());
    benchmark::DoNotOptimize(depth.data());
  }
}

void BM_InpaintTelea(benchmark::State& state) {
  const HoleMap map = MakeHoleMap();
  // The matrix borrows the map's memory, and the cast is there only because cv::Mat takes no const
  // pointer. Inpainting writes to dst, so the source needs no restoring between runs.
  cv::Mat src(480, 856, CV_16UC1, const_cast<uint16_t*>(map.depth.data())), dst;
  for (auto _ : state) {
    cv::inpaint(src, map.mask, dst, 3, cv::INPAINT_TELEA);
    benchmark::DoNotOptimize(dst.data);
  }
}
BENCHMARK(BM_BlockScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InpaintTelea)->Unit(benchmark::kMillisecond)->UseRealTime();

// An engine prepared once (init, faces); each run starts from the same
// working depth. Counters: the background fill's share of the time, from the
// engine's own timer, and the holes in the map.
class Prepared : public CObjectSegment {
 public:
  Prepared() : CObjectSegment(856, 480, DM_MODE_640X360, SEG_MODE_856X480, 0) {}
  // Call this once after init, when the working depth is ready. Restore before Keep would copy
  // nothing and leave the engine's buffer as it is.
  void Keep() { kept_.assign(m_raw_depth_SDE2, m_raw_depth_SDE2 + 856 * 480); }
  void Restore() { std::copy(kept_.begin(), kept_.end(), m_raw_depth_SDE2); }
  const std::vector<uint16_t>& kept() const { return kept_; }

 private:
  std::vector<uint16_t> kept_;
};

// With reference set, cv::inpaint is timed on the very map the engine would start from. The engine
// is therefore prepared in both cases. The face road takes the person scene and supplies a valid
// map; the other takes two planes and passes null.
void RunHoleFilling(benchmark::State& state, bool faceRoad, bool reference) {
  platform::ScopedRoot root;
  segscene::Scene scene = faceRoad ? segscene::PersonScene(depthfixtures::k480, depthfixtures::k360)
                                   : segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  // Holes across the object's left side and in the wall, besides the scene's own.
  const cv::Rect box = cv::boundingRect(scene.truth);
  // The box is measured on the 856 x 480 image and scaled to the 640 x 360 depth map: 428 becomes
  // 320. Starting 10 columns to its left with a width of 25, the hole straddles the object's edge,
  // so both sides need filling.
  scene.raw.FillRect(depthfixtures::Rect{box.x * 640 / 856 - 10, box.y * 360 / 480 + 40, 25, 20}, depthfixtures::kHole);
  scene.raw.FillRect(depthfixtures::Rect{40, 220, 30, 30}, depthfixtures::kHole);
  std::vector<uint8_t> valid(640 * 360, 0);
  IplImage header = cvIplImage(scene.colour);
  std::vector<uint16_t> filled(856 * 480);
  seg_input_data_t input{};
  input.srcImage = &header;
  input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
  input.filledDepth = filled.data();
  input.faceAngle = 1;
  input.validMap = faceRoad ? valid.data() : nullptr;
  Prepared engine;
  engine.init(&input);
  engine.Keep();
  // The header points at the kept copy, not at the engine's buffer, which the filling changes.
  // Comparing with 0 gives 255 at each hole, the form of mask that cv::inpaint expects.
  cv::Mat depth(480, 856, CV_16UC1, const_cast<uint16_t*>(engine.kept().data())), holes = depth == 0, out;
  double fillMs = 0;
  for (auto _ : state) {
    if (reference) {
      cv::inpaint(depth, holes, out, 3, cv::INPAINT_TELEA);
      benchmark::DoNotOptimize(out.data);
      continue;
    }
    // Restoring the depth is left out of the time, since the reference needs no such step.
    state.PauseTiming();
    engine.Restore();
    // The call receives a writable input, so the touch point is set again for each run.
    input.touchX = input.touchY = -1;
    // The timer is read before and after, and only the difference is added, so time it held from
    // earlier work is left out.
    const double before = engine.backgroundFillMs();
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine.DepthMapHoleFilling(&input, nullptr, 0, 0, 0, 0, false));
    fillMs += engine.backgroundFillMs() - before;
  }
  if (!reference) state.counters["background_fill_ms"] = benchmark::Counter(fillMs / state.iterations());
  // The number of faces shows whether the face road really had a face to work with.
  if (faceRoad && !reference) state.counters["faces"] = engine.faces().faceNum;
  state.counters["holes"] = cv::countNonZero(holes);
}

// Engine and reference come in pairs with the same road flag, so each pair is compared on the same
// map.
void BM_DepthMapHoleFillingNonFace(benchmark::State& state) { RunHoleFilling(state, false, false); }
void BM_InpaintTeleaNonFaceMap(benchmark::State& state) { RunHoleFilling(state, false, true); }
void BM_DepthMapHoleFillingFace(benchmark::State& state) { RunHoleFilling(state, true, false); }
void BM_InpaintTeleaFaceMap(benchmark::State& state) { RunHoleFilling(state, true, true); }
BENCHMARK(BM_DepthMapHoleFillingNonFace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InpaintTeleaNonFaceMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DepthMapHoleFillingFace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InpaintTeleaFaceMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Each pair names the measured benchmark first and its yardstick second. The names are plain
// strings, so renaming a benchmark function means changing it here as well.
int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_SegmentationProcess", "BM_SegmentationProcessOneThread"},
                           {"BM_BlockScan", "BM_InpaintTelea"},
                           {"BM_DepthMapHoleFillingNonFace", "BM_InpaintTeleaNonFaceMap"},
                           {"BM_DepthMapHoleFillingFace", "BM_InpaintTeleaFaceMap"}});
}
