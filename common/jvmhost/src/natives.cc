#include "jvmhost/natives.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jvmhost {
namespace {

using OnLoad = jint (*)(JavaVM*, void*);

const JNINativeInterface_* g_functions = nullptr;  // the environment's own table while one is noted
std::map<std::string, void*>* g_noted = nullptr;

jint JNICALL NoteNatives(JNIEnv* env, jclass owner, const JNINativeMethod* methods, jint count) {
  for (jint i = 0; i < count; ++i) {
    (*g_noted)[std::string(methods[i].name) + " " + methods[i].signature] = methods[i].fnPtr;
  }
  return g_functions->RegisterNatives(env, owner, methods, count);
}

// Frames of the stack a refused block's filter looks through.
constexpr int kDeepestFrame = 64;

// Libraries whose blocks a sweep spares besides the JVM's: OpenCV and the GL
// driver (its loaders, dispatch and the driver itself).
const char* const kDependencies[] = {"libopencv_", "libEGL", "libGLES", "libGL", "libglapi", "libgallium",
                                     "_dri.so", "libLLVM"};

// The C runtime's own blocks a library's code only sets off: the dynamic
// loader's (a thread's first touch of a loaded library's thread-local
// storage; a refusal there ends the process in the loader) and the record
// that runs a thread_local's destructor at thread exit (registered by the C
// runtime, which cannot answer its failure to the code that touched it).
bool InTheRuntime(const Dl_info& info) {
  const char* slash = std::strrchr(info.dli_fname, '/');
  const char* base = slash ? slash + 1 : info.dli_fname;
  if (std::strncmp(base, "ld-linux", std::strlen("ld-linux")) == 0) return true;
  return info.dli_sname != nullptr && std::strcmp(info.dli_sname, "__cxa_thread_atexit_impl") == 0;
}

bool OutsideTheLibrary(const void* code) {
  Dl_info info;
  if (dladdr(code, &info) == 0 || info.dli_fname == nullptr) return false;
  if (std::strncmp(info.dli_fname, HANDSET_JAVA_HOME "/", std::strlen(HANDSET_JAVA_HOME "/")) == 0) return true;
  if (InTheRuntime(info)) return true;
  for (const char* dependency : kDependencies) {
    if (std::strstr(info.dli_fname, dependency) != nullptr) return true;
  }
  return false;
}

[[noreturn]] void Stop(const char* what, const char* detail) {
  std::fprintf(stderr, "jvmhost: %s: %s\n", what, detail ? detail : "");
  std::abort();
}

// The library its Java class loaded (a handle of one more reference).
void* Loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) Stop("library not loaded", path.c_str());
  return handle;
}

}  // namespace

void* ExportedNative(const char* libraryPath, const char* library, const char* symbol) {
  void* handle = Loaded(std::string(libraryPath) + "/" + library);
  void* native = dlsym(handle, symbol);
  dlclose(handle);  // the class's own reference keeps it loaded
  if (!native) Stop("no such native", symbol);
  return native;
}

std::map<std::string, void*> RegisteredNatives(JNIEnv* env, const char* libraryPath, const char* library) {
  const std::string path = std::string(libraryPath) + "/" + library;
  void* handle = Loaded(path);
  auto onLoad = reinterpret_cast<OnLoad>(dlsym(handle, "JNI_OnLoad"));
  if (!onLoad) Stop("library has no JNI_OnLoad", path.c_str());
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK) Stop("no JavaVM", nullptr);
  std::map<std::string, void*> natives;
  // The thread's environment answers GetEnv in JNI_OnLoad: its table is
  // swapped for a copy that notes RegisterNatives while the library loads.
  JNINativeInterface_ noting = *env->functions;
  noting.RegisterNatives = NoteNatives;
  g_functions = env->functions;
  g_noted = &natives;
  env->functions = &noting;
  const jint version = onLoad(vm, nullptr);
  env->functions = g_functions;
  g_functions = nullptr;
  g_noted = nullptr;
  dlclose(handle);
  if (version < JNI_VERSION_1_1 || natives.empty()) Stop("JNI_OnLoad registered no natives", path.c_str());
  return natives;
}

void* RegisteredNative(const std::map<std::string, void*>& natives, const std::string& key) {
  const auto found = natives.find(key);
  if (found == natives.end()) Stop("no native registered as", key.c_str());
  return found->second;
}

bool ExceptionLeft(JNIEnv* env, const char* what) {
  if (!env->ExceptionCheck()) return false;
  std::fprintf(stderr, "jvmhost: %s left a Java exception pending:\n", what);
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

int64_t Outcome(JNIEnv* env, const char* what, bool done) {
  if (ExceptionLeft(env, what)) return kNativeExceptionLeft;
  return done ? kNativeDone : kNativeFailed;
}

bool CalledFromJvmOrDependency(const void* caller) {
  void* frames[kDeepestFrame];
  const int depth = backtrace(frames, kDeepestFrame);
  for (int i = -1; i < depth; ++i) {
    if (OutsideTheLibrary(i < 0 ? caller : frames[i])) return true;
  }
  return false;
}

}  // namespace jvmhost
