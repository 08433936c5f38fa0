/*
 * Runs whole utterances through the feature manager at 16 kHz, with consistency verdicts supplied
 * by the fixture's script. The tests cover verification, a quality failure, enrolment with a
 * rejected utterance, and the re-check of audio embedded in a model image. They inspect the
 * manager's utterance table and store after each run, so they also pin down which state survives a
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "manager_fixture.h"
#include "speech_fixtures.h"
#include "voxprint/alaw_store.h"
#include "voxprint/g711.h"

namespace voxtest {
namespace {

// Phrase numbers wrap around the list, so any index is usable. White noise is mixed in at an SNR
// of 30.
std::vector<int16_t> Phrase(size_t i) {
  return MixAtSnr(Speak(TestPhrases()[i % TestPhrases().size()], 16000), Sox("synth 3 whitenoise", 16000), 30);
}

TEST(FeatureManager, VerificationKeepsTheSpeechFramesAndAsksTheTextCheck) {
  ManagerFixture f;
  const std::vector<int16_t> x = Phrase(0);
  int32_t result = -1;
  ASSERT_EQ(f.Utterance(x, kEvpVerification, &result), kVxOk);
  EXPECT_EQ(result, 1);
  const EvpUtterance& u = f.manager->utterances[0];
  // The number of windows the fixture feeds: 48000 samples give 47680 / 160 + 1 = 299.
  const int steps = static_cast<int>((x.size() - 320) / 160 + 1);
  EXPECT_GT(u.speechFrames, steps / 3);
  // Strictly fewer, because the endpointer must have removed at least one frame.
  EXPECT_LT(u.speechFrames, steps);
  EXPECT_EQ(u.done, 1);
  int nonzero = 0;
  for (int t = 0; t < u.speechFrames; ++t) {
    // A finished frame takes 40 values, of which the last is padding and must stay 0.
    EXPECT_EQ(u.features[0][t * 40 + 39], 0);
    for (int d = 0; d < 39; ++d) nonzero += u.features[0][t * 40 + d] != 0;
  }
  EXPECT_GT(nonzero, u.speechFrames * 30);
  // Verification did not advance the index, so this second run reuses utterance 0.
  f.consistency.verifyVerdict = 0;
  ASSERT_EQ(f.Utterance(x, kEvpVerification, &result), kVxOk);
  EXPECT_EQ(result, kEvpTextInconsistent);
}

// The quality check fails in EndOne before the consistency callbacks, so its code reaches the
// caller, the enrolment callback is not called and the same slot stays current.
TEST(FeatureManager, ATooQuietUtteranceIsDiscardedWithoutMovingOn) {
  ManagerFixture f;
  int32_t result = -1;
  EXPECT_EQ(f.Utterance(Sox("trim 0 1", 16000), kEvpEnrolment, &result), kEvpTooQuiet);
  EXPECT_EQ(f.manager->current, 0);
  EXPECT_EQ(f.manager->utterances[0].frames, 0);
  EXPECT_EQ(f.manager->writePosition, 0);
  EXPECT_EQ(f.consistency.enrolCalls, 0);
}

TEST(FeatureManager, EnrolmentKeepsAcceptedAudioAndDropsRejectedUtterances) {
  ManagerFixture f(3);
  // The second answer rejects utterance 1, so the third phrase is spoken into that slot again. The
  // third answer accepts it and the fourth completes the set, which is why only the last call
  // gives result 1.
  f.consistency.enrolVerdicts = {{1, 2, 2}, {1, 0, 2}, {1, 1, 2}, {1, 1, 1}};
  std::vector<std::vector<int16_t>> spoken;
  int32_t result = -1;
  for (size_t i = 0; i < 4; ++i) {
    spoken.push_back(Phrase(i));
    ASSERT_EQ(f.Utterance(spoken.back(), kEvpEnrolment, &result), kVxOk) << i;
    EXPECT_EQ(result, i == 3 ? 1 : 0);
  }
  // Utterance 1 was rejected and spoken again: the store holds phrases 0, 2, 3.
  const EvpUtterance* table = EvpFtrMngrGetFeature(f.manager);
  ASSERT_NE(table, nullptr);
  const auto* store = reinterpret_cast<const uint8_t*>(table[0].spare[0]);
  const size_t size = static_cast<size_t>(table[0].spare[1]);
  const size_t kept[] = {0, 2, 3};
  for (int e = 0; e < 3; ++e) {
    EvpAlawEntry entry{};
    ASSERT_EQ(EvpAlawStoreEntry(store, size, e, &entry), kVxOk);
    EXPECT_EQ(entry.index, e);
    const std::vector<int16_t>& x = spoken[kept[e]];
    const size_t steps = (x.size() - 320) / 160 + 1;
    // Only whole steps are stored. With 48100 samples there are 299 steps and 48000 stored bytes;
    // the last 100 samples are dropped.
    ASSERT_EQ(static_cast<size_t>(entry.length), 320 + (steps - 1) * 160);
    // The store holds the raw input rather than the denoised signal, so it must match a direct
    // encoding. Every 97th sample is compared.
    for (int32_t k = 0; k < entry.length; k += 97) ASSERT_EQ(store[entry.offset + k], linear2alaw(x[k])) << e;
  }
  for (int u = 0; u < 3; ++u) EXPECT_EQ(table[u].done, 1);
  EXPECT_EQ(EvpFtrMngrStartOne(f.manager), kVxFull);
}

// A speaker model image: a 128-byte header whose word 3 points past it to
// the enrolment store.
std::vector<uint8_t> ModelImage(const uint8_t* store, size_t size) {
  // Sized once and filled in place: gcc 12 at -O3 misreads an insert behind
  // the header as writing past it.
  std::vector<uint8_t> image(128 + size, 0);
  // Low byte of the little-endian word at offset 12; the other three are already zero, so the word
  // reads 128.
  image[12] = 128;
  std::copy_n(store, size, image.begin() + 128);
  return image;
}

TEST(FeatureManager, ReChecksTheEnrolmentAudioOfAModel) {
  ManagerFixture f(2);
  f.consistency.enrolVerdicts = {{1, 2}, {1, 1}};
  int32_t result = -1;
  for (size_t i = 0; i < 2; ++i) ASSERT_EQ(f.Utterance(Phrase(i), kEvpEnrolment, &result), kVxOk);
  ASSERT_EQ(result, 1);
  const EvpUtterance* table = EvpFtrMngrGetFeature(f.manager);
  const std::vector<uint8_t> image =
      ModelImage(reinterpret_cast<const uint8_t*>(table[0].spare[0]), static_cast<size_t>(table[0].spare[1]));
  const int speechFrames = table[0].speechFrames;

  f.consistency.verifyCalls = 0;
  ASSERT_EQ(EvpFtrMngrVerifyConsist(f.manager, image.data(), image.size(), &result), kVxOk);
  EXPECT_EQ(result, 1);
  // Both stored utterances are verified, although the first verdict alone decides the result.
  EXPECT_EQ(f.consistency.verifyCalls, 2);
  // Recomputation works in the scratch buffer, so a passing re-check leaves the utterance table as
  // it was.
  EXPECT_EQ(f.manager->utterances[0].speechFrames, speechFrames);

  f.consistency.verifyVerdict = 0;
  ASSERT_EQ(EvpFtrMngrVerifyConsist(f.manager, image.data(), image.size(), &result), kVxOk);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(f.manager->utterances[0].done, 0);

  // Another version: nothing to re-check; no utterance: 5; a store offset
  // past the image: damaged.
  std::vector<uint8_t> other = image;
  // Changes the low byte of the store's version word, four bytes into the store.
  other[128 + 4] ^= 1;
  ASSERT_EQ(EvpFtrMngrVerifyConsist(f.manager, other.data(), other.size(), &result), kVxOk);
  EXPECT_EQ(result, 1);
  // A header and two free entries: valid, but with no audio to yield a verdict.
  std::vector<uint8_t> empty(32 + 2 * 16);
  ASSERT_EQ(EvpAlawStoreInit(empty.data(), empty.size(), 2), kVxOk);
  const std::vector<uint8_t> none = ModelImage(empty.data(), empty.size());
  EXPECT_EQ(EvpFtrMngrVerifyConsist(f.manager, none.data(), none.size(), &result), kVxBadNumber);
  std::vector<uint8_t> lying = image;
  // Sets the top byte of the store offset, making it 0x7F000080, far past the image.
  lying[15] = 0x7F;
  EXPECT_EQ(EvpFtrMngrVerifyConsist(f.manager, lying.data(), lying.size(), &result), kVxDamaged);
}

}  // namespace
}  // namespace voxtest
