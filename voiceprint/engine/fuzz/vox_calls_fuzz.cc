// A hostile host over the engine's C interface (the Vox* exports): instances
// made, started, fed, stepped and destroyed in the order the input picks,
// with arguments from the boundary tables of common/callfuzz (ends of the
// integer types, null and exact-size blocks, texts filling their room).
// Parameters change between the takes and the model step, instances are
// placed in the host's own areas and called again after they are destroyed
// there, models the engine handed out come back whole or with bytes changed.
// No call may read or write past a block, leave undefined behaviour, or leak.
//
// The engine runs over the engine tests' small resources, started once per
// process.
// Audio is the input's own samples, or a stretch of a voiced signal (a pulse
// train through two moving resonances between silences) that the voice
// activity detector takes for speech, so that takes reach the model step.
// Instances are costly to make: most inputs take the two made at start-up,
// which are started afresh with their first parameters after each input (made
// again when the input destroyed one); every other instance left is
// destroyed and its area freed.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "generated_resources.h"
#include "manager_fixture.h"
#include "model_resource_builder.h"
#include "test_host.h"
#include "voxprint/audio_input.h"
#include "voxprint/model_resource.h"
#include "voxprint/vox_engine.h"

namespace {

constexpr size_t kInstances = 0;  // handle kind
constexpr size_t kMostCalls = 24;
constexpr int kRate = 16000;
// Blocks of samples the input fills stay short: each sample costs the whole
// signal path.
constexpr size_t kMostSamples = 4000;
constexpr size_t kPhraseRoom = 80;
constexpr int32_t kParamIds = 24;
// Making an instance costs as much as the rest of an input: the pooled ones
// are destroyed (and made again) on one pick in this many, and an input makes
// a new one on one pick in this many of its creates.
constexpr size_t kRemakeOdds = 32;
constexpr char kPhrase[] = "my voice is my password";

// 100 ms of silence, 200 ms of a voiced sound, 100 ms of silence: a short take
// (each sample costs the whole signal path) that the endpoint detector and
// the quality checks still let through.
std::vector<int16_t> VoicedTake() {
  const int pad = kRate / 10, voiced = kRate / 5;
  std::vector<int16_t> x(static_cast<size_t>(pad * 2 + voiced), 0);
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  for (int n = 0; n < voiced; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double pulse = n % (kRate / 120) == 0 ? 1.0 : 0.0;
    // Two resonances gliding as a vowel changes, each a two-pole filter.
    const double f1 = 500 + 250 * std::sin(2 * M_PI * 1.3 * t), f2 = 1500 + 600 * std::sin(2 * M_PI * 0.9 * t);
    const double r = 0.97;
    const double a1 = 2 * r * std::cos(2 * M_PI * f1 / kRate), b1 = 2 * r * std::cos(2 * M_PI * f2 / kRate);
    const double y = pulse + a1 * y1 - r * r * y2;
    y2 = y1, y1 = y;
    const double z = y + b1 * z1 - r * r * z2;
    z2 = z1, z1 = z;
    const double envelope = std::sin(M_PI * n / voiced);
    x[static_cast<size_t>(pad + n)] = static_cast<int16_t>(std::lround(std::fmax(-30000, std::fmin(30000, 600 * z * envelope))));
  }
  return x;
}

struct Engine {
  voxtest::TestHost host;
  EvpEngine* engine = nullptr;
  std::vector<int16_t> take = VoicedTake();
  // Areas instances were placed in (freed after the input), models the
  // engine handed out (copied: the engine's own lives until the next step).
  std::vector<std::unique_ptr<uint8_t[]>> areas;
  std::vector<std::vector<uint8_t>> models;
  // Instances made in an area, and those of them destroyed (their memory is
  // still the host's).
  std::vector<intptr_t> inAreas, destroyed;
  // Instances made once and handed to most inputs (making one costs as much
  // as the rest of an input), each with the parameters it had when made; an
  // input that destroys one has it made again.
  struct Pooled {
    EvpInstance* instance = nullptr;
    int32_t params[kParamIds + 1] = {};
    bool settable[kParamIds + 1] = {};
    bool taken = false;  // by the input running
  };
  Pooled pool[2];

