// Enrolment and verification through the engine API on the generator's
// trained resources, per take, against the audio front alone on the same takes (the front's share is what every step
// pays; the ratio shows what scoring, adaptation and the consistency checks
// add). Counters: the engine's peak heap against the front's alone, and the
// DTW tables' bytes after an enrolment of five takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "benchratio/benchratio.h"
#include "engine_objects.h"
#include "generated_resources.h"
#include "voxprint/model_resource.h"

namespace {

constexpr int kTakes = 5;
constexpr char kVoice[] = "en-gb";

// The speaker's five enrolment takes (varied speed and pitch), then a
// verification take.
const std::vector<std::vector<int16_t>>& Takes() {
  static const std::vector<std::vector<int16_t>> takes = [] {
    std::vector<std::vector<int16_t>> t;
    for (const voxtest::Phrase& take : voxtest::EnrolmentTakes(kVoice))
      t.push_back(voxtest::Speak(take, 16000, voxtest::kTakePadMs));
    t.push_back(voxtest::Speak(voxtest::VerificationTake(kVoice), 16000, voxtest::kTakePadMs));
    return t;
  }();
  return takes;
}
const std::vector<int16_t>& VerificationTake() { return Takes()[kTakes]; }

// A host whose blocks come from malloc, counting the live and peak bytes.
struct CountingHost {
  std::map<void*, size_t> sizes;
  size_t live = 0, peak = 0;
  std::vector<uint8_t> background, phrase;

  static void* Alloc(void* c, void* old, int32_t size) {
    auto* self = static_cast<CountingHost*>(c);
    if (old) self->Forget(old);
    void* block = std::realloc(old, static_cast<size_t>(size));
    if (block) {
      self->sizes[block] = static_cast<size_t>(size);
      self->live += static_cast<size_t>(size);
      if (self->live > self->peak) self->peak = self->live;
    }
    return block;
  }
  static void Free(void* c, void* block) {
    static_cast<CountingHost*>(c)->Forget(block);
    std::free(block);
  }
  void Forget(void* block) {
    auto it = sizes.find(block);
    if (it == sizes.end()) return;
    live -= it->second;
    sizes.erase(it);
  }
  static void* Open(void* c, const char* name, int32_t, int32_t) {
    auto* self = static_cast<CountingHost*>(c);
    if (std::string(name) == kEvpBackgroundResName) return &self->background;
    if (std::string(name) == kEvpPhraseResName) return &self->phrase;
    return nullptr;
  }
  static int32_t Close(void*, void*) { return 1; }
  static int32_t Read(void*, void* handle, void* buffer, int32_t offset, int32_t count) {
    const auto* file = static_cast<const std::vector<uint8_t>*>(handle);
    if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > file->size()) return 0;
    std::copy(file->begin() + offset, file->begin() + offset + count, static_cast<uint8_t*>(buffer));
    return 1;
  }
  VxInitRecord Record() {
    VxInitRecord r{};
    r.recordSize = sizeof r;
    r.alloc = Alloc;
    r.free = Free;
    r.open = Open;
    r.close = Close;
    r.read = Read;
    r.hostContext = this;
    return r;
  }
};

