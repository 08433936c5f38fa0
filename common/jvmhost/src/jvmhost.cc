/*
 * Starts one HotSpot JVM inside the test process and hands its JNIEnv to callers on whatever
 * thread asks. The first Env call loads libjvm, creates the VM and registers its shutdown; later
 * calls reuse it. LocalFrame bounds the local references made in a scope, and the lookup helpers
 * turn a missing class, method or constructor into a message and an abort, so their callers need
 * no failure branches. Env must come first, since the helpers work on the JNIEnv it returns.
 */
#include "jvmhost/jvmhost.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace jvmhost {
namespace {

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

JavaVM* g_vm = nullptr;

void DestroyAtExit() {
  if (g_vm) g_vm->DestroyJavaVM();
}

// Leaves out the colon when `detail` is null, as it is for failures that have no further text to
// print.
[[noreturn]] void Fail(const char* what, const char* detail) {
  std::fprintf(stderr, "jvmhost: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
  std::abort();
}

JavaVM* MakeVM(const char* givenClassPath, const char* givenLibraryPath) {
  void* library = dlopen(HANDSET_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (!library) Fail("cannot open libjvm", dlerror());
  auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"));
  if (!create) Fail("libjvm has no JNI_CreateJavaVM", nullptr);
  // Both strings must stay alive until `create` returns, because the options array holds pointers
  // into them.
  std::string classPath = std::string("-Djava.class.path=") + givenClassPath;
  std::string libraryPath = std::string("-Djava.library.path=") + givenLibraryPath;
  // A small heap and one compiler thread: the natives' work is native.
  JavaVMOption options[] = {
      {const_cast<char*>("-Xcheck:jni"), nullptr},     {const_cast<char*>("-Xrs"), nullptr},
      {const_cast<char*>("-Xmx128m"), nullptr},        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
      {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
      {const_cast<char*>("-XX:CICompilerCount=1"), nullptr},
      {classPath.data(), nullptr},                     {libraryPath.data(), nullptr},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
  args.options = options;
  // An option the VM does not know makes creation fail, and so ends in Fail, instead of being
  // dropped silently.
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  // A reference to g_vm, so `create` stores the VM where DestroyAtExit looks for it.
  JavaVM*& vm = g_vm;
  if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) Fail("JNI_CreateJavaVM failed", nullptr);
  // Ended before libjvm's own static objects go at exit: its watcher thread
  // would otherwise find its signal table gone and print warnings.
  std::atexit(DestroyAtExit);
  return vm;
}

}  // namespace

JNIEnv* Env(const char* classPath, const char* libraryPath) {
  // Initialised once, so the paths of the first call decide; the arguments of later calls are
  // ignored.
  static JavaVM* const vm = MakeVM(classPath, libraryPath);
  JNIEnv* env = nullptr;
  // GetEnv answers only on a thread the VM already knows, such as the one that created it; another
  // thread falls through and is attached.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK) return env;
  if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) Fail("cannot attach", nullptr);
  return env;
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  if (env_->PushLocalFrame(capacity) != 0) Fail("no local frame", nullptr);
}

// Frees the local references made since the constructor. The null argument carries none out, so an
// object needed beyond the scope has to be made global first.
LocalFrame::~LocalFrame() { env_->PopLocalFrame(nullptr); }

void ExpectNoException(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return;
  std::fprintf(stderr, "jvmhost: %s left a Java exception pending:\n", what);
  env->ExceptionDescribe();
  std::abort();
}

// `name` takes slashes, as in "java/lang/String". The result is a local reference.
jclass Class(JNIEnv* env, const char* name) {
  jclass found = env->FindClass(name);
  if (!found) {
    env->ExceptionDescribe();
    Fail("class not found", name);
  }
  return found;
}

// The global reference outlives local frames and may be used on other threads; releasing it is the
// caller's job.
jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = Class(env, name);
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// Needs a constructor without arguments. The exception check stands before NewGlobalRef because
// JNI forbids that call while an exception is pending.
jobject NewGlobalObject(JNIEnv* env, jclass cls, const char* what) {
  jobject local = env->NewObject(cls, Method(env, cls, "<init>", "()V"));
  ExpectNoException(env, what);
  jobject global = env->NewGlobalRef(local);
  env->DeleteLocalRef(local);
  return global;
}

// A failed lookup leaves a Java exception pending, which ExpectNoException prints before aborting,
// so no null id reaches the caller.
jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  jmethodID method = env->GetMethodID(cls, name, signature);
  ExpectNoException(env, name);
  return method;
}

jmethodID StaticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  jmethodID method = env->GetStaticMethodID(cls, name, signature);
  ExpectNoException(env, name);
  return method;
}

}  // namespace jvmhost
