// The whole audio front (audio input, A-law store, denoise, endpoint
// detector, quality check, PLP features, post-processing and eigenchannel
// compensation) on 10 s of speech at 16 kHz, against speexdsp's
// preprocessor alone on the same audio. Real-time factor = processing time
// over 10 s; the ratio of the two is the front's cost in preprocessor runs.
#include <benchmark/benchmark.h>
#include <speex/speex_preprocess.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model_builder.h"
#include "test_host.h"
#include "voxprint/audio_front.h"
#include "voxprint/engine_params.h"

namespace {

constexpr int kRate = 16000, kSeconds = 10;

// Ten seconds of espeak-ng speech (phrases repeated), or a synthetic vowel
// when espeak-ng is missing.
const std::vector<int16_t>& Audio() {
  // Built once, on the first call, so both benchmarks work on identical samples and later calls
  // cost nothing. The first call in each benchmark comes before its timed loop.
  static const std::vector<int16_t> audio = [] {
    std::vector<int16_t> x;
    FILE* p = popen("espeak-ng -v en-us -s 150 --stdout 'open the door please, my voice is my password, seven four "
                    "two nine' 2>/dev/null | sox -D -t wav - -t raw -e signed -b 16 -c 1 -L -r 16000 - 2>/dev/null",
                    "r");
    if (p) {
      int16_t buffer[4096];
      size_t n;
      while ((n = fread(buffer, 2, 4096, p)) > 0) x.insert(x.end(), buffer, buffer + n);
      pclose(p);
    }
    // popen succeeds as soon as a shell starts, even if the programs are missing, so the empty
    // result is what selects the fallback: one second of a 160 Hz square wave. It also guarantees
    // that the repeat loop below has something to append; with an empty x it would not end.
    if (x.empty())
      for (int i = 0; i < kRate; ++i) x.push_back(static_cast<int16_t>(3000 * ((i % 100) < 50 ? 1 : -1)));
    std::vector<int16_t> out;
    while (out.size() < static_cast<size_t>(kRate * kSeconds)) out.insert(out.end(), x.begin(), x.end());
    out.resize(kRate * kSeconds);
    return out;
  }();
  return audio;
}

// Consistency callbacks that accept whatever they are given, so no verdict turns the utterance
// away and their own cost is negligible in the measurement.
int32_t Accept(void*) { return kVxOk; }
int32_t AcceptVerify(void*, const int16_t*, int32_t, int32_t* verdict) {
  *verdict = 1;
  return kVxOk;
}
int32_t AcceptEnrol(void*, const EvpUtterance*, int32_t count, int32_t, int32_t* verdicts) {
  for (int32_t u = 0; u < count; ++u) verdicts[u] = 1;
  return kVxOk;
}

std::vector<uint8_t> Mixture() {
  std::vector<voxtest::ComponentSpec> components(16);
  for (size_t c = 0; c < components.size(); ++c) components[c].mean.assign(kEvpDim, static_cast<int16_t>(c * 300));
  bytes::Writer w;
  voxtest::WriteMixture(w, components);
  for (int d = 0; d < 39; ++d) w.patch_u16le(36 + 2 * d, 32767), w.patch_u16le(116 + 2 * d, 2);
  // The size is taken before the trailing words are appended, so offset 28 records where they
  // begin. Moved below the loop, this line would store the total length instead.
  w.patch_u32le(28, static_cast<uint32_t>(w.size()));
  const int rank = 4;
  // With rank 4 and 16 components this is 64 * kEvpDim words plus 10 per component, 160 more.
  for (size_t k = 0; k < rank * components.size() * kEvpDim + rank * (rank + 1) / 2 * components.size(); ++k)
    w.u32le(0x3A83126Fu);  // 0.001
  return w.data();
}

void BM_WholeFront(benchmark::State& state) {
  voxtest::TestHost host;
  VxInitRecord init = host.Record();
  VxCommonObject* heap = nullptr;
  if (vxCreateCommon(&heap, &init, 0, 0, 0) != kVxOk) {
    state.SkipWithError("no heap");
    return;
  }
  std::vector<int32_t> params(kVxParamWords, 0);
  params[kVxParamAudioSeconds] = 20;
  params[kVxParamInputRate] = kRate;
  params[kVxParamModelRate] = kRate;
  // Ten seconds at one frame per 10 ms is about 1000 frames. A limit below that would make
  // EvpFrontPro abandon the utterance as too long.
  params[kVxParamFrameLimit] = 1100;
  params[kVxParamResponseTime] = 5000;
  params[kVxParamUtterances] = 3;
  const std::vector<uint8_t> mixture = Mixture();
  // The block points into mixture, which therefore has to outlive the front.
  const EvpModelBlock block{mixture.data(), mixture.size()};
  const EvpResourceDesc descriptor{&block, 1, &block, &block, kRate, 0, 4, 0};
  const EvpConsistency consistency{nullptr, Accept, AcceptVerify, AcceptEnrol};
  ScFtrGlobal* global = nullptr;
  scFTRInitialize(&global, heap, nullptr);
  EvpFront* front = nullptr;
  const int32_t code = EvpFrontInit(&front, heap, global, params.data(), &descriptor, &consistency);
  if (code != kVxOk) {
    state.SkipWithError(("front set-up failed: " + std::to_string(code)).c_str());
    return;
  }
  const std::vector<int16_t>& x = Audio();
  for (auto _ : state) {
    // The reset is inside the timed loop, so its cost counts, and it gives each pass the same
    // starting state.
    EvpFrontReset(front, params.data());
    int32_t status = kEvpBegin;
    // Gating is off, so all the samples go to the audio input without passing the frame VAD. The
    // call overwrites status, which is why it is set again before the close.
    EvpFrontAppend(front, x.data(), static_cast<int32_t>(x.size()), 0, &status);
    status = kEvpClose;
    EvpFrontAppend(front, nullptr, 0, 0, &status);
    int32_t result = 0;
    // EvpFrontPro works on closed segments; without the close above it would answer
    // kEvpNothingPending.
    const int32_t code = EvpFrontPro(front, &result, kEvpVerification);
    if (code != kEvpProcessedDone) state.SkipWithError(("front answered " + std::to_string(code)).c_str());
  }
  // An inverted rate gives processing time per second of audio: 100 passes in 2 s cover 1000 s of
  // audio, so the counter shows 0.002.
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The front goes first, since it was built on the global object and on the heap, and the heap
  // goes last.
  EvpFrontUninit(front);
  scFTRUninitialize(global);
  vxDestroyCommon(heap);
}
BENCHMARK(BM_WholeFront)->Unit(benchmark::kMillisecond);

void BM_SpeexPreprocessorAlone(benchmark::State& state) {
  std::vector<int16_t> x = Audio();
  for (auto _ : state) {
    SpeexPreprocessState* s = speex_preprocess_state_init(160, kRate);
    spx_int32_t on = 1;
    speex_preprocess_ctl(s, SPEEX_PREPROCESS_SET_DENOISE, &on);
    // speex_preprocess_run works in place, so each pass needs a fresh copy; otherwise later passes
    // would denoise audio that was already denoised. The copy is part of the timed work.
    std::vector<int16_t> work = x;
    for (size_t at = 0; at + 160 <= work.size(); at += 160) speex_preprocess_run(s, &work[at]);
    speex_preprocess_state_destroy(s);
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpeexPreprocessorAlone)->Unit(benchmark::kMillisecond);

}  // namespace
