// Memory running short under the engine's C interface: each call of a host's
// enrolment and verification runs with its k-th block refused (one block, and
// every block from it on), through operator new and the C allocator that the
// host's block callback draws from. A refused call answers 7 (no memory),
// never success, leaves nothing behind once its instance is destroyed, and
// the same call with the memory back succeeds.
//
// The speexdsp preprocessor's own blocks are not refused: that Debian library
// writes through the blocks it asks for without looking at them, so a device
// short of memory there fails inside it; the engine's handling is what runs
// here.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include <cstdint>
#include <vector>

#include "failalloc/sweep.h"
#include "generated_resources.h"
#include "test_host.h"
#include "voxprint/audio_input.h"
#include "voxprint/model_resource.h"
#include "voxprint/vox_engine.h"

namespace voxtest {
namespace {

constexpr int32_t kQ13Floor = -819200;

struct Engine {
  TestHost host;
  EvpEngine* engine = nullptr;
  std::vector<int32_t> params = NativeParams();
  std::vector<int16_t> takes[2] = {Speak(EnrolmentTakes("en-us+f5")[0], 16000, kTakePadMs),
                                   Speak(EnrolmentTakes("en-us+f5")[1], 16000, kTakePadMs)};
  std::vector<int16_t> trial = Speak(VerificationTake("en-us+f5"), 16000, kTakePadMs);
  std::vector<uint8_t> model;
  EvpInstance* instance = nullptr;  // the attempt's, made by its arrange

