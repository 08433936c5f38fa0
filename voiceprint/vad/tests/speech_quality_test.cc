// The detectors on spoken phrases and on sox signals, run as the feature
// manager runs them at 16 kHz: 20 ms frames stepping by 10 ms, each denoised
// before the endpoint detector sees its new half, the quality check on the
// raw frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "engine_heap.h"
#include "speech_fixtures.h"
#include "voxprint/denoise.h"
#include "voxprint/endpoint.h"
#include "voxprint/engine_params.h"
#include "voxprint/frame_vad.h"
#include "voxprint/quality.h"

namespace voxtest {
namespace {

constexpr int32_t kRate = 16000, kFrame = 320, kStep = 160;
// Endpoints lie within this many 10 ms frames of the energy envelope.
constexpr int kTolerance = 6;

struct Verdict {
  int32_t code;  // the endpoint detector's 19, or the quality verdict
  Span speech;   // first and one past the last speech frame
};

Verdict Judge(const std::vector<int16_t>& x, int32_t frameLimit = 1000) {
  EngineHeap heap;
  std::vector<int32_t> params(kVxParamWords, 0);
  params[kVxParamModelRate] = kRate;
  params[kVxParamFrameLimit] = frameLimit;
  EvpDenoiseRecord* denoise = nullptr;
  EvpEndpointRecord* endpoint = nullptr;
  EvpQualityRecord* quality = nullptr;
  EXPECT_EQ(EvpDenoiseInit(&denoise, heap.object, kRate), kVxOk);
  EXPECT_EQ(EvpNewVADInit(&endpoint, heap.object, kFrame, kStep), kVxOk);
  EXPECT_EQ(EvpQualityInit(&quality, heap.object, params.data()), kVxOk);
  EXPECT_EQ(EvpQualityReset(quality), kVxOk);

  Verdict v{kVxOk, {-1, -1}};
  std::vector<int16_t> clean(kFrame);
  for (size_t at = 0; at + kFrame <= x.size() && v.code == kVxOk; at += kStep) {
    EXPECT_EQ(EvpDenoiseProcFrame(denoise, x.data() + at, clean.data()), kVxOk);
    if (at == 0) EXPECT_EQ(EvpNewVADAppend(endpoint, clean.data(), kFrame), kVxOk);
    else EXPECT_EQ(EvpNewVADAppend(endpoint, clean.data() + kStep, kStep), kVxOk);
    v.code = EvpQualityStep(quality, x.data() + at, 1);
  }
  const uint8_t* flags = nullptr;
  int32_t frames = 0;
  if (v.code == kVxOk) v.code = EvpNewVadEnd(endpoint, &flags, &frames);
  if (v.code == kVxOk) {
    v.code = EvpQualityDetection(quality, flags, frames);
    for (int32_t k = 0; k < frames; ++k) {
      if (!flags[k]) continue;
      if (v.speech.first < 0) v.speech.first = k;
      v.speech.end = k + 1;
    }
  }
  EvpQualityUninit(quality);
  EvpNewVADUninit(endpoint);
  EvpDenoiseUninit(denoise);
  return v;
}

// The frame VAD as the audio front runs it: confirmed start and end.
Span GateSpan(const std::vector<int16_t>& x) {
  EngineHeap heap;
  EvpVadRecord vad{};
  EXPECT_EQ(EvpVADInit(&vad, heap.object, kFrame), kVxOk);
  EvpVADSetResponseTime(&vad, 5000);
  EvpVADSetSilWaitTime(&vad, 100);
  EvpVADSetSampleRate(&vad, kRate);
  Span span{-1, -1};
  for (size_t at = 0; at + kFrame <= x.size(); at += kStep) {
    EvpVadEvent e{};
    EXPECT_EQ(EvpVADCalcOne(&vad, &e, x.data() + at), kVxOk);
    if (e.code == kEvpVadSpeechStart && span.first < 0) span.first = e.position + kEvpVadLeadIn;
    if (e.code == kEvpVadSpeechEnd) span.end = e.position;
  }
  EvpVADUninit(&vad);
  return span;
}

// x scaled so that its loudest sample has the magnitude `peak`.
std::vector<int16_t> Peak(std::vector<int16_t> x, int peak) {
  int top = 1;
  for (int16_t v : x) top = std::max(top, std::abs(int{v}));
  for (int16_t& v : x) v = static_cast<int16_t>(v * peak / top);
  return x;
}

std::vector<int16_t> Concat(std::vector<int16_t> a, const std::vector<int16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SpeechQuality, EndpointsOfSpokenPhrasesFollowTheirEnergyEnvelope) {
  const std::vector<int16_t> hiss = Sox("synth 4 whitenoise", kRate);
  std::printf("%-28s %-16s %10s %10s %10s\n", "phrase", "voice", "envelope", "endpoint", "gate");
  for (const Phrase& p : TestPhrases()) {
    SCOPED_TRACE(p.text);
    const std::vector<int16_t> x = MixAtSnr(Speak(p, kRate), hiss, 30);
    ASSERT_FALSE(x.empty());
    const Span envelope = EnergyEnvelope(x, kRate);
    const Verdict v = Judge(x);
    const Span gate = GateSpan(x);
    std::printf("%-28s %-16s %4d..%-4d %4d..%-4d %4d..%-4d\n", p.text, p.voice, envelope.first, envelope.end,
                v.speech.first, v.speech.end, gate.first, gate.end);
    EXPECT_EQ(v.code, kEvpQualityGood);
    EXPECT_NEAR(v.speech.first, envelope.first, kTolerance);
    EXPECT_NEAR(v.speech.end, envelope.end, kTolerance);
    // The gate confirms the start on its candidate frame and the end 30
    // frames after the first quiet one.
    EXPECT_NEAR(gate.first, envelope.first, kTolerance);
    EXPECT_NEAR(gate.end, envelope.end + 30, 2 * kTolerance);
  }
}

TEST(SpeechQuality, SignalsGetTheirQualityCodes) {
  const std::vector<int16_t> pad = Sox("trim 0 0.5", kRate);
  const std::vector<int16_t> speech = Speak(TestPhrases()[0], kRate);
  const std::vector<int16_t> longSpeech =
      Concat(Concat(Speak(TestPhrases()[1], kRate), Speak(TestPhrases()[2], kRate)),
             Concat(Speak(TestPhrases()[3], kRate), Speak(TestPhrases()[0], kRate)));
  struct Row {
    const char* what;
    std::vector<int16_t> x;
    int32_t code;
  };
  const std::vector<Row> rows = {
      {"speech, 30 dB SNR", MixAtSnr(speech, Sox("synth 3 whitenoise", kRate), 30), kEvpQualityGood},
      {"quiet speech, 10 dB white", MixAtSnr(Peak(speech, 3000), Sox("synth 3 whitenoise", kRate), 10), kEvpQualityGood},
      {"quiet speech, 0 dB white", MixAtSnr(Peak(speech, 3000), Sox("synth 3 whitenoise", kRate), 0), kEvpQualityLowSnr},
      {"quiet speech, 0 dB pink", MixAtSnr(Peak(speech, 3000), Sox("synth 3 pinknoise", kRate), 0), kEvpQualityLowSnr},
      {"quiet white noise alone", Sox("synth 2 whitenoise vol 0.005", kRate), kEvpQualityLowSnr},
      // Frames above 68 dB always count as speech (the thresholds' ceiling):
      // with loud noise every frame is speech and no noise is left to judge.
      {"loud speech, 0 dB white", MixAtSnr(speech, Sox("synth 3 whitenoise", kRate), 0), kEvpQualityGood},
      {"loud white noise alone", Sox("synth 2 whitenoise vol 0.2", kRate), kEvpQualityGood},
      {"digital silence", Sox("trim 0 2", kRate), kEvpTooQuiet},
      {"clipped 440 Hz tone", Concat(Concat(pad, Sox("synth 1 sine 440 gain 12", kRate)), pad), kEvpQualityClipped},
      {"40 ms burst", Concat(Concat(pad, Sox("synth 0.04 sine 440 vol 0.5", kRate)), pad),
       kEvpQualityTooLittleSpeech},
      // The quality check holds the frame limit; the audio front then
      // discards the utterance with 14.
      {"over 1000 frames", longSpeech, kVxFull},
  };
  std::printf("%-32s %s\n", "input", "code");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_FALSE(r.x.empty());
    const Verdict v = Judge(r.x);
    std::printf("%-32s %d\n", r.what, v.code);
    EXPECT_EQ(v.code, r.code);
  }
}

}  // namespace
}  // namespace voxtest
