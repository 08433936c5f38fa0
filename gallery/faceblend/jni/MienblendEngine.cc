// Natives of com.zel.mienblend.MienblendEngine, bound by their exported names.
// They act on the one process-wide renderer, on the Java side's GL thread
// with its context current; a mutex keeps two callers from meeting in it.
#include <exportguard/export_guard.h>
#include <jni.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <new>

#include "GlLimits.h"
#include "renderer/Log.h"
#include "renderer/MienblendRenderer.h"

using mienblend::MienblendRenderer;

// Null until initCommon succeeds, and again after Destroy or an initCommon that failed past its
// argument checks. The natives read and replace it only while holding g_rendererMutex.
std::unique_ptr<MienblendRenderer> mRenderer;

namespace {

// Not recursive: code that runs under it, such as Ready, must not lock it again. ReadSetting takes
// it itself, so the getters call that without a lock of their own.
std::mutex g_rendererMutex;

// Which form of the "not ready" line a native writes.
enum class Readiness { kMienblend, kRenderer };

// The renderer for one native, or null after the "not ready" line.
MienblendRenderer* Ready(const char* name, Readiness form) {
  // The caller must hold g_rendererMutex and keep it for as long as it uses the pointer, because
  // Destroy or initCommon would otherwise free the renderer under it.
  if (mRenderer) return mRenderer.get();
  // The name goes in twice: "render fail - Mienblend is not ready, render operation will be
  // cancelled".
  MB_LOGE("%s fail - %s is not ready, %s operation will be cancelled", name,
          form == Readiness::kMienblend ? "Mienblend" : "Renderer", name);
  return nullptr;
}

// The same -1 the getters hand to EXPORT_GUARD, so Java has one failure value to test for.
constexpr float kNotReadyFloat = -1.0f;

// A float setting of the renderer, or kNotReadyFloat after the "not ready" line.
jfloat ReadSetting(const char* name, Readiness form, float MienblendRenderer::*setting) {
  // Held until the value has been copied out, so the renderer cannot go away between the check and
  // the read.
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  const MienblendRenderer* r = Ready(name, form);
  return r ? r->*setting : kNotReadyFloat;
}
// Two ints a point, so 44 points need 88 ints.
constexpr jsize kPointInts = mienblend::kInputPoints * 2;

// The ints of a Java array for the length of a call, never written back.
class IntArray {
 public:
  // Failure is not thrown: data_ stays null for a missing or short array or when JNI yields no
  // elements, and points() is the one thing to test.
  IntArray(JNIEnv* env, jintArray array) : env_(env), array_(array) {
    // The length must be checked here, since initializeCommon receives bare pointers and a point
    // count and cannot see how long the arrays are. Longer arrays are accepted.
    if (array_ && env_->GetArrayLength(array_) >= kPointInts) data_ = env_->GetIntArrayElements(array_, nullptr);
  }
  ~IntArray() {
    // JNI_ABORT frees the elements without copying them back into the Java array.
    if (data_) env_->ReleaseIntArrayElements(array_, data_, JNI_ABORT);
  }
  // A copy would release the same elements a second time.
  IntArray(const IntArray&) = delete;
  IntArray& operator=(const IntArray&) = delete;
  // Null when the array is missing, shorter than 44 points or unreadable.
  const jint* points() const { return data_; }

 private:
  // A JNIEnv belongs to its thread and the array reference to the current call, so an IntArray
  // must stay a local of one native.
  JNIEnv* env_;
  jintArray array_;
  jint* data_ = nullptr;
};

}  // namespace

// Pastes the method name onto the package and class, as JNI's lookup by name expects. Renaming the
// Java package, class or method without changing this breaks the binding at run time, not at build
// time.
#define MIENBLEND_NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_zel_mienblend_MienblendEngine_##name

// Checks all arguments first, so a refused call leaves the previous renderer working. After that
// the old one is dropped and the new one is built in a local; a failure from there on leaves no
// renderer, and the other natives report "not ready".
MIENBLEND_NATIVE(void, initCommon)(JNIEnv* env, jobject, jint texture0, jint width0, jint height0,
                                   jint texture1, jint width1, jint height1, jintArray points0,
                                   jintArray points1, jint viewWidth, jint viewHeight) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  MB_LOGI("initCommon ++");
  if (width0 <= 0 || height0 <= 0 || width1 <= 0 || height1 <= 0 || viewWidth <= 0 || viewHeight <= 0) {
    MB_LOGE("initCommon fail - sizes must be positive (%d x %d, %d x %d, view %d x %d)", width0, height0,
            width1, height1, viewWidth, viewHeight);
    return;
  }
  // Queries GL for its limits, so the context must already be current at this point.
  if (!glsize::TargetFits(viewWidth, viewHeight)) {
    MB_LOGE("initCommon fail - view %d x %d is over what GL takes", viewWidth, viewHeight);
    return;
  }
  // Both holders live until the native returns, which keeps the point pointers valid through
  // initializeCommon and releases them on every return path.
  IntArray face0(env, points0);
  IntArray face1(env, points1);
  if (!face0.points() || !face1.points()) {
    MB_LOGE("initCommon fail - each face needs %d point values", kPointInts);
    return;
  }
  // The previous renderer and its GL objects go first.
  mRenderer.reset();
  try {
    auto renderer = std::make_unique<MienblendRenderer>();
    // On failure the local unique_ptr deletes the half-built renderer, and mRenderer is still null
    // from the reset above.
    if (!renderer->initializeCommon(static_cast<GLuint>(texture0), width0, height0,
                                    static_cast<GLuint>(texture1), width1, height1, mienblend::kInputPoints,
                                    face0.points(), face1.points(), viewWidth, viewHeight)) {
      MB_LOGE("initCommon fail - GL did not make the view's targets");
      return;
    }
    // Unlike the failure above, this one is only logged: the renderer is still published and later
    // natives find it ready.
    if (!renderer->initShaders()) MB_LOGE("initCommon - the shaders did not build");
    renderer->setViewSize(viewWidth, viewHeight);
    // Published last, so a renderer whose initializeCommon failed or threw is never seen by
    // another native.
    mRenderer = std::move(renderer);
  } catch (const std::bad_alloc&) {
    MB_LOGE("initCommon fail - out of memory");
  }
  MB_LOGI("initCommon --");
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, render)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  auto* r = Ready("render", Readiness::kMienblend);
  if (!r) return;
  try {
    // Running out of memory in here ends this call with a log line and leaves the renderer in
    // place for the next one.
    r->RenderSceneMesh();
  } catch (const std::bad_alloc&) {
    MB_LOGE("render fail - out of memory");
  }
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, setParentSize)(JNIEnv*, jobject, jint width, jint height) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  // The log line carries the renderer's method name, so look for setViewSize there, not
  // setParentSize.
  if (auto* r = Ready("setViewSize", Readiness::kMienblend)) r->setViewSize(width, height);
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, setMixRatio)(JNIEnv*, jobject, jfloat ratio) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  if (auto* r = Ready("setMixRatio", Readiness::kMienblend)) r->setMixRatio(ratio);
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(jfloat, getMixRatio)(JNIEnv*, jobject) try {
  // No lock here: ReadSetting takes the mutex, and locking it twice on one thread would hang.
  return ReadSetting("getMixRatio", Readiness::kMienblend, &MienblendRenderer::mixRatio);
} EXPORT_GUARD(-1.0f)

MIENBLEND_NATIVE(void, Destroy)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  MB_LOGI("Destroy ++");
  // The renderer goes with its geometry and GL objects; only initCommon
  // makes the next one.
  if (Ready("Destroy", Readiness::kMienblend)) {
    // Needs the renderer still alive, so it comes before the reset. The reset leaves mRenderer
    // null, and a second Destroy then only logs.
    mRenderer->releaseGeometry();
    mRenderer.reset();
  }
  MB_LOGI("Destroy --");
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, switchWireframe)(JNIEnv*, jobject, jboolean on) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  // Only JNI_TRUE switches it on; another nonzero jboolean counts as off.
  if (auto* r = Ready("switchWireframe", Readiness::kMienblend)) r->wireframe = on == JNI_TRUE;
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, prepareSaveImage)(JNIEnv*, jobject, jint sizeX, jint sizeY) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  MB_LOGI("prepareSaveImage ++");
  // The ++ and -- lines are written with or without a renderer, so seeing both does not prove that
  // anything was prepared.
  if (auto* r = Ready("prepareSaveImage", Readiness::kMienblend)) r->prepareSave(sizeX, sizeY);
  MB_LOGI("prepareSaveImage --");
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, finishSaveImage)(JNIEnv*, jobject) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  MB_LOGI("finishSaveImage ++");
  if (auto* r = Ready("finishSaveImage", Readiness::kMienblend)) r->finishSave();
  MB_LOGI("finishSaveImage --");
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, setColorMapTexture)(JNIEnv*, jobject, jint texture) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  // Only stores the texture name; no GL call is made here.
  if (auto* r = Ready("setColorMapTexture", Readiness::kRenderer)) r->colorMapTexture = static_cast<GLuint>(texture);
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, setFaceMapTexture)(JNIEnv*, jobject, jint texture) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  if (auto* r = Ready("setFaceMapTexture", Readiness::kRenderer)) r->faceMapTexture = static_cast<GLuint>(texture);
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(jboolean, translateImage)(JNIEnv*, jobject, jfloat dx, jfloat dy) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  auto* r = Ready("translateImage", Readiness::kRenderer);
  // The step is doubled on the way in, so a dx of 0.25 reaches moveImage as 0.5. JNI_FALSE stands
  // both for a missing renderer and for a false result from moveImage.
  return r && r->moveImage(2 * dx, 2 * dy) ? JNI_TRUE : JNI_FALSE;
} EXPORT_GUARD(JNI_FALSE)

MIENBLEND_NATIVE(jboolean, scaleImage)(JNIEnv*, jobject, jfloat factor) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  auto* r = Ready("scaleImage", Readiness::kRenderer);
  return r && r->zoomImage(factor) ? JNI_TRUE : JNI_FALSE;
} EXPORT_GUARD(JNI_FALSE)

MIENBLEND_NATIVE(void, setScalePivot)(JNIEnv*, jobject, jfloat x, jfloat y) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  if (auto* r = Ready("setScalePivot", Readiness::kRenderer)) r->setZoomPivot(x, y);
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, setZoomBoundMax)(JNIEnv*, jobject, jfloat bound) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  // Tested before Ready, so such a bound is dropped without a log line even when there is no
  // renderer.
  if (!std::isfinite(bound)) return;  // a bound that is no number would poison every later zoom
  if (auto* r = Ready("setZoomBoundMax", Readiness::kRenderer)) r->zoomBoundMax = bound;
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(void, setZoomBoundMin)(JNIEnv*, jobject, jfloat bound) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  if (!std::isfinite(bound)) return;  // a bound that is no number would poison every later zoom
  if (auto* r = Ready("setZoomBoundMin", Readiness::kRenderer)) r->zoomBoundMin = bound;
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(jfloat, getZoomBoundMax)(JNIEnv*, jobject) try {
  return ReadSetting("getZoomBoundMax", Readiness::kRenderer, &MienblendRenderer::zoomBoundMax);
} EXPORT_GUARD(-1.0f)

MIENBLEND_NATIVE(jfloat, getZoomBoundMin)(JNIEnv*, jobject) try {
  return ReadSetting("getZoomBoundMin", Readiness::kRenderer, &MienblendRenderer::zoomBoundMin);
} EXPORT_GUARD(-1.0f)

MIENBLEND_NATIVE(void, setFaceConstrains)(JNIEnv*, jobject, jfloat yaw0, jfloat yaw1, jfloat c3, jfloat c4,
                                          jfloat faceLight) try {
  std::lock_guard<std::mutex> lock(g_rendererMutex);
  // All five values are handed over under one lock, so a getter on another thread cannot read in
  // the middle of the change.
  if (auto* r = Ready("setFaceConstrains", Readiness::kRenderer)) r->setFaceConstrains(yaw0, yaw1, c3, c4, faceLight);
} EXPORT_GUARD_VOID()

MIENBLEND_NATIVE(jfloat, getAngleBound)(JNIEnv*, jobject) try {
  return ReadSetting("getAngleBound", Readiness::kRenderer, &MienblendRenderer::angleBound);
} EXPORT_GUARD(-1.0f)

MIENBLEND_NATIVE(jfloat, getEyebrowBound)(JNIEnv*, jobject) try {
  return ReadSetting("getEyebrowBound", Readiness::kRenderer, &MienblendRenderer::eyebrowBound);
} EXPORT_GUARD(-1.0f)

MIENBLEND_NATIVE(jfloat, getFaceLightBound)(JNIEnv*, jobject) try {
  return ReadSetting("getFaceLightBound", Readiness::kRenderer, &MienblendRenderer::faceLightBound);
} EXPORT_GUARD(-1.0f)
