// The log tag of the still segmenter (info and error lines under the maker's
// log mask).
#pragma once

#include <zellog/zellog.h>

namespace stillseg {
extern zellog::Gate& kHumanLog;  // "ZEL_HumanProcess"
}  // namespace stillseg
