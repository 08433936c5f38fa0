// Each engine works on its own snapshot of the exported switches.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "humanseg/matting/MattingOA.h"
#include "matting_scene.h"

namespace {

using namespace matting_test;

// Suites over the standard scene.
using MattingTuning = MattingScene;

// lineMatting gets the mask buffer to work in, so it runs on a copy and the scene's own mask stays
// as it was for the next engine. A full run is expected to return the pixel count, width times
// height.
std::vector<unsigned char> Matte(MattingOA& oa, Scene& s) {
  IplImage ipl = AsIpl(s.frame);
  std::vector<unsigned char> out = s.mask;
  EXPECT_EQ(oa.lineMatting(out.data(), &ipl, false), s.width * s.height);
  return out;
}

TEST_F(MattingTuning, AnEngineKeepsTheSwitchesItWasBuiltWith) {
  IsApplyRefindTopHead = 0;
  MattingOA without(s.width, s.height, &faces.meta);
  // A second engine built under the same switch value is the control: its matte shows what the
  // first must give, although the global is 1 by the time either runs.
  MattingOA reference(s.width, s.height, &faces.meta);
  IsApplyRefindTopHead = 1;
  MattingOA with(s.width, s.height, &faces.meta);
  EXPECT_EQ(without.Tuning().IsApplyRefindTopHead, 0);
  EXPECT_EQ(with.Tuning().IsApplyRefindTopHead, 1);
  // Changing the global after construction does not reach the engine.
  const auto a = Matte(without, s);
  const auto b = Matte(reference, s);
  const auto c = Matte(with, s);
  EXPECT_EQ(a, b);
  // Without this inequality the equal mattes above would prove little, since the switch might have
  // no effect on this scene.
  EXPECT_NE(a, c);
}

TEST_F(MattingTuning, ValuesTheProcessKeepsArePublished) {
  IsApplyHairAlgoAftAlpha = 1;
  IsApplyRemoveFgBySkin_FromCY = 1;
  T_reMat_MinTrimapDis = -5;
  MattingOA oa(s.width, s.height, &faces.meta);
  // Only agreement is checked: whatever distance the constructor settles on for -5, the global and
  // the engine must hold the same one.
  EXPECT_EQ(T_reMat_MinTrimapDis, oa.trimapDistance());
  EXPECT_EQ(IsApplyHairAlgoAftAlpha, 0);
  EXPECT_EQ(IsApplySimpleSkin2RemoveFgBySkinAlgo, 0);
  EXPECT_EQ(oa.Tuning().IsApplySimpleSkin2RemoveFgBySkinAlgo, 0);

  IsApplyRemoveFgBySkin_FromCY = 0;
  // The switch has to be on before the run; otherwise the zeros checked below could not be put
  // down to it.
  ASSERT_EQ(IsApplyRemoveFgBySkinAlgo, 1);
  MattingOA first(s.width, s.height, &faces.meta);
  IplImage ipl = AsIpl(s.frame);
  std::vector<unsigned char> out = s.mask;
  ASSERT_EQ(first.lineMatting(out.data(), &ipl, true), s.width * s.height);
  EXPECT_EQ(first.Tuning().IsApplyRemoveFgBySkinAlgo, 0);
  // "For good": every later engine starts with the skin rules off.
  EXPECT_EQ(IsApplyRemoveFgBySkinAlgo, 0);
  MattingOA later(s.width, s.height, &faces.meta);
  EXPECT_EQ(later.Tuning().IsApplyRemoveFgBySkinAlgo, 0);
}

TEST_F(MattingTuning, EnginesRunningAtOnceDoNotDisturbEachOther) {
  Scene plain;
  plain.Build();
  Scene noisy;
  noisy.shape = PersonShape{240, 200, 100, 90, 200, 140, 340};
  noisy.Build();
  FaceList faces(plain.rows);

  // Engines that write process-wide state while they work (hole filling per
  // row, the outline smoothing's flags) next to engines with the defaults.
  auto makeWriter = [&]() {
    // The constructor takes the snapshot, so the switches are on just around it and go back to 0
    // before a plain engine is built.
    IsApplyFillHoleAlgo_NotMidd = 1;
    IsApplyReducedNoiseBoundary = 1;
    auto* oa = new MattingOA(noisy.width, noisy.height, &faces.meta);
    IsApplyFillHoleAlgo_NotMidd = 0;
    IsApplyReducedNoiseBoundary = 0;
    return oa;
  };
  auto makePlain = [&]() { return new MattingOA(plain.width, plain.height, &faces.meta); };

  std::unique_ptr<MattingOA> soloWriter(makeWriter()), soloPlain(makePlain());
  const auto expectedWriter = Matte(*soloWriter, noisy);
  const auto expectedPlain = Matte(*soloPlain, plain);

  constexpr int kEngines = 4;
  std::vector<std::unique_ptr<MattingOA>> engines;
  // Odd indexes are writers. The engines are built before the meddler starts, so none takes its
  // snapshot from the values it toggles.
  for (int i = 0; i < kEngines; ++i) engines.emplace_back(i % 2 ? makeWriter() : makePlain());
  std::vector<std::vector<unsigned char>> results(kEngines);
  std::atomic<bool> done{false};
  // Another caller rewriting the exported switches meanwhile.
  std::thread meddler([&] {
    unsigned char v = 0;
    while (!done.load()) {
      v ^= 1;
      PublishMattingTuning(IsApplyFillHoleAlgo, v);
      PublishMattingTuning(IsfallIn, v);
      PublishMattingTuning(IsUpdateFG, v);
      PublishMattingTuning(fallInNum, static_cast<int>(v) * 40);
    }
  });
  std::vector<std::thread> workers;
  for (int i = 0; i < kEngines; ++i)
    workers.emplace_back([&, i] { results[i] = Matte(*engines[i], i % 2 ? noisy : plain); });
  // The flag is raised after the workers are joined, so the rewriting goes on until the last matte
  // is finished.
  for (auto& w : workers) w.join();
  done = true;
  meddler.join();
  for (int i = 0; i < kEngines; ++i) EXPECT_EQ(results[i], i % 2 ? expectedWriter : expectedPlain) << i;
}

}  // namespace