  Engine() {
    AddResources();
    const VxInitRecord record = host.Record();
    // The init native's record with 1 s of audio input, utterances of at most
    // 1 s and two takes an enrolment (each the least the engine takes): every
    // instance sizes its audio ring and each start its take store from these
    // (the natives' 50 s ring and store of five 10 s takes cost the fuzzer
    // hundreds of inputs each), and a call may still raise them.
    std::vector<int32_t> params = voxtest::NativeParams();
    params[kVxParamAudioSeconds] = 1;
    params[kVxParamFrameLimit] = 100;
    params[kVxParamUtterances] = 2;
    if (VoxInit(&engine, &record, params.data()) != kVxOk) __builtin_trap();
    for (Pooled& p : pool) Make(&p);
  }

  // The engine tests' small resources: a background of two components and a
  // pass phrase of three one-component states in one stream of mode 0 at
  // 16 kHz (the generated ones score each frame against some 400 Gaussians,
  // a fortieth of the rate in a model step).
  void AddResources() {
    voxtest::ComponentSpec component;
    component.mean.assign(kEvpDim, 0);
    component.precision.assign(kEvpDim, 2000);
    voxtest::PhraseSpec phrase;
    phrase.text = kPhrase;
    phrase.modelType = 0;
    phrase.streamModels = {voxtest::Model({{component}, {component}, {component}}, {-200, -200, -200}, {-100, -100, -100})};
    phrase.channelModels = {voxtest::BackgroundMixture()};
    phrase.channelFactors = 1;
    host.files[kEvpBackgroundResName] =
        voxtest::ModelResourceFile(voxtest::BackgroundPayload({voxtest::BackgroundMixture()}, kRate, 0));
    host.files[kEvpPhraseResName] = voxtest::ModelResourceFile(voxtest::PhrasePayload({phrase}));
  }

