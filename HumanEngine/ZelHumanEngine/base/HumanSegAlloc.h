// The segmentation's allocator for the preview rotation buffers: malloc of
// `size` rounded up to a multiple of 4, null for 0; flags and label are not
// used. Release with free().
#pragma once

#include "base/Export.h"

HP_API_BEGIN

extern "C" void* M_32bitAlignedMalloc(unsigned size, unsigned short flags, char* label);

HP_API_END
