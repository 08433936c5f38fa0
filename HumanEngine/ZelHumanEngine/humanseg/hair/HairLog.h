// The hair detection logs with a null tag: info lines gated by bit 0x04 and
// error lines by bit 0x10 of the maker's log mask for that tag.
#pragma once

#include <zellog/zellog.h>

namespace hair {
zellog::Gate& Log();
}  // namespace hair

#define HAIR_LOGE(...) ZLOGE(::hair::Log(), __VA_ARGS__)
#define HAIR_LOGI(...) ZLOGI(::hair::Log(), __VA_ARGS__)
