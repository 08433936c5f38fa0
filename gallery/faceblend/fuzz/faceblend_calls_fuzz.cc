// A hostile host over libfaceblend's natives, called through one JVM of the
// process on the thread whose GL context is current, as the blend editor's
// GL thread calls them: the renderer made on two drawn faces (or on missing,
// made-up textures, sizes at the ends of int, feature point arrays null,
// short or with points anywhere), made again and destroyed in any order;
// renders, saves and parent sizes that change between the calls of an
// input; zooms, moves, pivots, bounds, mix ratios and face constraints that
// are NaN, infinite, denormal or huge. No native may leave a Java exception
// pending, and every input ends with the renderer destroyed.
//
// View and save sizes have sides 0, -1, 1 .. 64, the context's largest side,
// one over it and int's end; a pair holds one large side at most, the other
// then thin: Mesa's software renderer spends seconds on a view or a save
// target thousands of pixels in both directions (its tiles are cleared whole).
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "jvmhost/jvmhost.h"
#include "tooling/DrawnFace.h"
#include "tooling/GlTestKit.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr int kMostCalls = 24;
constexpr int kFacePointInts = 88;
constexpr int kSmallView = 64;
constexpr int kThinSide = 2;  // the other side of a large one

struct Host {
  JNIEnv* env = nullptr;
  jobject engine = nullptr;  // a global reference
  jint textures[2] = {0, 0};
  jint side = 0;
  jint largestView = 0;  // the context's largest view or target side
  std::vector<jint> points[2];
  jmethodID initCommon, render, setParentSize, setMixRatio, getMixRatio, destroy, switchWireframe, prepareSaveImage,
      finishSaveImage, setColorMapTexture, setFaceMapTexture, translateImage, scaleImage, setScalePivot,
      setZoomBoundMax, setZoomBoundMin, getZoomBoundMax, getZoomBoundMin, setFaceConstrains, getAngleBound,
      getEyebrowBound, getFaceLightBound;
};
Host& TheHost() {
  static Host host;
  return host;
}

jint Texture(callfuzz::Input& c) {
  const Host& host = TheHost();
  switch (c.Pick(4)) {
    case 0:
    case 1:
      return host.textures[c.Pick(2)];
    default:
      return c.Int<jint>(0, 8);
  }
}

jint Side(callfuzz::Input& c) { return c.Flag() ? TheHost().side : c.Int<jint>(1, 512); }

// Feature points: a drawn face's, null, too few, or made up.
jintArray Points(callfuzz::Input& c, JNIEnv* env) {
  std::vector<jint> values;
  switch (c.Pick(5)) {
    case 0:
    case 1:
      values = TheHost().points[c.Pick(2)];
      break;
    case 2:
      return nullptr;
    default:
      values.resize(c.Flag() ? size_t(kFacePointInts) : c.Length(kFacePointInts));
      for (jint& value : values) value = c.Int<jint>(-16, 300);
      break;
  }
  jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
  if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
  return array;
}

jfloat Real(callfuzz::Input& c) { return c.Real<float>(-4, 4); }

jint ViewSide(callfuzz::Input& c) {
  const jint largest = TheHost().largestView;
  const jint sides[] = {-1, largest, largest + 1, INT32_MAX};
  const size_t pick = c.Pick(kSmallView + 1 + std::size(sides));
  return pick <= size_t(kSmallView) ? static_cast<jint>(pick) : sides[pick - kSmallView - 1];
}

struct ViewSize {
  jint width;
  jint height;
};

ViewSize PickViewSize(callfuzz::Input& c) {
  ViewSize size{ViewSide(c), ViewSide(c)};
  if (size.width > kSmallView && size.height > kSmallView) (c.Flag() ? size.width : size.height) = kThinSide;
  return size;
}

// Runs one native in a local frame; it may not leave an exception.
template <typename Call>
void Native(const char* name, Call call) {
  JNIEnv* env = TheHost().env;
  jvmhost::RunNative(env, kLocalRefs, name, [&] { call(env, TheHost().engine); });
}

void InitCommon(callfuzz::Input& c) {
  Native("initCommon", [&c](JNIEnv* env, jobject engine) {
    const jint texture0 = Texture(c), width0 = Side(c), height0 = Side(c);
    const jint texture1 = Texture(c), width1 = Side(c), height1 = Side(c);
    const jintArray points0 = Points(c, env);
    const jintArray points1 = Points(c, env);
    const ViewSize view = PickViewSize(c);
    jvmhost::ExpectNoException(env, "the arguments of initCommon");
    env->CallVoidMethod(engine, TheHost().initCommon, texture0, width0, height0, texture1, width1, height1, points0,
                        points1, view.width, view.height);
  });
}

template <jmethodID Host::*Method>
void Plain(callfuzz::Input&) {
  Native("a native without arguments", [](JNIEnv* env, jobject engine) {
    env->CallVoidMethod(engine, TheHost().*Method);
  });
}

template <jmethodID Host::*Method>
void FloatGetter(callfuzz::Input&) {
  Native("a float getter", [](JNIEnv* env, jobject engine) { env->CallFloatMethod(engine, TheHost().*Method); });
}

template <jmethodID Host::*Method>
void OneReal(callfuzz::Input& c) {
  Native("a native of one float", [&c](JNIEnv* env, jobject engine) {
    env->CallVoidMethod(engine, TheHost().*Method, Real(c));
  });
}

void ParentSize(callfuzz::Input& c) {
  Native("setParentSize", [&c](JNIEnv* env, jobject engine) {
    const ViewSize size = PickViewSize(c);
    env->CallVoidMethod(engine, TheHost().setParentSize, size.width, size.height);
  });
}

void Wireframe(callfuzz::Input& c) {
  Native("switchWireframe", [&c](JNIEnv* env, jobject engine) {
    env->CallVoidMethod(engine, TheHost().switchWireframe, static_cast<jboolean>(c.Flag()));
  });
}

void PrepareSave(callfuzz::Input& c) {
  Native("prepareSaveImage", [&c](JNIEnv* env, jobject engine) {
    const ViewSize size = PickViewSize(c);
    env->CallVoidMethod(engine, TheHost().prepareSaveImage, size.width, size.height);
  });
}

template <jmethodID Host::*Method>
void TextureSetter(callfuzz::Input& c) {
  Native("a texture setter", [&c](JNIEnv* env, jobject engine) {
    env->CallVoidMethod(engine, TheHost().*Method, Texture(c));
  });
}

void Translate(callfuzz::Input& c) {
  Native("translateImage", [&c](JNIEnv* env, jobject engine) {
    const jfloat dx = Real(c), dy = Real(c);
    env->CallBooleanMethod(engine, TheHost().translateImage, dx, dy);
  });
}

void Scale(callfuzz::Input& c) {
  Native("scaleImage", [&c](JNIEnv* env, jobject engine) {
    env->CallBooleanMethod(engine, TheHost().scaleImage, Real(c));
  });
}

void Pivot(callfuzz::Input& c) {
  Native("setScalePivot", [&c](JNIEnv* env, jobject engine) {
    const jfloat x = Real(c), y = Real(c);
    env->CallVoidMethod(engine, TheHost().setScalePivot, x, y);
  });
}

void Constraints(callfuzz::Input& c) {
  Native("setFaceConstrains", [&c](JNIEnv* env, jobject engine) {
    const jfloat yaw0 = Real(c), yaw1 = Real(c), third = Real(c), fourth = Real(c), light = Real(c);
    env->CallVoidMethod(engine, TheHost().setFaceConstrains, yaw0, yaw1, third, fourth, light);
  });
}

