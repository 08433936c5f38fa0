// What the parameter registry calls of the probe GPS buffer: probe
// collection (parameter 0x4000) switched on or off. Positioning
// (guidemid_position) defines it; declared here, below the registry.
#pragma once

#include <stdint.h>

extern "C" {

// 1: the buffer of 60 items is allocated (once) and emptied; any other
// value frees it.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"
