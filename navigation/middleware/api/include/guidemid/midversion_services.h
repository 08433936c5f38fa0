// What the view calls of the version exports: the version of the icon
// resource file, read before the pack is opened. Positioning's utility
// exports (guidemid_position) define it; declared here, below the view.
#pragma once

#include "guidemid/midlog.h"

struct tagMEKVERSION;

extern "C" {

// The first 32 bytes of the file as text (terminated, so at most 31 kept)
// and the up to four numbers after its first two characters; 1 for a null
// argument or a file that cannot be opened, else 0.
GUIDEMID_API int QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version);

}  // extern "C"
