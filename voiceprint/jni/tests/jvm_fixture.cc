// Test-only natives of com.vocrest.vox.VoxFixture: the resources the
// generator wrote at build time, and the takes espeak-ng speaks for the tests.
#include <jni.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "generated_resources.h"

namespace {

using namespace voxtest;

jbyteArray ToJava(JNIEnv* env, const void* data, size_t size) {
  jbyteArray array = env->NewByteArray(static_cast<jsize>(size));
  if (array) env->SetByteArrayRegion(array, 0, static_cast<jsize>(size), static_cast<const jbyte*>(data));
  return array;
}

std::string FromJava(JNIEnv* env, jstring text) {
  const char* chars = env->GetStringUTFChars(text, nullptr);
  std::string out = chars ? chars : "";
  if (chars) env->ReleaseStringUTFChars(text, chars);
  return out;
}

// 16-bit little-endian samples at 16 kHz.
jbyteArray Speech(JNIEnv* env, const Phrase& take) {
  // The tools run as plain programs, without the sanitizer runtime the JVM
  // was started with.
  unsetenv("LD_PRELOAD");
  const std::vector<int16_t> pcm = Speak(take, 16000, kTakePadMs);
  std::vector<uint8_t> bytes;
  for (int16_t s : pcm) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return ToJava(env, bytes.data(), bytes.size());
}

}  // namespace

// Null when the generator wrote no such file.
extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vocrest_vox_VoxFixture_resource(JNIEnv* env, jclass, jstring folder,
                                                                                  jstring name) {
  const std::vector<uint8_t> file = ReadGeneratedResource(FromJava(env, folder), FromJava(env, name));
  return file.empty() ? nullptr : ToJava(env, file.data(), file.size());
}

extern "C" JNIEXPORT jstring JNICALL Java_com_vocrest_vox_VoxFixture_phrase(JNIEnv* env, jclass) {
  return env->NewStringUTF(kTrainedPhrase);
}

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vocrest_vox_VoxFixture_enrolmentTake(JNIEnv* env, jclass,
                                                                                       jstring voice, jint index) {
  const std::string v = FromJava(env, voice);
  const std::vector<Phrase> takes = EnrolmentTakes(v.c_str());
  if (index < 0 || static_cast<size_t>(index) >= takes.size()) return nullptr;
  return Speech(env, takes[static_cast<size_t>(index)]);
}

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vocrest_vox_VoxFixture_verificationTake(JNIEnv* env, jclass,
                                                                                          jstring voice) {
  const std::string v = FromJava(env, voice);
  return Speech(env, VerificationTake(v.c_str()));
}
