// A hostile host over libdepthmapjni's natives (the depth service), called
// through one JVM of the process as the service calls them: engine objects
// set up, set up again, finalized twice or never set up; photos prepared
// that are stereo photos, plain bytes, missing or null, one after another on
// one engine; requests started and aborted in any order; warp options at the
// ends of int. The natives answer a missing engine and a failed start with a
// RuntimeException, as the service expects: that one is cleared, any other
// exception left pending fails the case.
//
// A depth request on a prepared photo costs seconds under ASan: one input in
// kCostlyEvery (the first of a process among them) may start one; the others
// start only engines that have no photo, which answer at once.
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StereoPhoto.h"
#include "callfuzz/callfuzz.h"
#include "jvmhost/jvmhost.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr int kMostCalls = 16;
constexpr int kEngines = 3;
constexpr long kCostlyEvery = 256;

const char kStereo[] = "/sdcard/DCIM/stereo.jpg";
const char kPlain[] = "/sdcard/DCIM/plain.jpg";

struct Host {
  JNIEnv* env = nullptr;
  jclass engineClass = nullptr;  // global references
  jclass runtimeException = nullptr;
  jobject engines[kEngines] = {};
  bool prepared[kEngines] = {};
  jmethodID constructor, setup, setImagePath, finalize, start, abort, forceWarp, takeEvents;
  long input = 0;
  int costly = 0;
  bool requestRan = false;  // the stereo photo may hold a request's depth
};
Host& TheHost() {
  static Host host;
  return host;
}

bool Costly() {
  Host& host = TheHost();
  return host.input % kCostlyEvery == 1 && host.costly++ < 1;
}

void Write(const std::string& systemPath, const std::vector<uint8_t>& bytes) {
  platform::WriteUnderRoot(systemPath, bytes.data(), bytes.size());
}

// Written at start and again after the input that may have run a request
// (which writes its depth into the photo).
void WritePhotos() {
  std::filesystem::create_directories(platform::RootPath("/sdcard/DCIM"));
  Write(kStereo, depthmap::testing::StereoPhoto(0));
  Write(kPlain, std::vector<uint8_t>(300, 0x42));
}

// A native may leave only the RuntimeException the service expects; any
// other is thrown again for ExpectNoException to report.
void AfterCall(JNIEnv* env, const char* name) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return;
  env->ExceptionClear();
  jclass thrownClass = env->GetObjectClass(thrown);
  if (!env->IsSameObject(thrownClass, TheHost().runtimeException)) env->Throw(thrown);
  jvmhost::ExpectNoException(env, name);
  env->DeleteLocalRef(thrownClass);
  env->DeleteLocalRef(thrown);
}

template <typename Call>
void Native(const char* name, Call call) {
  JNIEnv* env = TheHost().env;
  jvmhost::LocalFrame frame(env, kLocalRefs);
  call(env);
  AfterCall(env, name);
}

size_t Which(callfuzz::Input& c) { return c.Pick(kEngines); }

void Setup(callfuzz::Input& c) {
  const size_t which = Which(c);
  const bool nullRef = c.Pick(4) == 0;
  Native("_setup", [&](JNIEnv* env) {
    jobject engine = TheHost().engines[which];
    env->CallVoidMethod(engine, TheHost().setup, nullRef ? nullptr : engine);
  });
  TheHost().prepared[which] = false;
}

void SetImagePath(callfuzz::Input& c) {
  static const char* const kPaths[] = {kStereo, kPlain, nullptr, "/sdcard/DCIM/missing.jpg", "", "relative.jpg",
                                       "/sdcard/DCIM"};
  const size_t which = Which(c);
  const char* path = kPaths[c.Pick(sizeof kPaths / sizeof kPaths[0])];
  Native("_setImagePath", [&](JNIEnv* env) {
    jstring text = path ? env->NewStringUTF(path) : nullptr;
    jvmhost::ExpectNoException(env, "the path of _setImagePath");
    const jint answer = env->CallIntMethod(TheHost().engines[which], TheHost().setImagePath, text);
    if (!env->ExceptionCheck()) TheHost().prepared[which] = answer == 0;
  });
}

