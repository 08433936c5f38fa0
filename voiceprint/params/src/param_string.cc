/*
 * Splits a settings text of key=value items into fixed-size records and turns single values into
 * numbers. vxGetParamItems walks the text once and appends each kept character through Put, so a
 * field is terminated at every step.
 */
#include "voxprint/param_string.h"

#include <cstring>

#include "voxprint/common.h"
#include "voxprint/text.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Appends a character to a field; false when the field is full.
bool Put(char* field, int32_t size, int32_t* length, char c) {
  // One place stays reserved for the terminator, so a field of 32 holds 31 characters.
  if (*length + 1 >= size) return false;
  field[(*length)++] = c;
  field[*length] = '\0';
  return true;
}

}  // namespace

int32_t vxGetParamItems(const char* text, VxParamItem* items, int32_t capacity, int32_t* countOut, char separator) {
  if (!text) return 1;
  if (!countOut || (!items && capacity > 0) || capacity < 0) return kVxBadArgument;
  *countOut = 0;
  // The caller's count stays 0 until the whole text is accepted, even if some items are already
  // filled.
  int32_t count = 0;
  VxParamItem current{};
  int32_t keyLength = 0, valueLength = 0;
  bool inValue = false;
  for (const char* p = text;; ++p) {
    const char c = *p;
    // The end of the text closes the last item as a separator does. An item without '=' is
    // dropped: "a=1,tail" gives only a.
    if (c == separator || c == '\0') {
      if (inValue) {
        if (count >= capacity) return kVxBadArgument;
        items[count++] = current;
      }
      if (c == '\0') break;
      current = VxParamItem{};
      keyLength = valueLength = 0;
      inValue = false;
      continue;
    }
    if (Blank(c)) continue;
    // Only the first '=' ends the key, so "k=a=b" has the value "a=b".
    if (!inValue && c == '=') {
      inValue = true;
      continue;
    }
    const bool fits = inValue ? Put(current.value, kVxParamValueSize, &valueLength, c)
                              : Put(current.key, kVxParamKeySize, &keyLength, c);
    if (!fits) return kVxBadArgument;  // cutting could turn one setting into another
  }
  *countOut = count;
  return kVxOk;
}

int32_t vxParam2Float(const char* text, float* out) {
  if (!text || !out) return kVxBadArgument;
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  float value = 0.0f;
  for (; *p && *p != '.'; ++p) value = value * 10.0f + static_cast<float>(*p - '0');
  if (*p == '.') {
    float divisor = 10.0f;
    // For "0.25" this adds 2 / 10 and then 5 / 100.
    for (++p; *p; ++p, divisor *= 10.0f) value += static_cast<float>(*p - '0') / divisor;
  }
  *out = negative ? -value : value;
  return kVxOk;
}

int32_t vxParam2Int(const char* text, int32_t* out) {
  if (!text || !out) return kVxBadArgument;
  const char* p = *text == '-' ? text + 1 : text;
  for (; *p; ++p)
    if (*p < '0' || *p > '9') return kVxBadArgument;
  *out = vxStrToInt(text, vxStrLen(text));
  return kVxOk;
}
