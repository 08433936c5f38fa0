// Memory running short under the photo joint natives, called as the editor
// calls them on a small hybrid photo: a photo opened, its sizes, images, raw
// bytes and object rectangle read, a joint image saved, the photo finalized.
// Each native runs with its k-th block refused (operator new and the C
// allocator, one block and every block from it on; the JVM's and OpenCV's own
// blocks are neither refused nor counted): it answers its failure value with no Java
// exception pending, leaves nothing behind, and the next call succeeds.
#include <jni.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "hybridjpeg/HybridJpeg.h"
#include "jvmhost/jvmhost.h"
#include "jvmhost/natives.h"
#include "jvmhost/sweep_call.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr int kWidth = 64, kHeight = 48;
const char kPhoto[] = "/sdcard/DCIM/joint.jpg";
const char kOutput[] = "/sdcard/DCIM/saved.jpg";

using Initialize = jlong (*)(JNIEnv*, jobject, jstring);
using Finalize = jboolean (*)(JNIEnv*, jobject, jlong);
using Size = jint (*)(JNIEnv*, jobject, jlong, jboolean, jfloat);
using Image = jobject (*)(JNIEnv*, jobject, jlong, jboolean, jfloat);
using RawData = jbyteArray (*)(JNIEnv*, jobject, jlong, jboolean, jfloat);
using SubImageRect = jobject (*)(JNIEnv*, jobject, jlong, jfloat, jint);
using Save = jboolean (*)(JNIEnv*, jobject, jlong, jstring, jint, jint, jint, jint);

struct Host {
  platform::ScopedRoot root;
  JNIEnv* env = nullptr;
  jobject engine = nullptr;  // global references
  jstring photo = nullptr;
  jstring output = nullptr;
  Initialize initialize;
  Finalize finalize;
  Size width, height;
  Image image;
  RawData rawData;
  SubImageRect subImageRect;
  Save save;
  jlong opened = 0;  // the photo the reading calls use, open for the whole program
  jlong own = 0;     // a photo one call opens or finalizes

  Host() {
    std::filesystem::create_directories(platform::RootPath("/sdcard/DCIM"));
    hybridjpeg::HybridJpegBuilder builder;
    builder.width = kWidth;
    builder.height = kHeight;
    const hybridjpeg::Bytes bytes = builder.Build();
    platform::WriteUnderRoot(kPhoto, bytes.data(), bytes.size());
    env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
    jclass engineClass = jvmhost::Class(env, "com/zel/pixtune/cutpaste/controller/JointEngine");
    // Made through Java, so the class loads the library as the editor's does.
    engine = jvmhost::NewGlobalObject(env, engineClass, "loading libjointengine");
    photo = static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF(kPhoto)));
    output = static_cast<jstring>(env->NewGlobalRef(env->NewStringUTF(kOutput)));
    const auto natives = jvmhost::RegisteredNatives(env, HANDSET_JVM_LIBRARY_PATH, "libjointengine.so");
    initialize = jvmhost::Native<Initialize>(natives, "nativeInitalize (Ljava/lang/String;)J");
    finalize = jvmhost::Native<Finalize>(natives, "nativeFinalize (J)Z");
    width = jvmhost::Native<Size>(natives, "nativeGetImageWidth (JZF)I");
    height = jvmhost::Native<Size>(natives, "nativeGetImageHeight (JZF)I");
    image = jvmhost::Native<Image>(natives, "nativeGetImage (JZF)Ljava/lang/Object;");
    rawData = jvmhost::Native<RawData>(natives, "nativeGetImageRawData (JZF)[B");
    subImageRect = jvmhost::Native<SubImageRect>(natives, "nativeGetSubImageRect (JFI)Ljava/lang/Object;");
    save = jvmhost::Native<Save>(natives, "nativeSaveJointImage (JLjava/lang/String;IIII)Z");
    opened = initialize(env, engine, photo);
    env->DeleteLocalRef(engineClass);
  }
};

Host& TheHost() {
  static Host host;
  return host;
}

void FinalizeOwn() {
  Host& h = TheHost();
  if (h.own != 0) h.finalize(h.env, h.engine, h.own);
  h.own = 0;
}

failalloc::SweepCall Call(const char* name, std::function<bool(Host&)> call) {
  failalloc::SweepCall c = jvmhost::NativeSweepCall(name, TheHost, kLocalRefs, call);
  c.arrange = [] { TheHost(); };
  return c;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = [] {
    std::vector<failalloc::SweepCall> table = {
        Call("nativeInitalize",
             [](Host& h) {
               h.own = h.initialize(h.env, h.engine, h.photo);
               return h.own != 0;
             }),
        Call("nativeGetImageWidth", [](Host& h) { return h.width(h.env, h.engine, h.opened, JNI_TRUE, 0.5f) == 32; }),
        Call("nativeGetImageHeight",
             [](Host& h) { return h.height(h.env, h.engine, h.opened, JNI_FALSE, 1.0f) == 24; }),
        Call("nativeGetImage unscaled",
             [](Host& h) { return h.image(h.env, h.engine, h.opened, JNI_TRUE, 1.0f) != nullptr; }),
        Call("nativeGetImage scaled",
             [](Host& h) { return h.image(h.env, h.engine, h.opened, JNI_FALSE, 0.5f) != nullptr; }),
        Call("nativeGetImageRawData",
             [](Host& h) {
               jbyteArray bytes = h.rawData(h.env, h.engine, h.opened, JNI_TRUE, 0.5f);
               return bytes != nullptr && h.env->GetArrayLength(bytes) == 32 * 24 * 4;
             }),
        Call("nativeGetSubImageRect",
             [](Host& h) { return h.subImageRect(h.env, h.engine, h.opened, 0.5f, 0) != nullptr; }),
        Call("nativeSaveJointImage",
             [](Host& h) { return h.save(h.env, h.engine, h.opened, h.output, 8, 8, 40, 32) == JNI_TRUE; }),
        Call("nativeFinalize", [](Host& h) { return h.finalize(h.env, h.engine, std::exchange(h.own, 0)) == JNI_TRUE; }),
    };
    table[0].restore = FinalizeOwn;
    table[7].restore = [] { unlink(platform::RootPath(kOutput).c_str()); };
    table[8].arrange = [] {
      Host& h = TheHost();
      h.own = h.initialize(h.env, h.engine, h.photo);
    };
    table[8].restore = FinalizeOwn;
    return table;
  }();
  return calls;
}

class JointEngineSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(JointEngineSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, JointEngineSweep, ::testing::ValuesIn(failalloc::SweepParts(9)),
                         failalloc::SweepPartName);

}  // namespace
