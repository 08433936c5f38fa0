/*
 * Exercises the framed audio input: samples are appended under a begin, continue or close status,
 * and overlapping frames are read back segment by segment. The fixture builds a common object on a
 * test host and checks after each test that no host block is left. Samples are mostly rising
 * ramps, so a frame's first value tells where in the stream it starts.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "test_host.h"
#include "voxprint/audio_input.h"

namespace voxtest {
namespace {

class AudioInput : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host_.Record();
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
  }
  void TearDown() override {
    // The input is released before the object it was initialised with; only then can the host's
    // block count be expected to be zero.
    EvpAudioUninit(&input_);
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  // The status is taken by value, so what the call writes back is lost here. Tests that check it
  // call EvpAudioAppend themselves.
  int32_t Append(int32_t status, int32_t n, int16_t first = 0) {
    std::vector<int16_t> samples(static_cast<size_t>(n));
    std::iota(samples.begin(), samples.end(), first);
    return EvpAudioAppend(&input_, samples.data(), n, &status);
  }
  TestHost host_;
  VxCommonObject* object_ = nullptr;
  EvpAudioInput input_{};
};

TEST_F(AudioInput, InitRefusesSmallRingsAndFrames) {
  struct Case {
    int32_t ring, frame, shift, target, code;
  };
  // The refused rows sit one step past a limit: a ring of 319, a frame of 319 at 16000 or 159 at
  // 8000 (both just under 20 ms), and shifts of 0 and of one more than the frame.
  const Case cases[] = {
      {319, 320, 160, 16000, kVxBadArgument}, {320, 319, 160, 16000, kVxBadArgument},
      {320, 160, 80, 8000, kVxOk},            {320, 159, 80, 8000, kVxBadArgument},
      {320, 320, 0, 16000, kVxBadArgument},   {320, 320, 321, 16000, kVxBadArgument},
  };
  for (const Case& c : cases) {
    EvpAudioInput record{};
    EXPECT_EQ(EvpAudioInit(&record, object_, c.ring, c.frame, c.shift, c.target, c.target), c.code) << c.ring;
    // Runs after refused initialisations too, so it must cope with a record that never got a ring.
    EvpAudioUninit(&record);
  }
  // A missing record counts as a wrong state, not as a bad argument.
  EXPECT_EQ(EvpAudioInit(nullptr, object_, 320, 320, 160, 16000, 16000), kVxWrongState);
}

TEST_F(AudioInput, StatusTransitionsAndSegmentLimit) {
  ASSERT_EQ(EvpAudioInit(&input_, object_, 8000, 320, 160, 16000, 16000), kVxOk);
  int32_t status = kEvpContinue;  // continue straight after a reset
  EXPECT_EQ(EvpAudioAppend(&input_, nullptr, 0, &status), kVxWrongState);
  // A refused append writes back the status the input was in: -1 right after a reset, and later
  // kEvpClose or kEvpBegin.
  EXPECT_EQ(status, -1);
  status = 7;
  EXPECT_EQ(EvpAudioAppend(&input_, nullptr, 0, &status), kVxWrongState);
  // Uses up every segment the input can track, although the ring itself still has plenty of room.
  for (int s = 0; s < kEvpMaxSegments; ++s) {
    ASSERT_EQ(Append(kEvpBegin, 10), kVxOk) << s;
    ASSERT_EQ(Append(kEvpClose, 10), kVxOk) << s;
  }
  status = kEvpBegin;  // a 17th segment
  EXPECT_EQ(EvpAudioAppend(&input_, nullptr, 0, &status), kVxWrongState);
  EXPECT_EQ(status, kEvpClose);
  // A reset forgets the used segments, so beginning is possible again.
  ASSERT_EQ(EvpAudioReset(&input_, 8000), kVxOk);
  EXPECT_EQ(Append(kEvpBegin, 10), kVxOk);
  status = kEvpBegin;  // begin while a segment is open
  EXPECT_EQ(EvpAudioAppend(&input_, nullptr, 0, &status), kVxWrongState);
  EXPECT_EQ(status, kEvpBegin);
}

TEST_F(AudioInput, RingHoldsAtMostCapacityMinusOne) {
  ASSERT_EQ(EvpAudioInit(&input_, object_, 1000, 320, 160, 16000, 16000), kVxOk);
  EXPECT_EQ(Append(kEvpBegin, 999), kVxOk);
  // With one more sample the write index would wrap onto the read index, and equal indices stand
  // for an empty ring.
  EXPECT_EQ(Append(kEvpContinue, 1), kVxFull);
}

TEST_F(AudioInput, FramesOfAClosedSegmentThenFinishedOnce) {
  ASSERT_EQ(EvpAudioInit(&input_, object_, 2000, 320, 160, 16000, 16000), kVxOk);
  ASSERT_EQ(Append(kEvpBegin, 500, 0), kVxOk);
  // A query consumes nothing: the loop further down still gets its first frame from sample 0.
  int32_t status = kEvpFrameQuery;
  EXPECT_EQ(EvpAudioGetFrame(&input_, nullptr, &status), nullptr);
  EXPECT_EQ(status, kEvpFrameQuery);  // nothing closed yet
  ASSERT_EQ(Append(kEvpClose, 500, 500), kVxOk);
  ASSERT_EQ(Append(kEvpBegin, 400, 5000), kVxOk);
  status = kEvpFrameQuery;
  EvpAudioGetFrame(&input_, nullptr, &status);
  EXPECT_EQ(status, kEvpSegmentWaiting);

  // 1000 samples, frames of 320 every 160: starts 0, 160, ..., 640 (5 frames);
  // a frame at 800 would run into the next segment.
  std::vector<int32_t> starts;
  std::vector<int32_t> statuses;
  for (;;) {
    // The status is both input and output, so it has to be cleared before each request.
    status = 0;
    const int16_t* frame = EvpAudioGetFrame(&input_, nullptr, &status);
    statuses.push_back(status);
    if (!frame) break;
    starts.push_back(frame[0]);
    // The ramp runs on across the two appends, so this also shows that frames spanning them are
    // contiguous.
    EXPECT_EQ(frame[319], frame[0] + 319);
  }
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 160, 320, 480, 640}));
  EXPECT_EQ(statuses, (std::vector<int32_t>{1, 2, 2, 2, 2, kEvpSegmentFinished}));
  // After the frame at 640 the read position would be 800; finishing the segment skips the 200
  // samples too few for a frame.
  EXPECT_EQ(input_.readIndex, 1000);  // the next segment's start
  status = 0;
  const int16_t* next = EvpAudioGetFrame(&input_, nullptr, &status);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(status, kEvpFirstFrame);
  EXPECT_EQ(next[0], 5000);
  // The open segment (400 samples) waits for more once fewer than a frame remain.
  status = 0;
  EXPECT_EQ(EvpAudioGetFrame(&input_, nullptr, &status), nullptr);
  // 240 samples are left after one shift of 160. A null frame with this status means wait, not
  // finished.
  EXPECT_EQ(status, kEvpLaterFrame);
  // Closing without new samples is allowed; the 240 left over are then dropped.
  ASSERT_EQ(Append(kEvpClose, 0), kVxOk);
  status = 0;
  EXPECT_EQ(EvpAudioGetFrame(&input_, nullptr, &status), nullptr);
  EXPECT_EQ(status, kEvpSegmentFinished);
  EXPECT_EQ(input_.readIndex, input_.writeIndex);
}

TEST_F(AudioInput, CallerRateIsResampledIntoTheRing) {
  ASSERT_EQ(EvpAudioInit(&input_, object_, 8000, 320, 160, 8000, 16000), kVxOk);
  // Frames are counted at the target rate, so 320 samples at 16000 take 160 at the caller's 8000.
  EXPECT_EQ(input_.inputBlock, 160);
  ASSERT_EQ(Append(kEvpBegin, 1000), kVxOk);
  EXPECT_EQ(input_.writeIndex, 2000);
  ASSERT_EQ(EvpAudioReset(&input_, 8000), kVxOk);
  EXPECT_EQ(input_.writeIndex, 0);
  EvpAudioUninit(&input_);
  ASSERT_EQ(EvpAudioInit(&input_, object_, 20000, 320, 160, 44100, 16000), kVxOk);
  ASSERT_EQ(Append(kEvpBegin, 44100), kVxOk);
  // Dividing first matters: 44100 inputs make 4009 full groups of 11, hence 16036 outputs, and one
  // input stays pending.
  EXPECT_EQ(input_.writeIndex, 44100 / 11 * 4);  // the rates are taken in kHz: 44 -> 16
}

TEST_F(AudioInput, GrowingResetGetsTheNewRingBeforeGivingBackTheOld) {
  VxInitRecord r = host_.Record();
  host_.AddAreas(&r, 16 * 1024);
  // Without host callbacks the object has only the 16 KB area. At two bytes a sample the rings
  // take 8000 and 10000 bytes, which do not fit together.
  r.alloc = nullptr;
  r.free = nullptr;
  VxCommonObject* small = nullptr;
  ASSERT_EQ(vxCreateCommon(&small, &r, 0, 0, 0), kVxOk);
  EvpAudioInput record{};
  ASSERT_EQ(EvpAudioInit(&record, small, 4000, 320, 160, 16000, 16000), kVxOk);
  int16_t* old = record.ring;
  // 5000 more samples fit beside the old ring only if it were given back first.
  EXPECT_EQ(EvpAudioReset(&record, 5000), kVxNoMemory);
  // The failed reset leaves the old ring in place and usable, as the append below confirms.
  EXPECT_EQ(record.ring, old);
  EXPECT_EQ(record.capacity, 4000);
  int32_t status = kEvpBegin;
  std::vector<int16_t> samples(100, 3);
  EXPECT_EQ(EvpAudioAppend(&record, samples.data(), 100, &status), kVxOk);
  ASSERT_EQ(EvpAudioReset(&record, 3000), kVxOk);  // smaller: kept
  EXPECT_EQ(record.ring, old);
  EvpAudioUninit(&record);
  vxDestroyCommon(small);
}

}  // namespace
}  // namespace voxtest
