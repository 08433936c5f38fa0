/*
 * Drives the audio front with synthesised speech and noise, gated and ungated, and checks both the
 * returned statuses and how much audio reached the model-rate input. Each test builds its own
 * FrontFixture, so nothing carries over between tests. The gated tests feed audio in 100 ms calls,
 * as a live caller would, then close the segment and process it; the remaining ones check refused
 * arguments and the order in which queued segments are handled.
 */
#include "voxprint/audio_front.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "manager_fixture.h"
#include "speech_fixtures.h"

namespace voxtest {
namespace {

// A front that is initialised, reset and ready for a begin. The heap is declared first, so it is
// destroyed last, after the destructor body has given the front and the global object back.
// Copying is disabled because block and descriptor point into the object itself.
struct FrontFixture {
  EngineHeap heap;
  std::vector<int32_t> params = std::vector<int32_t>(kVxParamWords, 0);
  std::vector<uint8_t> mixture = BackgroundMixture();
  EvpModelBlock block{};
  EvpResourceDesc descriptor{};
  ScriptedConsistency consistency;
  ScFtrGlobal* global = nullptr;
  EvpFront* front = nullptr;

  explicit FrontFixture(int32_t inputRate = 16000) {
    params[kVxParamAudioSeconds] = 20;
    params[kVxParamInputRate] = inputRate;
    // The model rate stays at 16 kHz, so an 8 kHz fixture also exercises the resampler.
    params[kVxParamModelRate] = 16000;
    // At one frame per 10 ms this allows 10 s per utterance.
    params[kVxParamFrameLimit] = 1000;
    params[kVxParamResponseTime] = 5000;
    params[kVxParamUtterances] = 3;
    params[kVxParamGateAudio] = 1;
    block = {mixture.data(), mixture.size()};
    descriptor = {&block, 1, &block, &block, 16000, 0, 1, 0};
    EXPECT_EQ(scFTRInitialize(&global, heap.object, nullptr), kVxOk);
    const EvpConsistency table = consistency.Table();
    EXPECT_EQ(EvpFrontInit(&front, heap.object, global, params.data(), &descriptor, &table), kVxOk);
    EXPECT_EQ(EvpFrontReset(front, params.data()), kVxOk);
  }
  ~FrontFixture() {
    EXPECT_EQ(EvpFrontUninit(front), kVxOk);
    EXPECT_EQ(scFTRUninitialize(global), kVxOk);
  }
  FrontFixture(const FrontFixture&) = delete;
  FrontFixture& operator=(const FrontFixture&) = delete;

