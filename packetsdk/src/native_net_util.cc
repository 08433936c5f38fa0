// Natives of com.brisket.http.NativeNetUtil, bound by their exported names.
// They only move bytes between Java and the packet functions of packet.h.
// Each is a function-try-block closed by EXPORT_GUARD: no C++ exception
// reaches the VM, and the guard's failure path only logs, so no JNI call is
// made with an exception pending.
#include <jni.h>

#include <cstring>
#include <new>

#include "exportguard/export_guard.h"
#include "packetsdk/packet.h"

namespace {

// The elements of a byte array for the length of a call; null stays null.
class ByteArray {
 public:
  ByteArray(JNIEnv* env, jbyteArray array) : env_(env), array_(array) {
    if (array_) {
      size_ = static_cast<size_t>(env_->GetArrayLength(array_));
      data_ = env_->GetByteArrayElements(array_, nullptr);
    }
  }
  ~ByteArray() {
    if (data_) env_->ReleaseByteArrayElements(array_, data_, JNI_ABORT);
  }
  ByteArray(const ByteArray&) = delete;
  ByteArray& operator=(const ByteArray&) = delete;

  // False when the array was given but its elements could not be had.
  bool ok() const { return !array_ || data_; }
  packetsdk::ByteField field() const {
    return array_ ? packetsdk::ByteField::Of(data_, size_) : packetsdk::ByteField::Null();
  }

 private:
  JNIEnv* env_;
  jbyteArray array_;
  jbyte* data_ = nullptr;
  size_t size_ = 0;
};

// The modified UTF-8 bytes of a string for the length of a call.
class StringChars {
 public:
  StringChars(JNIEnv* env, jstring text) : env_(env), text_(text) {
    if (text_) chars_ = env_->GetStringUTFChars(text_, nullptr);
  }
  ~StringChars() {
    if (chars_) env_->ReleaseStringUTFChars(text_, chars_);
  }
  StringChars(const StringChars&) = delete;
  StringChars& operator=(const StringChars&) = delete;

  bool ok() const { return !text_ || chars_; }
  packetsdk::ByteField field() const {
    return chars_ ? packetsdk::ByteField::Of(chars_, std::strlen(chars_)) : packetsdk::ByteField::Null();
  }

 private:
  JNIEnv* env_;
  jstring text_;
  const char* chars_ = nullptr;
};

jbyteArray NewByteArray(JNIEnv* env, const std::vector<uint8_t>& bytes) {
  jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
  if (array) {
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
  }
  return array;
}

// new String(bytes, "UTF-8"): reply texts come from the network and need not be
// modified UTF-8, which NewStringUTF demands; malformed bytes become U+FFFD.
// Null, with the JVM's exception pending, when a step fails.
jstring NewUtf8String(JNIEnv* env, const std::string& text) {
  const jsize size = static_cast<jsize>(text.size());
  jclass string_class = env->FindClass("java/lang/String");
  if (!string_class) return nullptr;
  jmethodID ctor = env->GetMethodID(string_class, "<init>", "([BLjava/lang/String;)V");
  jbyteArray bytes = ctor ? env->NewByteArray(size) : nullptr;
  jstring charset = bytes ? env->NewStringUTF("UTF-8") : nullptr;
  jstring result = nullptr;
  if (charset) {
    env->SetByteArrayRegion(bytes, 0, size, reinterpret_cast<const jbyte*>(text.data()));
    result = static_cast<jstring>(env->NewObject(string_class, ctor, bytes, charset));
    env->DeleteLocalRef(charset);
  }
  if (bytes) env->DeleteLocalRef(bytes);
  env->DeleteLocalRef(string_class);
  return result;
}

}  // namespace

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_com_brisket_http_NativeNetUtil_PackDataPacket(JNIEnv* env, jclass, jint kind,
                                                                               jbyteArray a, jbyteArray b,
                                                                               jbyteArray c, jstring d) try {
  // A failed Get leaves an OutOfMemoryError pending: return at once.
  ByteArray a_bytes(env, a);
  if (!a_bytes.ok()) return nullptr;
  ByteArray b_bytes(env, b);
  if (!b_bytes.ok()) return nullptr;
  ByteArray c_bytes(env, c);
  if (!c_bytes.ok()) return nullptr;
  StringChars d_chars(env, d);
  if (!d_chars.ok()) return nullptr;
  const auto packet =
      packetsdk::PackRequest(kind, a_bytes.field(), b_bytes.field(), c_bytes.field(), d_chars.field());
  return packet ? NewByteArray(env, *packet) : nullptr;
} EXPORT_GUARD(nullptr)

JNIEXPORT jstring JNICALL Java_com_brisket_http_NativeNetUtil_UnPackDataPacket(JNIEnv* env, jclass,
                                                                              jbyteArray packet) try {
  std::string text;
  try {
    if (!packet) {
      text = packetsdk::kReplyNullArray;
    } else {
      ByteArray bytes(env, packet);
      if (!bytes.ok()) return nullptr;  // OutOfMemoryError pending
      const packetsdk::ByteField field = bytes.field();
      text = packetsdk::UnpackReply(field.data, field.size);
    }
  } catch (const std::bad_alloc&) {
    text = packetsdk::kReplyNoMemory;
  }
  return NewUtf8String(env, text);
} EXPORT_GUARD(nullptr)

}  // extern "C"
