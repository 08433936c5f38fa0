// Memory running short under the Vox natives that set the engine up, called
// as the application calls them from Java: the working folder named, the two
// resources handed in, the engine made, an instance made and started, and
// both released. Each native runs with its k-th block refused (operator new
// and the C allocator the engine's block callback draws from; one block, and
// every block from it on; the JVM's own blocks are neither refused nor
// counted, nor are the speexdsp preprocessor's, a Debian library that uses
// the blocks it asks for without looking at them): no Java exception is
// left pending, a refused call answers 7, the next call with the memory back
// succeeds, and nothing is left behind. The takes, enrolment and
// verification under refused blocks are the engine's own sweep
// (voiceprint/engine/tests/allocation_sweep_test.cc).
#include <dlfcn.h>
#include <jni.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "generated_resources.h"
#include "gtest/gtest.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"

namespace {

constexpr int64_t kExceptionLeft = -1;
constexpr int64_t kOk = 0, kNoMemory = 7;
constexpr jint kLocalRefs = 16;
constexpr jint kSetRoot = 1002;
const char kLibrary[] = "libvoxprint.so";
const std::string kPrefix = "Java_com_vocrest_vox_Vox_";

using Plain = jint (*)(JNIEnv*, jobject);
using SetText = jint (*)(JNIEnv*, jobject, jint, jstring);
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

struct Host {
  std::string folder;  // the working folder's root
  JNIEnv* env = nullptr;
  jobject vox = nullptr;  // global references
  jstring root = nullptr;
  jbyteArray background = nullptr, phrase = nullptr;
  SetText setParamStr = nullptr;
  Resources readResCopy = nullptr;
  Plain init = nullptr, uninit = nullptr, create = nullptr, destroy = nullptr, start = nullptr;
  bool engine = false, instance = false;  // what the natives hold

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
    jstring text = env->NewStringUTF(folder.c_str());
    root = static_cast<jstring>(env->NewGlobalRef(text));
    env->DeleteLocalRef(text);
    background = GlobalBytes(env, voxtest::ReadGeneratedResource(voxtest::kTrainedCase, "vxUBMRes"));
    phrase = GlobalBytes(env, voxtest::ReadGeneratedResource(voxtest::kTrainedCase, "vxHMMRes"));
    setParamStr = Native<SetText>("VoxSetParamStr");
    readResCopy = Native<Resources>("VoxReadResCopy");
    init = Native<Plain>("VoxInit");
    uninit = Native<Plain>("VoxUninit");
    create = Native<Plain>("VoxCreate");
    destroy = Native<Plain>("VoxDestroy");
    start = Native<Plain>("VoxStart");
    setParamStr(env, vox, kSetRoot, root);
    HandInResources();
  }

  ~Host() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  jint HandInResources() {
    return readResCopy(env, vox, background, env->GetArrayLength(background), phrase, env->GetArrayLength(phrase));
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
  };
  return calls;
}

class VoxNativesSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(VoxNativesSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, VoxNativesSweep, ::testing::ValuesIn(failalloc::SweepParts(6)),
                         failalloc::SweepPartName);

}  // namespace