  // Appends x gated in 100 ms calls (begin, then continue); answers every
  // status and stops after 5.
  std::vector<int32_t> Gate(const std::vector<int16_t>& x) {
    std::vector<int32_t> statuses;
    // A tenth of a second at the input rate: 1600 samples at 16 kHz, 800 at 8 kHz. The last call
    // may carry fewer.
    const size_t chunk = static_cast<size_t>(params[kVxParamInputRate]) / 10;
    for (size_t at = 0; at < x.size(); at += chunk) {
      int32_t status = at == 0 ? kEvpBegin : kEvpContinue;
      const int32_t n = static_cast<int32_t>(std::min(chunk, x.size() - at));
      EXPECT_EQ(EvpFrontAppend(front, x.data() + at, n, 1, &status), kVxOk) << at;
      statuses.push_back(status);
      if (status == kEvpSpeechEnded) break;
    }
    return statuses;
  }
  int32_t Close() {
    int32_t status = kEvpClose;
    return EvpFrontAppend(front, nullptr, 0, 1, &status);
  }
  // Samples waiting in the input ring. A negative difference means the write index has wrapped:
  // write 100, read 300 and capacity 1000 give 800. Equal indices count as empty.
  int32_t Held() const {
    const int32_t d = front->input.writeIndex - front->input.readIndex;
    return d < 0 ? d + front->input.capacity : d;
  }
};

std::vector<int16_t> Concat(std::vector<int16_t> a, const std::vector<int16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AudioFront, PassesSpeechWithItsLeadInAndGatesSilence) {
  for (int rate : {16000, 8000}) {
    SCOPED_TRACE(rate);
    FrontFixture f(rate);
    const std::vector<int16_t> hiss = Sox("synth 4 whitenoise vol 0.003", rate);
    // The 4 s of hiss after the phrase give the VAD the silence it needs to report the end of
    // speech.
    const std::vector<int16_t> x = Concat(MixAtSnr(Speak(TestPhrases()[0], rate, 1500), hiss, 40), hiss);
    const Span speech = EnergyEnvelope(x, rate);
    const std::vector<int32_t> statuses = f.Gate(x);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), kEvpNoSpeechYet);
    EXPECT_EQ(statuses.back(), kEvpSpeechEnded);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), kEvpSpeechStarted), statuses.end());
    // What reached the engine: the speech, the 600 ms pre-roll before its
    // confirmed start (1.5 s of quiet lead to it) and the frames until the
    // end was confirmed, at the model rate.
    const double heldMs = f.Held() / 16.0, speechMs = (speech.end - speech.first) * 10.0;
    std::printf("%d Hz: speech %.0f ms, %.0f ms of %.0f ms reached the engine\n", rate, speechMs, heldMs,
                x.size() * 1000.0 / rate);
    // The lower bound demands most of the pre-roll on top of the speech. The upper one allows the
    // full 600 ms plus 500 ms for confirming the end, and the third requires at least a second of
    // the input to have been held back.
    EXPECT_GT(heldMs, speechMs + 500);
    EXPECT_LT(heldMs, speechMs + 600 + 500);
    EXPECT_LT(heldMs, x.size() * 1000.0 / rate - 1000);
    // Further audio is refused once speech has ended.
    int32_t status = kEvpContinue;
    EXPECT_EQ(EvpFrontAppend(f.front, x.data(), 100, 1, &status), kVxWrongState);
    ASSERT_EQ(f.Close(), kVxOk);
    int32_t result = -1;
    EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpProcessedDone);
    EXPECT_EQ(result, 1);
    EXPECT_GT(f.front->manager->utterances[0].speechFrames, 50);
  }
}

// A close that carries speech the gate would pass: the status closes the
// segment first, so the samples after it are refused with 10 and nothing more
// reaches the engine; the closed segment is processed as it stood.
TEST(AudioFront, SpeechSentWithTheCloseIsRefused) {
  FrontFixture f;
  const std::vector<int16_t> hiss = Sox("synth 4 whitenoise vol 0.003", 16000);
  const std::vector<int16_t> x = Concat(MixAtSnr(Speak(TestPhrases()[0], 16000, 1500), hiss, 40), hiss);
  const size_t chunk = 1600;
  size_t at = 0;
  // Feeds 100 ms at a time until the gate reports ongoing speech. The increment runs before the
  // condition is tested, so at ends on the first chunk not yet sent, which is the one sent with
  // the close below.
  for (int32_t status = kEvpNoSpeechYet; status != kEvpInSpeech && at + chunk <= x.size(); at += chunk) {
    status = at == 0 ? kEvpBegin : kEvpContinue;
    ASSERT_EQ(EvpFrontAppend(f.front, x.data() + at, static_cast<int32_t>(chunk), 1, &status), kVxOk) << at;
  }
  // Fails if the audio ran out first, and guarantees that a whole chunk is left to send.
  ASSERT_LT(at + chunk, x.size()) << "speech never passed the gate";
  const int32_t held = f.Held();
  int32_t status = kEvpClose;
  EXPECT_EQ(EvpFrontAppend(f.front, x.data() + at, static_cast<int32_t>(chunk), 1, &status), kVxWrongState);
  // An unchanged count shows that the refused samples left no trace in the ring.
  EXPECT_EQ(f.Held(), held);
  int32_t result = -1;
  EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpProcessedDone);
  // A second call finds nothing, so the close produced exactly one segment.
  EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpNothingPending);
}

