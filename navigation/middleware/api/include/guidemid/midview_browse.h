// The browse state of the map views: whether a map was moved away from the
// car by the host (browsed) or follows the car. One word per map object
// kind, slot 15 + kind of the view settings table (not setting id 15 + kind,
// which names other slots). The moves, the shown points, the track replay
// and the go-to-car operations write it; the zooms, the car point, the car
// marks, the under-car road mark of both frame paths, the overlays and the
// guide flags read it. Every reader and writer goes through these two
// accessors. Built in view/ (guidemid_view); declared here, below the
// services that use it. The table starts zero-filled, so every map follows
// the car from start-up.
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"

inline constexpr int32_t kMidViewFollowsCar = 0;
inline constexpr int32_t kMidViewBrowsed = 1;

extern "C" {

// The browse state of the map object's kind (null: the main map object):
// kMidViewFollowsCar or kMidViewBrowsed (other values only if a caller wrote
// them). 0 when the engine gives no kind 0-77 or before the settings table.
int32_t MidView_GetObjectSlot(const tagMEKMAPOBJECT* object);
// Writes it; nothing when the engine gives no kind or before the table.
void MidView_SetObjectSlot(const tagMEKMAPOBJECT* object, int32_t value);

}  // extern "C"
