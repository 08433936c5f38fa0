// The MFCC front end (scFTR with ftr_type mfcc, power spectrum, 25 ms
// windows every 10 ms at 16 kHz, 13 values a frame) on 10 s of speech, fed
// as the feature manager feeds it: one instance made once, a first block
// that starts the utterance, then one 10 ms step per write with the frames
// read out after each, and the last block. Each round takes a fresh
// utterance, one of four different speakers' takes. The reference is a plain
// single-precision C MFCC (mfcc_plain.c) computing the same frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchratio/benchratio.h"
#include "engine_heap.h"
#include "mfcc_plain.h"
#include "speech_fixtures.h"
#include "voxprint/feature.h"

namespace {

constexpr int kRate = 16000, kSeconds = 10, kStep = 160, kWindow = 400, kFft = 512;
constexpr char kMfccOptions[] =
    "ftr_type=mfcc,ftr_userpower=1,ftr_sourcerate=625,ftr_lohifreq=60~8000,ftr_windowsize=25,ftr_dimsize=13";

// Four ten-second utterances, each one phrase spoken again and again.
const std::vector<std::vector<int16_t>>& Utterances() {
  static const std::vector<std::vector<int16_t>> utterances = [] {
    std::vector<std::vector<int16_t>> all;
    for (const voxtest::Phrase& phrase : voxtest::TestPhrases()) {
      const std::vector<int16_t> once = voxtest::Speak(phrase, kRate, 100);
      std::vector<int16_t> x;
      while (!once.empty() && x.size() < static_cast<size_t>(kRate * kSeconds)) x.insert(x.end(), once.begin(), once.end());
      x.resize(kRate * kSeconds);
      all.push_back(x);
    }
    return all;
  }();
  return utterances;
}

constexpr int Frames() { return (kRate * kSeconds - kWindow) / kStep + 1; }

void BM_FtrMfcc(benchmark::State& state) {
  const auto& utterances = Utterances();
  voxtest::EngineHeap heap;
  ScFtrGlobal* global = nullptr;
  ScFtrInstance* instance = nullptr;
  if (scFTRInitialize(&global, heap.object, "ftr_sourcerate=625") != kVxOk ||
      scFTRCreateInstance(global, &instance, nullptr, kMfccOptions) != kVxOk || scFTRStart(instance) != kVxOk) {
    state.SkipWithError("no instance");
    return;
  }
  std::vector<int16_t> features(Frames() * kFtrStatic + 4096);
  size_t next = 0;
  for (auto _ : state) {
    const std::vector<int16_t>& x = utterances[next++ % utterances.size()];
    size_t read = 0;
    auto drain = [&] {
      ScFtrData data{features.data() + read, 0};
      if (scFTRReadData(instance, &data, static_cast<int32_t>((features.size() - read) * 2)) == kVxOk)
        read += static_cast<size_t>(data.bytes) / 2;
    };
    for (size_t at = 0; at < x.size(); at += kStep) {
      const ScFtrAudioBlock block{x.data() + at, kStep * 2, 0, at == 0 ? kFtrFirstBlock : kFtrMoreBlocks};
      if (scFTRWriteData(instance, &block) != kVxOk) state.SkipWithError("write failed");
      drain();
    }
    const ScFtrAudioBlock last{x.data(), 0, 0, kFtrLastBlock};
    scFTRWriteData(instance, &last);
    drain();
    if (read != static_cast<size_t>(Frames() * kFtrStatic)) state.SkipWithError("frames missing");
    benchmark::DoNotOptimize(features.data());
  }
  scFTRDestroyInstance(nullptr, instance);
  scFTRUninitialize(global);
}
BENCHMARK(BM_FtrMfcc)->Unit(benchmark::kMillisecond);

void BM_PlainMfcc(benchmark::State& state) {
  const auto& utterances = Utterances();
  mfcc_plain tables;
  if (mfcc_plain_init(&tables, kRate, kWindow, kStep, kFft) != 0) {
    state.SkipWithError("no tables");
    return;
  }
  std::vector<float> features(Frames() * (MFCC_PLAIN_CEPSTRA + 1));
  size_t next = 0;
  for (auto _ : state) {
    const std::vector<int16_t>& x = utterances[next++ % utterances.size()];
    if (mfcc_plain_run(&tables, x.data(), static_cast<int>(x.size()), features.data()) != Frames())
      state.SkipWithError("frames missing");
    benchmark::DoNotOptimize(features.data());
  }
}
BENCHMARK(BM_PlainMfcc)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_FtrMfcc", "BM_PlainMfcc"}}); }
