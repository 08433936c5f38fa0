// Allocation and text wrappers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guidemid/midsys.h"

extern "C" {

// Sizes are signed here, so a negative one is turned away before the cast could make it a huge
// size_t.
void* MidSys_Malloc(int32_t size) { return size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr; }

void* MidSys_Calloc(int32_t count, int32_t size) {
  if (count <= 0 || size <= 0) return nullptr;
  return std::calloc(static_cast<size_t>(count), static_cast<size_t>(size));
}

void* MidSys_Realloc(void* block, int32_t size) {
  // The block is not freed here, and it also survives a failed realloc. After a null result the
  // caller still owns the old block.
  if (size <= 0) return nullptr;
  return std::realloc(block, static_cast<size_t>(size));
}

void MidSys_Free(void* block) { std::free(block); }

void* MidSys_Memcpy(void* destination, const void* source, size_t count) {
  return std::memcpy(destination, source, count);
}
void* MidSys_Memset(void* destination, int value, size_t count) { return std::memset(destination, value, count); }
int MidSys_Memcmp(const void* a, const void* b, size_t count) { return std::memcmp(a, b, count); }

char* MidSys_Strcpy(char* destination, const char* source) { return std::strcpy(destination, source); }
char* MidSys_StrcpyDst(char* destination, const char* source) {
  std::strcpy(destination, source);
  return destination;
}
char* MidSys_StrcpySafe(char* destination, const char* source) {
  if (destination == nullptr || source == nullptr) return nullptr;
  return std::strcpy(destination, source);
}
// Returns the destination even when a null source made the copy a no-op, where MidSys_StrcpySafe
// returns null.
char* MidSys_StrcpyRet(char* destination, const char* source) {
  MidSys_StrcpySafe(destination, source);
  return destination;
}
char* MidSys_Strcat(char* destination, const char* source) {
  if (destination == nullptr || source == nullptr) return destination;
  return std::strcat(destination, source);
}

int32_t MidSys_Strlen(const char* text) { return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text)); }
int32_t MidSys_TextLen(const char* text) { return MidSys_Strlen(text); }
int MidSys_Strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
const char* MidSys_Strstr(const char* text, const char* part) { return std::strstr(text, part); }
const char* MidSys_StrstrText(const char* text, const char* part) { return std::strstr(text, part); }

// Changes the text in place and only touches A to Z, so the bytes of multi-byte UTF-8 characters
// stay as they are.
void MidSys_ToLower(char* text) {
  if (text == nullptr) return;
  for (; *text != '\0'; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

// The line itself is modified, as its line ending is cut off. The result is empty when the key is
// missing.
void MidSys_ValueAfter(char* line, const char* key, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (line == nullptr || key == nullptr) return;
  size_t length = std::strlen(line);
  // Looks at the last two characters by the original length: for "a=1\r\n" back 2 clears the \r at
  // index 3 and back 1 the \n at index 4.
  for (size_t back = 2; back >= 1; --back) {
    if (length >= back && (line[length - back] == '\n' || line[length - back] == '\r')) line[length - back] = '\0';
  }
  // The first match anywhere in the line counts, not just one at its start.
  const char* found = std::strstr(line, key);
  if (found == nullptr) return;
  const char* value = found + std::strlen(key);
  // One byte is kept for the terminator: with outSize 4, the value "12345" becomes "123".
  size_t count = std::min(std::strlen(value), outSize - 1);
  std::memcpy(out, value, count);
  out[count] = '\0';
}

// Returns the characters actually placed in out, not the length vsnprintf wanted: a 10-character
// result with size 8 gives 7.
int32_t MidSys_Format(char* out, size_t size, const char* format, va_list arguments) {
  if (out == nullptr || size == 0) return 0;
  if (format == nullptr) {
    out[0] = '\0';
    return 0;
  }
  int wanted = std::vsnprintf(out, size, format, arguments);
  // A formatting error leaves an empty string, so out is terminated on every path that has room.
  if (wanted < 0) {
    out[0] = '\0';
    return 0;
  }
  return static_cast<int32_t>(std::min(static_cast<size_t>(wanted), size - 1));
}

int32_t MidSys_Sprintf(char* out, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t length = MidSys_Format(out, size, format, arguments);
  va_end(arguments);
  return length;
}

}  // extern "C"
