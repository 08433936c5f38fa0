// Log gates of the merge: the library's segmentation tag, and the null tag of
// the C entry points.
#pragma once

#include <zellog/zellog.h>

namespace merge {
extern zellog::Gate kLog;       // "ZEL_HumanProcess"
extern zellog::Gate kEntryLog;  // null tag
}  // namespace merge
