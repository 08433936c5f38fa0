// Test-only natives of com.vocrest.vox.VoxFixture: the model resources (one
// stream at 16 kHz, one pass phrase) and takes spoken by espeak-ng.
#include <jni.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "manager_fixture.h"
#include "model_resource_builder.h"
#include "speech_fixtures.h"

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

Blob PhraseModel() {
  ComponentSpec c;
  c.mean.assign(kEvpDim, 0);
  c.precision.assign(kEvpDim, 2000);
  return Model({{c}, {c}, {c}}, {-200, -200, -200}, {-100, -100, -100});
}

}  // namespace

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vocrest_vox_VoxFixture_backgroundResource(JNIEnv* env, jclass) {
  const Blob file = ModelResourceFile(BackgroundPayload({BackgroundMixture()}, 16000, 0));
  return ToJava(env, file.data(), file.size());
}

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vocrest_vox_VoxFixture_phraseResource(JNIEnv* env, jclass,
                                                                                        jstring text) {
  PhraseSpec phrase;
  phrase.text = FromJava(env, text);
  phrase.modelType = 0;
  phrase.streamModels = {PhraseModel()};
  phrase.channelModels = {BackgroundMixture()};
  phrase.channelFactors = 1;
  const Blob file = ModelResourceFile(PhrasePayload({phrase}));
  return ToJava(env, file.data(), file.size());
}

// 16-bit little-endian samples at 16 kHz.
extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vocrest_vox_VoxFixture_speak(JNIEnv* env, jclass, jstring text,
                                                                               jstring voice, jint speed) {
  const std::string t = FromJava(env, text), v = FromJava(env, voice);
  // The tools run as plain programs, without the sanitizer runtime the JVM
  // was started with.
  unsetenv("LD_PRELOAD");
  const std::vector<int16_t> pcm = Speak({t.c_str(), v.c_str(), speed}, 16000, 300);
  std::vector<uint8_t> bytes;
  for (int16_t s : pcm) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return ToJava(env, bytes.data(), bytes.size());
}
