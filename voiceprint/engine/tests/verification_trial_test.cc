// A small verification trial on the generator's resources, over speakers
// they were not trained on: every genuine take is accepted (clean, in noise
// and band-limited), no impostor take is, and neither is the enrolled speaker
// saying another phrase or the phrase reordered; every score keeps clear of
// the threshold. The full figures come from
// voxprint_verification_report.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "generated_resources.h"
#include "verification_trial.h"
#include "voxprint/model_resource.h"

namespace voxtest {
namespace {

constexpr double kGenuineFloor = 2.0;      // per frame
constexpr double kImpostorCeiling = -1.0;  // per frame

TEST(VerificationTrial, HeldOutSpeakersAreToldApartAndOtherPhrasesRefused) {
  TrialPlan plan;
  plan.speakers = {HeldOutSpeakers()[0], HeldOutSpeakers()[1]};  // a male and a female voice
  plan.genuineTakes = 1;
  plan.otherPhrases = 1;  // the phrase reordered
  const TrialFigures f = RunTrial(ReadGeneratedResource(kTrainedCase, kEvpBackgroundResName),
                                  ReadGeneratedResource(kTrainedCase, kEvpPhraseResName), plan);
  for (const std::string& note : f.notes) std::printf("%s\n", note.c_str());
  EXPECT_EQ(f.enrolled, 2);
  EXPECT_EQ(f.genuine, 6);
  EXPECT_EQ(f.impostor, 2);
  EXPECT_EQ(f.otherPhrase, 2);
  EXPECT_EQ(f.falseRejections, 0);
  EXPECT_EQ(f.falseAcceptances, 0);
  EXPECT_EQ(f.otherPhraseRefused, f.otherPhrase);
  EXPECT_EQ(f.equalErrorRate, 0.0);
  // Scores keep clear of the threshold, so a drift toward it fails here
  // before a decision flips.
  for (double score : f.genuineScores) EXPECT_GE(score, kGenuineFloor);
  for (double score : f.impostorScores) EXPECT_LE(score, kImpostorCeiling);
}

// espeak-ng speaks a variant given with some forms of a voice as the plain
// voice ("en-gb+m2" as "en-gb"): every speaker of a held-out panel must sound
// unlike its plain voice and unlike every other speaker of its panel, or a
// trial would pit a voice against itself.
TEST(VerificationTrial, HeldOutSpeakersAreDistinctVoices) {
  for (const std::vector<std::string>* panel : {&HeldOutSpeakers(), &OtherAccentSpeakers()}) {
    std::map<std::vector<int16_t>, std::string> seen;
    for (const std::string& speaker : *panel) {
      const std::string plain = speaker.substr(0, speaker.find('+'));
      const std::vector<int16_t> take = Speak({kTrainedPhrase, speaker.c_str(), 150}, 16000, kTakePadMs);
      ASSERT_FALSE(take.empty()) << speaker;
      EXPECT_NE(take, Speak({kTrainedPhrase, plain.c_str(), 150}, 16000, kTakePadMs))
          << speaker << " speaks as " << plain;
      const auto [at, isNew] = seen.emplace(take, speaker);
      EXPECT_TRUE(isNew) << speaker << " speaks as " << at->second;
    }
  }
}

TEST(VerificationTrial, EqualErrorRateIsWhereBothErrorsMeet) {
  double rate = -1, threshold = 0;
  EqualErrorRate({1, 2, 3, 4}, {-2, -1, 0}, &rate, &threshold);
  EXPECT_EQ(rate, 0.0);
  EXPECT_GT(threshold, 0.0);
  // One genuine score among the impostors: one error in four on each side.
  EqualErrorRate({-3, 2, 3, 4}, {-2, -1, 0, 2.5}, &rate, &threshold);
  EXPECT_DOUBLE_EQ(rate, 0.25);
  EqualErrorRate({-HUGE_VAL, 1}, {0}, &rate, &threshold);
  EXPECT_DOUBLE_EQ(rate, 0.5);
}

}  // namespace
}  // namespace voxtest
