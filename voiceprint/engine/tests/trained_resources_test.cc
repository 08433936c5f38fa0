// Resources trained on espeak-ng voices: a take scores best against the
// model of the voice that said it (identification among enrolled speakers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "resource_trainer.h"
#include "speech_fixtures.h"
#include "test_host.h"
#include "voxprint/audio_input.h"
#include "voxprint/model_resource.h"
#include "voxprint/vox_engine.h"

namespace voxtest {
namespace {

constexpr char kPhrase[] = "my voice is my password";
constexpr int32_t kQ13Floor = -819200;

std::vector<int16_t> Take(const char* voice, int speed) { return Speak({kPhrase, voice, speed}, 16000, 300); }

class TrainedEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Voices the enrolled speakers do not use.
    std::vector<std::vector<int16_t>> corpus;
    for (const char* voice : {"en-us+m3", "en-gb-x-rp", "en-us+f2", "en-029", "en-gb-scotland", "en-us+m7", "en-gb+f1", "en-us+f4"})
      for (int speed : {130, 170}) corpus.push_back(Take(voice, speed));
    resources = new TrainedResources(TrainResources(kPhrase, corpus, 16, 6));
  }
  static void TearDownTestSuite() { delete resources; }

  void SetUp() override {
    host.files[kEvpBackgroundResName] = resources->background;
    host.files[kEvpPhraseResName] = resources->phrase;
    const VxInitRecord record = host.Record();
    ASSERT_EQ(VoxInit(&engine, &record, nullptr), kVxOk);
    ASSERT_EQ(VoxCreate(engine, &instance, nullptr, 0, &host), kVxOk);
    for (auto [id, value] : {std::pair{0, 16000}, {9, 0}, {8, kQ13Floor}, {14, kQ13Floor}, {15, kQ13Floor},
                             {16, 819200}})
      ASSERT_EQ(VoxSetParam(instance, id, value), kVxOk) << id;
  }
  void TearDown() override {
    EXPECT_EQ(VoxDestroy(instance), kVxOk);
    EXPECT_EQ(VoxUninit(engine), kVxOk);
  }
  int32_t Feed(const std::vector<int16_t>& x) {
    int32_t status = kEvpBegin;
    VoxAppendData(instance, x.data(), static_cast<int32_t>(x.size()), &status);
    status = kEvpClose;
    return VoxAppendData(instance, nullptr, 0, &status);
  }
  std::vector<uint8_t> Enrol(const char* voice) {
    EXPECT_EQ(VoxStart(instance), kVxOk);
    const uint8_t* model = nullptr;
    int32_t size = 0;
    int32_t code = 0;
    for (int speed : {120, 135, 150, 165, 180}) {
      Feed(Take(voice, speed));
      code = VoxEnrollStep(instance, kPhrase, 64, &model, &size);
    }
    EXPECT_EQ(code, kEvpSetComplete);
    EXPECT_EQ(VoxEndData(instance), kVxOk);
    EXPECT_EQ(VoxEnrollStep(instance, kPhrase, 64, &model, &size), kEvpModelDone);
    return model ? std::vector<uint8_t>(model, model + size) : std::vector<uint8_t>();
  }
  int32_t Score(std::vector<uint8_t>* model, const char* voice) {
    EXPECT_EQ(VoxStart(instance), kVxOk);
    Feed(Take(voice, 145));
    EvpResultRecord result{};
    EXPECT_EQ(VoxVerifyStep(instance, kPhrase, 64, nullptr, &result), kEvpSetComplete);
    EXPECT_EQ(VoxEndData(instance), kVxOk);
    EXPECT_EQ(VoxVerifyStep(instance, kPhrase, 64, model->data(), &result), kEvpModelDone);
    return result.entry[0].score;
  }

  static TrainedResources* resources;
  TestHost host;
  EvpEngine* engine = nullptr;
  EvpInstance* instance = nullptr;
};
TrainedResources* TrainedEngineTest::resources = nullptr;

TEST_F(TrainedEngineTest, ATakeScoresBestAgainstItsOwnSpeakersModel) {
  const char* voices[] = {"en-gb", "en-us", "en-us+f3"};
  std::vector<std::vector<uint8_t>> models;
  for (const char* v : voices) models.push_back(Enrol(v));
  for (size_t take = 0; take < models.size(); ++take) {
    std::vector<int32_t> scores;
    for (std::vector<uint8_t>& model : models) scores.push_back(Score(&model, voices[take]));
    std::printf("take of %s against the three models: %d %d %d\n", voices[take], scores[0], scores[1], scores[2]);
    EXPECT_EQ(std::max_element(scores.begin(), scores.end()) - scores.begin(), static_cast<long>(take));
  }
}

}  // namespace
}  // namespace voxtest
