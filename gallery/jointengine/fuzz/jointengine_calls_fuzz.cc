// A hostile host over libjointengine's natives, called through one JVM of the
// process as the photo editor calls them: photos opened and finalized in any
// order, handles kept, finalized (and used again) or made up, scales at the
// ends of float (0, NaN, infinities, denormals, 1e10), object indexes and
// joint rectangles at the ends of int, and null, missing, damaged and
// read-only paths. Photos of two sizes are opened on the same calls, so the
// sizes change between the calls of an input. Every native is guarded: none
// may leave a Java exception pending, and every handle an input still holds
// is finalized when it ends.
#include <jni.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "hybridjpeg/HybridJpeg.h"
#include "jvmhost/jvmhost.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

constexpr size_t kPhotoKind = 0;
constexpr jint kLocalRefs = 16;
constexpr int kMostCalls = 24;

// Photos under the root: two sizes (so a rectangle or a scale fitting one
// misses the other), and damaged ones that open no handle.
const char kSmall[] = "/sdcard/DCIM/small.jpg";
const char kWide[] = "/sdcard/DCIM/wide.jpg";
const char kNoSecondary[] = "/sdcard/DCIM/nosecondary.jpg";
const char kNoMakerBlock[] = "/sdcard/DCIM/nomaker.jpg";
const char kBadCount[] = "/sdcard/DCIM/badcount.jpg";
const char kNotAPhoto[] = "/sdcard/DCIM/notes.jpg";
// Where a joint image is saved: a fresh name, one marked read-only, a folder,
// a relative name, one above the root and one in a folder that is missing.
const char kOutput[] = "/sdcard/DCIM/joint.jpg";
const char kReadOnly[] = "/sdcard/DCIM/readonly.jpg";

struct Host {
  JNIEnv* env = nullptr;
  jobject engine = nullptr;  // a global reference
  jmethodID initialize, finalize, width, height, image, rawData, subImageRect, save;
};
Host& TheHost() {
  static Host host;
  return host;
}

void Write(const std::string& systemPath, const hybridjpeg::Bytes& bytes) {
  platform::WriteUnderRoot(systemPath, bytes.data(), bytes.size());
}

void WritePhotos() {
  std::filesystem::create_directories(platform::RootPath("/sdcard/DCIM"));
  hybridjpeg::HybridJpegBuilder photo;
  photo.width = 24;
  photo.height = 16;
  photo.secondaryWidth = 12;
  photo.secondaryHeight = 8;
  Write(kSmall, photo.Build());
  hybridjpeg::HybridJpegBuilder wide = photo;
  wide.width = 40;
  wide.height = 8;
  Write(kWide, wide.Build());
  hybridjpeg::HybridJpegBuilder damaged = photo;
  damaged.secondaryImage = false;
  Write(kNoSecondary, damaged.Build());
  damaged = photo;
  damaged.makerBlock = false;
  Write(kNoMakerBlock, damaged.Build());
  damaged = photo;
  damaged.recordCount = 1000;
  Write(kBadCount, damaged.Build());
  Write(kNotAPhoto, {'n', 'o', 't', 'e', 's'});
  Write(kReadOnly, photo.Build());
  chmod(platform::RootPath(kReadOnly).c_str(), 0444);
}

// A path from the tables (null included) as a Java string.
jstring PhotoPath(callfuzz::Input& c) {
  static const char* const kPaths[] = {nullptr,   kSmall,     kWide, kNoSecondary, kNoMakerBlock, kBadCount,
                                       kNotAPhoto, "/sdcard/DCIM/missing.jpg", "", "relative.jpg",
                                       "/sdcard/DCIM/../../../etc/passwd"};
  const char* path = kPaths[c.Pick(sizeof kPaths / sizeof kPaths[0])];
  return path ? TheHost().env->NewStringUTF(path) : nullptr;
}
jstring OutputPath(callfuzz::Input& c) {
  static const char* const kPaths[] = {kOutput,         nullptr,         kReadOnly, "/sdcard/DCIM", "joint.jpg",
                                       "/../joint.jpg", "/sdcard/none/joint.jpg", ""};
  const char* path = kPaths[c.Pick(sizeof kPaths / sizeof kPaths[0])];
  return path ? TheHost().env->NewStringUTF(path) : nullptr;
}

jlong Handle(callfuzz::Input& c) { return static_cast<jlong>(c.Handle(kPhotoKind)); }
jfloat Scale(callfuzz::Input& c) { return c.Real<float>(0, 2); }

// Runs one native in a local frame; it may not leave an exception.
template <typename Call>
void Native(const char* name, Call call) {
  JNIEnv* env = TheHost().env;
  jvmhost::RunNative(env, kLocalRefs, name, [&] { call(env, TheHost().engine); });
}

