// The depth map service's log tag "LightDualLens", gated by the maker's log
// mask, asked once for the whole library.
#pragma once

#include <zellog/zellog.h>

namespace depthmap {

zellog::Gate& ServiceLog();

}  // namespace depthmap

// Warnings share the error bit of the mask.
#define ZLOGW(gate, ...) ZELLOG_PRINT(gate, ANDROID_LOG_WARN, ZELLOG_MASK_ERROR, __VA_ARGS__)
