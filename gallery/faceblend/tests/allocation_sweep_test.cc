// Memory running short under the face merge natives, called as the blend
// editor's GL thread calls them on two drawn faces: the renderer made, a
// frame rendered, the view resized, zoomed and moved, an image saved, the
// renderer destroyed. Each native runs with its k-th block refused (operator
// new and the C allocator, one block and every block from it on; the JVM's,
// OpenCV's and the GL driver's own blocks are neither refused nor counted):
// no Java exception is left pending, nothing is left behind, and the next
// call succeeds.
#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "jvmhost/sweep_call.h"
#include "tooling/DrawnFace.h"
#include "tooling/GlTestKit.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr jint kView = 128, kSave = 96;
constexpr jfloat kZoom = 1.5f, kMove = 4.0f;
const char kLibrary[] = "libfaceblend.so";
const std::string kPrefix = "Java_com_zel_mienblend_MienblendEngine_";

using InitCommon = void (*)(JNIEnv*, jobject, jint, jint, jint, jint, jint, jint, jintArray, jintArray, jint, jint);
using Plain = void (*)(JNIEnv*, jobject);
using Sized = void (*)(JNIEnv*, jobject, jint, jint);
using Translate = jboolean (*)(JNIEnv*, jobject, jfloat, jfloat);
using Scale = jboolean (*)(JNIEnv*, jobject, jfloat);

template <typename F>
F Native(const char* name) {
  return jvmhost::Exported<F>(HANDSET_JVM_LIBRARY_PATH, kLibrary, kPrefix + name);
}

struct Host {
  JNIEnv* env = nullptr;
  jobject engine = nullptr;  // global references
  jintArray points[2] = {nullptr, nullptr};
  jint textures[2] = {0, 0};
  jint side = 0;
  bool made = false;  // the renderer is there
  InitCommon initCommon = nullptr;
  Plain render = nullptr, destroy = nullptr, finishSaveImage = nullptr;
  Sized setParentSize = nullptr, prepareSaveImage = nullptr;
  Translate translateImage = nullptr;
  Scale scaleImage = nullptr;

  Host() {
    // The context of the editor's GL thread: this one, which calls every native.
    if (!faceblend_test::MakeTestContextCurrent()) return;
    env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
    for (int variant = 0; variant < 2; ++variant) {
      faceblend_test::FaceLayout layout;
      if (variant == 1) layout.tiltDegrees = 10;
      const faceblend_test::DrawnFace face = faceblend_test::DrawFace(layout);
      textures[variant] = static_cast<jint>(faceblend_test::UploadRgba(face.rgba.data(), face.width, face.height));
      const std::vector<jint> ints(face.points.begin(), face.points.end());
      jintArray array = env->NewIntArray(static_cast<jsize>(ints.size()));
      env->SetIntArrayRegion(array, 0, static_cast<jsize>(ints.size()), ints.data());
      points[variant] = static_cast<jintArray>(env->NewGlobalRef(array));
      env->DeleteLocalRef(array);
      side = face.width;
    }
    jclass engineClass = jvmhost::Class(env, "com/zel/mienblend/MienblendEngine");
    // Made through Java, so the class loads the library as the editor's does.
    engine = jvmhost::NewGlobalObject(env, engineClass, "loading libfaceblend");
    env->DeleteLocalRef(engineClass);
    initCommon = Native<InitCommon>("initCommon");
    render = Native<Plain>("render");
    destroy = Native<Plain>("Destroy");
    finishSaveImage = Native<Plain>("finishSaveImage");
    setParentSize = Native<Sized>("setParentSize");
    prepareSaveImage = Native<Sized>("prepareSaveImage");
    translateImage = Native<Translate>("translateImage");
    scaleImage = Native<Scale>("scaleImage");
  }

  void Init() const {
    initCommon(env, engine, textures[0], side, side, textures[1], side, side, points[0], points[1], kView, kView);
  }
};

Host& TheHost() {
  static Host host;
  return host;
}

// The renderer made with all the memory it asks, unless it is there.
void Made() {
  Host& h = TheHost();
  if (h.made) return;
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  h.Init();
  h.made = true;
}

// No renderer.
void Destroyed() {
  Host& h = TheHost();
  h.destroy(h.env, h.engine);
  h.made = false;
}

failalloc::SweepCall Call(const std::string& name, std::function<void()> arrange, std::function<bool(const Host&)> call,
                          std::function<void()> restore = [] {}) {
  failalloc::SweepCall c = jvmhost::NativeSweepCall(name, TheHost, kLocalRefs, call);
  c.arrange = std::move(arrange);
  c.restore = std::move(restore);
  return c;
}

// Void natives answer nothing: done unless they leave an exception.
const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      Call("initCommon", Destroyed,
           [](const Host& h) {
             h.Init();
             return true;
           },
           Destroyed),
      Call("render", Made,
           [](const Host& h) {
             h.render(h.env, h.engine);
             return true;
           }),
      Call("setParentSize", Made,
           [](const Host& h) {
             h.setParentSize(h.env, h.engine, kView, kView / 2);
             h.setParentSize(h.env, h.engine, kView, kView);
             return true;
           }),
      Call("scaleImage and translateImage", Made,
           [](const Host& h) {
             // Their answers say whether a bound was met, not whether they ran.
             h.scaleImage(h.env, h.engine, kZoom);
             h.translateImage(h.env, h.engine, kMove, -kMove);
             h.scaleImage(h.env, h.engine, 1 / kZoom);
             return true;
           }),
      Call("prepareSaveImage and finishSaveImage", Made,
           [](const Host& h) {
             h.prepareSaveImage(h.env, h.engine, kSave, kSave);
             h.render(h.env, h.engine);
             h.finishSaveImage(h.env, h.engine);
             return true;
           }),
      Call("Destroy", Made,
           [](const Host& h) {
             h.destroy(h.env, h.engine);
             return true;
           },
           [] { TheHost().made = false; }),
  };
  return calls;
}

TEST(FaceBlendSweepHost, HasAContext) { EXPECT_NE(TheHost().env, nullptr) << "no GL context"; }

class FaceBlendSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(FaceBlendSweep, Call) {
  if (TheHost().env == nullptr) GTEST_SKIP() << "no GL context";
  failalloc::SweepTablePart(Calls(), GetParam());
}
INSTANTIATE_TEST_SUITE_P(Parts, FaceBlendSweep, ::testing::ValuesIn(failalloc::SweepParts(6)),
                         failalloc::SweepPartName);

}  // namespace
