// Memory running short under the refocus export natives, called as the
// gallery calls them on a hybrid photo: the engine made, refocused images and
// strength maps rendered and read, the focus read, the depth map made and
// read, the engine released. Each native runs with its k-th block refused
// (operator new and the C allocator, one block and every block from it on;
// the JVM's and OpenCV's own blocks are neither refused nor counted): no
// exception is left pending, a rendering or copy that could not be made reads
// back as null, nothing is left behind, and the next call succeeds.
#include <jni.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "hybridjpeg/HybridJpeg.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "jvmhost/sweep_call.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr int kWidth = 160, kHeight = 120;
constexpr jint kCurve = 3, kFocusX = 100, kFocusY = 200;
// Bytes of a refocused image and of the preview or a strength map, as the
// gallery expects them.
constexpr jsize kImageBytes = 1280 * 960 * 3;
constexpr jsize kPreviewBytes = 640 * 480 * 3;
const char kPhoto[] = "/sdcard/DCIM/refocus.jpg";
const char kLibrary[] = "libbivoshare.so";
const std::string kPrefix = "Java_com_zel_bivoexporter_bokeh_BokehEngine_";

using Init = void (*)(JNIEnv*, jobject, jstring);
using Plain = void (*)(JNIEnv*, jobject);
using Images = void (*)(JNIEnv*, jobject, jint, jint, jint);
using Maps = void (*)(JNIEnv*, jobject, jint, jint);
using Indexed = jbyteArray (*)(JNIEnv*, jobject, jint);
using Roi = jobject (*)(JNIEnv*, jobject);
using Buffer = jbyteArray (*)(JNIEnv*, jobject);
using Size = jint (*)(JNIEnv*, jobject);

template <typename F>
F Native(const char* name) {
  return jvmhost::Exported<F>(HANDSET_JVM_LIBRARY_PATH, kLibrary, kPrefix + name);
}

struct Host {
  platform::ScopedRoot root;
  JNIEnv* env = nullptr;
  jobject engine = nullptr;  // global references
  jstring photo = nullptr;
  Init init = nullptr;
  Plain release = nullptr, triggerDepthMap = nullptr;
  Images getLumivoImages = nullptr;
  Maps getStrengthMaps = nullptr;
  Indexed getLumivoImage = nullptr, getStrengthMap = nullptr;
  Roi getLumivoROI = nullptr;
  Buffer getDepthBuffer = nullptr;
  Size getDepthWidth = nullptr, getDepthHeight = nullptr, getDepthLength = nullptr;

  Host() {
    std::filesystem::create_directories(platform::RootPath("/sdcard/DCIM"));
    hybridjpeg::HybridJpegBuilder builder;
    builder.width = kWidth;
    builder.height = kHeight;
    const hybridjpeg::Bytes bytes = builder.Build();
    platform::WriteUnderRoot(kPhoto, bytes.data(), bytes.size());
    env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
    jclass engineClass = jvmhost::Class(env, "com/zel/bivoexporter/bokeh/BokehEngine");
    // Made through Java, so the class loads the library as the gallery's does.
    engine = jvmhost::NewGlobalObject(env, engineClass, "loading libbivoshare");
    photo = static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF(kPhoto)));
    env->DeleteLocalRef(engineClass);
    init = Native<Init>("init");
    release = Native<Plain>("release");
    triggerDepthMap = Native<Plain>("triggerDepthMap");
    getLumivoImages = Native<Images>("getLumivoImages");
    getStrengthMaps = Native<Maps>("getStrengthMaps");
    getLumivoImage = Native<Indexed>("getLumivoImage");
    getStrengthMap = Native<Indexed>("getStrengthMap");
    getLumivoROI = Native<Roi>("getLumivoROI");
    getDepthBuffer = Native<Buffer>("getDepthBuffer");
    getDepthWidth = Native<Size>("getDepthWidth");
    getDepthHeight = Native<Size>("getDepthHeight");
    getDepthLength = Native<Size>("getDepthLength");
  }

  jsize Length(jbyteArray bytes) const { return bytes ? env->GetArrayLength(bytes) : -1; }
};

Host& TheHost() {
  static Host host;
  return host;
}

// What the engine holds between calls: a rendering costs seconds under the
// sanitizers, so the calls that only read one share it.
enum class Made { kNothing, kEngine, kImages };
Made& Holding() {
  static Made made = Made::kNothing;
  return made;
}

// A call that changes what the engine holds leaves nothing behind.
void Released() {
  Host& h = TheHost();
  h.release(h.env, h.engine);
  Holding() = Made::kNothing;
}

// The engine made with all the memory it asks (or released), with a
// rendering of images as `wanted` says; made again only when the last call
// left other.
void Engine(Made wanted) {
  Host& h = TheHost();
  if (Holding() == wanted) return;
  if (wanted == Made::kNothing) return Released();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  h.init(h.env, h.engine, h.photo);
  if (wanted == Made::kImages) h.getLumivoImages(h.env, h.engine, kCurve, kFocusX, kFocusY);
  Holding() = wanted;
}

failalloc::SweepCall Call(const std::string& name, Made arranged, std::function<bool(Host&)> call,
                          bool reads = false) {
  failalloc::SweepCall c = jvmhost::NativeSweepCall(name, TheHost, kLocalRefs, call);
  c.arrange = [arranged] { Engine(arranged); };
  if (!reads) c.restore = Released;
  return c;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      // A void native: what it made shows in the natives that read it.
      Call("init", Made::kNothing,
           [](Host& h) {
             h.init(h.env, h.engine, h.photo);
             return h.getLumivoROI(h.env, h.engine) != nullptr;
           }),
      Call("getLumivoImages then getLumivoImage", Made::kEngine,
           [](Host& h) {
             h.getLumivoImages(h.env, h.engine, kCurve, kFocusX, kFocusY);
             return h.Length(h.getLumivoImage(h.env, h.engine, 0)) == kImageBytes;
           }),
      // The natives that only read a rendering share one (see Holding).
      Call("getLumivoImage preview and getLumivoROI", Made::kImages,
           [](Host& h) {
             return h.Length(h.getLumivoImage(h.env, h.engine, -1)) == kPreviewBytes &&
                    h.getLumivoROI(h.env, h.engine) != nullptr;
           },
           true),
      Call("getStrengthMaps then getStrengthMap", Made::kEngine,
           [](Host& h) {
             h.getStrengthMaps(h.env, h.engine, kFocusX, kFocusY);
             return h.Length(h.getStrengthMap(h.env, h.engine, 0)) == kPreviewBytes;
           }),
      Call("triggerDepthMap then getDepthBuffer", Made::kEngine,
           [](Host& h) {
             h.triggerDepthMap(h.env, h.engine);
             const jsize bytes = h.getDepthWidth(h.env, h.engine) * h.getDepthHeight(h.env, h.engine) *
                                 h.getDepthLength(h.env, h.engine);
             return bytes > 0 && h.Length(h.getDepthBuffer(h.env, h.engine)) == bytes;
           }),
      Call("release", Made::kEngine,
           [](Host& h) {
             h.release(h.env, h.engine);
             return h.getLumivoROI(h.env, h.engine) == nullptr;
           }),
  };
  return calls;
}

class BivoShareSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(BivoShareSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
// A refocused rendering costs about a second and a half under the sanitizers:
// its sweep takes one block in four, the modes taking different ones.
constexpr size_t kRenderCall = 1;
constexpr long kRenderEvery = 4;
INSTANTIATE_TEST_SUITE_P(Parts, BivoShareSweep,
                         ::testing::ValuesIn(failalloc::Sampled(failalloc::SweepParts(6), kRenderCall, kRenderEvery, 0)),
                         failalloc::SweepPartName);

}  // namespace
