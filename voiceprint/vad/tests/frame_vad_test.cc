#include "voxprint/frame_vad.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_heap.h"

namespace voxtest {
namespace {

constexpr int32_t kFrame = 160;

// Frames at 8 kHz: quiet ones near the energy floor, loud ones a 1 kHz tone.
std::vector<int16_t> Frame(bool loud) {
  std::vector<int16_t> x(kFrame);
  for (int i = 0; i < kFrame; ++i) x[i] = loud ? static_cast<int16_t>(i % 8 < 4 ? 3000 : -3000) : (i % 2 ? 6 : -6);
  return x;
}

struct Seen {
  int32_t frame;  // frames given when the event came
  EvpVadEvent event;
};

class FrameVad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(EvpVADInit(&vad_, heap_.object, kFrame), kVxOk); }
  void TearDown() override { EXPECT_EQ(EvpVADUninit(&vad_), kVxOk); }

  // Feeds frames loud where `loud(f)`; answers every event other than 0.
  template <typename Loud>
  std::vector<Seen> Run(int32_t frames, Loud loud) {
    const std::vector<int16_t> quiet = Frame(false), tone = Frame(true);
    std::vector<Seen> seen;
    for (int32_t f = 0; f < frames; ++f) {
      EvpVadEvent e{-1, -1};
      EXPECT_EQ(EvpVADCalcOne(&vad_, &e, loud(f) ? tone.data() : quiet.data()), kVxOk);
      if (e.code != kEvpVadNothing) seen.push_back({f + 1, e});
    }
    return seen;
  }
  static const Seen* First(const std::vector<Seen>& seen, int32_t code) {
    for (const Seen& s : seen)
      if (s.event.code == code) return &s;
    return nullptr;
  }

  EngineHeap heap_;
  EvpVadRecord vad_{};
};

TEST_F(FrameVad, ConfirmedStartReportsTwentyFiveFramesOfLeadIn) {
  struct Case {
    int32_t onset, reported;
  };
  for (const Case c : {Case{10, 0}, Case{100, 75}}) {
    SCOPED_TRACE(c.onset);
    ASSERT_EQ(EvpVADReset(&vad_), kVxOk);
    ASSERT_EQ(EvpVADSetResponseTime(&vad_, 5000), kVxOk);
    const std::vector<Seen> seen = Run(c.onset + 40, [&](int32_t f) { return f >= c.onset; });
    const Seen* start = First(seen, kEvpVadSpeechStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->event.position, c.reported);
    // Confirmation needs the 20 frames after the candidate.
    EXPECT_EQ(start->frame, c.onset + 20);
    EXPECT_EQ(seen.front().event.code, kEvpVadSpeechStart);
  }
}

TEST_F(FrameVad, NothingIsReportedBeforeTwentyThreeFrames) {
  // Three frames set the noise level, twenty more test the candidate.
  const std::vector<Seen> seen = Run(40, [](int32_t f) { return f >= 3; });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().event.code, kEvpVadSpeechStart);
  EXPECT_EQ(seen.front().frame, 23);
}

TEST_F(FrameVad, BurstsShorterThanSixFramesNeverStartSpeech) {
  for (int32_t length : {1, 3, 5}) {
    SCOPED_TRACE(length);
    ASSERT_EQ(EvpVADReset(&vad_), kVxOk);
    const std::vector<Seen> seen = Run(120, [&](int32_t f) { return f >= 40 && f < 40 + length; });
    EXPECT_EQ(First(seen, kEvpVadSpeechStart), nullptr);
  }
  ASSERT_EQ(EvpVADReset(&vad_), kVxOk);
  EXPECT_NE(First(Run(120, [](int32_t f) { return f >= 40 && f < 46; }), kEvpVadSpeechStart), nullptr);
}

TEST_F(FrameVad, SilenceRunsOutTheResponseTime) {
  ASSERT_EQ(EvpVADSetResponseTime(&vad_, 5000), kVxOk);
  const std::vector<Seen> seen = Run(600, [](int32_t) { return false; });
  const Seen* none = First(seen, kEvpVadNoSpeech);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->event.position, 501);
  EXPECT_EQ(seen.front().event.code, kEvpVadNoSpeech);
}

