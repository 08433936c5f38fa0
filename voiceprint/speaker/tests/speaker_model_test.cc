/*
 * Runs enrolment, verification, model update and identification end to end on synthetic speech,
 * against resources built in memory. Each utterance repeats a single value, so a voice is just a
 * number such as 400 or -400 and the expected order of scores is plain. The fixture builds the
 * engine once per test; Enrol and Score wrap the reset calls that must precede each enrolment and
 * each scored utterance. Model records are also read and altered at fixed byte offsets, which pins
 * the stored layout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "model_builder.h"
#include "model_resource_builder.h"
#include "test_host.h"
#include "voxprint/enrol.h"
#include "voxprint/engine_params.h"
#include "voxprint/identify.h"
#include "voxprint/verify.h"

namespace voxtest {
namespace {

constexpr int32_t kStreams = 2;
constexpr int32_t kType = 3;

ComponentSpec Centered(int16_t mean) {
  ComponentSpec c;
  c.mean.assign(kEvpDim, mean);
  c.precision.assign(kEvpDim, 2000);
  return c;
}

// All components are centred on 0, so takes at 400 and at -400 pull the adapted means to opposite
// sides.
Blob PhraseModel() {
  return Model({{Centered(0)}, {Centered(0)}, {Centered(0)}}, {-200, -200, -200}, {-100, -100, -100});
}

// T frames all of one value, per stream.
struct Utterance {
  // streams owns the samples and record only points into them, so an Utterance has to outlive
  // every use of its record, including copies of it.
  std::vector<std::vector<int16_t>> streams;
  EvpUtterance record{};
  Utterance(int32_t T, int16_t value) : streams(kStreams, std::vector<int16_t>(static_cast<size_t>(T) * kEvpDim, value)) {
    record.frames = T;
    record.instances = kStreams;
    for (int32_t k = 0; k < kStreams; ++k) record.features[k] = streams[k].data();
  }
};

class SpeakerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host.Record();
    ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
    PhraseSpec phrase;
    phrase.text = "open sesame";
    phrase.modelType = kType;
    for (int k = 0; k < kStreams; ++k) {
      phrase.streamModels.push_back(PhraseModel());
      phrase.channelModels.push_back(Blob(16, 0));
    }
    // The host serves these blobs by name, so they have to be in place before LoadModelResource
    // asks for them.
    host.files[kEvpBackgroundResName] =
        ModelResourceFile(BackgroundPayload({Mixture({Centered(0)}), Mixture({Centered(0)})}, 16000, kType));
    host.files[kEvpPhraseResName] = ModelResourceFile(PhrasePayload({phrase}));
    ASSERT_EQ(LoadModelResource(object, kEvpBackgroundResName, &background), kVxOk);
    ASSERT_EQ(LoadModelResource(object, kEvpPhraseResName, &phraseView), kVxOk);
    ASSERT_EQ(EvpResMngrInit(&manager, object, &background, &phraseView), kVxOk);
    ASSERT_EQ(EvpResMngrAdaptH1(manager, "open sesame", 64), kVxOk);
    // The descriptor is fetched after the phrase has been adapted, and the enrolment and
    // verification modules are both built on this one descriptor.
    ASSERT_EQ(EvpGetResource(manager, &desc), kVxOk);
    params[kVxParamFrameLimit] = 1000;
    // Word 10 is the condition code and the label's bytes start at word 11. The array starts
    // zeroed, so the ten characters are followed by zeros.
    params[10] = 1;
    std::memcpy(&params[11], "quiet room", 10);
    ASSERT_EQ(EvpEnrollInit(&enrol, object, desc, params), kVxOk);
    ASSERT_EQ(EvpEnrollReset(enrol), kVxOk);
    ASSERT_EQ(EvpVerifyInit(&verifier, object, desc), kVxOk);
  }
  void TearDown() override {
    EvpVerifyRelease(verifier);
    EvpEnrollUninit(enrol);
    EvpResMngrUnit(manager);
    EvpFreeModelResource(object, &background);
    EvpFreeModelResource(object, &phraseView);
    vxDestroyCommon(object);
    // Checked last, after every module, resource and the common object are released, so a block
    // that any of them leaked shows up here.
    EXPECT_EQ(host.live_host_blocks, 0);
  }

  // Enrols three takes at `value` and keeps a copy of the model.
  std::vector<uint8_t> Enrol(int16_t value) {
    Utterance takes[] = {Utterance(30, value), Utterance(40, value), Utterance(35, value)};
    EvpUtterance records[3] = {takes[0].record, takes[1].record, takes[2].record};
    const uint8_t store[] = {1, 2, 3, 4, 5};
    // The first record's spare words carry the address and length of the enrolment store, which
    // ends up behind the model in the output.
    records[0].spare[0] = reinterpret_cast<intptr_t>(store);
    records[0].spare[1] = sizeof store;
    const uint8_t* model = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(EvpEnrollReset(enrol), kVxOk);  // adaptation binds to one model per start
    EXPECT_EQ(EvpEnroll(enrol, records, 3, "open sesame", &model, &size), kEvpStepDone);
    // The bytes are copied out because the module hands back a pointer; the copies let one test
    // hold models from several enrolments side by side.
    return std::vector<uint8_t>(model, model + size);
  }

  int32_t Score(const std::vector<uint8_t>& model, int16_t value, EvpResultEntry* entry) {
    Utterance u(35, value);
    // Without the reset, the background averages of the previous utterance would be used for this
    // one, even though its values differ.
    EvpVerifyReset(verifier, 1000);
    return EvpScoreOneModel(verifier, &u.record, model.data(), model.size(), params, entry);
  }

  TestHost host;
  VxCommonObject* object = nullptr;
  EvpResourceView background{}, phraseView{};
  EvpResMngr* manager = nullptr;
  EvpResourceDesc* desc = nullptr;
  int32_t params[kVxParamWords] = {};
  EvpEnrollModule* enrol = nullptr;
  EvpVerifier* verifier = nullptr;
};

TEST_F(SpeakerModelTest, EnrolmentWritesTheModelRecordLayout) {
  const std::vector<uint8_t> model = Enrol(400);
  EvpModelHeader h{};
  ASSERT_EQ(EvpReadModelHeader(model.data(), model.size(), &h), kVxOk);
  // An adapted sub-model takes exactly as many bytes as the phrase model it came from, so this
  // size gives all the later offsets.
  const uint32_t slot = static_cast<uint32_t>(PhraseModel().size());
  EXPECT_EQ(EvpFirstSubModelOffset(2), 144u);
  EXPECT_EQ(h.modelSize, 144 + 2 * slot);
  EXPECT_EQ(model.size(), h.modelSize + 5);  // the enrolment store follows
  EXPECT_EQ(model.back(), 5);
  EXPECT_STREQ(reinterpret_cast<const char*>(model.data() + kEvpModelPhraseAt), "open sesame");
  EXPECT_EQ(model[kEvpModelPhraseLengthAt], 11);
  EXPECT_EQ(h.conditionCode, 1);
  EXPECT_STREQ(h.label, "quiet room");
  EXPECT_EQ(h.modelType, kType);
  // The takes have 30, 40 and 35 frames, 105 in all, so their mean is 35.
  EXPECT_EQ(h.meanFrames, 35);
  EXPECT_EQ(h.subModelOffset[0], 144u);
  EXPECT_EQ(h.subModelOffset[1], 144u + slot);
  // The adapted means moved away from the speaker-independent model's.
  EXPECT_NE(0, std::memcmp(model.data() + 144, PhraseModel().data(), slot));

  // The same record read by its byte offsets alone, as the model file holds it.
  const auto word = [&model](size_t at) {
    // The top byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted
    // by 24 would not fit in int.
    return static_cast<uint32_t>(model[at] | model[at + 1] << 8 | model[at + 2] << 16 | uint32_t{model[at + 3]} << 24);
  };
  // Pairs of byte offset and expected value. The four words from 128 on are the sub-model offsets:
  // two are used, two stay 0, and the first sub-model follows at 128 + 16 = 144.
  const struct {
    size_t at;
    uint32_t value;
  } words[] = {{0, 128},   {4, 0x20121231}, {8, 0},   {12, 144 + 2 * slot}, {80, 11}, {84, 1},
               {104, kType}, {108, 2},      {112, 128}, {116, 0},          {120, 35}, {124, 0},
               {128, 144}, {132, 144 + slot}, {136, 0}, {140, 0}};
  for (const auto& w : words) EXPECT_EQ(word(w.at), w.value) << "offset " << w.at;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.data() + 16)), "open sesame");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.data() + 88)), "quiet room");
}

// A model's score per stream is its path score less the references', both
// 32-bit: a sub-model whose exit holds the largest log value, against a take
// the background finds far off, scores past int's range and is held at its
// end (the difference wrapped round to a score of about -2e9).
TEST_F(SpeakerModelTest, AScorePastIntsRangeIsHeldAtItsEnd) {
  ComponentSpec own = Centered(30000);
  own.logConst = 0;
  const Blob subModel = Model({{own}}, {INT32_MAX}, {0});
  // Both streams share one sub-model and the same samples, so the mean over the streams equals the
  // score of either.
  const uint8_t* subModels[kStreams] = {subModel.data(), subModel.data()};
  Utterance far(1, 30000);
  EvpVerifyReset(verifier, 1000);
  int32_t score = 0;
  ASSERT_EQ(EvpVerify(verifier, &far.record, subModels, static_cast<uint32_t>(subModel.size()), "open sesame", &score,
                      kType),
            kVxOk);
  EXPECT_EQ(score, INT32_MAX);
}

TEST_F(SpeakerModelTest, TheEnrolledVoiceScoresAboveOthers) {
  const std::vector<uint8_t> model = Enrol(400);
  EvpResultEntry same{}, other{};
  ASSERT_EQ(Score(model, 400, &same), kVxOk);
  ASSERT_EQ(Score(model, -400, &other), kVxOk);
  EXPECT_GT(same.score, 0);
  // A voice at -400 lies further from the model adapted towards 400 than from the references
  // centred on 0, so its score falls below zero.
  EXPECT_LT(other.score, 0);
  EXPECT_EQ(same.condition, kEvpSameCondition);
  EXPECT_STREQ(same.passPhrase, "open sesame");
  EXPECT_EQ(same.passPhraseLength, 11);

  // The threshold of the condition decides, and a tie accepts.
  struct Case {
    const char* name;
    int32_t conditionCode;
    const char* label;
    int32_t condition;
    // The last two cases change only the code or only the label, which shows that either one alone
    // makes the condition differ. The last number is the parameter word whose threshold must then
    // apply.
    int32_t thresholdWord;
  } cases[] = {{"as enrolled", 1, "quiet room", kEvpSameCondition, 4},
               {"other code", 0, "quiet room", kEvpOtherCondition, 5},
               {"other label", 1, "street", kEvpOtherCondition, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    params[10] = c.conditionCode;
    // The whole label is cleared first: "street" written over "quiet room" would otherwise leave
    // "streetroom".
    std::memset(&params[11], 0, 16);
    std::memcpy(&params[11], c.label, std::strlen(c.label));
    params[4] = params[5] = same.score + 1000;  // the unused threshold never accepts
    params[c.thresholdWord] = same.score;
    EvpResultEntry entry{};
    ASSERT_EQ(Score(model, 400, &entry), kVxOk);
    EXPECT_EQ(entry.condition, c.condition);
    EXPECT_EQ(entry.decision, 1);
    // One above the score is the smallest threshold that rejects; together with the tie above it
    // fixes the comparison as >=.
    params[c.thresholdWord] = same.score + 1;
    ASSERT_EQ(Score(model, 400, &entry), kVxOk);
    EXPECT_EQ(entry.decision, 0);
  }
}

TEST_F(SpeakerModelTest, ModelsFromOtherResourcesOrDamagedAreRefused) {
  std::vector<uint8_t> model = Enrol(400);
  EvpResultEntry entry{};
  std::vector<uint8_t> otherType = model;
  // Byte 104 is the low byte of the model type. The record remains well formed, so it gets past
  // the header check and is refused by the type comparison, which also writes the score.
  otherType[104] = kType + 1;
  EXPECT_EQ(Score(otherType, 400, &entry), kVxBadMode);
  EXPECT_EQ(entry.score, kEvpOtherTypeScore);

  struct Cut {
    const char* name;
    size_t at;
    uint8_t value;
  } cuts[] = {{"version", 4, 0x30}, {"size past the end", 14, 0x7F}, {"streams", 108, 9},
              {"offset past the end", 132, 0x7F}, {"offset table", 113, 0x7F}, {"phrase length", 80, 64}};
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> damaged = model;
    damaged[c.at] = c.value;
    EXPECT_EQ(Score(damaged, 400, &entry), kVxBadArgument);
  }
  // Lengths 0 and 100 end inside the 128-byte header, while 200 reaches beyond byte 144, where the
  // first sub-model begins.
  for (size_t size : {size_t{0}, size_t{100}, size_t{200}}) EXPECT_EQ(Score(std::vector<uint8_t>(model.begin(), model.begin() + size), 400, &entry), kVxBadArgument);

  Utterance empty(0, 0);
  const uint8_t* out = nullptr;
  // Starts at a non-zero value so that the 0 expected below proves that the failed call cleared
  // it.
  uint32_t size = 7;
  EXPECT_EQ(EvpEnroll(enrol, &empty.record, 1, "open sesame", &out, &size), kEvpTooLittleSpeech);
  EXPECT_EQ(size, 0u);
  EvpVerifyReset(verifier, 1000);
  EXPECT_EQ(EvpScoreOneModel(verifier, &empty.record, model.data(), model.size(), params, &entry), kEvpNoFrames);
}

TEST_F(SpeakerModelTest, AnUpdateMovesTheModelTowardsTheNewTakeAndKeepsTheHeader) {
  const std::vector<uint8_t> model = Enrol(400);
  EvpModelHeader before{};
  ASSERT_EQ(EvpReadModelHeader(model.data(), model.size(), &before), kVxOk);
  Utterance take(40, 300);
  ASSERT_EQ(EvpEnrollReset(enrol), kVxOk);
  const uint8_t* updated = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(EvpModelUpdate(enrol, &take.record, model.data(), model.size(), &updated, &size), kEvpStepDone);
  // The update returns the model alone: the five store bytes that follow the enrolled model are
  // not carried over.
  ASSERT_EQ(size, before.modelSize);
  EXPECT_EQ(0, std::memcmp(updated, model.data(), kEvpModelHeaderSize));
  EXPECT_NE(0, std::memcmp(updated + before.subModelOffset[0], model.data() + before.subModelOffset[0], before.subModelSize));
  std::vector<uint8_t> copy(updated, updated + size);
  EvpResultEntry old{}, now{};
  ASSERT_EQ(Score(model, 300, &old), kVxOk);
  ASSERT_EQ(Score(copy, 300, &now), kVxOk);
  EXPECT_GT(now.score, old.score);

  std::vector<uint8_t> damaged = model;
  damaged[108] = 9;
  EXPECT_EQ(EvpModelUpdate(enrol, &take.record, damaged.data(), damaged.size(), &updated, &size), kVxBadArgument);
  // The pointer was set by the successful update above, so null here shows that a refused update
  // clears it.
  EXPECT_EQ(updated, nullptr);
}

TEST_F(SpeakerModelTest, IdentificationScoresEveryListedModel) {
  const std::vector<uint8_t> a = Enrol(400), b = Enrol(-400), c = Enrol(400);
  const EvpModelBlock models[] = {{a.data(), a.size()}, {b.data(), b.size()}, {c.data(), c.size()}};
  EvpIdentifyModule* identify = nullptr;
  ASSERT_EQ(EvpIdentifyInit(&identify, object, manager, 5, params), kVxOk);
  // Word 3 sets the list size that EvpIdentifyReset takes on: three models fit, four are refused
  // further down, and a size of 17 is itself refused.
  params[3] = 3;
  ASSERT_EQ(EvpIdentifyReset(identify, params), kVxOk);
  Utterance u(35, 400);
  EvpResultRecord result{};
  ASSERT_EQ(EvpIdentify(identify, &u.record, models, 3, &result), kVxOk);
  EXPECT_EQ(result.recordSize, kEvpResultRecordSize);
  EXPECT_EQ(result.filled, 3);
  // Entries follow the order of the models passed in: entry 1 belongs to the voice at -400,
  // although it scores lowest.
  EXPECT_GT(result.entry[0].score, result.entry[1].score);
  EXPECT_EQ(result.entry[0].score, result.entry[2].score);  // the same voice enrolled twice
  for (const EvpResultEntry& e : {result.entry[0], result.entry[1], result.entry[2]}) EXPECT_STREQ(e.passPhrase, "open sesame");

  EvpResultRecord one{};
  ASSERT_EQ(EvpIdentifyOne(identify, &u.record, &models[1], &one), kVxOk);
  // Scoring a model by itself has to give the same score as scoring it within a list.
  EXPECT_EQ(one.entry[0].score, result.entry[1].score);

  const EvpModelBlock four[] = {models[0], models[1], models[2], models[0]};
  EXPECT_EQ(EvpIdentify(identify, &u.record, four, 4, &result), kVxBadArgument);  // above the list size
  params[3] = 17;
  EXPECT_EQ(EvpIdentifyReset(identify, params), kVxBadArgument);
  EvpIdentifyUnint(identify);
}

}  // namespace
}  // namespace voxtest
