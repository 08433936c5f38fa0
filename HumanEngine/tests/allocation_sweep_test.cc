// Memory running short at every step of the calls the camera stack and the
// gallery make on libhumanprocess: the preview entry, the face engine's frame
// methods and the face detector. Each call of the table runs again and again with its k-th
// block refused, k = 0, 1, 2, ..., until it completes without a refusal, once
// with only that block refused and once with every block from it on refused,
// through operator new and the C allocator alike (failalloc/sweep.h). No
// exception may leave the call; an answer is success or the call's failure
// answer, and success means the frame holds what a call with all the memory
// makes; the next call with the memory back succeeds, and LeakSanitizer finds
// nothing left behind. Each attempt starts from an engine made with all the
// memory it asks and destroyed after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "face/engine/ZelFaceEngine.h"
#include "face/testing/SyntheticFace.h"
#include "failalloc/sweep.h"
#include "face/detector/FaceDetector.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "merge_fixtures.h"
#include "merge_test_support.h"

namespace {

using failalloc::SweepCall;

constexpr int64_t kDone = 0, kFailed = -1;
constexpr int kWidth = 160, kHeight = 120;
constexpr int kMergeW = 640, kMergeH = 480;

// A frame with one synthetic face and the camera's record of it.
struct FaceScene {
  hp_testing::Nv21Frame frame{kWidth, kHeight};
  hp_testing::CameraFaces faces;
  FaceScene() {
    hp_testing::FaceSpec spec;
    spec.centreX = kWidth / 2;
    spec.centreY = kHeight / 2;
    spec.eyeDistance = 30;
    const hp_testing::SyntheticFace face = hp_testing::LayOutFace(spec);
    hp_testing::DrawFace(&frame, face);
    faces = hp_testing::CameraFaces({face});
  }
  std::vector<unsigned char> Bytes() const { return {frame.data(), frame.data() + frame.size()}; }
};

// One host step on a fresh engine: its settings, its call (0 or -1) and the
// frame it leaves.
struct EngineStep {
  std::string name;
  BEAUTYSHOT_SCENARIO_t scenario;
  BEAUTYSHOT_EFFECT_t effect;
  int64_t (*call)(android::ZelFaceEngine&, FaceScene&);
  bool answers;  // the call answers its failure (the void methods have none)
};

int64_t Preview(android::ZelFaceEngine& e, FaceScene& s) {
  return e.processPreview(s.frame.data(), kWidth, kHeight, 0, s.faces.get(), 1, 0, 0);
}

int64_t PaddedPreview(android::ZelFaceEngine& e, FaceScene& s) {
  // The frame's last 16 columns are taken as padding.
  return e.processPreview(s.frame.data(), kWidth, kHeight, 0, s.faces.get(), 1, 16, 0);
}

int64_t Capture(android::ZelFaceEngine& e, FaceScene& s) {
  return e.glowtalkImage(s.frame.data(), kWidth, kHeight, 0, s.faces.get(), 0, 0);
}

int64_t Glowtalk(android::ZelFaceEngine& e, FaceScene& s) {
  e.glowtalk(s.frame.data(), s.faces.get(), kWidth, kHeight, 0);
  return kDone;
}

int64_t GlowtalkThenSlim(android::ZelFaceEngine& e, FaceScene& s) {
  e.glowtalk(s.frame.data(), s.faces.get(), kWidth, kHeight, 0);
  e.CheekSlimmer();
  e.CheekSlimmer();
  return kDone;
}

const std::vector<EngineStep>& Steps() {
  static const std::vector<EngineStep> steps = {
      {"processPreview, whitening and smoothing", BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, Preview,
       true},
      {"processPreview padded, teeth", BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_TEETH_WHITENING, PaddedPreview, true},
      {"glowtalkImage, full make-up", BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_FULL_MAKEUP, Capture, true},
      {"glowtalkImage, eyes and anti-shine", BEAUTYSHOT_SCENARIO_5,
       BEAUTYSHOT_EFFECT_WHITENING_EYE_SMOOTHING_ANTI_SHINE, Capture, true},
      {"glowtalk, full make-up", BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_FULL_MAKEUP, Glowtalk, false},
      {"glowtalk and CheekSlimmer", BEAUTYSHOT_SCENARIO_5, BEAUTYSHOT_EFFECT_SLIM_CHEEK, GlowtalkThenSlim, false},
  };
  return steps;
}

// What the step leaves in the frame with all the memory.
std::vector<unsigned char> Expected(const EngineStep& step) {
  android::ZelFaceEngine engine;
  engine.setBeautyEvent(step.scenario, step.effect, 60);
  FaceScene scene;
  step.call(engine, scene);
  return scene.Bytes();
}

struct Attempt {
  std::unique_ptr<android::ZelFaceEngine> engine;
  std::unique_ptr<FaceScene> scene;
};

Attempt& Current() {
  static Attempt attempt;
  return attempt;
}

SweepCall EngineCall(const EngineStep& step) {
  auto expected = std::make_shared<std::vector<unsigned char>>();
  SweepCall c;
  c.name = step.name;
  c.arrange = [step, expected] {
    if (expected->empty()) *expected = Expected(step);
    Current().engine = std::make_unique<android::ZelFaceEngine>();
    Current().engine->setBeautyEvent(step.scenario, step.effect, 60);
    Current().scene = std::make_unique<FaceScene>();
  };
  c.call = [step] { return step.call(*Current().engine, *Current().scene); };
  c.success = kDone;
  if (step.answers) c.failures = {kFailed};
  c.holds = [step, expected] { return !step.answers || Current().scene->Bytes() == *expected; };
  c.restore = [] { Current() = Attempt(); };
  return c;
}

// The preview entry as the camera stack drives it: create, a frame through
// the wrapper (frame smoothing, selector 1), destroy.
SweepCall PreviewEntryCall() {
  auto expected = std::make_shared<std::vector<unsigned char>>();
  auto run = [] {
    human_preview_input_data_t settings{};
    settings.word[0] = 1;
    settings.word[6] = 1;
    settings.word[7] = 60;
    settings.word[8] = 1;
    return static_cast<int64_t>(MergeHumanProcessPreviewWrapper(Current().scene->frame.data(), kWidth, kHeight, 0,
                                                                Current().scene->faces.get(), &settings));
  };
  SweepCall c;
  c.name = "MergeHumanProcessPreviewWrapper, frame smoothing";
  c.arrange = [expected, run] {
    if (expected->empty()) {
      MergeHumanProcessPreview_create();
      Current().scene = std::make_unique<FaceScene>();
      run();
      *expected = Current().scene->Bytes();
      MergeHumanProcessPreview_destroy();
    }
    MergeHumanProcessPreview_create();
    Current().scene = std::make_unique<FaceScene>();
  };
  c.call = run;
  c.success = kDone;
  c.failures = {kFailed};
  c.holds = [expected] { return Current().scene->Bytes() == *expected; };
  c.restore = [] {
    MergeHumanProcessPreview_destroy();
    Current() = Attempt();
  };
  return c;
}

// The face detector the gallery and the merge make for a photo: made, one
// frame searched, released. Its making may throw (the class is the caller's
// to make); what it made before stays nobody's.
SweepCall DetectorCall() {
  SweepCall c;
  c.name = "FaceDetector, one frame";
  c.arrange = [] { Current().scene = std::make_unique<FaceScene>(); };
  c.call = []() -> int64_t {
    try {
      std::vector<camera_face_t> room(MAX_FACE_NUM);
      camera_frame_metadata record = {0, 0, room.data()};
      FaceDetector detector;
      detector.faceDetection(Current().scene->frame.data(), kWidth, kHeight, &record);
    } catch (const std::bad_alloc&) {
      return kFailed;
    }
    return kDone;
  };
  c.success = kDone;
  c.failures = {kFailed};
  c.restore = [] { Current() = Attempt(); };
  return c;
}

// The still merge as the camera stack drives it: start with a small main
// photo and the front camera's on the engine it keeps. A merge answers
// success with the blob written, or one of its failure codes.
SweepCall MergeCall() {
  struct Photos {
    MergeKeyRoot key;
    std::vector<unsigned char> mainJpeg = Jpeg(GeneratedScene(kMergeW, kMergeH));
    std::vector<unsigned char> frontJpeg = Jpeg(Resized(AstronautFront(), 320, 240));
    std::vector<unsigned char> rgba = std::vector<unsigned char>(size_t(kMergeW) * kMergeH * 4);
    std::vector<unsigned char> result = std::vector<unsigned char>(1 << 20);
    human_merge_input_data_t data{};
  };
  // Made once with all the memory; the key root lives for the whole sweep.
  static Photos* photos = nullptr;
  SweepCall c;
  c.name = "MergeMainFrontImageWrapper_start, a small photo";
  c.arrange = [] {
    if (!photos) photos = new Photos;
    std::fill(photos->rgba.begin(), photos->rgba.end(), 0);
    std::fill(photos->result.begin(), photos->result.end(), 0);
    photos->data = human_merge_input_data_t{};
    photos->data.pResult = photos->result.data();
    photos->data.resultLen = static_cast<int>(photos->result.size());
    // One engine for the whole sweep, as the camera stack keeps it between
    // photos: its GL context costs more than a merge.
    if (!m_humanSegment) MergeMainFrontImageWrapper_create();
  };
  c.call = []() -> int64_t {
    Photos& p = *photos;
    front_coordi rects[2] = {{kMergeW * 3 / 10, kMergeH / 3, kMergeW * 7 / 10, kMergeH}, {0, 0, 0, 0}};
    return MergeMainFrontImageWrapper_start(p.mainJpeg.data(), static_cast<unsigned>(p.mainJpeg.size()), nullptr, 0,
                                            p.frontJpeg.data(), static_cast<unsigned>(p.frontJpeg.size()), nullptr, 0,
                                            p.rgba.data(), static_cast<unsigned>(p.rgba.size()), rects, 2, &p.data);
  };
  c.success = MERGE_OK;
  c.failures = {-1, MERGE_ERROR_DECODE, MERGE_ERROR_PLACEMENT, MERGE_ERROR_BLOB, MERGE_ERROR_MEMORY};
  c.holds = [] {
    return photos->rgba[3] == 0xFF && photos->data.resultLen > 8 && memcmp(photos->result.data(), "zelI", 4) == 0;
  };
  return c;
}

const std::vector<SweepCall>& Calls() {
  static const std::vector<SweepCall> calls = [] {
    std::vector<SweepCall> all = {PreviewEntryCall()};
    for (const EngineStep& step : Steps()) all.push_back(EngineCall(step));
    all.push_back(DetectorCall());
    all.push_back(MergeCall());
    return all;
  }();
  return calls;
}

class HumanProcessSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(HumanProcessSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
// Every block of every call, some 770 to 1,400 a call and mode, costs some
// 35 CPU minutes under the sanitizers, so the sweep is sampled
// (failalloc::Sampled): each call's first kWholeBlocks blocks, its start-up
// and first frame set-up, all run, and past them one block in kEvery. Two
// calls cost more a refusal: the preview entry makes a GL context each time
// (about 0.4 s an attempt), one block in kPreviewEvery; a merge costs about a
// second, its first kMergeWhole blocks and one in kMergeEvery. The parts of a
// call take different blocks of each round, so the two modes together reach
// other blocks. Each part is about 20 s of CPU or less.
constexpr long kWholeBlocks = 16, kEvery = 8;
constexpr long kPreviewEvery = 32;
constexpr long kMergeWhole = 4, kMergeEvery = 96;
std::vector<failalloc::SweepPart> Parts() {
  const size_t preview = 0, merge = Calls().size() - 1;
  std::vector<failalloc::SweepPart> parts = failalloc::SweepParts(Calls().size());
  for (size_t call = preview + 1; call < merge; ++call) parts = failalloc::Sampled(parts, call, kEvery, kWholeBlocks);
  parts = failalloc::Sampled(parts, preview, kPreviewEvery, kWholeBlocks);
  return failalloc::Sampled(parts, merge, kMergeEvery, kMergeWhole);
}
INSTANTIATE_TEST_SUITE_P(Parts, HumanProcessSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace

