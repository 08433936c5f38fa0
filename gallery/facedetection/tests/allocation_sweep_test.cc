// Memory running short under the face detection natives, called as the blend
// editor calls them on a photo with a face: the face found, its feature
// points, errors and angles read, the hair mask made from the points. Each
// native runs with its k-th block refused (operator new and the C allocator,
// one block and every block from it on; the JVM's and OpenCV's own blocks are
// neither refused nor counted): it answers null or its failure value with no
// Java exception pending, leaves nothing behind, and the next call succeeds.
#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "jvmhost/sweep_call.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr jsize kFaceInts = 4;          // one face's rectangle
constexpr jsize kFeatureInts = 44 * 2;  // one face's 44 feature points
constexpr jint kSuccess = 0;            // the kit's result code of a face found
const char kLibrary[] = "libfacedetection.so";
const std::string kPrefix = "Java_com_zel_mienblend_FaceDetectionLib_";

using FaceInfo = jintArray (*)(JNIEnv*, jclass, jintArray, jint, jint);
using Ints = jintArray (*)(JNIEnv*, jclass);
using Floats = jfloatArray (*)(JNIEnv*, jclass);
using Int = jint (*)(JNIEnv*, jclass);
using HairMask = jbyteArray (*)(JNIEnv*, jclass, jintArray, jint, jint, jintArray);

template <typename F>
F Native(const char* name) {
  return jvmhost::Exported<F>(HANDSET_JVM_LIBRARY_PATH, kLibrary, kPrefix + name);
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

struct Host {
  JNIEnv* env = nullptr;
  jclass lib = nullptr;       // global references
  jintArray photo = nullptr;  // the face and half its size around it
  jintArray points = nullptr;
  jint width = 0, height = 0;
  FaceInfo getFaceInfo = nullptr;
  Ints getFeaturePoints = nullptr, getFaceErrors = nullptr;
  Int getGlobalError = nullptr, getFaceNumber = nullptr;
  Floats getFaceAngleYaw = nullptr, getFaceAnglePitch = nullptr;
  HairMask getHairMask = nullptr;

  jintArray Pixels(const cv::Mat& bgr) const {
    const std::vector<jint> argb = Argb(bgr);
    jintArray array = env->NewIntArray(static_cast<jsize>(argb.size()));
    env->SetIntArrayRegion(array, 0, static_cast<jsize>(argb.size()), argb.data());
    return static_cast<jintArray>(env->NewGlobalRef(array));
  }

  // The photo cut to the face the library finds on it whole: every detection
  // on it finds the face, at a fraction of the whole photo's cost.
  Host() : env(jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH)) {
    jclass found = jvmhost::Class(env, "com/zel/mienblend/FaceDetectionLib");
    lib = static_cast<jclass>(env->NewGlobalRef(found));
    // Looking a static method up initializes the class: it loads the library.
    env->GetStaticMethodID(lib, "getFaceNumber", "()I");
    jvmhost::ExpectNoException(env, "loading libfacedetection");
    getFaceInfo = Native<FaceInfo>("getFaceInfo");
    getFeaturePoints = Native<Ints>("getFeaturePoints");
    getFaceErrors = Native<Ints>("getFaceErrors");
    getGlobalError = Native<Int>("getGlobalError");
    getFaceNumber = Native<Int>("getFaceNumber");
    getFaceAngleYaw = Native<Floats>("getFaceAngleYaw");
    getFaceAnglePitch = Native<Floats>("getFaceAnglePitch");
    getHairMask = Native<HairMask>("getHairMask");
    jvmhost::LocalFrame frame(env, kLocalRefs);
    const cv::Mat bgr = cv::imread(std::string(HANDSET_SOURCE_DIR) + "/HumanEngine/testdata/astronaut_front_640x480.jpg",
                                   cv::IMREAD_COLOR);
    if (bgr.empty()) return;
    jintArray whole = Pixels(bgr);
    jintArray box = getFaceInfo(env, lib, whole, bgr.cols, bgr.rows);
    env->DeleteGlobalRef(whole);
    if (!box || env->GetArrayLength(box) != kFaceInts) return;
    jint face[kFaceInts];
    env->GetIntArrayRegion(box, 0, kFaceInts, face);
    const int marginX = (face[2] - face[0]) / 2, marginY = (face[3] - face[1]) / 2;
    const cv::Rect around = cv::Rect(face[0] - marginX, face[1] - marginY, face[2] - face[0] + 2 * marginX,
                                     face[3] - face[1] + 2 * marginY) &
                            cv::Rect(0, 0, bgr.cols, bgr.rows);
    const cv::Mat cut = bgr(around).clone();
    photo = Pixels(cut);
    width = cut.cols;
    height = cut.rows;
    Detect();
    jintArray featurePoints = getFeaturePoints(env, lib);
    if (featurePoints) points = static_cast<jintArray>(env->NewGlobalRef(featurePoints));
  }

  // The face found on the photo with all the memory it asks.
  void Detect() const {
    jvmhost::LocalFrame frame(env, kLocalRefs);
    getFaceInfo(env, lib, photo, width, height);
  }
  void DetectWithPoints() const {
    jvmhost::LocalFrame frame(env, kLocalRefs);
    getFaceInfo(env, lib, photo, width, height);
    getFeaturePoints(env, lib);
  }
  jsize Length(jarray array) const { return array ? env->GetArrayLength(array) : -1; }
};

Host& TheHost() {
  static Host host;
  return host;
}

failalloc::SweepCall Call(const std::string& name, std::function<void(const Host&)> arrange,
                          std::function<bool(const Host&)> call) {
  failalloc::SweepCall c = jvmhost::NativeSweepCall(name, TheHost, kLocalRefs, call);
  c.arrange = [arrange] { arrange(TheHost()); };
  return c;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      Call("getFaceInfo", [](const Host&) {},
           [](const Host& h) { return h.Length(h.getFaceInfo(h.env, h.lib, h.photo, h.width, h.height)) == kFaceInts; }),
      Call("getFeaturePoints", &Host::Detect,
           [](const Host& h) { return h.Length(h.getFeaturePoints(h.env, h.lib)) == kFeatureInts; }),
      Call("getFaceErrors, getGlobalError and getFaceNumber", &Host::DetectWithPoints,
           [](const Host& h) {
             return h.Length(h.getFaceErrors(h.env, h.lib)) == 1 && h.getGlobalError(h.env, h.lib) == kSuccess &&
                    h.getFaceNumber(h.env, h.lib) == 1;
           }),
      Call("getFaceAngleYaw and getFaceAnglePitch", &Host::DetectWithPoints,
           [](const Host& h) {
             return h.Length(h.getFaceAngleYaw(h.env, h.lib)) == 1 && h.Length(h.getFaceAnglePitch(h.env, h.lib)) == 1;
           }),
      Call("getHairMask", [](const Host&) {},
           [](const Host& h) {
             return h.Length(h.getHairMask(h.env, h.lib, h.photo, h.width, h.height, h.points)) == h.width * h.height;
           }),
  };
  return calls;
}

TEST(FaceDetectionSweepHost, FindsTheFace) {
  const Host& h = TheHost();
  EXPECT_EQ(h.Length(h.points), kFeatureInts);
}

class FaceDetectionSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(FaceDetectionSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
// The feature points ask for some 350 blocks, each attempt after a detection:
// its first blocks whole, then one in sixteen.
constexpr size_t kPointsCall = 1;
constexpr long kPointsEvery = 16, kPointsWhole = 32;
INSTANTIATE_TEST_SUITE_P(Parts, FaceDetectionSweep,
                         ::testing::ValuesIn(failalloc::Sampled(failalloc::SweepParts(5), kPointsCall, kPointsEvery,
                                                                kPointsWhole)),
                         failalloc::SweepPartName);

}  // namespace
