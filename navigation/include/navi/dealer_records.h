// The car dealer search's result records the middleware hands the host.
// Texts are NUL-terminated GBK bytes.
#pragma once

#include <cstdint>

// One dealer found, with its distance from the search's reference point.
struct tagQDEALER {
  int32_t zero;  // 0
  int32_t adminCode;
  int32_t x;  // 1e-6 degree
  int32_t y;
  int16_t value1;
  int16_t value2;
  char name[129];
  char address[129];
  char third[65];
  char fifth[65];
  int32_t number;
  int32_t brand;
  int32_t distance;  // metres
};

struct tagQDEALERLIST {
  int32_t count;
  tagQDEALER* items;
};
