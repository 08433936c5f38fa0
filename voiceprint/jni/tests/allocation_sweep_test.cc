// Memory running short under the Vox natives, called as the application
// calls them from Java: the working folder named, the two resources handed
// in, the engine made, an instance made and started, its parameters set and
// read, the takes fed and stepped through, the end of data, the model built
// and saved, the user's record read back, a verification take scored against
// the saved model, and the engine released. Each native runs with its k-th
// block refused (operator new and the C allocator the engine's block callback
// draws from; one block, and every block from it on; the JVM's own blocks are
// neither refused nor counted, nor are the speexdsp preprocessor's, a Debian
// library that uses the blocks it asks for without looking at them): no Java
// exception is left pending, a refused call answers its failure, the next
// call with the memory back succeeds, and nothing is left behind.
#include <dlfcn.h>
#include <jni.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "generated_resources.h"
#include "gtest/gtest.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "speech_fixtures.h"

namespace {

// Outside any jint: told apart from every answer a native gives.
constexpr int64_t kExceptionLeft = int64_t{INT32_MIN} - 1;
constexpr int64_t kOk = 0, kNoMemory = 7, kWriteFailed = -1, kNoCount = -1;
constexpr int32_t kSpeakers = 3;  // the count file's
constexpr int64_t kModelDone = 18, kNeedMore = 20, kSetComplete = 21;
// An answer no native gives: a text or result other than the one asked for.
constexpr int64_t kNoAnswer = 2;
constexpr jint kLocalRefs = 16;
constexpr jint kSetRoot = 1002, kSetPassPhrase = 1003;
constexpr jint kTakesId = 12, kTakes = 2;  // two takes an enrolment
constexpr jint kBegin = 1, kClose = 3;
constexpr jint kUnscored = INT32_MIN;
constexpr char kSpeaker[] = "en-us+f5";
constexpr char kUser[] = "sweeper";
const char kLibrary[] = "libvoxprint.so";
const std::string kPrefix = "Java_com_vocrest_vox_Vox_";

using Plain = jint (*)(JNIEnv*, jobject);
using SetInt = jint (*)(JNIEnv*, jobject, jint, jint);
using SetText = jint (*)(JNIEnv*, jobject, jint, jstring);
using GetInt = jint (*)(JNIEnv*, jobject, jint, jintArray);
using Append = jint (*)(JNIEnv*, jobject, jbyteArray, jint, jintArray);
using Name = jint (*)(JNIEnv*, jobject, jstring);
using Text = jstring (*)(JNIEnv*, jobject);
using Result = jobject (*)(JNIEnv*, jobject);
using Resources = jint (*)(JNIEnv*, jobject, jbyteArray, jint, jbyteArray, jint);

template <typename F>
F Native(const char* name) {
  return jvmhost::Exported<F>(HANDSET_JVM_LIBRARY_PATH, kLibrary, kPrefix + name);
}

jbyteArray GlobalBytes(JNIEnv* env, const std::vector<uint8_t>& bytes) {
  jbyteArray local = env->NewByteArray(static_cast<jsize>(bytes.size()));
  env->SetByteArrayRegion(local, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
  auto global = static_cast<jbyteArray>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

jstring GlobalText(JNIEnv* env, const char* text) {
  jstring local = env->NewStringUTF(text);
  auto global = static_cast<jstring>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// A take as the application hands it in: 16-bit little-endian samples.
jbyteArray GlobalTake(JNIEnv* env, const voxtest::Phrase& phrase) {
  const std::vector<int16_t> pcm = voxtest::Speak(phrase, 16000, voxtest::kTakePadMs);
  std::vector<uint8_t> bytes;
  for (const int16_t s : pcm) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return GlobalBytes(env, bytes);
}

struct Host {
  std::string folder;  // the working folder's root
  JNIEnv* env = nullptr;
  jobject vox = nullptr;  // global references
  jstring root = nullptr, user = nullptr, phraseText = nullptr;
  jbyteArray background = nullptr, phrase = nullptr;
  jbyteArray takes[kTakes] = {}, trial = nullptr;
  SetInt setParam = nullptr;
  SetText setParamStr = nullptr;
  GetInt getParamValue = nullptr;
  Append append = nullptr;
  Name setCurName = nullptr;
  Text getPassWord = nullptr;
  Result getResult = nullptr;
  Resources readResCopy = nullptr;
  Plain init = nullptr, uninit = nullptr, create = nullptr, destroy = nullptr, start = nullptr;
  Plain endData = nullptr, enrollStep = nullptr, identifyStep = nullptr, saveModel = nullptr, speakers = nullptr;
  int32_t* knownSpeakers = nullptr;  // the natives' speaker count, -1 until read
  bool engine = false, instance = false;  // what the natives hold
  jint saved = 0;  // the first save's answer: the user's model the verification reads

  Host() {
    char pattern[] = "/tmp/vox_sweep_XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "";
    for (const char* below : {"/vox20log", "/vox20log/user", "/vox20log/spkmodel"})
      mkdir((folder + below).c_str(), 0700);
    env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
    jclass voxClass = jvmhost::Class(env, "com/vocrest/vox/Vox");
    // Made through Java, so the class loads the library as the application's does.
    vox = jvmhost::NewGlobalObject(env, voxClass, "loading libvoxprint");
    env->DeleteLocalRef(voxClass);
    root = GlobalText(env, folder.c_str());
    user = GlobalText(env, kUser);
    phraseText = GlobalText(env, voxtest::kTrainedPhrase);
    background = GlobalBytes(env, voxtest::ReadGeneratedResource(voxtest::kTrainedCase, "vxUBMRes"));
    phrase = GlobalBytes(env, voxtest::ReadGeneratedResource(voxtest::kTrainedCase, "vxHMMRes"));
    const std::vector<voxtest::Phrase> enrolment = voxtest::EnrolmentTakes(kSpeaker);
    for (jint i = 0; i < kTakes; ++i) takes[i] = GlobalTake(env, enrolment[static_cast<size_t>(i)]);
    trial = GlobalTake(env, voxtest::VerificationTake(kSpeaker));
    setParam = Native<SetInt>("VoxSetParam");
    setParamStr = Native<SetText>("VoxSetParamStr");
    getParamValue = Native<GetInt>("GetParamValue");
    append = Native<Append>("VoxAppendData");
    setCurName = Native<Name>("VoxSetCurName");
    getPassWord = Native<Text>("GetPassWord");
    getResult = Native<Result>("VoxGetResult");
    readResCopy = Native<Resources>("VoxReadResCopy");
    init = Native<Plain>("VoxInit");
    uninit = Native<Plain>("VoxUninit");
    create = Native<Plain>("VoxCreate");
    destroy = Native<Plain>("VoxDestroy");
    start = Native<Plain>("VoxStart");
    endData = Native<Plain>("VoxEndData");
    enrollStep = Native<Plain>("VoxEnrollStep");
    identifyStep = Native<Plain>("VoxIdentifyStep");
    saveModel = Native<Plain>("VoxSaveModel");
    speakers = Native<Plain>("VoxGetSpkCnt");
    knownSpeakers = static_cast<int32_t*>(jvmhost::ExportedNative(HANDSET_JVM_LIBRARY_PATH, kLibrary, "g_nSpkrSize"));
    setParamStr(env, vox, kSetRoot, root);
    HandInResources();
    setCurName(env, vox, user);
    setParamStr(env, vox, kSetPassPhrase, phraseText);
  }

  ~Host() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  jint HandInResources() {
    return readResCopy(env, vox, background, env->GetArrayLength(background), phrase, env->GetArrayLength(phrase));
  }

  // A take from its first sample to its close, as the application feeds it.
  jint Feed(jbyteArray take) {
    jintArray status = env->NewIntArray(1);
    env->SetIntArrayRegion(status, 0, 1, &kBegin);
    jint code = append(env, vox, take, env->GetArrayLength(take) / 2, status);
    if (code == kOk) {
      env->SetIntArrayRegion(status, 0, 1, &kClose);
      jbyteArray none = env->NewByteArray(0);
      code = append(env, vox, none, 0, status);
      env->DeleteLocalRef(none);
    }
    env->DeleteLocalRef(status);
    return code;
  }
};

Host& TheHost() {
  static Host host;
  return host;
}

// One call's answer, unless it left an exception.
int64_t Run(const std::string& name, const std::function<jint(Host&)>& call) {
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  const jint code = call(h);
  return jvmhost::ExceptionLeft(h.env, name.c_str()) ? kExceptionLeft : code;
}

bool SparedCaller(const void* caller) {
  Dl_info info;
  const bool speexdsp =
      dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libspeexdsp") != nullptr;
  return speexdsp || jvmhost::CalledFromJvmOrDependency(caller);
}

// The natives' engine and instance as wanted, made with all the memory they ask.
void Holding(bool engine, bool instance) {
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  if (h.instance && !instance) h.destroy(h.env, h.vox);
  if (h.engine && !engine) h.uninit(h.env, h.vox);
  if (!h.engine && engine) h.init(h.env, h.vox);
  if (!h.instance && instance) h.create(h.env, h.vox);
  h.engine = engine;
  h.instance = instance;
}

// A new instance for two takes, started; `takes` of them fed, each followed
// by its enrol step, and with `ended` the data ended.
void Enrolling(jint takes, bool ended) {
  Holding(true, false);
  Holding(true, true);
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  h.setParam(h.env, h.vox, kTakesId, kTakes);
  h.start(h.env, h.vox);
  for (jint i = 0; i < takes; ++i) {
    h.Feed(h.takes[i]);
    h.enrollStep(h.env, h.vox);
  }
  if (ended) h.endData(h.env, h.vox);
}

// A new instance started for a verification, its take fed; with `ended` its
// processing step run and the data ended.
void Verifying(bool ended) {
  Holding(true, false);
  Holding(true, true);
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  h.start(h.env, h.vox);
  h.Feed(h.trial);
  if (!ended) return;
  h.identifyStep(h.env, h.vox);
  h.endData(h.env, h.vox);
}

// The user's model saved once, with all the memory it asks.
void UserSaved() {
  Host& h = TheHost();
  if (h.saved == kModelDone) return;
  Enrolling(kTakes, true);
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  h.saved = h.saveModel(h.env, h.vox);
}

// A call made with the natives holding `engine` and `instance`; `restore`
// releases what it made after each attempt.
failalloc::SweepCall Call(const std::string& name, bool engine, bool instance, std::function<jint(Host&)> call,
                          std::function<void()> restore) {
  failalloc::SweepCall c;
  c.name = name;
  c.arrange = [engine, instance] { Holding(engine, instance); };
  c.call = [name, call] { return Run(name, call); };
  c.success = kOk;
  c.failures = {kNoMemory};
  c.restore = std::move(restore);
  c.spared = SparedCaller;
  return c;
}

// A call of an instance's run: `arrange` brings the natives to where the
// call comes, `success` is its answer with all the memory it asks.
failalloc::SweepCall Step(const std::string& name, std::function<void()> arrange, std::function<jint(Host&)> call,
                          int64_t success, std::set<int64_t> failures = {kNoMemory}) {
  failalloc::SweepCall c = Call(name, true, true, std::move(call), [] {});
  c.arrange = std::move(arrange);
  c.success = success;
  c.failures = std::move(failures);
  return c;
}

size_t ModelFiles() {
  std::error_code ignored;
  const std::filesystem::directory_iterator folder(TheHost().folder + "/vox20log/spkmodel", ignored);
  return static_cast<size_t>(std::distance(std::filesystem::begin(folder), std::filesystem::end(folder)));
}

// A save that answers done has written one model file more.
failalloc::SweepCall Saving() {
  static size_t before = 0;
  failalloc::SweepCall c = Step(
      "VoxSaveModel",
      [] {
        Enrolling(kTakes, true);
        before = ModelFiles();
      },
      [](Host& h) { return h.saveModel(h.env, h.vox); }, kModelDone, {kNoMemory, kWriteFailed});
  c.holds = [] { return ModelFiles() == before + 1; };
  return c;
}

// The count file holds `count`, and the natives have not read it yet.
void SpeakersToRead(int32_t count) {
  Host& h = TheHost();
  std::ofstream(h.folder + "/vox20log/usernum.cfg", std::ios::trunc) << count << ' ';
  *h.knownSpeakers = -1;
}

// The saved user's pass phrase read back: the phrase, or null.
int64_t PassPhraseRead(const char* name) {
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  jstring text = h.getPassWord(h.env, h.vox);
  bool read = false;
  if (text && !h.env->ExceptionCheck()) {
    const char* chars = h.env->GetStringUTFChars(text, nullptr);
    read = chars && std::strcmp(chars, voxtest::kTrainedPhrase) == 0;
    if (chars) h.env->ReleaseStringUTFChars(text, chars);
  }
  const int64_t outcome = jvmhost::Outcome(h.env, name, read);
  // A null answer is the failure; a text other than the phrase is neither.
  return outcome == jvmhost::kNativeFailed && text ? kNoAnswer : outcome;
}

// The verification's result: scored (done) or left unscored (failed); a null
// result is neither.
int64_t Scored(const char* name) {
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  jobject result = h.getResult(h.env, h.vox);
  if (!result || h.env->ExceptionCheck()) {
    const int64_t outcome = jvmhost::Outcome(h.env, name, false);
    return outcome == jvmhost::kNativeFailed ? kNoAnswer : outcome;  // null without an exception
  }
  jclass resultClass = h.env->GetObjectClass(result);
  const jint score = h.env->GetIntField(result, h.env->GetFieldID(resultClass, "score", "I"));
  return jvmhost::Outcome(h.env, name, score != kUnscored);
}

// A native that answers an object: its outcome (jvmhost::Outcome) is the answer.
failalloc::SweepCall Answered(const std::string& name, std::function<void()> arrange,
                             int64_t (*call)(const char*)) {
  failalloc::SweepCall c = Step(name, std::move(arrange), nullptr, jvmhost::kNativeDone, {jvmhost::kNativeFailed});
  c.call = [name, call] { return call(name.c_str()); };
  return c;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      Call("VoxSetParamStr root", false, false, [](Host& h) { return h.setParamStr(h.env, h.vox, kSetRoot, h.root); },
           [] {}),
      Call("VoxReadResCopy", false, false, [](Host& h) { return h.HandInResources(); },
           [] { TheHost().HandInResources(); }),
      // A refused init leaves no engine; a made one is released.
      Call("VoxInit", false, false, [](Host& h) { return h.init(h.env, h.vox); },
           [] {
             Host& h = TheHost();
             h.uninit(h.env, h.vox);
           }),
      Call("VoxCreate", true, false, [](Host& h) { return h.create(h.env, h.vox); },
           [] {
             Host& h = TheHost();
             h.destroy(h.env, h.vox);
           }),
      Call("VoxStart", true, true, [](Host& h) { return h.start(h.env, h.vox); }, [] {}),
      Call("VoxDestroy then VoxUninit", true, true,
           [](Host& h) {
             const jint destroyed = h.destroy(h.env, h.vox);
             const jint released = h.uninit(h.env, h.vox);
             h.engine = h.instance = false;
             return destroyed != kOk ? destroyed : released;
           },
           [] {}),
      Call("VoxSetParam", true, true, [](Host& h) { return h.setParam(h.env, h.vox, kTakesId, kTakes); }, [] {}),
      Call("GetParamValue", true, true,
           [](Host& h) {
             jintArray out = h.env->NewIntArray(1);
             return h.getParamValue(h.env, h.vox, kTakesId, out);
           },
           [] {}),
      Step("VoxAppendData (a take)", [] { Enrolling(0, false); }, [](Host& h) { return h.Feed(h.takes[0]); }, kOk),
      Step("VoxEnrollStep (a take)",
           [] {
             Enrolling(0, false);
             Host& h = TheHost();
             jvmhost::LocalFrame frame(h.env, kLocalRefs);
             h.Feed(h.takes[0]);
           },
           [](Host& h) { return h.enrollStep(h.env, h.vox); }, kNeedMore),
      Step("VoxEndData", [] { Enrolling(kTakes, false); }, [](Host& h) { return h.endData(h.env, h.vox); }, kOk),
      Saving(),
      // A count that cannot be read answers -1, never a number of speakers.
      Step("VoxGetSpkCnt", [] { SpeakersToRead(kSpeakers); }, [](Host& h) { return h.speakers(h.env, h.vox); },
           kSpeakers, {kNoCount}),
      Answered("GetPassWord", [] { UserSaved(); }, PassPhraseRead),
      Step("VoxIdentifyStep", [] {
             UserSaved();
             Verifying(false);
           }, [](Host& h) { return h.identifyStep(h.env, h.vox); }, kSetComplete),
      Answered("VoxGetResult",
              [] {
                UserSaved();
                Verifying(true);
              },
              Scored),
  };
  return calls;
}

// With all the memory they ask, the calls answer their success.
TEST(VoxNativesSequence, RunsWhole) {
  for (const failalloc::SweepCall& call : Calls()) {
    call.arrange();
    EXPECT_EQ(call.call(), call.success) << call.name;
    call.restore();
  }
  EXPECT_EQ(TheHost().saved, kModelDone);
}

// Every attempt of the save and of the scoring first enrols two takes or
// processes one (about a second each under the sanitizers), and about a third
// of their blocks are the C allocator's the engine's block callback draws
// from: those two are sampled (failalloc::Sampled), a call's first
// kWholeBlocks blocks all, then one in kEvery, and its C allocator's blocks
// in a sweep of their own, the first kWholeCBlocks all, then one in kEvery
// (SampledCAllocator). The engine's own sweep takes their engine steps block
// by block. These and the other calls that process takes are split in slices
// of some seconds each.
constexpr size_t kTake = 9, kEnd = 10, kSave = 11, kVerify = 14, kScore = 15;
constexpr long kWholeBlocks = 8, kWholeCBlocks = 4, kEvery = 4;

std::vector<failalloc::SweepPart> Parts() {
  std::vector<long> slices(Calls().size(), 1);
  slices[kTake] = slices[kEnd] = slices[kVerify] = 2;
  slices[kSave] = 4;
  slices[kScore] = 3;
  std::vector<failalloc::SweepPart> parts = failalloc::SweepParts(Calls().size(), slices);
  for (const size_t call : {kSave, kScore}) {
    parts = failalloc::SampledCAllocator(failalloc::Sampled(parts, call, kEvery, kWholeBlocks), call, kEvery,
                                         kWholeCBlocks);
  }
  return parts;
}

class VoxNativesSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(VoxNativesSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, VoxNativesSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace
