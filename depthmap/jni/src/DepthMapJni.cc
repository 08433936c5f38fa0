// The Java face of the depth map service: JNI_OnLoad, the natives of
// com.zel.duallensservice.dualEngine.DepthMapEngine and the listener that
// turns the engine's events into calls of its static postEventFromNative.
//
// The Java int field mNativeContext holds a handle into a table of engines,
// not an address (an address does not fit 32 bits here); every native looks
// its engine up under the table's lock, and a handle no table entry has means
// no engine. Every native and C entry is a function-try-block closed by the
// export guard: no C++ exception reaches the JVM or a C caller.
#include <android_runtime/AndroidRuntime.h>
#include <exportguard/export_guard.h>
#include <jni.h>
#include <nativehelper/JNIHelp.h>
#include <zellog/zellog.h>

#include <map>
#include <mutex>
#include <new>

#include "engine/LightDualLens.h"

namespace {

using android::LightDualLens;
using android::sp;
using android::String8;

zellog::Gate kLog("depthmap_jni");

constexpr const char* kClassName = "com/zel/duallensservice/dualEngine/DepthMapEngine";
constexpr const char* kRuntimeException = "java/lang/RuntimeException";
constexpr int kDetailBitEvent = 0x10000000;

struct Fields {
  jfieldID context = nullptr;
  jmethodID postEvent = nullptr;
};

// Held in getDepthMapEngine, setDepthMapEngine and the end of native_init, so that reading the
// Java handle and using the table are one step for other threads.
std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}
Fields& JavaFields() {
  static Fields fields;
  return fields;
}
// An entry owns a strong reference, so an engine lives at least as long as its handle is in the
// table.
std::map<jint, sp<LightDualLens>>& Engines() {
  static std::map<jint, sp<LightDualLens>> engines;
  return engines;
}
// Counts 1, 2, 3 and so on, and goes back to 1 after INT32_MAX, so 0 is never handed out and can
// mean no engine. The counter has no lock of its own: call this with TableLock held.
jint NextHandle() {
  static jint next = 0;
  next = next == INT32_MAX ? 1 : next + 1;
  return next;
}

// Events arrive after native_setup has returned, when its local references are no longer valid, so
// the listener keeps global ones until it is destroyed.
class JNIDepthMapListener : public android::LightDualLensListener {
 public:
  // The class of `thiz` is needed for the static call, while `object` is only passed back as its
  // first argument. On failure both members stay null and an exception is pending, which
  // native_setup checks for.
  JNIDepthMapListener(JNIEnv* env, jobject thiz, jobject object) {
    jclass clazz = env->GetObjectClass(thiz);
    if (!clazz) {
      ZLOGE(kLog, "Can't find %s", kClassName);
      env->ThrowNew(env->FindClass("java/lang/Exception"), nullptr);
      return;
    }
    mClass = static_cast<jclass>(env->NewGlobalRef(clazz));
    mObject = env->NewGlobalRef(object);
    env->DeleteLocalRef(clazz);
  }
  ~JNIDepthMapListener() override {
    JNIEnv* env = android::AndroidRuntime::getJNIEnv();
    // Global references can only be deleted through a JNIEnv, and the thread that drops the last
    // reference may have none.
    if (!env) return;
    if (mObject) env->DeleteGlobalRef(mObject);
    if (mClass) env->DeleteGlobalRef(mClass);
  }

  // The result depends on ext1 alone, not on whether Java was reached: ext1 0x10000005 gives 1,
  // ext1 5 gives -1.
  int notify(int msg, int ext1, int ext2, String8& obj) override {
    JNIEnv* env = android::AndroidRuntime::getJNIEnv();
    const jmethodID post = JavaFields().postEvent;
    if (env && mClass && post) {
      jstring text = env->NewStringUTF(obj.string());
      env->CallStaticVoidMethod(mClass, post, mObject, msg, ext1, ext2, text);
      // The caller is native code that can't handle a Java exception, and most JNI calls are
      // forbidden while one is pending, so it ends here.
      if (env->ExceptionCheck()) {
        ZLOGE(kLog, "postEventFromNative threw");
        env->ExceptionClear();
      }
      // On an attached native thread no return to Java frees local references, so without this one
      // string per event would pile up.
      if (text) env->DeleteLocalRef(text);
    }
    return (ext1 & kDetailBitEvent) ? 1 : -1;
  }

 private:
  jclass mClass = nullptr;
  jobject mObject = nullptr;
};

// Returns its own strong reference, taken under the lock, so the engine survives the caller's work
// even if another thread finalizes the object meanwhile.
sp<LightDualLens> getDepthMapEngine(JNIEnv* env, jobject thiz) {
  std::lock_guard<std::mutex> lock(TableLock());
  // Until native_init has stored the field ID there is no valid ID to pass to GetIntField.
  if (!JavaFields().context) return nullptr;
  const jint handle = env->GetIntField(thiz, JavaFields().context);
  ZLOGE(kLog, "getDepthMapEngine E %d", handle);
  const auto found = Engines().find(handle);
  return found == Engines().end() ? nullptr : found->second;
}

// Stores `engine` (or none) in the Java object; returns the engine it held.
sp<LightDualLens> setDepthMapEngine(JNIEnv* env, jobject thiz, const sp<LightDualLens>& engine) {
  ZLOGE(kLog, engine ? "setDepthMapEngine E: mr = mr" : "setDepthMapEngine E: mr = null");
  std::lock_guard<std::mutex> lock(TableLock());
  if (!JavaFields().context) return nullptr;
  // The old entry is removed under the same lock that read its handle, so two threads finalizing
  // one object can't both receive the engine.
  const jint old = env->GetIntField(thiz, JavaFields().context);
  sp<LightDualLens> previous;
  const auto found = Engines().find(old);
  if (found != Engines().end()) {
    previous = found->second;
    Engines().erase(found);
  }
  // With no engine the field goes back to 0, which no table entry uses.
  jint handle = 0;
  if (engine) {
    handle = NextHandle();
    Engines()[handle] = engine;
  }
  env->SetIntField(thiz, JavaFields().context, handle);
  ZLOGD(kLog, "setDepthMapEngine X %d", handle);
  // The reference passes to the caller, so if it is the last one the engine is destroyed after the
  // lock is released.
  return previous;
}

void ThrowRuntime(JNIEnv* env, const char* message) { jniThrowException(env, kRuntimeException, message); }

// The object's engine; none, after a RuntimeException, once the object was
// finalized or never set up.
sp<LightDualLens> AliveEngine(JNIEnv* env, jobject thiz) {
  sp<LightDualLens> engine = getDepthMapEngine(env, thiz);
  if (!engine) ThrowRuntime(env, "LightDualLens is not exist");
  return engine;
}

void native_init(JNIEnv* env, jclass) try {
  jclass clazz = env->FindClass(kClassName);
  if (!clazz) return;
  // The IDs are gathered in a local copy and published together under the lock. If mNativeContext
  // isn't found, JavaFields keeps its earlier contents.
  Fields fields;
  fields.context = env->GetFieldID(clazz, "mNativeContext", "I");
  // A failed GetFieldID leaves an exception pending, and GetStaticMethodID must not be called in
  // that state.
  if (fields.context)
    fields.postEvent =
        env->GetStaticMethodID(clazz, "postEventFromNative", "(Ljava/lang/Object;IIILjava/lang/String;)V");
  env->DeleteLocalRef(clazz);
  if (!fields.context) return;
  std::lock_guard<std::mutex> lock(TableLock());
  JavaFields() = fields;
} EXPORT_GUARD_VOID()

void native_setup(JNIEnv* env, jobject thiz, jobject object) try {
  ZLOGE(kLog, "setup");
  sp<LightDualLens> engine = LightDualLens::Create();
  if (!engine) {
    ThrowRuntime(env, "Out of memory");
    return;
  }
  sp<android::LightDualLensListener> listener = new JNIDepthMapListener(env, thiz, object);
  // Leaves before the table is touched, so the object keeps whatever handle it had; the new engine
  // goes with its last reference.
  if (env->ExceptionCheck()) return;
  // The listener is attached before the engine enters the table, so no other native can find this
  // engine without one.
  engine->setListener(listener);
  setDepthMapEngine(env, thiz, engine);
} EXPORT_GUARD_VOID()