TEST(AudioFront, SilenceNeverReachesTheEngineAndTheResponseTimeRestartsTheGate) {
  FrontFixture f;
  // Six seconds of quiet noise outlast the 5 s response time. Without a restart the pre-roll would
  // be full at 59 steps by then.
  const std::vector<int32_t> statuses = f.Gate(Sox("synth 6 whitenoise vol 0.003", 16000));
  for (int32_t s : statuses) EXPECT_EQ(s, kEvpNoSpeechYet);
  EXPECT_EQ(f.Held(), 0);
  // The 5 s response time restarted the gate: the pre-roll started again.
  EXPECT_LT((f.front->preWrite - f.front->preRead + kEvpPreRollSteps) % kEvpPreRollSteps, 59);
}

TEST(AudioFront, UngatedAudioAndRefusedCounts) {
  FrontFixture f;
  // One sample more than 600 s at 16 kHz. The call is refused before the audio input sees it, so
  // nothing is held.
  std::vector<int16_t> x(16000 * 600 + 1, 0);
  int32_t status = kEvpBegin;
  EXPECT_EQ(EvpFrontAppend(f.front, x.data(), static_cast<int32_t>(x.size()), 0, &status), kVxWrongState);
  EXPECT_EQ(f.Held(), 0);
  status = kEvpBegin;
  EXPECT_EQ(EvpFrontAppend(f.front, x.data(), 16000, 0, &status), kVxOk);
  EXPECT_EQ(status, kEvpAppendedUngated);
  // Input and model rates are equal here, so one second stays 16,000 samples.
  EXPECT_EQ(f.Held(), 16000);
  EXPECT_EQ(EvpFrontAppend(nullptr, x.data(), 1, 0, &status), kVxBadArgument);
}

// Rates other than 8000 and 16000, for the input or the model, refuse the
// front (3) and hand out none.
TEST(AudioFront, UnsupportedRatesAreRefused) {
  FrontFixture f;
  const EvpConsistency table = f.consistency.Table();
  struct Case {
    int32_t input, model;
  };
  // Each pair has one supported and one unsupported rate, so the refusal can be traced to a single
  // value.
  for (const Case c : {Case{11025, 16000}, Case{16000, 22050}, Case{0, 8000}, Case{8000, -16000}}) {
    SCOPED_TRACE(c.input);
    // A copy with just the rates changed: the other parameters are known to work, since the
    // fixture's own front was built with them.
    std::vector<int32_t> params = f.params;
    params[kVxParamInputRate] = c.input;
    params[kVxParamModelRate] = c.model;
    EvpFront* front = nullptr;
    EXPECT_EQ(EvpFrontInit(&front, f.heap.object, f.global, params.data(), &f.descriptor, &table), kVxBadArgument);
    EXPECT_EQ(front, nullptr);
  }
}

TEST(AudioFront, ProcessesClosedSegmentsInTurn) {
  FrontFixture f;
  // 77 is not a value the front reports here, so finding it unchanged shows that *result was not
  // written.
  int32_t result = 77;
  EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpNothingPending);
  EXPECT_EQ(result, 77);
  // A segment over the 1000-frame limit, then a short one.
  const std::vector<int16_t> hiss = Sox("synth 11 whitenoise vol 0.003", 16000);
  const std::vector<int16_t> speech = MixAtSnr(Speak(TestPhrases()[1], 16000), hiss, 40);
  // Both segments are queued before any processing. The gate is off because it would hold back the
  // hiss, whose 11 s make about 1100 frames.
  for (const std::vector<int16_t>* x : {&hiss, &speech}) {
    int32_t status = kEvpBegin;
    ASSERT_EQ(EvpFrontAppend(f.front, x->data(), static_cast<int32_t>(x->size()), 0, &status), kVxOk);
    status = kEvpClose;
    ASSERT_EQ(EvpFrontAppend(f.front, nullptr, 0, 0, &status), kVxOk);
  }
  EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpUtteranceTooLong);
  EXPECT_EQ(result, 77);
  // The short segment comes out whole, which shows that the abandoned one was drained up to its
  // end and no further.
  EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpProcessedDone);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(EvpFrontPro(f.front, &result, kEvpVerification), kEvpNothingPending);
}

}  // namespace
}  // namespace voxtest
