// Log gate of the merge (tag "ZEL_HumanProcess").
#pragma once

#include <zellog/zellog.h>

namespace merge {
extern zellog::Gate& kLog;
}  // namespace merge
