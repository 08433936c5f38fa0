// The engine on the generator's resources, trained on espeak-ng voices, with
// the parameters the init native hands in: a speaker's own voice is accepted
// and two other voices score lower and are rejected, and identification
// among the three enrolled speakers names the one who spoke; the generator's
// damaged and mismatching resources are refused with their codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_objects.h"
#include "generated_resources.h"
#include "test_host.h"
#include "voxprint/audio_input.h"
#include "voxprint/model_resource.h"
#include "voxprint/vox_engine.h"

namespace voxtest {
namespace {

constexpr int32_t kChecksumsOn = -1;
constexpr int32_t kSameCondition = 0;

std::vector<int16_t> Render(const Phrase& take) { return Speak(take, 16000, kTakePadMs); }

class TrainedEngineTest : public ::testing::Test {
 protected:
  // Engine and instance over the resources of one generated case; the init
  // code is VoxInit's.
  int32_t Open(const std::string& folder) {
    for (const char* name : {kEvpBackgroundResName, kEvpPhraseResName}) {
      host.files[name] = ReadGeneratedResource(folder, name);
      EXPECT_FALSE(host.files[name].empty()) << folder << "/" << name << " was not generated";
    }
    VxInitRecord record = host.Record();
    record.checksumSwitch = kChecksumsOn;
    const std::vector<int32_t> params = NativeParams();
    const int32_t code = VoxInit(&engine, &record, params.data());
    if (code != kVxOk) return code;
    EXPECT_EQ(VoxCreate(engine, &instance, nullptr, 0, &host), kVxOk);
    // As the create native: no detection while audio is appended.
    EXPECT_EQ(VoxSetParam(instance, 9, 0), kVxOk);
    return code;
  }
  void TearDown() override {
    if (instance) {
      EXPECT_EQ(VoxDestroy(instance), kVxOk);
    }
    if (engine) {
      EXPECT_EQ(VoxUninit(engine), kVxOk);
    }
    EXPECT_EQ(host.live_host_blocks, 0);
  }
  void Feed(const std::vector<int16_t>& x) {
    int32_t status = kEvpBegin;
    EXPECT_EQ(VoxAppendData(instance, x.data(), static_cast<int32_t>(x.size()), &status), kVxOk);
    status = kEvpClose;
    EXPECT_EQ(VoxAppendData(instance, nullptr, 0, &status), kVxOk);
  }
  std::vector<uint8_t> Enrol(const char* voice) {
    EXPECT_EQ(VoxStart(instance), kVxOk);
    const uint8_t* model = nullptr;
    int32_t size = 0, code = 0;
    for (const Phrase& take : EnrolmentTakes(voice)) {
      Feed(Render(take));
      code = VoxEnrollStep(instance, kTrainedPhrase, 64, &model, &size);
    }
    EXPECT_EQ(code, kEvpSetComplete) << voice;
    EXPECT_EQ(VoxEndData(instance), kVxOk);
    EXPECT_EQ(VoxEnrollStep(instance, kTrainedPhrase, 64, &model, &size), kEvpModelDone) << voice;
    return model ? std::vector<uint8_t>(model, model + size) : std::vector<uint8_t>();
  }
  // Entry 0 of the verification of a take against a copy of the model (the
  // step may update the model it is given).
  EvpResultEntry Verify(std::vector<uint8_t> model, const char* voice) {
    EXPECT_EQ(VoxStart(instance), kVxOk);
    Feed(Render(VerificationTake(voice)));
    EvpResultRecord result{};
    EXPECT_EQ(VoxVerifyStep(instance, kTrainedPhrase, 64, nullptr, &result), kEvpSetComplete);
    EXPECT_EQ(VoxEndData(instance), kVxOk);
    EXPECT_EQ(VoxVerifyStep(instance, kTrainedPhrase, 64, model.data(), &result), kEvpModelDone);
    return result.entry[0];
  }

  TestHost host;
  EvpEngine* engine = nullptr;
  EvpInstance* instance = nullptr;
};

TEST_F(TrainedEngineTest, OwnVoiceIsAcceptedOtherVoicesAreRejectedAndTheSpeakerIsIdentified) {
  ASSERT_EQ(Open(kTrainedCase), kVxOk);
  // Three speakers: "en-gb" and plain "en-us" would be one voice (espeak-ng's
  // default tract and pitch) with two accents.
  const char* voices[] = {"en-gb", "en-us+m1", "en-us+f3"};
  std::vector<std::vector<uint8_t>> models;
  for (const char* v : voices) models.push_back(Enrol(v));
  for (size_t m = 0; m < models.size(); ++m) {
    std::vector<EvpResultEntry> entries;
    for (const char* v : voices) entries.push_back(Verify(models[m], v));
    std::printf("model of %s, takes of %s/%s/%s: scores %d %d %d, decisions %d %d %d\n", voices[m], voices[0],
                voices[1], voices[2], entries[0].score, entries[1].score, entries[2].score, entries[0].decision,
                entries[1].decision, entries[2].decision);
    for (size_t v = 0; v < entries.size(); ++v) {
      SCOPED_TRACE(std::string("model of ") + voices[m] + ", take of " + voices[v]);
      // Scored, not cut short by the consistency check against the enrolment audio.
      EXPECT_EQ(entries[v].condition, kSameCondition);
      EXPECT_EQ(entries[v].decision, v == m ? 1 : 0);
      if (v != m) {
        EXPECT_LT(entries[v].score, entries[m].score);
      }
    }
  }

  // The identification routine over the three models, on each voice's take
  // (the features the verification above kept).
  std::vector<EvpModelBlock> blocks;
  for (const std::vector<uint8_t>& model : models) blocks.push_back({model.data(), model.size()});
  for (size_t v = 0; v < models.size(); ++v) {
    SCOPED_TRACE(std::string("take of ") + voices[v]);
    Verify(models[v], voices[v]);
    EvpResultRecord result{};
    ASSERT_EQ(EvpIdentify(instance->identify, VoxGetFeature(instance), blocks.data(), 3, &result), kVxOk);
    EXPECT_EQ(result.filled, 3);
    for (size_t m = 0; m < models.size(); ++m) {
      EXPECT_EQ(result.entry[m].decision, m == v ? 1 : 0) << m;
      if (m != v) {
        EXPECT_LT(result.entry[m].score, result.entry[v].score) << m;
      }
    }
  }
}

TEST_F(TrainedEngineTest, DamagedAndMismatchingResourcesAreRefusedWithTheirCodes) {
  const std::vector<int16_t> take = Render(EnrolmentTakes("en-gb")[0]);
  for (const FailingResource& c : FailingResources()) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(Open(c.folder), c.initCode);
    if (c.initCode != kVxOk) {
      EXPECT_EQ(engine, nullptr);
      EXPECT_EQ(host.live_host_blocks, 0);
      continue;
    }
    ASSERT_EQ(VoxStart(instance), kVxOk);
    Feed(take);
    const uint8_t* model = nullptr;
    int32_t size = 0;
    EXPECT_EQ(VoxEnrollStep(instance, kTrainedPhrase, 64, &model, &size), c.stepCode);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(VoxDestroy(instance), kVxOk);
    EXPECT_EQ(VoxUninit(engine), kVxOk);
    instance = nullptr;
    engine = nullptr;
  }
}

}  // namespace
}  // namespace voxtest
