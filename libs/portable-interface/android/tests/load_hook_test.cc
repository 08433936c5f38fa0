// The load hooks of the two libraries that link the JNI glue (libportable and
// liblogreport), loaded as the VM loads them, in a VM whose application has
// no pi/IRefObject: the glue's cache cannot be built, the hook answers -1 and
// reports the failed start with its source text exactly.
#include <dlfcn.h>
#include <jni.h>

#include <string>

#include <android/log.h>
#include <gtest/gtest.h>

#include "platform/log_capture.h"

namespace {

using LoadHook = jint (*)(JavaVM*, void*);
using UnloadHook = void (*)(JavaVM*, void*);

JNIEnv* g_env = nullptr;

// A VM whose thread is attached and whose class lookups all fail.
struct ClasslessVm {
  ClasslessVm() {
    functions.FindClass = [](JNIEnv*, const char*) -> jclass { return nullptr; };
    functions.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
    invoke.GetEnv = [](JavaVM*, void** out, jint) -> jint {
      *out = g_env;
      return JNI_OK;
    };
    g_env = &env;
  }
  ~ClasslessVm() { g_env = nullptr; }

  JNINativeInterface_ functions{};
  JNIEnv env{&functions};
  JNIInvokeInterface_ invoke{};
  JavaVM vm{&invoke};
};

TEST(LoadHooks, AFailedGlueStartIsReportedWithItsSourceText) {
  for (const char* library : {PORTABLE_LIBRARY, LOGREPORT_LIBRARY}) {
    SCOPED_TRACE(library);
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto load = reinterpret_cast<LoadHook>(dlsym(handle, "JNI_OnLoad"));
    const auto unload = reinterpret_cast<UnloadHook>(dlsym(handle, "JNI_OnUnload"));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(unload, nullptr);
    ClasslessVm vm;
    platform::LogCapture capture;
    EXPECT_EQ(load(&vm.vm, nullptr), -1);
    EXPECT_TRUE(capture.Contains(ANDROID_LOG_WARN, "piAssert", "piAssert failed:piJniInit(pJVM), "));
    unload(&vm.vm, nullptr);
    // Left loaded, as the VM leaves them: the glue's cache holder lives to
    // the end of the process.
  }
}

}  // namespace