struct Engine {
  CountingHost host;
  EvpEngine* engine = nullptr;
  EvpInstance* instance = nullptr;
  Engine() {
    host.background = voxtest::ReadGeneratedResource(voxtest::kTrainedCase, kEvpBackgroundResName);
    host.phrase = voxtest::ReadGeneratedResource(voxtest::kTrainedCase, kEvpPhraseResName);
    VxInitRecord record = host.Record();
    record.checksumSwitch = -1;
    // The init native's parameters, detection while appending off as its create sets it.
    std::vector<int32_t> p(kVxParamWords, 0);
    p[1] = 50, p[2] = 16000, p[3] = 5, p[6] = 10, p[8] = 4096, p[9] = -8192, p[15] = 0, p[16] = 1000;
    p[17] = 5000, p[18] = kTakes, p[20] = 3276, p[21] = 2457, p[22] = 1638;
    if (VoxInit(&engine, &record, p.data()) != kVxOk ||
        VoxCreate(engine, &instance, nullptr, 0, &host) != kVxOk)
      instance = nullptr;
  }
  ~Engine() {
    if (instance) VoxDestroy(instance);
    if (engine) VoxUninit(engine);
  }
  int32_t Feed(const std::vector<int16_t>& x) {
    int32_t status = kEvpBegin;
    VoxAppendData(instance, x.data(), static_cast<int32_t>(x.size()), &status);
    status = kEvpClose;
    return VoxAppendData(instance, nullptr, 0, &status);
  }
  // Five takes, the end of data and the model: 18 with a copy of the model.
  int32_t Enrol(std::vector<uint8_t>* model) {
    VoxStart(instance);
    const uint8_t* out = nullptr;
    int32_t size = 0;
    for (int t = 0; t < kTakes; ++t) {
      Feed(Takes()[static_cast<size_t>(t)]);
      VoxEnrollStep(instance, voxtest::kTrainedPhrase, 64, &out, &size);
    }
    VoxEndData(instance);
    const int32_t code = VoxEnrollStep(instance, voxtest::kTrainedPhrase, 64, &out, &size);
    if (code == kEvpModelDone && model) model->assign(out, out + size);
    return code;
  }
};

void BM_EngineEnrolFiveTakes(benchmark::State& state) {
  Engine e;
  if (!e.instance || Takes()[0].empty()) return state.SkipWithError("no engine or no speech");
  for (auto _ : state)
    if (e.Enrol(nullptr) != kEvpModelDone) return state.SkipWithError("enrolment failed");
  const EvpDtw* dtw = e.instance->consistency.checker->dtw;
  state.counters["dtw_bytes"] = static_cast<double>(dtw->rows + 2 * dtw->bandRows + 4 * dtw->columns);
  state.counters["peak_heap_bytes"] = static_cast<double>(e.host.peak);
  state.counters["seconds_per_take"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTakes,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineEnrolFiveTakes)->Unit(benchmark::kMillisecond);

void BM_EngineVerifyOneTake(benchmark::State& state) {
  Engine e;
  std::vector<uint8_t> model;
  if (!e.instance || Takes()[0].empty() || e.Enrol(&model) != kEvpModelDone)
    return state.SkipWithError("no engine, speech or model");
  // Keep the model as enrolled: an update would change what is scored.
  VoxSetParam(e.instance, 16, 819200);
  EvpResultRecord result{};
  for (auto _ : state) {
    VoxStart(e.instance);
    e.Feed(VerificationTake());
    VoxVerifyStep(e.instance, voxtest::kTrainedPhrase, 64, nullptr, &result);
    VoxEndData(e.instance);
    if (VoxVerifyStep(e.instance, voxtest::kTrainedPhrase, 64, model.data(), &result) != kEvpModelDone ||
        result.entry[0].decision != 1)
      return state.SkipWithError("verification failed or rejected the speaker");
  }
}
BENCHMARK(BM_EngineVerifyOneTake)->Unit(benchmark::kMillisecond);

// The reference: the same takes through the instance's audio front alone.
void FrontTakes(benchmark::State& state, int takes) {
  Engine e;
  if (!e.instance || Takes()[0].empty()) return state.SkipWithError("no engine or no speech");
  EvpFront* front = e.instance->front;
  const size_t before = e.host.peak;
  for (auto _ : state) {
    EvpFrontReset(front, e.instance->params);
    for (int t = 0; t < takes; ++t) {
      int32_t status = kEvpBegin;
      const std::vector<int16_t>& x = takes == 1 ? VerificationTake() : Takes()[static_cast<size_t>(t)];
      EvpFrontAppend(front, x.data(), static_cast<int32_t>(x.size()), 0, &status);
      status = kEvpClose;
      EvpFrontAppend(front, nullptr, 0, 0, &status);
      int32_t result = 0;
      EvpFrontPro(front, &result, kEvpVerification);
    }
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(before);
}
void BM_FrontFiveTakes(benchmark::State& state) { FrontTakes(state, kTakes); }
void BM_FrontOneTake(benchmark::State& state) { FrontTakes(state, 1); }
BENCHMARK(BM_FrontFiveTakes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontOneTake)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_EngineEnrolFiveTakes", "BM_FrontFiveTakes"}, {"BM_EngineVerifyOneTake", "BM_FrontOneTake"}});
}
