// The draw layers of one line pass: the distinct layer bytes of the line
// records and of a path object's segments, which the line passes paint one
// layer after another (lowest first).
#pragma once

#include <stdint.h>

#include "navi/mek_guide_objects.h"
#include "navi/mek_view_objects.h"

inline constexpr int32_t kMidViewMaxLayers = 20;

extern "C" {

// Adds the distinct signed layer bytes of the lines (null or a count below 1:
// none) and of the path's segments (null: none) to `layers`, kept in
// ascending order, until `capacity` (cut to kMidViewMaxLayers) are held. An
// entry of -1 is free: with flag 0 every entry is made free first, else the
// entries before the first free one are kept. The number held; 0 when there
// are neither lines nor a path, `layers` is null or the capacity below 1.
int32_t MidView_CollectLayers(const tagMEKLINEOBJECT* lines, int32_t count, const tagMEKPATHOBJECT* path,
                              int32_t* layers, int32_t capacity, int32_t flag);

}  // extern "C"
