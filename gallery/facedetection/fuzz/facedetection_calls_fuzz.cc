// A hostile host over libfacedetection's natives, called through one JVM of
// the process as the blend editor calls them: a detection on a photo with a
// face, on tiny and flat pictures, on arrays shorter than the size they come
// with and sizes at the ends of int; the feature points, result codes and
// angles asked for in any order (twice, before any detection, after one that
// failed); hair masks over feature points from the last detection, made up
// at the ends of int, or too few. The pictures change size between the calls
// of an input. No native may leave a Java exception pending.
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "callfuzz/callfuzz.h"
#include "jvmhost/jvmhost.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr int kMostCalls = 24;
constexpr int kFeatureInts = 88;  // 44 points
constexpr int kSmallSide = 12;

struct Host {
  JNIEnv* env = nullptr;
  jclass lib = nullptr;      // a global reference
  jintArray face = nullptr;  // the photo with a face, a global reference
  jint faceWidth = 0;
  jint faceHeight = 0;
  jintArray points = nullptr;  // the last feature points answered, a global reference
  jmethodID faceInfo, featurePoints, faceErrors, globalError, faceNumber, yaw, pitch, hairMask;
};
Host& TheHost() {
  static Host host;
  return host;
}

jintArray IntArray(JNIEnv* env, const std::vector<jint>& values) {
  jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
  if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
  return array;
}

std::vector<jint> Argb(const cv::Mat& bgr) {
  std::vector<jint> argb(bgr.total());
  for (int y = 0; y < bgr.rows; ++y) {
    for (int x = 0; x < bgr.cols; ++x) {
      const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
      argb[size_t(y) * bgr.cols + x] = static_cast<jint>(0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  }
  return argb;
}

// The photo with a face, cut to the face the library finds on the whole
// photo and half its size around it: every detection on it finds the face,
// at a fraction of the whole photo's cost.
jintArray FacePhoto(JNIEnv* env, jclass lib, jint* width, jint* height) {
  const std::string path = std::string(HANDSET_SOURCE_DIR) + "/HumanEngine/testdata/astronaut_front_640x480.jpg";
  const cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
  if (bgr.empty()) return nullptr;
  jvmhost::LocalFrame frame(env, kLocalRefs);
  auto box = static_cast<jintArray>(
      env->CallStaticObjectMethod(lib, TheHost().faceInfo, IntArray(env, Argb(bgr)), bgr.cols, bgr.rows));
  jvmhost::ExpectNoException(env, "getFaceInfo");
  if (!box || env->GetArrayLength(box) != 4) return nullptr;
  jint face[4];
  env->GetIntArrayRegion(box, 0, 4, face);
  const int marginX = (face[2] - face[0]) / 2, marginY = (face[3] - face[1]) / 2;
  const cv::Rect around = cv::Rect(face[0] - marginX, face[1] - marginY, face[2] - face[0] + 2 * marginX,
                                   face[3] - face[1] + 2 * marginY) &
                          cv::Rect(0, 0, bgr.cols, bgr.rows);
  const cv::Mat cut = bgr(around).clone();
  *width = cut.cols;
  *height = cut.rows;
  return static_cast<jintArray>(env->NewGlobalRef(IntArray(env, Argb(cut))));
}

// A picture and the size it is handed with: the photo with a face (also cut
// short or with a size that does not fit it), a small one filled from the
// input, or null.
struct Picture {
  jintArray pixels;
  jint width;
  jint height;
};
Picture ThePicture(callfuzz::Input& c, JNIEnv* env) {
  const Host& host = TheHost();
  switch (c.Pick(6)) {
    case 0:
      return {host.face, host.faceWidth, host.faceHeight};
    case 1:
      return {host.face, c.Int<jint>(1, host.faceWidth), c.Int<jint>(1, host.faceHeight)};
    case 2:
      return {nullptr, c.Int<jint>(1, kSmallSide), c.Int<jint>(1, kSmallSide)};
    default: {
      const jint width = c.Int<jint>(1, kSmallSide);
      const jint height = c.Int<jint>(1, kSmallSide);
      // The array holds as many pixels as the size says, or a few fewer or more.
      const size_t wanted = width > 0 && height > 0 && width <= kSmallSide && height <= kSmallSide
                                ? size_t(width) * size_t(height)
                                : size_t(kSmallSide);
      const size_t length = c.Flag() ? wanted : c.Length(wanted + 2);
      const jint fill = static_cast<jint>(0xFF000000u | c.Byte() * 0x010101u);
      return {IntArray(env, std::vector<jint>(length, fill)), width, height};
    }
  }
}

// Feature points: the last ones answered, too few, or made up from the
// integer tables (ends of int included).
jintArray Points(callfuzz::Input& c, JNIEnv* env) {
  switch (c.Pick(4)) {
    case 0:
      return TheHost().points;
    case 1:
      return nullptr;
    default: {
      const size_t length = c.Flag() ? size_t(kFeatureInts) : c.Length(kFeatureInts);
      std::vector<jint> values(length);
      for (jint& value : values) value = c.Int<jint>(-16, 400);
      return IntArray(env, values);
    }
  }
}

// Runs one native in a local frame; it may not leave an exception.
template <typename Call>
void Native(const char* name, Call call) {
  JNIEnv* env = TheHost().env;
  jvmhost::RunNative(env, kLocalRefs, name, [&] { call(env, TheHost().lib); });
}

void FaceInfo(callfuzz::Input& c) {
  Native("getFaceInfo", [&c](JNIEnv* env, jclass lib) {
    const Picture picture = ThePicture(c, env);
    env->CallStaticObjectMethod(lib, TheHost().faceInfo, picture.pixels, picture.width, picture.height);
  });
}

// The points answered are kept for later hair masks.
void FeaturePoints(callfuzz::Input&) {
  Host& host = TheHost();
  JNIEnv* env = host.env;
  jvmhost::LocalFrame frame(env, kLocalRefs);
  jobject points = env->CallStaticObjectMethod(host.lib, host.featurePoints);
  jvmhost::ExpectNoException(env, "getFeaturePoints");
  if (!points) return;
  if (host.points) env->DeleteGlobalRef(host.points);
  host.points = static_cast<jintArray>(env->NewGlobalRef(points));
}

void FaceErrors(callfuzz::Input&) {
  Native("getFaceErrors", [](JNIEnv* env, jclass lib) { env->CallStaticObjectMethod(lib, TheHost().faceErrors); });
}

void GlobalError(callfuzz::Input&) {
  Native("getGlobalError", [](JNIEnv* env, jclass lib) { env->CallStaticIntMethod(lib, TheHost().globalError); });
}

void FaceNumber(callfuzz::Input&) {
  Native("getFaceNumber", [](JNIEnv* env, jclass lib) { env->CallStaticIntMethod(lib, TheHost().faceNumber); });
}

void Yaw(callfuzz::Input&) {
  Native("getFaceAngleYaw", [](JNIEnv* env, jclass lib) { env->CallStaticObjectMethod(lib, TheHost().yaw); });
}

void Pitch(callfuzz::Input&) {
  Native("getFaceAnglePitch", [](JNIEnv* env, jclass lib) { env->CallStaticObjectMethod(lib, TheHost().pitch); });
}

void HairMask(callfuzz::Input& c) {
  Native("getHairMask", [&c](JNIEnv* env, jclass lib) {
    const Picture picture = ThePicture(c, env);
    env->CallStaticObjectMethod(lib, TheHost().hairMask, picture.pixels, picture.width, picture.height,
                                Points(c, env));
  });
}

const callfuzz::Export kExports[] = {
    {"getFaceInfo", FaceInfo},     {"getFeaturePoints", FeaturePoints},
    {"getFaceErrors", FaceErrors}, {"getGlobalError", GlobalError},
    {"getFaceNumber", FaceNumber}, {"getFaceAngleYaw", Yaw},
    {"getFaceAnglePitch", Pitch},  {"getHairMask", HairMask},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Host& host = TheHost();
  host.env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
  JNIEnv* env = host.env;
  using jvmhost::StaticMethod;
  jclass lib = host.lib = jvmhost::GlobalClass(env, "com/zel/mienblend/FaceDetectionLib");
  host.faceInfo = StaticMethod(env, lib, "getFaceInfo", "([III)[I");
  host.featurePoints = StaticMethod(env, lib, "getFeaturePoints", "()[I");
  host.faceErrors = StaticMethod(env, lib, "getFaceErrors", "()[I");
  host.globalError = StaticMethod(env, lib, "getGlobalError", "()I");
  host.faceNumber = StaticMethod(env, lib, "getFaceNumber", "()I");
  host.yaw = StaticMethod(env, lib, "getFaceAngleYaw", "()[F");
  host.pitch = StaticMethod(env, lib, "getFaceAnglePitch", "()[F");
  host.hairMask = StaticMethod(env, lib, "getHairMask", "([III[I)[B");
  // The class loads the library on its first call, as the editor's does.
  host.face = FacePhoto(env, lib, &host.faceWidth, &host.faceHeight);
  jvmhost::ExpectNoException(env, "the first detection");
  if (!host.face) {
    std::fprintf(stderr, "no face found on the face photo\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  callfuzz::Input c(data, size);
  callfuzz::Run(c, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  return 0;
}
