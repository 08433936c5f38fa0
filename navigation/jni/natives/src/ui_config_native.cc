// native_UI_LoadQZConfig: the UI configuration file into the application's
// buffer wrappers (package com/quorvel/zemoqz/utility). The file is read and
// checked whole before any Java object changes, so a damaged file leaves
// them as they were.
#include <jni.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exportguard/export_guard.h"
#include "guidejni/jni_text.h"
#include "guidejni/native_results.h"
#include "guidejni/ui_config.h"
#include "platform/root_path.h"

namespace {

constexpr jint kLoadFailed = -1;
// Far above any real configuration; a larger file is refused unread.
constexpr long kMaxFileBytes = 16L << 20;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

std::optional<std::vector<uint8_t>> ReadFile(const char* devicePath) {
  std::string path = platform::RootPath(devicePath);
  if (path.empty()) return std::nullopt;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  long size = std::ftell(file.get());
  if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) return std::nullopt;
  return data;
}

// The Java side: looked up before anything is stored; a missing class or
// field leaves the JVM's exception pending.
struct UtilityClasses {
  jfieldID intsBuffer = nullptr;
  jfieldID itemsWrapper = nullptr;
  jclass byteBuffer = nullptr;  // local reference
  jmethodID byteBufferNew = nullptr;
  jfieldID byteBufferBuffer = nullptr;
};

bool FindUtilityClasses(JNIEnv* env, jobject ints, jobject items, UtilityClasses* out) {
  if (ints != nullptr) {
    jclass cls = env->GetObjectClass(ints);
    out->intsBuffer = env->GetFieldID(cls, "buffer", "[I");
    env->DeleteLocalRef(cls);
    if (out->intsBuffer == nullptr) return false;
  }
  if (items != nullptr) {
    jclass cls = env->GetObjectClass(items);
    out->itemsWrapper = env->GetFieldID(cls, "wrapper", "[Lcom/quorvel/zemoqz/utility/wrapperByteBuffer;");
    env->DeleteLocalRef(cls);
    if (out->itemsWrapper == nullptr) return false;
  }
  out->byteBuffer = env->FindClass("com/quorvel/zemoqz/utility/wrapperByteBuffer");
  if (out->byteBuffer == nullptr) return false;
  out->byteBufferNew = env->GetMethodID(out->byteBuffer, "<init>", "()V");
  if (out->byteBufferNew == nullptr) return false;
  out->byteBufferBuffer = env->GetFieldID(out->byteBuffer, "buffer", "[B");
  return out->byteBufferBuffer != nullptr;
}

void StoreFirstBlock(JNIEnv* env, jobject ints, const UtilityClasses& classes, const std::vector<uint8_t>& first) {
  if (ints == nullptr) return;
  auto size = static_cast<jsize>(first.size());
  jintArray array = env->NewIntArray(size);
  if (array == nullptr) return;
  std::vector<jint> widened(first.begin(), first.end());
  env->SetIntArrayRegion(array, 0, size, widened.data());
  env->SetObjectField(ints, classes.intsBuffer, array);
  env->DeleteLocalRef(array);
}

void StoreItems(JNIEnv* env, jobject items, const UtilityClasses& classes, const guidejni::UiConfig& config) {
  if (items == nullptr || config.itemSlots <= 0) return;
  jobjectArray array = env->NewObjectArray(config.itemSlots, classes.byteBuffer, nullptr);
  if (array == nullptr) return;
  for (size_t i = 0; i < config.items.size(); ++i) {
    auto size = static_cast<jsize>(config.items[i].size());
    jbyteArray bytes = env->NewByteArray(size);
    jobject item = bytes != nullptr ? env->NewObject(classes.byteBuffer, classes.byteBufferNew) : nullptr;
    if (item == nullptr) {
      if (bytes != nullptr) env->DeleteLocalRef(bytes);
      break;
    }
    env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(config.items[i].data()));
    env->SetObjectField(item, classes.byteBufferBuffer, bytes);
    env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(item);
  }
  if (!env->ExceptionCheck()) env->SetObjectField(items, classes.itemsWrapper, array);
  env->DeleteLocalRef(array);
}

std::optional<guidejni::UiConfig> LoadConfig(JNIEnv* env, jstring path) {
  const guidejni::UnicodeChars chars(env, path);
  if (chars.get() == nullptr) return std::nullopt;
  std::optional<std::vector<uint8_t>> data = ReadFile(chars.get());
  std::optional<guidejni::UiConfigKey> key = guidejni::UiConfigKeyFromSettings();
  if (!data || !key) return std::nullopt;
  return guidejni::ParseUiConfig(data->data(), data->size(), *key);
}

jint LoadInto(JNIEnv* env, jstring path, jobject ints, jobject items) {
  std::optional<guidejni::UiConfig> config = LoadConfig(env, path);
  if (!config) return kLoadFailed;
  UtilityClasses classes;
  bool stored = FindUtilityClasses(env, ints, items, &classes);
  // Each step may leave an exception pending (a block the heap cannot hold):
  // nothing more is made then, and the caller gets the exception.
  if (stored) {
    StoreFirstBlock(env, ints, classes, config->first);
    stored = !env->ExceptionCheck();
  }
  if (stored) {
    StoreItems(env, items, classes, *config);
    stored = !env->ExceptionCheck();
  }
  if (classes.byteBuffer != nullptr) env->DeleteLocalRef(classes.byteBuffer);
  return stored ? config->headerWord : kLoadFailed;
}

}  // namespace

// Without memory for the file, its blocks or the widened first block the
// load fails (-1) with the objects untouched: every copy is made before the
// first store.
GUIDEJNI_NATIVE(native_1UI_1LoadQZConfig)(JNIEnv* env, jclass, jstring path, jobject ints, jobject items) try {
  return LoadInto(env, path, ints, items);
} EXPORT_GUARD(kLoadFailed)
