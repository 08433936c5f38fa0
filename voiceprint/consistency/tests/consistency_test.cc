/*
 * Exercises the consistency checker against a tiny phrase model built in memory. SetUp serves a
 * background and a phrase resource from the test host, adapts the phrase "p", and hands the
 * resulting descriptor and a parameter table to the checker. Take then supplies frames that fit,
 * miss or mirror the phrase, and the tests read back the flags and the current slot. Enrolment and
 * verification build on the takes before them, so the order of calls inside a test matters.
 */
#include "voxprint/consistency.h"

#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

#include "model_builder.h"
#include "model_resource_builder.h"
#include "test_host.h"
#include "voxprint/engine_params.h"

namespace voxtest {
namespace {

// A broad component pays for its breadth in its log constant.
ComponentSpec Centered(int16_t precision, int32_t logConst) {
  ComponentSpec c;
  c.precision.assign(kEvpDim, precision);
  c.logConst = logConst;
  return c;
}

// T frames of a small pattern around 0; `sign` -1 mirrors it.
std::vector<int16_t> Take(int32_t T, int32_t sign, int16_t offset = 0) {
  std::vector<int16_t> f(static_cast<size_t>(T) * kEvpDim);
  for (int32_t t = 0; t < T; ++t)
    for (int32_t d = 0; d < kEvpDim; ++d)
      f[static_cast<size_t>(t) * kEvpDim + d] = static_cast<int16_t>(sign * 40 * (d % 3 - 1) + offset + (t % 2));
  return f;
}

class ConsistencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host.Record();
    ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
    PhraseSpec phrase;
    phrase.text = "p";
    // Near 0 this model beats the background through its constant, -50 against -4000. Far from 0
    // its precision of 3000 against 600 costs it more, so the background wins there.
    const Blob sharp = Model({{Centered(3000, -50)}, {Centered(3000, -50)}}, {-100, -100}, {-50, -50});
    phrase.streamModels = {sharp};
    phrase.channelModels = {Blob(16, 0)};
    host.files[kEvpBackgroundResName] = ModelResourceFile(BackgroundPayload({Mixture({Centered(600, -4000)})}));
    host.files[kEvpPhraseResName] = ModelResourceFile(PhrasePayload({phrase}));
    ASSERT_EQ(LoadModelResource(object, kEvpBackgroundResName, &background), kVxOk);
    ASSERT_EQ(LoadModelResource(object, kEvpPhraseResName, &phraseView), kVxOk);
    ASSERT_EQ(EvpResMngrInit(&manager, object, &background, &phraseView), kVxOk);
    ASSERT_EQ(EvpResMngrAdaptH1(manager, "p", 64), kVxOk);
    ASSERT_EQ(EvpGetResource(manager, &desc), kVxOk);
    params[kVxParamFrameLimit] = 1000;
    params[kVxParamUtterances] = 3;
    params[9] = -8192;
    params[20] = 0;
    params[21] = 2457;
    ASSERT_EQ(EvpConsistInit(&checker, object, desc, params), kVxOk);
    ASSERT_EQ(EvpConsistReset(checker), kVxOk);
  }
  void TearDown() override {
    // Teardown runs against the order of creation: the checker was built on the manager's
    // descriptor, the manager on the two views, and all of them on the common object.
    EvpConsistUninit(checker);
    EvpResMngrUnit(manager);
    EvpFreeModelResource(object, &background);
    EvpFreeModelResource(object, &phraseView);
    vxDestroyCommon(object);
    EXPECT_EQ(host.live_host_blocks, 0);
  }
  // The checker keeps the accepted takes' frames: they live as long as the fixture.
  int32_t Enrol(std::vector<int16_t> frames) {
    // Adding to a std::list leaves earlier elements where they are, so frame pointers given out
    // for previous takes stay valid.
    takes.push_back(std::move(frames));
    const std::vector<int16_t>& take = takes.back();
    const uint8_t* flags = nullptr;
    const int32_t code =
        EvpEnrollConsist(checker, take.data(), static_cast<int32_t>(take.size() / kEvpDim), &flags);
    // Copies one flag for each of the three utterances set in params; if the call sets no flags,
    // the previous ones stay in `last`.
    if (flags) last = std::vector<uint8_t>(flags, flags + 3);
    return code;
  }

  TestHost host;
  VxCommonObject* object = nullptr;
  EvpResourceView background{}, phraseView{};
  EvpResMngr* manager = nullptr;
  EvpResourceDesc* desc = nullptr;
  int32_t params[kVxParamWords] = {};
  EvpConsistChecker* checker = nullptr;
  std::vector<uint8_t> last;
  std::list<std::vector<int16_t>> takes;
};

TEST_F(ConsistencyTest, TextConsistencyTellsWhetherThePhraseWasSaid) {
  const uint8_t* flags = nullptr;
  const std::vector<int16_t> said = Take(30, 1), other = Take(30, 1, 900);
  ASSERT_EQ(EvpTextConsist(checker, said.data(), 30, &flags), kVxOk);
  EXPECT_EQ(flags[0], kEvpSlotAccepted);
  ASSERT_EQ(EvpTextConsist(checker, other.data(), 30, &flags), kVxOk);
  EXPECT_EQ(flags[0], kEvpSlotNotSpoken);
  EXPECT_EQ(EvpTextConsist(checker, said.data(), 0, &flags), 19);
}

TEST_F(ConsistencyTest, EnrolmentKeepsAlikeTakesAndAsksAgainForTheOddOne) {
  EXPECT_EQ(Enrol(Take(30, 1, 900)), kVxOk);  // not the pass phrase: the slot stays current
  EXPECT_EQ(last[0], kEvpSlotNotSpoken);
  EXPECT_EQ(checker->current, 0);

  EXPECT_EQ(Enrol(Take(30, 1)), kVxOk);
  EXPECT_EQ(Enrol(Take(34, 1)), kVxOk);
  EXPECT_EQ(checker->current, 2);
  EXPECT_EQ(Enrol(Take(32, -1)), kVxOk);  // mirrored: alike neither
  EXPECT_EQ(last, (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(checker->current, 2);
  // The refused take left slot 2 current, so this one fills it and the first two takes need not be
  // said again.
  EXPECT_EQ(Enrol(Take(31, 1)), kVxOk);
  EXPECT_EQ(last, (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(checker->current, 3);
  EXPECT_EQ(Enrol(Take(30, 1)), kVxFull);
}

TEST_F(ConsistencyTest, VerificationAveragesItsSimilarityOverTheStoredTakes) {
  const std::vector<int16_t> take = Take(30, 1), mirrored = Take(30, -1);
  const uint8_t* flags = nullptr;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(EvpVerifyConsist(checker, take.data(), 30, take.data(), 30, &flags), kVxOk);
  EXPECT_EQ(flags[0], kEvpSlotAccepted);
  // Without the reset, the three matching rounds above would still count in the mirrored ones.
  ASSERT_EQ(EvpConsistReset(checker), kVxOk);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(EvpVerifyConsist(checker, take.data(), 30, mirrored.data(), 30, &flags), kVxOk);
  EXPECT_EQ(flags[0], kEvpSlotEmpty);
}

}  // namespace
}  // namespace voxtest
