#include "voxprint/vox_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "generated_resources.h"
#include "manager_fixture.h"
#include "model_resource_builder.h"
#include "speech_fixtures.h"
#include "test_host.h"
#include "voxprint/audio_input.h"
#include "voxprint/speaker_model.h"

namespace voxtest {
namespace {

constexpr char kPhrase[] = "my voice is my password";
constexpr int32_t kQ13Floor = -819200;

Blob PhraseModel() {
  ComponentSpec c;
  c.mean.assign(kEvpDim, 0);
  c.precision.assign(kEvpDim, 2000);
  return Model({{c}, {c}, {c}}, {-200, -200, -200}, {-100, -100, -100});
}

// One stream of mode 0 at 16 kHz; the pass phrase's channel data rides on a
// copy of the background mixture.
void AddResources(TestHost* host) {
  PhraseSpec phrase;
  phrase.text = kPhrase;
  phrase.modelType = 0;
  phrase.streamModels = {PhraseModel()};
  phrase.channelModels = {BackgroundMixture()};
  phrase.channelFactors = 1;
  host->files[kEvpBackgroundResName] = ModelResourceFile(BackgroundPayload({BackgroundMixture()}, 16000, 0));
  host->files[kEvpPhraseResName] = ModelResourceFile(PhrasePayload({phrase}));
}

// One take of the pass phrase by a voice.
std::vector<int16_t> Take(const char* voice, int speed) { return Speak({kPhrase, voice, speed}, 16000, 300); }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddResources(&host);
    const VxInitRecord record = host.Record();
    const std::vector<int32_t> params = NativeParams();
    ASSERT_EQ(VoxInit(&engine, &record, params.data()), kVxOk);
    ASSERT_NO_FATAL_FAILURE(NewInstance());
  }
  // Two takes an enrolment, audio handed in whole, and the synthetic
  // resources' scores let through every consistency check.
  void NewInstance() {
    if (instance) {
      ASSERT_EQ(VoxDestroy(instance), kVxOk);
    }
    instance = nullptr;
    ASSERT_EQ(VoxCreate(engine, &instance, nullptr, 0, &host), kVxOk);
    for (auto [id, value] : {std::pair{12, 2}, {9, 0}, {14, kQ13Floor}, {15, kQ13Floor}, {8, kQ13Floor}})
      ASSERT_EQ(VoxSetParam(instance, id, value), kVxOk) << id;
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

  int32_t Append(const std::vector<int16_t>& x) {
    int32_t status = kEvpBegin;
    int32_t code = VoxAppendData(instance, x.data(), static_cast<int32_t>(x.size()), &status);
    if (code != kVxOk) return code;
    status = kEvpClose;
    return VoxAppendData(instance, nullptr, 0, &status);
  }
  int32_t EnrolTake(const std::vector<int16_t>& x) {
    const int32_t code = Append(x);
    if (code != kVxOk) return code;
    const uint8_t* model = nullptr;
    int32_t size = 0;
    return VoxEnrollStep(instance, kPhrase, sizeof kPhrase - 1, &model, &size);
  }
  // A full enrolment: both takes, end of data, `beforeModel`, the model step.
  std::vector<uint8_t> Enrol(const std::function<void()>& beforeModel = [] {}) {
    EXPECT_EQ(VoxStart(instance), kVxOk);
    EXPECT_EQ(EnrolTake(Take("en-gb", 130)), kEvpNeedMore);
    EXPECT_EQ(VoxEndData(instance), kEvpNeedMore);
    EXPECT_EQ(EnrolTake(Take("en-gb", 150)), kEvpSetComplete);
    EXPECT_EQ(VoxEndData(instance), kVxOk);
    beforeModel();
    const uint8_t* model = nullptr;
    int32_t size = 0;
    EXPECT_EQ(VoxEnrollStep(instance, kPhrase, sizeof kPhrase - 1, &model, &size), kEvpModelDone);
    EXPECT_EQ(EvpGetState(instance), kEvpEnrolled);
    return model ? std::vector<uint8_t>(model, model + size) : std::vector<uint8_t>();
  }
  // A verification take up to the end of its data (state 2).
  void VerificationTake(const std::vector<int16_t>& x) {
    ASSERT_EQ(VoxStart(instance), kVxOk);
    ASSERT_EQ(Append(x), kVxOk);
    EvpResultRecord result{};
    ASSERT_EQ(VoxVerifyStep(instance, kPhrase, sizeof kPhrase - 1, nullptr, &result), kEvpSetComplete);
    ASSERT_EQ(VoxEndData(instance), kVxOk);
    ASSERT_EQ(EvpGetState(instance), kEvpDataEnded);
  }

  TestHost host;
  EvpEngine* engine = nullptr;
  EvpInstance* instance = nullptr;
};

// Parameters take effect at the next start: raising the enrolment count or
// the frame limit after the takes leaves the model step to the takes it has,
// and the model is the one an unchanged enrolment makes.
TEST_F(EngineTest, ParametersSetAfterTheTakesWaitForTheNextStart) {
  const std::vector<uint8_t> unchanged = Enrol();
  ASSERT_FALSE(unchanged.empty());
  for (auto [id, value] : {std::pair{12, 9}, {10, 60000}}) {
    SCOPED_TRACE(id);
    ASSERT_NO_FATAL_FAILURE(NewInstance());
    EXPECT_EQ(Enrol([&, id = id, value = value] { ASSERT_EQ(VoxSetParam(instance, id, value), kVxOk); }), unchanged);
  }
}

// The pass phrase read from a model's 128-byte header: the phrase text at
// byte 16 (64 bytes), its length as a little-endian word at byte 80. An
// empty phrase gives length 0; a stored length beyond the phrase field or
// beyond the caller's buffer is refused (3) with nothing copied.
TEST(VoxGetPasswordTest, ReadsThePhraseTheHeaderHolds) {
  struct Case {
    const char* phrase;
    uint32_t stored;
    int32_t room;
    int32_t code;
    int32_t length;  // the length output afterwards
  };
  const Case cases[] = {
      {"", 5, 8, kVxOk, 0},
      {"hello", 5, 5, kVxOk, 5},
      {"hello", 5, 4, kVxBadArgument, 4},
      {"hello", 65, 100, kVxBadArgument, 100},  // the buffer would hold it, the field does not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    uint8_t header[128] = {};
    std::memcpy(header + 16, c.phrase, std::strlen(c.phrase));
    for (int i = 0; i < 4; ++i) header[80 + i] = static_cast<uint8_t>(c.stored >> (8 * i));
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    int32_t length = c.room;
    EXPECT_EQ(VoxGetPassword(header, buffer, &length), c.code);
    EXPECT_EQ(length, c.length);
    const std::string copied = c.code == kVxOk ? c.phrase : "";
    EXPECT_EQ(std::string(buffer, copied.size()), copied);
    EXPECT_EQ(buffer[copied.size()], '#');
  }
}

TEST_F(EngineTest, EnrolsThenVerifiesAndUpdatesTheModelInPlace) {
  std::vector<uint8_t> model = Enrol();
  EvpModelHeader header{};
  ASSERT_EQ(EvpReadModelHeader(model.data(), model.size(), &header), kVxOk);
  EXPECT_STREQ(header.passPhrase, kPhrase);
  // The stored length reaches to the end of the store's used data.
  const size_t stored = EvpStoredModelSize(model.data(), model.size());
  EXPECT_GT(stored, header.modelSize + 1000);
  EXPECT_LE(stored, model.size());
  EXPECT_EQ(EvpStoredModelSize(model.data(), header.modelSize - 1), 0u);
  char phrase[64] = {};
  int32_t length = sizeof phrase;
  EXPECT_EQ(VoxGetPassword(model.data(), phrase, &length), kVxOk);
  EXPECT_EQ(std::string(phrase, static_cast<size_t>(length)), kPhrase);

  // A model update threshold below every score: the first verification
  // updates the model, a second one in state 3 scores without updating.
  ASSERT_EQ(VoxSetParam(instance, 16, kQ13Floor), kVxOk);
  ASSERT_NO_FATAL_FAILURE(VerificationTake(Take("en-gb", 140)));
  const std::vector<uint8_t> before = model;
  EvpResultRecord result{};
  ASSERT_EQ(VoxVerifyStep(instance, kPhrase, sizeof kPhrase - 1, model.data(), &result), kEvpModelDone);
  EXPECT_EQ(EvpGetState(instance), kEvpScored);
  EXPECT_EQ(result.filled, 1);
  EXPECT_NE(result.entry[0].score, 0);
  EXPECT_NE(model, before) << "the model was not updated";
  EXPECT_EQ(std::memcmp(model.data() + header.modelSize, before.data() + header.modelSize,
                        model.size() - header.modelSize), 0) << "the enrolment store moved";
  const std::vector<uint8_t> updated = model;
  EvpResultRecord again{};
  ASSERT_EQ(VoxVerifyStep(instance, kPhrase, sizeof kPhrase - 1, model.data(), &again), kEvpModelDone);
  EXPECT_EQ(model, updated);
  EXPECT_NE(VoxGetFeature(instance), nullptr);
}

// A take unlike the model's enrolment audio (every take is, at the highest
// similarity threshold) is not scored: a fixed low score and condition 2, and
// the state stays for another model.
TEST_F(EngineTest, ATakeUnlikeTheEnrolmentAudioIsNotScored) {
  std::vector<uint8_t> model = Enrol();
  ASSERT_EQ(VoxSetParam(instance, 15, 819200), kVxOk);
  ASSERT_NO_FATAL_FAILURE(VerificationTake(Take("en-gb", 140)));
  const std::vector<uint8_t> before = model;
  EvpResultRecord result{};
  ASSERT_EQ(VoxVerifyStep(instance, kPhrase, 7, model.data(), &result), kEvpModelDone);
  EXPECT_EQ(result.entry[0].score, kEvpInconsistentScore);
  EXPECT_EQ(result.entry[0].condition, kEvpInconsistent);
  EXPECT_EQ(result.entry[0].decision, 0);
  EXPECT_EQ(result.entry[0].passPhraseLength, 7);
  EXPECT_STREQ(result.entry[0].passPhrase, kPhrase);
  EXPECT_EQ(EvpGetState(instance), kEvpDataEnded);
  EXPECT_EQ(model, before);
}

// The re-check against the enrolment audio short of memory: with every
// take unlike the enrolment audio, a verify step whose k-th block is refused
// answers 7 or the inconsistent score, never a score of the take (it went on
// as if the check had passed).
TEST_F(EngineTest, AReCheckShortOfMemoryScoresNothing) {
  std::vector<uint8_t> model = Enrol();
  ASSERT_EQ(VoxSetParam(instance, 15, 819200), kVxOk);
  const std::vector<uint8_t> before = model;
  const std::vector<int16_t> take = Take("en-gb", 140);
  // A fresh take each time: an inconsistent one is cleared by its check.
  const auto verifyRefusing = [&](int k, EvpResultRecord* result) {
    VerificationTake(take);
    host.host_allocs = 0;
    host.refuse_host_alloc = k;
    const int32_t code = VoxVerifyStep(instance, kPhrase, 7, model.data(), result);
    host.refuse_host_alloc = -1;
    return code;
  };
  EvpResultRecord result{};
  ASSERT_EQ(verifyRefusing(-1, &result), kEvpModelDone);
  ASSERT_EQ(result.entry[0].score, kEvpInconsistentScore);
  const int blocks = host.host_allocs;
  ASSERT_GT(blocks, 0);
  for (int k = 0; k < blocks; ++k) {
    result = EvpResultRecord{};
    const int32_t code = verifyRefusing(k, &result);
    if (code != kVxNoMemory) {
      EXPECT_EQ(code, kEvpModelDone) << "block " << k << " of " << blocks;
      EXPECT_EQ(result.entry[0].score, kEvpInconsistentScore) << "block " << k << " of " << blocks;
    }
    EXPECT_EQ(model, before) << k;
  }
}

TEST_F(EngineTest, VerificationRefusesModelsItCannotScore) {
  std::vector<uint8_t> model = Enrol();
  ASSERT_NO_FATAL_FAILURE(VerificationTake(Take("en-us", 150)));
  EvpResultRecord result{};
  // The label some callers hand in place of a model is shorter than a header.
  uint8_t label[] = "vocrest";
  EXPECT_EQ(EvpVerifyStep(instance, kPhrase, sizeof kPhrase - 1, label, sizeof label, &result), kVxBadMode);
  // A model of another pass phrase.
  std::vector<uint8_t> other = model;
  other[kEvpModelPhraseAt] = 'M';
  EXPECT_EQ(VoxVerifyStep(instance, kPhrase, sizeof kPhrase - 1, other.data(), &result), kVxBadMode);
  EXPECT_EQ(EvpGetState(instance), kEvpDataEnded);
  // A phrase the resource does not hold, and one too long to be a phrase.
  EXPECT_EQ(VoxVerifyStep(instance, "open sesame", 11, model.data(), &result), kVxBadMode);
  const std::string longPhrase(64, 'a');
  EXPECT_EQ(VoxVerifyStep(instance, longPhrase.c_str(), 64, model.data(), &result), kVxBadArgument);
}

// Every call in every state: 10 where the state does not allow it.
TEST_F(EngineTest, CallsOutOfTurnAnswerWrongState) {
  const std::vector<uint8_t> model = Enrol();
  const std::vector<int16_t> take = Take("en-gb", 140);
  enum Call { kAppend, kEnd, kEnrolStep, kVerifyStep };
  const struct {
    EvpInstanceState state;
    bool allowed[4];  // append, end data, enrol step, verify step
  } table[] = {
      {kEvpCreated, {false, false, false, false}},
      {kEvpStarted, {true, false, true, true}},  // end data without a finished set: 10 as well
      {kEvpDataEnded, {false, false, true, true}},
      {kEvpScored, {false, false, true, true}},
      {kEvpEnrolled, {false, false, false, false}},
  };
  for (const auto& row : table) {
    for (int call = kAppend; call <= kVerifyStep; ++call) {
      SCOPED_TRACE(testing::Message() << "state " << row.state << " call " << call);
      // Bring a fresh instance to the row's state.
      ASSERT_NO_FATAL_FAILURE(NewInstance());
      std::vector<uint8_t> copy = model;
      EvpResultRecord result{};
      if (row.state == kEvpStarted) {
        ASSERT_EQ(VoxStart(instance), kVxOk);
      } else if (row.state == kEvpDataEnded || row.state == kEvpScored) {
        ASSERT_NO_FATAL_FAILURE(VerificationTake(take));
      } else if (row.state == kEvpEnrolled) {
        Enrol();
      }
      if (row.state == kEvpScored) {
        ASSERT_EQ(VoxVerifyStep(instance, kPhrase, sizeof kPhrase - 1, copy.data(), &result), kEvpModelDone);
      }
      ASSERT_EQ(EvpGetState(instance), row.state);

      int32_t code = 0;
      int32_t status = kEvpBegin;
      const uint8_t* out = nullptr;
      int32_t size = 0;
      switch (call) {
        case kAppend: code = VoxAppendData(instance, take.data(), 1600, &status); break;
        case kEnd: code = VoxEndData(instance); break;
        case kEnrolStep: code = VoxEnrollStep(instance, kPhrase, sizeof kPhrase - 1, &out, &size); break;
        default: code = VoxVerifyStep(instance, kPhrase, sizeof kPhrase - 1, copy.data(), &result); break;
      }
      const bool endWithoutSet = row.state == kEvpStarted && call == kEnd;
      if (row.allowed[call] && !endWithoutSet) {
        EXPECT_NE(code, kVxWrongState);
      } else {
        EXPECT_EQ(code, kVxWrongState);
      }
    }
  }
}

TEST_F(EngineTest, StartRecoversFromEveryStateAndEndDataFollowsTheUtteranceFlag) {
  EXPECT_EQ(VoxEndData(instance), kVxWrongState);
  ASSERT_EQ(VoxStart(instance), kVxOk);
  EXPECT_EQ(VoxEndData(instance), kVxWrongState);  // nothing processed yet
  EXPECT_EQ(EnrolTake(Take("en-gb", 130)), kEvpNeedMore);
  EXPECT_EQ(VoxEndData(instance), kEvpNeedMore);
  EXPECT_EQ(EvpGetState(instance), kEvpStarted);
  // A start forgets the takes collected so far.
  ASSERT_EQ(VoxStart(instance), kVxOk);
  EXPECT_EQ(EnrolTake(Take("en-gb", 150)), kEvpNeedMore);
  // A start that fails (a rate the front does not take) leaves state 0.
  ASSERT_EQ(VoxSetParam(instance, 0, 11025), kVxOk);
  EXPECT_EQ(VoxStart(instance), kVxBadArgument);
  EXPECT_EQ(EvpGetState(instance), kEvpCreated);
  EXPECT_EQ(VoxEndData(instance), kVxWrongState);
  ASSERT_EQ(VoxSetParam(instance, 0, 16000), kVxOk);
  EXPECT_EQ(VoxStart(instance), kVxOk);
}

TEST_F(EngineTest, ParametersByIdWithTheirRanges) {
  int32_t value = 0;
  const struct {
    int32_t id, value, code;
  } sets[] = {
      {0, 11025, kVxOk}, {0, 9000, kVxBadArgument}, {1, 16, kVxOk}, {1, 17, kVxBadArgument},
      {5, 0, kVxOk},  // 0 by id (init refuses it)
      {12, 1, kVxBadArgument}, {12, 9, kVxOk}, {13, 0, kVxBadArgument}, {16, 819200, kVxOk},
      {16, 819201, kVxBadArgument}, {17, 0, kVxBadArgument}, {-1, 0, kVxBadArgument},
  };
  for (const auto& s : sets) EXPECT_EQ(VoxSetParam(instance, s.id, s.value), s.code) << s.id << " " << s.value;
  EXPECT_EQ(VoxGetParam(instance, 0, &value), kVxOk);
  EXPECT_EQ(value, 11025);
  EXPECT_EQ(VoxGetParam(instance, 13, &value), kVxOk);
  EXPECT_EQ(value, 16000);  // the background resource's rate
  EXPECT_EQ(VoxGetParam(instance, 14, &value), kVxBadArgument);
  EXPECT_EQ(VoxGetParam(instance, 4, nullptr), kVxBadArgument);
  EXPECT_EQ(VoxSetParam(nullptr, 4, 1), kVxBadArgument);
  EXPECT_EQ(VoxIdentifyStep(instance, kPhrase, 1, reinterpret_cast<const uint8_t* const*>(&value)), kVxBadMode);
  EXPECT_EQ(VoxIdentifyStep(instance, kPhrase, 0, reinterpret_cast<const uint8_t* const*>(&value)), kVxBadArgument);
  int16_t a = 0, b = 0, c = 0;
  EXPECT_EQ(VoxGetVersion(&a, &b, &c), kVxOk);
  EXPECT_EQ(a * 100 + b * 10 + c, 100);
  EXPECT_EQ(VoxGetVersion(&a, nullptr, &c), kVxBadArgument);
}

// A word out of range in the caller's record, the defaults without one, and
// resources that fail to load: no engine is handed out.
TEST(EngineInit, ChecksTheRecordAndTheResources) {
  TestHost host;
  AddResources(&host);
  const VxInitRecord record = host.Record();
  const struct {
    int word, value;
  } bad[] = {{1, 0}, {1, 601}, {2, 9000}, {2, 11024}, {2, 0}, {3, 0}, {3, 17}, {4, 819201}, {4, -819201},
             {5, -819201}, {5, 819201}, {6, 0}, {6, 201}, {7, -1}, {7, 163841}, {8, -1}, {8, 8193},
             {9, -819201}, {9, 819201}, {10, -1}, {10, 6}, {15, -1}, {15, 2}, {16, 99}, {16, 60001},
             {17, -1}, {17, 5001}, {18, 1}, {18, 10}, {20, -819201}, {20, 819201}, {21, -819201},
             {21, 819201}, {22, -819201}, {22, 819201}};
  for (const auto& b : bad) {
    std::vector<int32_t> params = NativeParams();
    params[b.word] = b.value;
    EvpEngine* engine = reinterpret_cast<EvpEngine*>(&params);
    EXPECT_EQ(VoxInit(&engine, &record, params.data()), kVxBadArgument) << b.word;
    EXPECT_EQ(engine, nullptr);
  }
  EXPECT_EQ(host.live_host_blocks, 0);

  EvpEngine* engine = nullptr;
  ASSERT_EQ(VoxInit(&engine, &record, nullptr), kVxOk);
  EvpInstance* instance = nullptr;
  EXPECT_EQ(VoxCreate(nullptr, &instance, nullptr, 0, nullptr), kVxBadArgument);
  ASSERT_EQ(VoxCreate(engine, &instance, nullptr, 0, &host), kVxOk);
  const struct {
    int32_t id, value;
  } defaults[] = {{0, 8000}, {4, 20}, {1, 1}, {2, 0}, {3, -1638}, {5, 10}, {6, 81920},
                  {7, 4096}, {8, -8192}, {9, 0}, {10, 1000}, {11, 5000}, {12, 5}};
  for (const auto& d : defaults) {
    int32_t value = -1;
    EXPECT_EQ(VoxGetParam(instance, d.id, &value), kVxOk);
    EXPECT_EQ(value, d.value) << d.id;
  }
  // An instance confined to the smallest area, its host giving no blocks:
  // the parts built before memory ran out are taken down, no instance.
  {
    TestHost refusing;
    refusing.fail_host_alloc = true;
    std::vector<uint8_t> area(kEvpInstanceAreaMinimum);
    EvpInstance* confined = reinterpret_cast<EvpInstance*>(&refusing);
    EXPECT_EQ(VoxCreate(engine, &confined, area.data(), static_cast<int32_t>(area.size()), &refusing), kVxNoMemory);
    EXPECT_EQ(confined, nullptr);
    EXPECT_EQ(refusing.live_host_blocks, 0);
  }
  // The default input rate is 8 kHz against a 16 kHz model: the front takes it.
  EXPECT_EQ(VoxStart(instance), kVxOk);
  EXPECT_EQ(VoxDestroy(instance), kVxOk);
  EXPECT_EQ(VoxUninit(engine), kVxOk);
  EXPECT_EQ(VoxUninit(nullptr), kVxBadArgument);

  // Damaged resources: the engine is not made and nothing is left behind.
  host.files[kEvpPhraseResName][kVxResourceHeaderSize + 10] ^= 0x40;
  engine = nullptr;
  EXPECT_EQ(VoxInit(&engine, &record, nullptr), kVxDamaged);
  EXPECT_EQ(engine, nullptr);
  host.files.erase(kEvpBackgroundResName);
  EXPECT_EQ(VoxInit(&engine, &record, nullptr), kVxCannotOpen);
  EXPECT_EQ(host.live_host_blocks, 0);
  EXPECT_EQ(VoxInit(&engine, nullptr, nullptr), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest
