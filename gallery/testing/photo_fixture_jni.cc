// Test-only natives of handset.test.PhotoFixture for the gallery libraries'
// JVM tests: hybrid JPEG photos written under the root, JPEG files decoded
// with libjpeg-turbo, and a capture of the Android log.
#include <jni.h>
#include <setjmp.h>
#include <stdio.h>
#include <jpeglib.h>

#include <android/log.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "hybridjpeg/HybridJpeg.h"
#include "platform/log_capture.h"
#include "platform/root_path.h"

namespace {

std::string RootFile(JNIEnv* env, jstring systemPath) {
  if (!systemPath) return std::string();
  const char* chars = env->GetStringUTFChars(systemPath, nullptr);
  const std::string path = chars ? platform::RootPath(chars) : std::string();
  if (chars) env->ReleaseStringUTFChars(systemPath, chars);
  return path;
}

// Kept to the end of the process: destroyed at exit it would unregister
// from the log library after the library's own list is gone.
platform::LogCapture* g_capture = nullptr;

}  // namespace

#define FIXTURE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_handset_test_PhotoFixture_##name

// Empties the test root; refused (false) when no root is configured, so the
// real file system is never touched.
FIXTURE(jboolean, clearRoot)(JNIEnv*, jclass) {
  const std::optional<std::string> prefix = platform::RootPrefix();
  if (!prefix || prefix->empty()) return JNI_FALSE;
  const std::string& root = *prefix;
  std::error_code error;
  std::filesystem::remove_all(root, error);
  std::filesystem::create_directories(root, error);
  return error ? JNI_FALSE : JNI_TRUE;
}

FIXTURE(jboolean, writePhoto)(JNIEnv* env, jclass, jstring systemPath, jint width, jint height) {
  const std::string path = RootFile(env, systemPath);
  if (path.empty()) return JNI_FALSE;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  hybridjpeg::HybridJpegBuilder builder;
  builder.width = width;
  builder.height = height;
  const hybridjpeg::Bytes photo = builder.Build();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
  return out.good() ? JNI_TRUE : JNI_FALSE;
}

FIXTURE(jboolean, exists)(JNIEnv* env, jclass, jstring systemPath) {
  const std::string path = RootFile(env, systemPath);
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(path, ignored) ? JNI_TRUE : JNI_FALSE;
}

// libjpeg's error exit returns to the decoding call through this jump.
struct JumpingErrors {
  jpeg_error_mgr manager;
  jmp_buf back;
};

void JumpBack(j_common_ptr common) { longjmp(reinterpret_cast<JumpingErrors*>(common->err)->back, 1); }

// Decodes every row of the JPEG file; false when libjpeg-turbo refuses it.
bool DecodeWhole(FILE* file, jint size[2]) {
  jpeg_decompress_struct info;
  JumpingErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBack;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  // The row lives in the decoder's own pool, which the jump back releases too.
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              info.output_width * info.output_components, 1);
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
  jpeg_finish_decompress(&info);
  size[0] = static_cast<jint>(info.output_width);
  size[1] = static_cast<jint>(info.output_height);
  jpeg_destroy_decompress(&info);
  return true;
}

// {width, height} of the decoded JPEG file, or null.
FIXTURE(jintArray, decodeJpeg)(JNIEnv* env, jclass, jstring systemPath) {
  const std::string path = RootFile(env, systemPath);
  FILE* file = path.empty() ? nullptr : fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  jint size[2] = {0, 0};
  const bool decoded = DecodeWhole(file, size);
  fclose(file);
  if (!decoded) return nullptr;
  jintArray result = env->NewIntArray(2);
  if (result) env->SetIntArrayRegion(result, 0, 2, size);
  return result;
}

FIXTURE(void, startLogCapture)(JNIEnv*, jclass) {
  if (!g_capture) g_capture = new platform::LogCapture();
  g_capture->Clear();
}

FIXTURE(jint, logCount)(JNIEnv*, jclass) { return g_capture ? static_cast<jint>(g_capture->Records().size()) : 0; }

FIXTURE(jboolean, logContains)(JNIEnv* env, jclass, jstring text) {
  if (!g_capture || !text) return JNI_FALSE;
  const char* chars = env->GetStringUTFChars(text, nullptr);
  const bool found = chars && g_capture->Contains(chars);
  if (chars) env->ReleaseStringUTFChars(text, chars);
  return found ? JNI_TRUE : JNI_FALSE;
}