TEST_F(FrameVad, SpeechThenSilenceEndsTheUtterance) {
  ASSERT_EQ(EvpVADSetSilWaitTime(&vad_, 100), kVxOk);
  const std::vector<Seen> seen = Run(200, [](int32_t f) { return f >= 30 && f < 80; });
  const Seen* start = First(seen, kEvpVadSpeechStart);
  const Seen* end = First(seen, kEvpVadSpeechEnd);
  const Seen* over = First(seen, kEvpVadUtteranceOver);
  ASSERT_TRUE(start && end && over);
  EXPECT_EQ(start->event.position, 5);
  EXPECT_LT(start->frame, end->frame);
  EXPECT_LT(end->frame, over->frame);
  // The end is confirmed 30 frames after the first quiet one (frame 80); the
  // estimate, 40 frames past it, is then held at the frames received.
  EXPECT_EQ(end->frame, 80 + 1 + 30);
  EXPECT_EQ(end->event.position, end->frame);
  EXPECT_EQ(over->event.position, end->event.position);
  EXPECT_EQ(over->frame, end->event.position + 10 + 1);
  // Over is terminal until a reset.
  EXPECT_EQ(seen.back().event.code, kEvpVadUtteranceOver);
}

// After the confirmed end, a burst loud enough for threshold A but not for
// C (quiet frames give the noise level 390, so A = 2560 and C = 19456; a
// frame of +-220 stores 7910) becomes a candidate that fails, and the VAD
// waits again. The silence since the end still runs out the wait there:
// the utterance is over at the same frame as without the burst.
TEST_F(FrameVad, ABurstAfterTheEndDoesNotHoldTheUtteranceOpen) {
  ASSERT_EQ(EvpVADSetSilWaitTime(&vad_, 1000), kVxOk);  // 100 frames
  const std::vector<int16_t> quiet = Frame(false), tone = Frame(true);
  std::vector<int16_t> medium(kFrame);
  for (int i = 0; i < kFrame; ++i) medium[i] = i % 2 ? 220 : -220;
  for (bool burst : {false, true}) {
    SCOPED_TRACE(burst);
    ASSERT_EQ(EvpVADReset(&vad_), kVxOk);
    int32_t waitingAfterTheEnd = 0;
    std::vector<Seen> seen;
    for (int32_t f = 0; f < 260; ++f) {
      const int16_t* frame = f >= 30 && f < 80 ? tone.data() : burst && f >= 140 && f < 148 ? medium.data() : quiet.data();
      EvpVadEvent e{-1, -1};
      ASSERT_EQ(EvpVADCalcOne(&vad_, &e, frame), kVxOk);
      if (e.code != kEvpVadNothing) seen.push_back({f + 1, e});
      if (f > 111 && vad_.state == 0) ++waitingAfterTheEnd;
    }
    const Seen* end = First(seen, kEvpVadSpeechEnd);
    const Seen* over = First(seen, kEvpVadUtteranceOver);
    ASSERT_TRUE(end && over);
    EXPECT_EQ(end->event.position, 111);
    EXPECT_EQ(over->event.position, 111);
    EXPECT_EQ(over->frame, 111 + 100 + 1);  // the first frame past the wait
    EXPECT_EQ(waitingAfterTheEnd > 0, burst);
    int starts = 0;
    for (const Seen& s : seen) starts += s.event.code == kEvpVadSpeechStart;
    EXPECT_EQ(starts, 1);
  }
}

TEST_F(FrameVad, RefusesBadSettingsAndMissingArguments) {
  EXPECT_EQ(EvpVADSetResponseTime(&vad_, -2), kVxBadArgument);
  EXPECT_EQ(EvpVADSetResponseTime(&vad_, -1), kVxOk);
  EXPECT_EQ(vad_.responseLimit, 100);
  EXPECT_EQ(EvpVADSetResponseTime(&vad_, 2500), kVxOk);
  EXPECT_EQ(vad_.responseLimit, 250);
  EXPECT_EQ(EvpVADSetSilWaitTime(&vad_, -10), kVxBadArgument);
  EXPECT_EQ(EvpVADSetSampleRate(&vad_, 11025), kVxBadArgument);
  EXPECT_EQ(EvpVADSetSampleRate(&vad_, 16000), kVxOk);
  EvpVadEvent e;
  EXPECT_EQ(EvpVADCalcOne(nullptr, &e, Frame(false).data()), kVxWrongState);
  EXPECT_EQ(EvpVADCalcOne(&vad_, &e, nullptr), kVxBadArgument);
  EvpVadRecord other{};
  EXPECT_EQ(EvpVADInit(&other, heap_.object, 0), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest
