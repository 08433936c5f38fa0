// Memory running short under the depth map service's natives, called as the
// service calls them on a stereo photo: an engine set up for a Java object,
// its photo set, its request aborted, the warp forced, the engine finalized.
// Each native runs with its k-th block refused (operator new and the C
// allocator, one block and every block from it on; the JVM's and OpenCV's own
// blocks are neither refused nor counted): it answers its failure value, or
// the RuntimeException the natives throw on failure, never another exception;
// nothing is left behind, and the next call succeeds.
#include <jni.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StereoPhoto.h"
#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

using jvmhost::kNativeDone;
using jvmhost::kNativeFailed;
constexpr jint kLocalRefs = 16;
constexpr jint kWarpNow = 1;
const char kStereo[] = "/sdcard/DCIM/stereo.jpg";

using Setup = void (*)(JNIEnv*, jobject, jobject);
using SetImagePath = jint (*)(JNIEnv*, jobject, jstring);
using Answer = jboolean (*)(JNIEnv*, jobject);
using ForceWarp = void (*)(JNIEnv*, jclass, jint);

struct Host {
  platform::ScopedRoot root;
  JNIEnv* env = nullptr;
  jclass engineClass = nullptr;  // global references
  jclass runtimeException = nullptr;
  jobject engine = nullptr;
  jstring stereo = nullptr;
  bool set = false;  // the object has an engine
  Setup setup = nullptr;
  SetImagePath setImagePath = nullptr;
  Answer finalize = nullptr, abort = nullptr;
  ForceWarp forceWarp = nullptr;

  Host() : env(jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH)) {
    std::filesystem::create_directories(platform::RootPath("/sdcard/DCIM"));
    const std::vector<uint8_t> photo = depthmap::testing::StereoPhoto(0);
    platform::WriteUnderRoot(kStereo, photo.data(), photo.size());
    jvmhost::LocalFrame frame(env, kLocalRefs);
    jclass found = jvmhost::Class(env, "com/zel/duallensservice/dualEngine/DepthMapEngine");
    engineClass = static_cast<jclass>(env->NewGlobalRef(found));
    runtimeException = static_cast<jclass>(env->NewGlobalRef(jvmhost::Class(env, "java/lang/RuntimeException")));
    // Made through Java, so the class loads the library as the service's does.
    engine = jvmhost::NewGlobalObject(env, engineClass, "loading libdepthmapjni");
    stereo = static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF(kStereo)));
    const auto natives = jvmhost::RegisteredNatives(env, HANDSET_JVM_LIBRARY_PATH, "libdepthmapjni.so");
    setup = jvmhost::Native<Setup>(natives, "_setup (Ljava/lang/Object;)V");
    setImagePath = jvmhost::Native<SetImagePath>(natives, "_setImagePath (Ljava/lang/String;)I");
    finalize = jvmhost::Native<Answer>(natives, "_finalize ()Z");
    abort = jvmhost::Native<Answer>(natives, "_abort ()Z");
    forceWarp = jvmhost::Native<ForceWarp>(natives, "_forceWarp (I)V");
  }

  // A RuntimeException pending is the natives' failure answer: cleared, and
  // true; any other exception stays.
  bool ThrewRuntime() const {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return false;
    env->ExceptionClear();
    if (!env->IsInstanceOf(thrown, runtimeException)) {
      env->Throw(thrown);
      return false;
    }
    return true;
  }
};

Host& TheHost() {
  static Host host;
  return host;
}

// The object with an engine made with all the memory it asks (photo set when
// `photo`), or without one.
void WithEngine(bool photo) {
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  if (h.set) h.finalize(h.env, h.engine);
  h.setup(h.env, h.engine, h.engine);
  if (photo) h.setImagePath(h.env, h.engine, h.stereo);
  h.ThrewRuntime();
  h.set = true;
}
void WithoutEngine() {
  Host& h = TheHost();
  if (h.set) h.finalize(h.env, h.engine);
  h.ThrewRuntime();
  h.set = false;
}

failalloc::SweepCall Call(const std::string& name, std::function<void()> arrange, std::function<bool(Host&)> call,
                          unsigned allocators = failalloc::kEveryAllocator) {
  failalloc::SweepCall c;
  c.name = name;
  c.arrange = std::move(arrange);
  c.call = [name, call] {
    Host& h = TheHost();
    jvmhost::LocalFrame frame(h.env, kLocalRefs);
    const bool done = call(h);
    if (h.ThrewRuntime()) return kNativeFailed;
    return jvmhost::Outcome(h.env, name.c_str(), done);
  };
  c.success = kNativeDone;
  c.failures = {kNativeFailed};
  c.restore = WithoutEngine;
  c.allocators = allocators;
  c.spared = jvmhost::CalledFromJvmOrDependency;
  return c;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      // A void native: the engine it made shows in the finalize that follows.
      Call("_setup", WithoutEngine,
           [](Host& h) {
             h.setup(h.env, h.engine, h.engine);
             h.set = true;
             return !h.ThrewRuntime() && h.abort(h.env, h.engine) == JNI_TRUE;
           }),
      Call("_setImagePath", [] { WithEngine(false); },
           [](Host& h) { return h.setImagePath(h.env, h.engine, h.stereo) == 0; }, failalloc::kOperatorNew),
      Call("_setImagePath (C allocator)", [] { WithEngine(false); },
           [](Host& h) { return h.setImagePath(h.env, h.engine, h.stereo) == 0; }, failalloc::kCAllocator),
      Call("_abort", [] { WithEngine(true); }, [](Host& h) { return h.abort(h.env, h.engine) == JNI_TRUE; }),
      Call("_forceWarp", [] { WithEngine(true); },
           [](Host& h) {
             h.forceWarp(h.env, h.engineClass, kWarpNow);
             return true;
           }),
      Call("_finalize", [] { WithEngine(true); },
           [](Host& h) {
             h.set = false;
             return h.finalize(h.env, h.engine) == JNI_TRUE;
           }),
  };
  return calls;
}

class DepthMapSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(DepthMapSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
// Setting the photo decodes it, some thirty blocks of operator new and
// twenty-four of the C allocator at half a second each under the sanitizers:
// each allocator swept on its own, operator new's first blocks whole then one
// in eight; the C allocator's in two slices, every block from the k-th on for
// each k (a create failing half way leaks only at one of them) and one block
// in four of them alone.
constexpr size_t kPhotoNewCall = 1, kPhotoCCall = 2;
constexpr long kPhotoNewEvery = 8, kPhotoCEvery = 4, kPhotoWhole = 4, kPhotoCSlices = 2;
std::vector<failalloc::SweepPart> Parts() {
  std::vector<failalloc::SweepPart> parts =
      failalloc::Sampled(failalloc::SweepParts(6, {1, 1, kPhotoCSlices}), kPhotoNewCall, kPhotoNewEvery, kPhotoWhole);
  for (failalloc::SweepPart& part : parts) {
    if (part.call != kPhotoCCall || part.mode != failalloc::Mode::kOneBlock) continue;
    part.every = kPhotoCEvery;
    part.whole = kPhotoWhole;
  }
  return parts;
}
INSTANTIATE_TEST_SUITE_P(Parts, DepthMapSweep, ::testing::ValuesIn(Parts()),
                         failalloc::SweepPartName);

}  // namespace