  void Make(Pooled* p) {
    if (VoxCreate(engine, &p->instance, nullptr, 0, &host) != kVxOk) __builtin_trap();
    OpenChecks(p->instance);
    for (int32_t id = 0; id <= kParamIds; ++id) p->settable[id] = VoxGetParam(p->instance, id, &p->params[id]) == kVxOk;
  }
  // What the last input left of the instances it took (`kept`: those it did
  // not destroy): a destroyed one made again, the others started afresh with
  // the parameters they were made with.
  void PutBack(const std::vector<intptr_t>& kept) {
    for (Pooled& p : pool) {
      if (!p.taken) continue;
      p.taken = false;
      bool alive = false;
      for (intptr_t handle : kept) alive = alive || handle == reinterpret_cast<intptr_t>(p.instance);
      if (!alive) {
        Make(&p);
        continue;
      }
      for (int32_t id = 0; id <= kParamIds; ++id) {
        if (p.settable[id]) VoxSetParam(p.instance, id, p.params[id]);
      }
      VoxStart(p.instance);
    }
  }
  bool IsPooled(const EvpInstance* instance) const {
    for (const Pooled& p : pool) {
      if (p.instance == instance) return true;
    }
    return false;
  }
  // The consistency checks opened, as the engine's tests set them: takes of
  // the voiced signal then reach the model.
  static void OpenChecks(EvpInstance* instance) {
    for (auto [id, value] : {std::pair{9, 0}, {14, -819200}, {15, -819200}, {8, -819200}}) VoxSetParam(instance, id, value);
  }
};

Engine& TheEngine() {
  static Engine* engine = new Engine();
  return *engine;
}

EvpInstance* Instance(callfuzz::Input& c) {
  const std::vector<intptr_t>& destroyed = TheEngine().destroyed;
  switch (c.Pick(8)) {
    case 0: return nullptr;
    case 1: return reinterpret_cast<EvpInstance*>(c.Zeroed<uint8_t>(4096));  // no instance there
    case 2:
      if (!destroyed.empty()) return reinterpret_cast<EvpInstance*>(destroyed[c.Pick(destroyed.size())]);
      return nullptr;
    default: return reinterpret_cast<EvpInstance*>(c.KeptHandle(kInstances));
  }
}

const char* Phrase(callfuzz::Input& c) { return c.Text(kPhraseRoom, {kPhrase, "my voice"}); }

// A model the engine handed out, as it was or with a few bytes changed.
uint8_t* Model(callfuzz::Input& c) {
  Engine& e = TheEngine();
  if (e.models.empty() || c.Pick(4) == 0) return nullptr;
  const std::vector<uint8_t>& kept = e.models[c.Pick(e.models.size())];
  uint8_t* model = c.Zeroed<uint8_t>(kept.size());
  std::memcpy(model, kept.data(), kept.size());
  for (size_t changes = c.Pick(4); changes > 0 && !kept.empty(); --changes) model[c.Pick(kept.size())] = c.Byte();
  return model;
}

int32_t Status(callfuzz::Input& c) {
  if (c.Pick(4) == 0) return c.Int<int32_t>();
  const int32_t statuses[] = {kEvpBegin, kEvpContinue, kEvpClose};
  return statuses[c.Pick(3)];
}

void Create(callfuzz::Input& c) {
  Engine& e = TheEngine();
  if (c.Pick(kRemakeOdds) != 0) {
    // One of the instances made before (unless this input has it already).
    Engine::Pooled& p = e.pool[c.Pick(2)];
    if (p.taken) return;
    p.taken = true;
    c.Keep(kInstances, reinterpret_cast<intptr_t>(p.instance));
    return;
  }
  EvpInstance* instance = nullptr;
  void* area = nullptr;
  int32_t size = 0;
  if (c.Flag()) {
    const size_t sizes[] = {1, kEvpInstanceAreaMinimum - 1, kEvpInstanceAreaMinimum, 1u << 18, 1u << 20};
    const size_t bytes = sizes[c.Pick(5)];
    e.areas.emplace_back(new uint8_t[bytes]);
    area = e.areas.back().get();
    size = static_cast<int32_t>(bytes);
  }
  EvpInstance** out = c.Pick(8) == 0 ? nullptr : &instance;
  if (VoxCreate(c.Pick(8) == 0 ? nullptr : e.engine, out, area, size, &e.host) == kVxOk) {
    c.Keep(kInstances, reinterpret_cast<intptr_t>(instance));
    // An area too small for the instance is not used: the engine asks the
    // host for blocks instead, and those are freed at the destroy.
    const uint8_t* at = reinterpret_cast<const uint8_t*>(instance);
    const uint8_t* first = static_cast<const uint8_t*>(area);
    if (area && at >= first && at < first + size) e.inAreas.push_back(reinterpret_cast<intptr_t>(instance));
    if (c.Pick(4) != 0) Engine::OpenChecks(instance);
  }
}

const callfuzz::Export kExports[] = {
    {"VoxGetVersion", [](callfuzz::Input& c) { VoxGetVersion(c.Out<int16_t>(), c.Out<int16_t>(), c.Out<int16_t>()); }},
    {"VoxCreate", Create},
    {"VoxDestroy", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       // A pooled instance destroyed is made again after the input: let
       // through on one pick in kRemakeOdds.
       if (TheEngine().IsPooled(instance) && c.Pick(kRemakeOdds) != 0) return;
       // One made in the host's area stays memory the host may hand in again.
       if (VoxDestroy(instance) != kVxOk) return;
       const intptr_t handle = reinterpret_cast<intptr_t>(instance);
       c.Release(kInstances, handle);
       Engine& e = TheEngine();
       for (intptr_t placed : e.inAreas) {
         if (placed == handle) e.destroyed.push_back(handle);
       }
     }},
    {"VoxStart", [](callfuzz::Input& c) { VoxStart(Instance(c)); }},
    {"VoxAppendData", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       int32_t* status = c.Out<int32_t>();
       if (status) *status = Status(c);
       Engine& e = TheEngine();
       if (c.Flag()) {
         const callfuzz::Input::Room<int16_t> room = c.InRoom<int16_t>(kMostSamples);
         VoxAppendData(instance, room.data, room.length, status);
       } else {
         // A stretch of the voiced take: the whole of it, or a piece.
         const size_t from = c.Flag() ? 0 : c.Pick(e.take.size());
         const size_t count = c.Flag() ? e.take.size() - from : c.Pick(e.take.size() - from + 1);
         std::vector<int16_t> samples(e.take.begin() + static_cast<std::ptrdiff_t>(from),
                                      e.take.begin() + static_cast<std::ptrdiff_t>(from + count));
         VoxAppendData(instance, samples.data(), static_cast<int32_t>(samples.size()), status);
       }
     }},
    {"VoxEndData", [](callfuzz::Input& c) { VoxEndData(Instance(c)); }},
    {"VoxEnrollStep", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       const char* phrase = Phrase(c);
       const uint8_t* model = nullptr;
       int32_t size = 0;
       const bool outs = c.Pick(8) != 0;
       const int32_t code = VoxEnrollStep(instance, phrase, c.Int<int32_t>(0, kPhraseRoom), outs ? &model : nullptr,
                                          outs ? &size : nullptr);
       if (code == kEvpModelDone && model != nullptr && size > 0 && TheEngine().models.size() < 4)
         TheEngine().models.emplace_back(model, model + size);
     }},
    {"VoxVerifyStep", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       const char* phrase = Phrase(c);
       const int32_t length = c.Int<int32_t>(0, kPhraseRoom);
       uint8_t* model = Model(c);
       VoxVerifyStep(instance, phrase, length, model, c.Out<EvpResultRecord>());
     }},
    {"VoxIdentifyStep", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       const char* phrase = Phrase(c);
       const int32_t length = c.Int<int32_t>(0, kPhraseRoom);
       const uint8_t** models = c.Out<const uint8_t*>(3);
       if (models) models[0] = Model(c);
       VoxIdentifyStep(instance, phrase, length, models);
     }},
    {"VoxGetParam", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       VoxGetParam(instance, c.Int<int32_t>(0, kParamIds), c.Out<int32_t>());
     }},
    {"VoxSetParam", [](callfuzz::Input& c) {
       EvpInstance* instance = Instance(c);
       VoxSetParam(instance, c.Int<int32_t>(0, kParamIds), c.Int<int32_t>());
     }},
    {"VoxGetFeature", [](callfuzz::Input& c) { VoxGetFeature(Instance(c)); }},
    {"VoxGetPassword", [](callfuzz::Input& c) {
       uint8_t* model = Model(c);
       const callfuzz::Input::Room<char> room = c.OutRoom<char>(kPhraseRoom);
       int32_t* length = c.Out<int32_t>();
       if (length) *length = c.Flag() ? room.length : c.Int<int32_t>();
       // A length larger than the room is the host's own overrun: the room
       // given is what the host says it is.
       if (length && room.data && *length > room.length) *length = room.length;
       VoxGetPassword(model, room.data, length);
     }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& e = TheEngine();
  callfuzz::Input in(data, size);
  callfuzz::Run(in, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  const std::vector<intptr_t> left = in.Kept(kInstances);
  for (intptr_t instance : left) {
    if (!e.IsPooled(reinterpret_cast<EvpInstance*>(instance))) VoxDestroy(reinterpret_cast<EvpInstance*>(instance));
  }
  e.PutBack(left);
  e.areas.clear();
  e.models.clear();
  e.inAreas.clear();
  e.destroyed.clear();
  return 0;
}