const callfuzz::Export kExports[] = {
    {"initCommon", InitCommon},
    {"render", Plain<&Host::render>},
    {"setParentSize", ParentSize},
    {"setMixRatio", OneReal<&Host::setMixRatio>},
    {"getMixRatio", FloatGetter<&Host::getMixRatio>},
    {"Destroy", Plain<&Host::destroy>},
    {"switchWireframe", Wireframe},
    {"prepareSaveImage", PrepareSave},
    {"finishSaveImage", Plain<&Host::finishSaveImage>},
    {"setColorMapTexture", TextureSetter<&Host::setColorMapTexture>},
    {"setFaceMapTexture", TextureSetter<&Host::setFaceMapTexture>},
    {"translateImage", Translate},
    {"scaleImage", Scale},
    {"setScalePivot", Pivot},
    {"setZoomBoundMax", OneReal<&Host::setZoomBoundMax>},
    {"setZoomBoundMin", OneReal<&Host::setZoomBoundMin>},
    {"getZoomBoundMax", FloatGetter<&Host::getZoomBoundMax>},
    {"getZoomBoundMin", FloatGetter<&Host::getZoomBoundMin>},
    {"setFaceConstrains", Constraints},
    {"getAngleBound", FloatGetter<&Host::getAngleBound>},
    {"getEyebrowBound", FloatGetter<&Host::getEyebrowBound>},
    {"getFaceLightBound", FloatGetter<&Host::getFaceLightBound>},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The context of the editor's GL thread: this one, which calls every native.
  if (!faceblend_test::MakeTestContextCurrent()) {
    std::fprintf(stderr, "no GL context\n");
    std::abort();
  }
  Host& host = TheHost();
  for (int variant = 0; variant < 2; ++variant) {
    faceblend_test::FaceLayout layout;
    if (variant == 1) {
      layout.tiltDegrees = 10;
      layout.backgroundStyle = 1;
    }
    const faceblend_test::DrawnFace face = faceblend_test::DrawFace(layout);
    host.textures[variant] = static_cast<jint>(faceblend_test::UploadRgba(face.rgba.data(), face.width, face.height));
    host.points[variant].assign(face.points.begin(), face.points.end());
    host.side = face.width;
  }
  GLint viewport[2] = {0, 0}, texture = 0, renderbuffer = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  host.largestView = std::min({viewport[0], viewport[1], texture, renderbuffer});
  host.env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
  JNIEnv* env = host.env;
  using jvmhost::Method;
  jclass engineClass = jvmhost::Class(env, "com/zel/mienblend/MienblendEngine");
  host.engine = jvmhost::NewGlobalObject(env, engineClass, "loading libfaceblend");
  host.initCommon = Method(env, engineClass, "initCommon", "(IIIIII[I[III)V");
  host.render = Method(env, engineClass, "render", "()V");
  host.setParentSize = Method(env, engineClass, "setParentSize", "(II)V");
  host.setMixRatio = Method(env, engineClass, "setMixRatio", "(F)V");
  host.getMixRatio = Method(env, engineClass, "getMixRatio", "()F");
  host.destroy = Method(env, engineClass, "Destroy", "()V");
  host.switchWireframe = Method(env, engineClass, "switchWireframe", "(Z)V");
  host.prepareSaveImage = Method(env, engineClass, "prepareSaveImage", "(II)V");
  host.finishSaveImage = Method(env, engineClass, "finishSaveImage", "()V");
  host.setColorMapTexture = Method(env, engineClass, "setColorMapTexture", "(I)V");
  host.setFaceMapTexture = Method(env, engineClass, "setFaceMapTexture", "(I)V");
  host.translateImage = Method(env, engineClass, "translateImage", "(FF)Z");
  host.scaleImage = Method(env, engineClass, "scaleImage", "(F)Z");
  host.setScalePivot = Method(env, engineClass, "setScalePivot", "(FF)V");
  host.setZoomBoundMax = Method(env, engineClass, "setZoomBoundMax", "(F)V");
  host.setZoomBoundMin = Method(env, engineClass, "setZoomBoundMin", "(F)V");
  host.getZoomBoundMax = Method(env, engineClass, "getZoomBoundMax", "()F");
  host.getZoomBoundMin = Method(env, engineClass, "getZoomBoundMin", "()F");
  host.setFaceConstrains = Method(env, engineClass, "setFaceConstrains", "(FFFFF)V");
  host.getAngleBound = Method(env, engineClass, "getAngleBound", "()F");
  host.getEyebrowBound = Method(env, engineClass, "getEyebrowBound", "()F");
  host.getFaceLightBound = Method(env, engineClass, "getFaceLightBound", "()F");
  env->DeleteLocalRef(engineClass);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  callfuzz::Input c(data, size);
  callfuzz::Run(c, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  // Each input starts without a renderer, as a new editing session does.
  Plain<&Host::destroy>(c);
  return 0;
}
