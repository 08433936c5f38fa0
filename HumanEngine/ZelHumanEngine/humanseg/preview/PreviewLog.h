// The segmentation's log tag.
#pragma once

#include <zellog/zellog.h>

namespace preview_seg {
zellog::Gate& Log();
}  // namespace preview_seg
