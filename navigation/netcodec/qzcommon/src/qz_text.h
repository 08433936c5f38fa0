// Small text helpers of the common functions. Internal.
#pragma once

#include <cstddef>
#include <cstring>

namespace qz {

// The length of value read with a bound: at most `limit` bytes, up to its NUL.
inline size_t BoundedLength(const char* value, size_t limit) { return value != nullptr ? strnlen(value, limit) : 0; }

// Copies at most `limit` bytes of value into a NUL-terminated buffer of
// `size` bytes (size > limit); the length copied.
inline size_t CopyBounded(const char* value, size_t limit, char* buffer, size_t size) {
  size_t length = BoundedLength(value, limit);
  if (length >= size) length = size - 1;
  if (length > 0) std::memcpy(buffer, value, length);
  buffer[length] = '\0';
  return length;
}

// Converts a NUL-terminated text through a hook into output (size bytes);
// without the hook the text is copied. The length, 0 when the hook fails.
template <typename Hook>
size_t Convert(Hook hook, const char* text, char* output, size_t size) {
  if (hook == nullptr) return CopyBounded(text, size - 1, output, size);
  output[0] = '\0';
  const int written = hook(output, static_cast<int>(size), text);
  if (written <= 0) return 0;
  output[size - 1] = '\0';
  return strnlen(output, size - 1);
}

}  // namespace qz
