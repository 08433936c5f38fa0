/*
 * Converts GBK text by calling Java's own String methods with the class, method IDs and charset
 * held in the class cache, so those conversions need a successful FillClassCache first. Both
 * directions pass through a temporary Java byte array, whose local reference is dropped before
 * returning so that repeated conversions do not pile references up. Java exceptions are cleared
 * here and turn into null results.
 */
#include "guidejni/jni_text.h"

#include <cstdlib>
#include <cstring>

#include "guidejni/class_cache.h"

namespace guidejni {
namespace {
constexpr unsigned char kGbkLeadMin = 0x81;
}  // namespace

char* ConvertToChars(JNIEnv* env, jstring text, jstring charset) {
  if (text == nullptr || charset == nullptr) return nullptr;
  auto array = static_cast<jbyteArray>(env->CallObjectMethod(text, Cache().stringGetBytes, charset));
  if (ClearedException(env) || array == nullptr) return nullptr;
  jsize length = env->GetArrayLength(array);
  // The extra byte holds the terminator, so an empty string still gets a buffer of one byte.
  auto chars = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (chars != nullptr) {
    env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(chars));
    chars[length] = '\0';
  }
  env->DeleteLocalRef(array);
  return chars;
}

void ReleaseConvertedChars(char* chars) { std::free(chars); }

char* GetStringChars(JNIEnv* env, jstring text) { return ConvertToChars(env, text, Cache().gbk); }

void ReleaseStringChars(JNIEnv*, jstring, char* chars) { ReleaseConvertedChars(chars); }

namespace {
jstring BytesToJString(JNIEnv* env, const char* text, size_t size, jstring charset) {
  auto length = static_cast<jsize>(size);
  jbyteArray array = env->NewByteArray(length);
  if (ClearedException(env) || array == nullptr) return nullptr;
  env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(text));
  auto string = static_cast<jstring>(env->NewObject(Cache().stringClass, Cache().stringNew, array, charset));
  if (ClearedException(env)) string = nullptr;
  env->DeleteLocalRef(array);
  return string;
}
}  // namespace

jstring ConvertToJString(JNIEnv* env, const char* text, jstring charset) {
  return BytesToJString(env, text, std::strlen(text), charset);
}

jstring FieldJString(JNIEnv* env, const char* field, size_t size) {
  // strnlen stops at size, so a field filled to its last byte is not read past its end.
  return BytesToJString(env, field, strnlen(field, size), Cache().gbk);
}

jstring GetJString(JNIEnv* env, const char* text) { return ConvertToJString(env, text, Cache().gbk); }

const char* GetStringUnicodeChars(JNIEnv* env, jstring text) {
  if (text == nullptr) return nullptr;
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (ClearedException(env)) return nullptr;
  return chars;
}

void ReleaseStringUnicodeChars(JNIEnv* env, jstring text, const char* chars) {
  if (chars != nullptr) env->ReleaseStringUTFChars(text, chars);
}

size_t GbkPrefixLength(const char* text, size_t length, size_t max) {
  size_t end = 0;
  while (end < length) {
    // A lead byte with nothing after it counts as one byte. For the bytes 41 B1 B1 and max 2, end
    // goes to 1, then a step of 2 would reach 3, so the answer is 1 and the character is left out
    // whole.
    size_t step = static_cast<unsigned char>(text[end]) >= kGbkLeadMin && end + 1 < length ? 2 : 1;
    if (end + step > max) break;
    end += step;
  }
  return end;
}

void CopyToField(JNIEnv* env, jstring text, char* field, size_t maxBytes) {
  field[0] = '\0';
  char* chars = GetStringChars(env, text);
  if (chars == nullptr) return;
  size_t length = GbkPrefixLength(chars, std::strlen(chars), maxBytes);
  std::memcpy(field, chars, length);
  field[length] = '\0';
  ReleaseStringChars(env, text, chars);
}

}  // namespace guidejni
