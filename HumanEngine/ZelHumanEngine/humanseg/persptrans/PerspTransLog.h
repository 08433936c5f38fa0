// The mask transform logs with a null tag under the maker's log mask.
#pragma once

#include <zellog/zellog.h>

namespace persptrans {
extern zellog::Gate& kLog;
}  // namespace persptrans