void Initialize(callfuzz::Input& c) {
  Native("nativeInitalize", [&c](JNIEnv* env, jobject engine) {
    const jlong handle = env->CallLongMethod(engine, TheHost().initialize, PhotoPath(c));
    if (handle != 0) c.Keep(kPhotoKind, static_cast<intptr_t>(handle));
  });
}

void Finalize(callfuzz::Input& c) {
  Native("nativeFinalize", [&c](JNIEnv* env, jobject engine) {
    const jlong handle = Handle(c);
    if (env->CallBooleanMethod(engine, TheHost().finalize, handle)) c.Release(kPhotoKind, static_cast<intptr_t>(handle));
  });
}

void Width(callfuzz::Input& c) {
  Native("nativeGetImageWidth", [&c](JNIEnv* env, jobject engine) {
    env->CallIntMethod(engine, TheHost().width, Handle(c), static_cast<jboolean>(c.Flag()), Scale(c));
  });
}

void Height(callfuzz::Input& c) {
  Native("nativeGetImageHeight", [&c](JNIEnv* env, jobject engine) {
    env->CallIntMethod(engine, TheHost().height, Handle(c), static_cast<jboolean>(c.Flag()), Scale(c));
  });
}

void Image(callfuzz::Input& c) {
  Native("nativeGetImage", [&c](JNIEnv* env, jobject engine) {
    env->CallObjectMethod(engine, TheHost().image, Handle(c), static_cast<jboolean>(c.Flag()), Scale(c));
  });
}

void RawData(callfuzz::Input& c) {
  Native("nativeGetImageRawData", [&c](JNIEnv* env, jobject engine) {
    env->CallObjectMethod(engine, TheHost().rawData, Handle(c), static_cast<jboolean>(c.Flag()), Scale(c));
  });
}

void SubImageRect(callfuzz::Input& c) {
  Native("nativeGetSubImageRect", [&c](JNIEnv* env, jobject engine) {
    env->CallObjectMethod(engine, TheHost().subImageRect, Handle(c), Scale(c), c.Int<jint>(-2, 4));
  });
}

void Save(callfuzz::Input& c) {
  Native("nativeSaveJointImage", [&c](JNIEnv* env, jobject engine) {
    const jlong handle = Handle(c);
    const jstring path = OutputPath(c);
    const jint left = c.Int<jint>(-8, 48), top = c.Int<jint>(-8, 24);
    const jint right = c.Int<jint>(-8, 48), bottom = c.Int<jint>(-8, 24);
    env->CallBooleanMethod(engine, TheHost().save, handle, path, left, top, right, bottom);
  });
}

const callfuzz::Export kExports[] = {
    {"nativeInitalize", Initialize},         {"nativeFinalize", Finalize},   {"nativeGetImageWidth", Width},
    {"nativeGetImageHeight", Height},        {"nativeGetImage", Image},      {"nativeGetImageRawData", RawData},
    {"nativeGetSubImageRect", SubImageRect}, {"nativeSaveJointImage", Save},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static platform::ScopedRoot root;
  WritePhotos();
  Host& host = TheHost();
  host.env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
  JNIEnv* env = host.env;
  using jvmhost::Method;
  jclass engineClass = jvmhost::Class(env, "com/zel/pixtune/cutpaste/controller/JointEngine");
  host.engine = jvmhost::NewGlobalObject(env, engineClass, "loading libjointengine");
  host.initialize = Method(env, engineClass, "nativeInitalize", "(Ljava/lang/String;)J");
  host.finalize = Method(env, engineClass, "nativeFinalize", "(J)Z");
  host.width = Method(env, engineClass, "nativeGetImageWidth", "(JZF)I");
  host.height = Method(env, engineClass, "nativeGetImageHeight", "(JZF)I");
  host.image = Method(env, engineClass, "nativeGetImage", "(JZF)Ljava/lang/Object;");
  host.rawData = Method(env, engineClass, "nativeGetImageRawData", "(JZF)[B");
  host.subImageRect = Method(env, engineClass, "nativeGetSubImageRect", "(JFI)Ljava/lang/Object;");
  host.save = Method(env, engineClass, "nativeSaveJointImage", "(JLjava/lang/String;IIII)Z");
  env->DeleteLocalRef(engineClass);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  callfuzz::Input c(data, size);
  callfuzz::Run(c, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  // The photos an input left open are finalized, as the editor's finalizer would.
  const Host& host = TheHost();
  for (const intptr_t handle : std::vector<intptr_t>(c.Kept(kPhotoKind))) {
    const bool finalized = host.env->CallBooleanMethod(host.engine, host.finalize, static_cast<jlong>(handle));
    jvmhost::ExpectNoException(host.env, "nativeFinalize");
    if (!finalized) {
      std::fprintf(stderr, "a handle nativeInitalize answered was not finalized\n");
      std::abort();
    }
  }
  return 0;
}
