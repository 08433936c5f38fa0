// The renderer's and the natives' log tag.
#pragma once

#include <zellog/zellog.h>

namespace mienblend {

zellog::Gate& Log();

}  // namespace mienblend

#define MB_LOGI(...) ZLOGI(::mienblend::Log(), __VA_ARGS__)
#define MB_LOGE(...) ZLOGE(::mienblend::Log(), __VA_ARGS__)
