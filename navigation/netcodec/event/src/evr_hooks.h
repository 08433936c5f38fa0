// The traffic event module's host hooks. Internal.
#pragma once

#include <cstddef>

#include "guidenet/evr_event.h"

namespace evr {

EvrCodeTransFunc ToGbk();
// text through the hook into output (size bytes, NUL-terminated), or copied
// cut to size - 1 without the hook; false when the hook fails.
bool Convert(EvrCodeTransFunc hook, const char* text, char* output, size_t size);

}  // namespace evr
