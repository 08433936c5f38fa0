// Texts between Java and the middleware. The middleware takes and returns
// NUL-terminated GBK byte strings; every user-visible Java string goes
// through the charset "GBK" (String.getBytes and new String(bytes, charset)).
// File paths that are handed on unchanged use the JVM's modified UTF-8.
#pragma once

#include <jni.h>

#include <cstddef>

namespace guidejni {

// A new NUL-terminated buffer with the string's GBK bytes, or null for a null
// string. Characters outside GBK become the JVM's replacement bytes. Owned by
// the caller: ReleaseStringChars frees it.
char* GetStringChars(JNIEnv* env, jstring text);
void ReleaseStringChars(JNIEnv* env, jstring text, char* chars);

// The same through a given charset; null when the string or the charset is
// null or Java could not convert (the exception is cleared).
char* ConvertToChars(JNIEnv* env, jstring text, jstring charset);
void ReleaseConvertedChars(char* chars);

// A new Java string decoded from a GBK text (up to its first NUL); null when
// Java could not make it. The text must not be null.
jstring GetJString(JNIEnv* env, const char* text);
jstring ConvertToJString(JNIEnv* env, const char* text, jstring charset);
// The same for a record's text field of `size` bytes: the text ends at its
// first NUL or at the end of the field, whichever comes first.
jstring FieldJString(JNIEnv* env, const char* field, size_t size);

// The string's modified UTF-8 characters as the JVM holds them (no copy).
const char* GetStringUnicodeChars(JNIEnv* env, jstring text);
void ReleaseStringUnicodeChars(JNIEnv* env, jstring text, const char* chars);

// The same characters, released when the holder goes out of scope (by an
// exception too); null for a null string.
class UnicodeChars {
 public:
  UnicodeChars(JNIEnv* env, jstring text) : env_(env), text_(text), chars_(GetStringUnicodeChars(env, text)) {}
  ~UnicodeChars() { ReleaseStringUnicodeChars(env_, text_, chars_); }
  UnicodeChars(const UnicodeChars&) = delete;
  UnicodeChars& operator=(const UnicodeChars&) = delete;
  const char* get() const { return chars_; }

 private:
  JNIEnv* env_;
  jstring text_;
  const char* chars_;
};

// The longest prefix of text[0, length) of at most max bytes that ends on a
// GBK character boundary: a byte from 0x81 up leads a two-byte character.
size_t GbkPrefixLength(const char* text, size_t length, size_t max);

// Copies a Java string into a record text field: byte 0 is set to 0; a
// non-null string is converted to GBK, cut to at most maxBytes on a character
// boundary and terminated. The field holds at least maxBytes + 1 bytes.
void CopyToField(JNIEnv* env, jstring text, char* field, size_t maxBytes);

}  // namespace guidejni
