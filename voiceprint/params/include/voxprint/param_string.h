// Parameter strings: key=value items joined by a separator character.
#pragma once

#include <cstdint>

constexpr int32_t kVxParamKeySize = 32;     // 31 characters and a terminator
constexpr int32_t kVxParamValueSize = 300;  // 299 characters and a terminator

struct VxParamItem {
  char key[kVxParamKeySize];
  char value[kVxParamValueSize];
};

// Splits `text` into at most `capacity` items; blanks are dropped, pieces
// without '=' are not counted. Answers 1 for a null text, 3 when a key or a
// value does not fit its item or there are more items than `capacity`, else 0.
int32_t vxGetParamItems(const char* text, VxParamItem* items, int32_t capacity, int32_t* countOut, char separator);
// Always 0 (3 for null pointers): an optional '-', digits, '.' and digits.
int32_t vxParam2Float(const char* text, float* out);
// 3 when a character other than a digit follows the optional leading '-'.
int32_t vxParam2Int(const char* text, int32_t* out);
