// Natives of the JVM test's DepthFixture: everything the Java test cannot do
// itself (environment, photo fixtures, the stereo stand-in's hold).
#include <cutils/properties.h>
#include <cutilsplus/JpegSections.h>
#include <jni.h>
#include <platform/root_path.h>
#include <stdlib.h>
#include <stereodepth/stereodepth_testing.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StereoPhoto.h"

namespace {

// The characters are copied before they are released, since the pointer is invalid afterwards. If
// the JVM can't supply them the result is an empty string.
std::string Chars(JNIEnv* env, jstring s) {
  const char* c = env->GetStringUTFChars(s, nullptr);
  std::string out = c ? c : "";
  if (c) env->ReleaseStringUTFChars(s, c);
  return out;
}

// The temporary root makeRoot made, removed by removeRoot.
std::string g_root;

// A file that can't be opened yields an empty vector, just like an empty file.
std::vector<uint8_t> Read(const std::string& devicePath) {
  std::ifstream in(platform::RootPath(devicePath), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_makeRoot(JNIEnv* env, jclass) {
  char pattern[] = "/tmp/handset_jvm_root.XXXXXX";
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable array and
  // holds the real directory name from here on.
  if (!mkdtemp(pattern)) return nullptr;
  g_root = pattern;
  setenv(platform::kRootEnv, pattern, 1);
  return env->NewStringUTF(pattern);
}

JNIEXPORT void JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_removeRoot(JNIEnv*, jclass) {
  // Makes a call without a root, or a second call, do nothing; remove_all never sees an empty
  // path.
  if (g_root.empty()) return;
  unsetenv(platform::kRootEnv);
  std::error_code ignored;
  // The error_code overload reports a failed deletion without throwing, so no filesystem exception
  // crosses into the JVM.
  std::filesystem::remove_all(g_root, ignored);
  g_root.clear();
}

JNIEXPORT void JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_writePhoto(JNIEnv* env, jclass,
                                                                                       jstring path, jboolean hybrid) {
  const std::string file = platform::RootPath(Chars(env, path));
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The other choice is 300 bytes of 0x42: a file that exists and has content but lacks the FF D8
  // start of a JPEG.
  const std::vector<uint8_t> bytes = hybrid ? depthmap::testing::StereoPhoto(0) : std::vector<uint8_t>(300, 0x42);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A missing file comes back as an array of length 0. Null means that the JVM couldn't allocate the
// array.
JNIEXPORT jbyteArray JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_readFile(JNIEnv* env, jclass,
                                                                                           jstring path) {
  const std::vector<uint8_t> bytes = Read(Chars(env, path));
  jbyteArray out = env->NewByteArray(jsize(bytes.size()));
  if (out) env->SetByteArrayRegion(out, 0, jsize(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
  return out;
}

// Answers -1 when the file is missing or empty, or when the parser returns anything but 1.
// Otherwise the tag word is cast to a signed int, so a word with its top bit set shows up negative
// in Java.
JNIEXPORT jint JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_tagWord(JNIEnv* env, jclass,
                                                                                    jstring path) {
  std::vector<uint8_t> bytes = Read(Chars(env, path));
  tagEXIF_Data record;
  std::memset(&record, 0, sizeof(record));
  if (bytes.empty() || readJpegSections(bytes.data(), uint32_t(bytes.size()), record) != 1) return -1;
  return jint(record.tag3D);
}

JNIEXPORT void JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_setProperty(JNIEnv* env, jclass,
                                                                                        jstring key, jstring value) {
  // Both temporary strings live until the end of the full expression, so the pointers stay valid
  // during the call.
  property_set(Chars(env, key).c_str(), Chars(env, value).c_str());
}

// Like the two natives below, this calls a free function without naming an engine, so the hold
// belongs to no particular Java object.
JNIEXPORT void JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_holdStereo(JNIEnv*, jclass) {
  stereodepth::HoldNextComputation();
}

JNIEXPORT jboolean JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_stereoComputing(JNIEnv*, jclass) {
  return stereodepth::Computing() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zel_duallensservice_dualEngine_DepthFixture_releaseStereo(JNIEnv*, jclass) {
  stereodepth::Release();
}

}  // extern "C"