  Engine() {
    for (const char* name : {kEvpBackgroundResName, kEvpPhraseResName})
      host.files[name] = ReadGeneratedResource(kTrainedCase, name);
    if (VoxInit(&engine, &Record(), params.data()) != kVxOk) return;
    // The model the verification is scored against.
    Started();
    for (const std::vector<int16_t>& take : takes) EnrolTake(take);
    const uint8_t* made = nullptr;
    int32_t size = 0;
    if (VoxEnrollStep(instance, kTrainedPhrase, 64, &made, &size) == kEvpModelDone) model.assign(made, made + size);
    Destroy();
  }
  const VxInitRecord& Record() {
    static VxInitRecord record = host.Record();
    return record;
  }
  // A new instance, two takes an enrolment and the consistency checks open
  // (as the engine's tests set them), started.
  void Started() {
    VoxCreate(engine, &instance, nullptr, 0, &host);
    for (auto [id, value] : {std::pair{12, 2}, {9, 0}, {14, kQ13Floor}, {15, kQ13Floor}, {8, kQ13Floor}})
      VoxSetParam(instance, id, value);
    VoxStart(instance);
  }
  void Feed(const std::vector<int16_t>& x) {
    int32_t status = kEvpBegin;
    VoxAppendData(instance, x.data(), static_cast<int32_t>(x.size()), &status);
    status = kEvpClose;
    VoxAppendData(instance, nullptr, 0, &status);
  }
  void EnrolTake(const std::vector<int16_t>& take) {
    Feed(take);
    const uint8_t* made = nullptr;
    int32_t size = 0;
    VoxEnrollStep(instance, kTrainedPhrase, 64, &made, &size);
    VoxEndData(instance);
  }
  void Destroy() {
    if (instance) VoxDestroy(instance);
    instance = nullptr;
  }
};

bool InSpeexdsp(const void* caller) {
  Dl_info info{};
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libspeexdsp") != nullptr;
}

Engine& TheEngine() {
  static Engine* engine = new Engine();
  return *engine;
}

int32_t EnrollStep() {
  const uint8_t* made = nullptr;
  int32_t size = 0;
  return VoxEnrollStep(TheEngine().instance, kTrainedPhrase, 64, &made, &size);
}

const std::vector<failalloc::SweepCall>& Calls() {
  static EvpEngine* second = nullptr;
  static std::vector<uint8_t> model;
  static const std::vector<failalloc::SweepCall> calls = {
      {"VoxInit", [] { TheEngine(); },
       [] {
         Engine& e = TheEngine();
         return int64_t{VoxInit(&second, &e.Record(), e.params.data())};
       },
       // The host's open asks for a block of its own: refused, the resource
       // cannot be opened (9).
       kVxOk, {kVxNoMemory, kVxCannotOpen},
       [] {
         if (second) VoxUninit(second);
         second = nullptr;
       }},
      {"VoxCreate", [] { TheEngine(); },
       [] {
         Engine& e = TheEngine();
         return int64_t{VoxCreate(e.engine, &e.instance, nullptr, 0, &e.host)};
       },
       kVxOk, {kVxNoMemory}, [] { TheEngine().Destroy(); }},
      {"VoxStart",
       [] {
         Engine& e = TheEngine();
         VoxCreate(e.engine, &e.instance, nullptr, 0, &e.host);
       },
       [] { return int64_t{VoxStart(TheEngine().instance)}; }, kVxOk, {kVxNoMemory}, [] { TheEngine().Destroy(); }},
      {"VoxEnrollStep (a take)",
       [] {
         Engine& e = TheEngine();
         e.Started();
         e.Feed(e.takes[0]);
       },
       [] { return int64_t{EnrollStep()}; }, kEvpNeedMore, {kVxNoMemory}, [] { TheEngine().Destroy(); }},
      {"VoxEnrollStep (the model)",
       [] {
         Engine& e = TheEngine();
         e.Started();
         for (const std::vector<int16_t>& take : e.takes) e.EnrolTake(take);
       },
       [] { return int64_t{EnrollStep()}; }, kEvpModelDone, {kVxNoMemory}, [] { TheEngine().Destroy(); }},
      {"VoxVerifyStep",
       [] {
         Engine& e = TheEngine();
         e.Started();
         e.Feed(e.trial);
         EvpResultRecord result{};
         VoxVerifyStep(e.instance, kTrainedPhrase, 64, nullptr, &result);
         VoxEndData(e.instance);
         model = e.model;
       },
       [] {
         EvpResultRecord result{};
         return int64_t{VoxVerifyStep(TheEngine().instance, kTrainedPhrase, 64, model.data(), &result)};
       },
       kEvpModelDone, {kVxNoMemory}, [] { TheEngine().Destroy(); }},
  };
  return calls;
}

TEST(EngineSweep, TheHostsSequenceRunsWhole) {
  Engine& e = TheEngine();
  ASSERT_NE(e.engine, nullptr);
  ASSERT_FALSE(e.model.empty());
  for (const failalloc::SweepCall& call : Calls()) {
    call.arrange();
    EXPECT_EQ(call.call(), call.success) << call.name;
    call.restore();
  }
}

class EngineAllocationSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(EngineAllocationSweep, Call) {
  const int engineBlocks = TheEngine().host.live_host_blocks;
  std::vector<failalloc::SweepCall> calls = Calls();
  for (failalloc::SweepCall& call : calls) {
    call.spared = InSpeexdsp;
    // The host keeps every block it hands out in its table, where the leak
    // check cannot tell one the engine lost: each attempt gives back all of
    // its blocks.
    call.restore = [restore = call.restore, name = call.name, engineBlocks] {
      restore();
      EXPECT_EQ(TheEngine().host.live_host_blocks, engineBlocks) << name << " kept host blocks";
    };
  }
  failalloc::SweepTablePart(calls, GetParam());
}
// Every attempt of the create, take, model and verification sweeps makes an
// instance or processes takes (the model's and the verification's some
// seconds of CPU each under the sanitizers), and about half their blocks are
// the C allocator's that the host's block callback draws from. So these four
// are sampled (failalloc::Sampled): a call's first kWholeBlocks blocks all,
// then one in kEvery, and its C allocator's blocks in a sweep of their own,
// the first kWholeCBlocks all, then one in kEvery (SampledCAllocator); the
// model and the verification are split in two slices. The parts of a call
// take different blocks of each round.
constexpr size_t kCreate = 1, kTake = 3, kModel = 4, kVerify = 5;
constexpr long kWholeBlocks = 8, kWholeCBlocks = 4, kEvery = 4;

std::vector<failalloc::SweepPart> Parts() {
  std::vector<failalloc::SweepPart> parts = failalloc::SweepParts(6, {1, 1, 1, 1, 2, 2});
  for (const size_t call : {kCreate, kTake, kModel, kVerify}) {
    parts = failalloc::SampledCAllocator(failalloc::Sampled(parts, call, kEvery, kWholeBlocks), call, kEvery,
                                         kWholeCBlocks);
  }
  return parts;
}
INSTANTIATE_TEST_SUITE_P(Parts, EngineAllocationSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace
}  // namespace voxtest
