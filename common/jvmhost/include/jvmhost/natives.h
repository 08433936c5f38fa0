// A JNI library's natives called straight from the host, as the JVM calls
// them once resolved: the allocation sweeps call each native as a function of
// the test program, so that what a native allocates is seen with the native's
// own frames only (no JVM frames between the test and the library), and a
// block the JVM itself asks for can be told from the library's by its caller.
#pragma once

#include <jni.h>

#include <cstdint>
#include <map>
#include <string>

namespace jvmhost {

// The natives `library` (a file name on the JVM's library path, loaded by its
// Java class already) registers in its JNI_OnLoad, by name ("name signature"
// keys, as "nativeFinalize (J)Z"); the process ends with a message when the
// library is not loaded or registers none. Its JNI_OnLoad runs once more with
// the environment's RegisterNatives noting what it registers (and passing it
// on), so it must be one that may run twice.
std::map<std::string, void*> RegisteredNatives(JNIEnv* env, const char* libraryPath, const char* library);

// The native registered as `key` ("name signature"), as a function of type
// F; the process ends with a message when there is none.
void* RegisteredNative(const std::map<std::string, void*>& natives, const std::string& key);
template <typename F>
F Native(const std::map<std::string, void*>& natives, const std::string& key) {
  return reinterpret_cast<F>(RegisteredNative(natives, key));
}

// A native `library` exports by its JNI name (Java_package_Class_name), as a
// function of type F; the process ends with a message when the library is not
// loaded or has no such symbol.
void* ExportedNative(const char* libraryPath, const char* library, const char* symbol);
template <typename F>
F Exported(const char* libraryPath, const char* library, const std::string& symbol) {
  return reinterpret_cast<F>(ExportedNative(libraryPath, library, symbol.c_str()));
}

// A native left a Java exception pending: it is printed (`what` names the
// call) and cleared, and the answer is true.
bool ExceptionLeft(JNIEnv* env, const char* what);

// What one native call came to in an allocation sweep: it did what was asked,
// it answered its failure, or it left a Java exception pending (printed and
// cleared, as ExceptionLeft does).
constexpr int64_t kNativeDone = 1, kNativeFailed = 0, kNativeExceptionLeft = -1;
int64_t Outcome(JNIEnv* env, const char* what, bool done);

// The block was asked for by the JVM (a library of its JDK), by OpenCV or by
// the GL driver, directly or through a library they called (OpenCV's image
// codecs), or by the C runtime for a library's thread-local storage (the
// dynamic loader's blocks, __cxa_thread_atexit_impl's record): some frame of
// the calling thread's stack lies in one. A JNI
// function a native calls allocates on the native's thread, and OpenCV's and
// the driver's own handling of a refusal is not the library's: those blocks
// are spared in a sweep (failalloc::SpareCallers).
bool CalledFromJvmOrDependency(const void* caller);

}  // namespace jvmhost