jint native_setImagePath(JNIEnv* env, jobject thiz, jstring path) try {
  // Stays empty for a null path, which is still handed to the engine below.
  String8 photo;
  if (path) {
    const char* chars = env->GetStringUTFChars(path, nullptr);
    if (!chars) return -1;
    // The characters go back to the JVM however the copy ends.
    try {
      photo.setTo(chars);
    } catch (const std::bad_alloc&) {
      env->ReleaseStringUTFChars(path, chars);
      throw;
    }
    env->ReleaseStringUTFChars(path, chars);
  }
  sp<LightDualLens> engine = AliveEngine(env, thiz);
  if (!engine) return -1;
  engine->mImagePath = photo;
  // Only a result of 1 or more counts as success and becomes 0. A lower one gives -1 without an
  // exception from here, whereas a missing engine gives -1 with a RuntimeException.
  if (engine->InitData() >= 1) {
    ZLOGE(kLog, "LightDualLens start %p", static_cast<void*>(engine.get()));
    return 0;
  }
  return -1;
} EXPORT_GUARD(-1)

jboolean native_finalize(JNIEnv* env, jobject thiz) try {
  sp<LightDualLens> previous = setDepthMapEngine(env, thiz, nullptr);
  if (!previous) {
    ThrowRuntime(env, "Unable to finalize! No alive depth map obj");
    return JNI_FALSE;
  }
  // The engine can outlive its table entry while another native still holds a reference, so its
  // listener is detached explicitly.
  previous->setListener(nullptr);
  return JNI_TRUE;
} EXPORT_GUARD(JNI_FALSE)

jboolean native_start(JNIEnv* env, jobject thiz) try {
  sp<LightDualLens> engine = AliveEngine(env, thiz);
  if (!engine) return JNI_FALSE;
  if (engine->start() >= 1) return JNI_TRUE;
  ThrowRuntime(env, "Failed to start DepthMap engine");
  return JNI_FALSE;
} EXPORT_GUARD(JNI_FALSE)

jboolean native_abort(JNIEnv* env, jobject thiz) try {
  sp<LightDualLens> engine = AliveEngine(env, thiz);
  if (!engine) return JNI_FALSE;
  engine->abortDepthCalculation();
  return JNI_TRUE;
} EXPORT_GUARD(JNI_FALSE)

void native_forceWarp(JNIEnv*, jclass, jint option) try {
  // Static, so it needs neither a handle nor the table and works without any engine set up.
  LightDualLens::triggerWarpNow(option);
} EXPORT_GUARD_VOID()

const JNINativeMethod kMethods[] = {
    {const_cast<char*>("_init"), const_cast<char*>("()V"), reinterpret_cast<void*>(native_init)},
    {const_cast<char*>("_setup"), const_cast<char*>("(Ljava/lang/Object;)V"), reinterpret_cast<void*>(native_setup)},
    {const_cast<char*>("_setImagePath"), const_cast<char*>("(Ljava/lang/String;)I"), reinterpret_cast<void*>(native_setImagePath)},
    {const_cast<char*>("_finalize"), const_cast<char*>("()Z"), reinterpret_cast<void*>(native_finalize)},
    {const_cast<char*>("_start"), const_cast<char*>("()Z"), reinterpret_cast<void*>(native_start)},
    {const_cast<char*>("_abort"), const_cast<char*>("()Z"), reinterpret_cast<void*>(native_abort)},
    {const_cast<char*>("_forceWarp"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(native_forceWarp)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) jint JNI_OnLoad(JavaVM* vm, void*) try {
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    ZLOGE(kLog, "GetEnv failed!");
    return -1;
  }
  ZLOGE(kLog, "registerNatives");
  const int registered =
      jniRegisterNativeMethods(env, kClassName, kMethods, int(sizeof(kMethods) / sizeof(kMethods[0])));
  // A negative code is no JNI version, so returning it makes the JVM refuse to load the library.
  if (registered < 0) return registered;
  ZLOGD(kLog, "JNI_ONLOAD SUCCESSFUL");
  return JNI_VERSION_1_4;
} EXPORT_GUARD(-1)
