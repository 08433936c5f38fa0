// Test-only native of com.brisket.http.LzariFixture: LZARI-compresses a byte
// array with the test encoder, so JVM tests build real compressed replies.
#include <jni.h>

#include <vector>

#include "lzari_encoder.h"

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_brisket_http_LzariFixture_compress(JNIEnv* env, jclass,
                                                                                   jbyteArray text) {
  std::vector<uint8_t> input(static_cast<size_t>(env->GetArrayLength(text)));
  env->GetByteArrayRegion(text, 0, static_cast<jsize>(input.size()), reinterpret_cast<jbyte*>(input.data()));
  const std::vector<uint8_t> stream = packetsdk_test::LzariEncode(input);
  jbyteArray out = env->NewByteArray(static_cast<jsize>(stream.size()));
  if (out) {
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(stream.size()), reinterpret_cast<const jbyte*>(stream.data()));
  }
  return out;
}
