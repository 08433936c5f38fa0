// A hostile host over libbivoshare's natives, called through one JVM of the
// process as the gallery's refocus export calls them: the engine made on a
// photo, on a small or damaged one, on a missing file or a null path, made
// again and released in any order; renders with curves and focus points at
// the ends of int; images, strength maps and the depth asked for at any index,
// before a render, after a release or after the engine was made on another
// photo (so the sizes change between the calls of an input). No native may
// leave a Java exception pending.
//
// A render of the export's 1910 x 1080 images costs what thousands of the
// other calls cost: one input in kCostlyEvery (the first of a process among
// them, so a saved input replays with its renders) renders for real; the
// others make every other call, the renders included before an engine exists.
#include <jni.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "callfuzz/callfuzz.h"
#include "hybridjpeg/HybridJpeg.h"
#include "jvmhost/jvmhost.h"
#include "platform/root_path.h"
#include "platform/root_testing.h"

namespace {

constexpr jint kLocalRefs = 16;
constexpr int kMostCalls = 24;
constexpr long kCostlyEvery = 256;

const char kPhoto[] = "/sdcard/DCIM/dual.jpg";
const char kSmall[] = "/sdcard/DCIM/small.jpg";
const char kNoSecondary[] = "/sdcard/DCIM/nosecondary.jpg";
const char kNotAPhoto[] = "/sdcard/DCIM/notes.jpg";

struct Host {
  JNIEnv* env = nullptr;
  jobject engine = nullptr;  // a global reference
  jmethodID init, release, images, image, strengthMaps, strengthMap, roi, trigger, depth, width, height, length;
  long input = 0;  // inputs of the process so far
  int costly = 0;
  bool engineMade = false;  // an init ran since the last release
};
Host& TheHost() {
  static Host host;
  return host;
}

// True for the one input of the process that renders for real.
bool Costly() {
  Host& host = TheHost();
  return host.input % kCostlyEvery == 1 && host.costly++ < 1;
}

void Write(const std::string& systemPath, const hybridjpeg::Bytes& bytes) {
  platform::WriteUnderRoot(systemPath, bytes.data(), bytes.size());
}

void WritePhotos() {
  std::filesystem::create_directories(platform::RootPath("/sdcard/DCIM"));
  hybridjpeg::HybridJpegBuilder photo;
  photo.width = 640;
  photo.height = 480;
  Write(kPhoto, photo.Build());
  hybridjpeg::HybridJpegBuilder small;
  small.width = 24;
  small.height = 16;
  small.secondaryWidth = 12;
  small.secondaryHeight = 8;
  Write(kSmall, small.Build());
  small.secondaryImage = false;
  Write(kNoSecondary, small.Build());
  Write(kNotAPhoto, {'n', 'o', 't', 'e', 's'});
}

jstring PhotoPath(callfuzz::Input& c) {
  static const char* const kPaths[] = {kPhoto, kSmall, nullptr, kNoSecondary, kNotAPhoto, "/sdcard/DCIM/missing.jpg",
                                       "",     "relative.jpg"};
  const char* path = kPaths[c.Pick(sizeof kPaths / sizeof kPaths[0])];
  return path ? TheHost().env->NewStringUTF(path) : nullptr;
}

// Runs one native in a local frame; it may not leave an exception.
template <typename Call>
void Native(const char* name, Call call) {
  JNIEnv* env = TheHost().env;
  jvmhost::RunNative(env, kLocalRefs, name, [&] { call(env, TheHost().engine); });
}

// A render runs only while no engine exists (it answers at once) or on the
// costly input.
bool MayRender() { return !TheHost().engineMade || Costly(); }

void Init(callfuzz::Input& c) {
  Native("init", [&c](JNIEnv* env, jobject engine) { env->CallVoidMethod(engine, TheHost().init, PhotoPath(c)); });
  TheHost().engineMade = true;
}

void Release(callfuzz::Input&) {
  Native("release", [](JNIEnv* env, jobject engine) { env->CallVoidMethod(engine, TheHost().release); });
  TheHost().engineMade = false;
}

void Images(callfuzz::Input& c) {
  const jint curve = c.Int<jint>(-1, 10), x = c.Int<jint>(-1, 1910), y = c.Int<jint>(-1, 1080);
  if (!MayRender()) return;
  Native("getLumivoImages",
         [=](JNIEnv* env, jobject engine) { env->CallVoidMethod(engine, TheHost().images, curve, x, y); });
}

void StrengthMaps(callfuzz::Input& c) {
  const jint x = c.Int<jint>(-1, 1910), y = c.Int<jint>(-1, 1080);
  if (!MayRender()) return;
  Native("getStrengthMaps", [=](JNIEnv* env, jobject engine) { env->CallVoidMethod(engine, TheHost().strengthMaps, x, y); });
}

void Trigger(callfuzz::Input&) {
  if (!MayRender()) return;
  Native("triggerDepthMap", [](JNIEnv* env, jobject engine) { env->CallVoidMethod(engine, TheHost().trigger); });
}

void Image(callfuzz::Input& c) {
  Native("getLumivoImage",
         [&c](JNIEnv* env, jobject engine) { env->CallObjectMethod(engine, TheHost().image, c.Int<jint>(-2, 4)); });
}

void StrengthMap(callfuzz::Input& c) {
  Native("getStrengthMap", [&c](JNIEnv* env, jobject engine) {
    env->CallObjectMethod(engine, TheHost().strengthMap, c.Int<jint>(-2, 4));
  });
}

void Roi(callfuzz::Input&) {
  Native("getLumivoROI", [](JNIEnv* env, jobject engine) { env->CallObjectMethod(engine, TheHost().roi); });
}

void Depth(callfuzz::Input&) {
  Native("getDepthBuffer", [](JNIEnv* env, jobject engine) { env->CallObjectMethod(engine, TheHost().depth); });
}

void DepthWidth(callfuzz::Input&) {
  Native("getDepthWidth", [](JNIEnv* env, jobject engine) { env->CallIntMethod(engine, TheHost().width); });
}

void DepthHeight(callfuzz::Input&) {
  Native("getDepthHeight", [](JNIEnv* env, jobject engine) { env->CallIntMethod(engine, TheHost().height); });
}

void DepthLength(callfuzz::Input&) {
  Native("getDepthLength", [](JNIEnv* env, jobject engine) { env->CallIntMethod(engine, TheHost().length); });
}

const callfuzz::Export kExports[] = {
    {"init", Init},
    {"release", Release},
    {"getLumivoImages", Images},
    {"getStrengthMaps", StrengthMaps},
    {"triggerDepthMap", Trigger},
    {"getLumivoImage", Image},
    {"getStrengthMap", StrengthMap},
    {"getLumivoROI", Roi},
    {"getDepthBuffer", Depth},
    {"getDepthWidth", DepthWidth},
    {"getDepthHeight", DepthHeight},
    {"getDepthLength", DepthLength},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static platform::ScopedRoot root;
  WritePhotos();
  Host& host = TheHost();
  host.env = jvmhost::Env(HANDSET_JVM_CLASS_PATH, HANDSET_JVM_LIBRARY_PATH);
  JNIEnv* env = host.env;
  using jvmhost::Method;
  jclass engineClass = jvmhost::Class(env, "com/zel/bivoexporter/bokeh/BokehEngine");
  host.engine = jvmhost::NewGlobalObject(env, engineClass, "loading libbivoshare");
  host.init = Method(env, engineClass, "init", "(Ljava/lang/String;)V");
  host.release = Method(env, engineClass, "release", "()V");
  host.images = Method(env, engineClass, "getLumivoImages", "(III)V");
  host.image = Method(env, engineClass, "getLumivoImage", "(I)[B");
  host.strengthMaps = Method(env, engineClass, "getStrengthMaps", "(II)V");
  host.strengthMap = Method(env, engineClass, "getStrengthMap", "(I)[B");
  host.roi = Method(env, engineClass, "getLumivoROI", "()Landroid/graphics/Point;");
  host.trigger = Method(env, engineClass, "triggerDepthMap", "()V");
  host.depth = Method(env, engineClass, "getDepthBuffer", "()[B");
  host.width = Method(env, engineClass, "getDepthWidth", "()I");
  host.height = Method(env, engineClass, "getDepthHeight", "()I");
  host.length = Method(env, engineClass, "getDepthLength", "()I");
  env->DeleteLocalRef(engineClass);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& host = TheHost();
  ++host.input;
  callfuzz::Input c(data, size);
  callfuzz::Run(c, kExports, sizeof kExports / sizeof kExports[0], nullptr, 0, kMostCalls);
  // Each input starts without an engine, as a new export does.
  Release(c);
  return 0;
}
