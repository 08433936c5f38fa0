// The alpha matting logs under the null tag, at error priority, gated by bit
// 0x10 of the maker's log mask for that tag.
#pragma once

#include <zellog/zellog.h>

namespace matting {
zellog::Gate& Log();
}  // namespace matting

#define MATTING_LOG(...) ZLOGE(::matting::Log(), __VA_ARGS__)