void Finalize(callfuzz::Input& c) {
  const size_t which = Which(c);
  Native("_finalize", [&](JNIEnv* env) { env->CallBooleanMethod(TheHost().engines[which], TheHost().finalize); });
  TheHost().prepared[which] = false;
}

void Start(callfuzz::Input& c) {
  const size_t which = Which(c);
  if (TheHost().prepared[which]) {
    if (!Costly()) return;
    TheHost().requestRan = true;
  }
  Native("_start", [&](JNIEnv* env) { env->CallBooleanMethod(TheHost().engines[which], TheHost().start); });
}

void Abort(callfuzz::Input& c) {
  const size_t which = Which(c);
  Native("_abort", [&](JNIEnv* env) { env->CallBooleanMethod(TheHost().engines[which], TheHost().abort); });
}

void ForceWarp(callfuzz::Input& c) {
  const jint option = c.Int<jint>(-2, 4);
  Native("_forceWarp", [&](JNIEnv* env) {
    env->CallStaticVoidMethod(TheHost().engineClass, TheHost().forceWarp, option);
  });
}

const callfuzz::Export kExports[] = {
    {"_setup", Setup}, {"_setImagePath", SetImagePath}, {"_finalize", Finalize},
    {"_start", Start}, {"_abort", Abort},               {"_forceWarp", ForceWarp},
};

// Every engine object of an input starts new, and the events its requests
// posted are taken.
void Reset() {
  Host& host = TheHost();
  JNIEnv* env = host.env;
  for (int i = 0; i < kEngines; ++i) {
    if (host.engines[i]) {
      Native("_abort", [&](JNIEnv* e) { e->CallBooleanMethod(host.engines[i], host.abort); });
      Native("_finalize", [&](JNIEnv* e) { e->CallBooleanMethod(host.engines[i], host.finalize); });
      env->DeleteGlobalRef(host.engines[i]);
    }
    jvmhost::LocalFrame frame(env, kLocalRefs);
    host.engines[i] = env->NewGlobalRef(env->NewObject(host.engineClass, host.constructor));
    jvmhost::ExpectNoException(env, "a new engine object");
    host.prepared[i] = false;
  }
  Native("takeEvents", [&](JNIEnv* e) { e->CallStaticObjectMethod(host.engineClass, host.takeEvents); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static platform::ScopedRoot root;
  Host& host = TheHost();
  host.env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
  JNIEnv* env = host.env;
  using jvmhost::Method;
  jclass engineClass = host.engineClass = jvmhost::GlobalClass(env, "com/zel/duallensservice/dualEngine/DepthMapEngine");
  host.runtimeException = jvmhost::GlobalClass(env, "java/lang/RuntimeException");
  host.constructor = Method(env, engineClass, "<init>", "()V");
  host.setup = Method(env, engineClass, "_setup", "(Ljava/lang/Object;)V");
  host.setImagePath = Method(env, engineClass, "_setImagePath", "(Ljava/lang/String;)I");
  host.finalize = Method(env, engineClass, "_finalize", "()Z");
  host.start = Method(env, engineClass, "_start", "()Z");
  host.abort = Method(env, engineClass, "_abort", "()Z");
  host.forceWarp = jvmhost::StaticMethod(env, engineClass, "_forceWarp", "(I)V");
  host.takeEvents = jvmhost::StaticMethod(env, engineClass, "takeEvents", "()Ljava/util/List;");
  WritePhotos();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& host = TheHost();
  ++host.input;
  if (host.requestRan) {
    WritePhotos();
    host.requestRan = false;
  }
  Reset();
  callfuzz::Input c(data, size);
  callfuzz::Run(c, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  return 0;
}
