// Test-only natives of com.zel.mienblend.BlendFixture: what the Java side of
// the engine owns on a handset (the GL context and thread, textures, pixel
// read-back, bitmaps written as PNG), plus drawn faces and a log capture.
#include <jni.h>
#include <android/log.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log_capture.h"
#include "tooling/DrawnFace.h"
#include "tooling/GlTestKit.h"

namespace {

using namespace faceblend_test;

// Variant 0 is face 0; variant 1 has the same geometry on another photo
// (other skin, features and background); variant 2 is a turned, smaller face.
FaceLayout Layout(int variant) {
  // Fields left alone keep the drawn face's defaults, so variant 0 and any unknown number give the
  // same face.
  FaceLayout layout;
  if (variant == 1) {
    layout.skin = {{150, 110, 80}};
    layout.mouth = {{120, 20, 40}};
    layout.feature = {{90, 60, 20}};
    layout.backgroundStyle = 1;
  } else if (variant == 2) {
    layout.centreX = 120;
    layout.halfWidth = 50;
    layout.halfHeight = 66;
    layout.tiltDegrees = 10;
    layout.backgroundStyle = 1;
  }
  return layout;
}

jbyteArray Bytes(JNIEnv* env, const std::vector<uint8_t>& bytes) {
  // NewByteArray gives null with an OutOfMemoryError pending; the null goes back as it is and Java
  // throws on return.
  jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
  if (array) {
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
  }
  return array;
}

std::vector<uint8_t> FromJava(JNIEnv* env, jbyteArray array) {
  // A null array becomes an empty vector, which the callers' size checks turn away for any
  // non-empty picture.
  std::vector<uint8_t> bytes(array ? static_cast<size_t>(env->GetArrayLength(array)) : 0);
  if (!bytes.empty()) {
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte*>(bytes.data()));
  }
  return bytes;
}

// Kept to the end of the process: destroyed at exit it would unregister from
// the log library's list after that list is gone.
platform::LogCapture* g_capture = nullptr;

}  // namespace

// The JVM finds these natives by name, so the class path in the prefix and each name must match
// the Java declarations; extern "C" keeps the name unmangled.
#define FIXTURE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_zel_mienblend_BlendFixture_##name

FIXTURE(jboolean, makeContextCurrent)(JNIEnv*, jclass) { return MakeTestContextCurrent() ? JNI_TRUE : JNI_FALSE; }

FIXTURE(jint, uploadTexture)(JNIEnv* env, jclass, jbyteArray rgba, jint width, jint height) {
  const std::vector<uint8_t> pixels = FromJava(env, rgba);
  // Four bytes a pixel: a 2 x 3 picture must bring 24. Checked first because the upload gets a
  // bare pointer and no length; 0 stands for no texture.
  if (pixels.size() != size_t(width) * size_t(height) * 4) return 0;
  return static_cast<jint>(UploadRgba(pixels.data(), width, height));
}

FIXTURE(jbyteArray, readPixels)(JNIEnv* env, jclass, jint width, jint height) {
  return Bytes(env, ReadFramebuffer(width, height));
}

FIXTURE(jbyteArray, facePixels)(JNIEnv* env, jclass, jint variant) { return Bytes(env, DrawFace(Layout(variant)).rgba); }

FIXTURE(jbyteArray, faceSkin)(JNIEnv* env, jclass, jint variant) { return Bytes(env, DrawFace(Layout(variant)).skinMap); }

FIXTURE(jintArray, facePoints)(JNIEnv* env, jclass, jint variant) {
  const DrawnFace face = DrawFace(Layout(variant));
  jintArray array = env->NewIntArray(static_cast<jsize>(face.points.size()));
  // The points lie flat as x, y pairs, so the array holds two ints for each point.
  if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(face.points.size()), face.points.data());
  return array;
}

FIXTURE(jboolean, writePng)(JNIEnv* env, jclass, jstring path, jbyteArray rgba, jint width, jint height) {
  const char* chars = env->GetStringUTFChars(path, nullptr);
  if (!chars) return JNI_FALSE;
  // Copied so that the JVM's characters are released before the early returns below.
  const std::string file(chars);
  env->ReleaseStringUTFChars(path, chars);
  const std::vector<uint8_t> pixels = FromJava(env, rgba);
  if (pixels.size() != size_t(width) * size_t(height) * 4) return JNI_FALSE;
  return WritePng(file, pixels, width, height) ? JNI_TRUE : JNI_FALSE;
}

FIXTURE(jbyteArray, readPng)(JNIEnv* env, jclass, jstring path) {
  const char* chars = env->GetStringUTFChars(path, nullptr);
  if (!chars) return nullptr;
  unsigned char* decoded = nullptr;
  unsigned width = 0, height = 0;
  const unsigned error = lodepng_decode32_file(&decoded, &width, &height, chars);
  env->ReleaseStringUTFChars(path, chars);
  if (error) return nullptr;
  // 32-bit decoding gives four bytes a pixel; the size_t cast keeps the product from being worked
  // out in unsigned int.
  std::vector<uint8_t> pixels(decoded, decoded + size_t(width) * height * 4);
  // lodepng allocates with malloc by default, so the buffer goes back through free once copied.
  std::free(decoded);
  return Bytes(env, pixels);
}

FIXTURE(jstring, outputDir)(JNIEnv* env, jclass) { return env->NewStringUTF(FACEBLEND_TEST_OUTPUT_DIR); }

FIXTURE(void, startLogCapture)(JNIEnv*, jclass) {
  // Later calls keep the first capture and what it has gathered; clearLog is what empties it.
  if (!g_capture) g_capture = new platform::LogCapture();
}

FIXTURE(void, clearLog)(JNIEnv*, jclass) {
  if (g_capture) g_capture->Clear();
}

FIXTURE(jboolean, loggedError)(JNIEnv* env, jclass, jstring text) {
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (!chars) return JNI_FALSE;
  // Only error-level entries under the engine's tag count; before startLogCapture the answer is
  // false, the same as for a text not logged.
  const bool found = g_capture && g_capture->Contains(ANDROID_LOG_ERROR, "Mienblend", chars);
  env->ReleaseStringUTFChars(text, chars);
  return found ? JNI_TRUE : JNI_FALSE;
}
