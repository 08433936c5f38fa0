#pragma once

#include <zellog/zellog.h>

namespace humanseg_frontend {
zellog::Gate& Log();         // "ZEL_HumanProcess"
zellog::Gate& EntryLog();    // the C entry points' null tag
}  // namespace humanseg_frontend
