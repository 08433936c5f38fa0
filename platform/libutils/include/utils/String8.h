// The platform's UTF-8 string value, as the imaging code passes paths around.
#pragma once

#include <cstddef>
#include <string>

namespace android {

// Keeps its text in a std::string. Null C strings count as empty, or append nothing, because
// std::string itself must not be given null.
class String8 {
 public:
  String8() = default;
  String8(const char* text) : mText(text ? text : "") {}  // NOLINT: implicit like the platform's
  // Copies exactly `length` bytes, so `text` needs no terminator; with null text the length is
  // ignored.
  String8(const char* text, size_t length) : mText(text ? std::string(text, length) : "") {}

  // The pointer stays valid only until the string is changed or destroyed.
  const char* string() const { return mText.c_str(); }
  const char* c_str() const { return mText.c_str(); }
  size_t length() const { return mText.size(); }
  size_t size() const { return mText.size(); }
  bool isEmpty() const { return mText.empty(); }

  void setTo(const char* text) { mText = text ? text : ""; }
  void append(const char* text) {
    if (text) mText += text;
  }
  void append(const String8& other) { mText += other.mText; }
  void clear() { mText.clear(); }

  bool operator==(const String8& o) const { return mText == o.mText; }
  bool operator!=(const String8& o) const { return mText != o.mText; }
  bool operator<(const String8& o) const { return mText < o.mText; }

 private:
  std::string mText;
};

}  // namespace android
