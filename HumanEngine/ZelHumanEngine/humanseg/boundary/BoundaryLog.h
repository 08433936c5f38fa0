// The boundary matting logs under "ZEL_HumanProcess": error lines gated by bit
// 0x10 of the maker's log mask for that tag, info lines by bit 0x04.
#pragma once

#include <zellog/zellog.h>

namespace boundary {
zellog::Gate& Log();
}  // namespace boundary

#define BM_LOGE(...) ZLOGE(::boundary::Log(), __VA_ARGS__)
#define BM_LOGI(...) ZLOGI(::boundary::Log(), __VA_ARGS__)
