// Layout of navi/view_record.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/view_record.h"

#include <cstddef>

static_assert(sizeof(ViewRecord) == 552);
static_assert(offsetof(ViewRecord, cameraFixedPerspective) == 0);
static_assert(offsetof(ViewRecord, cameraFixedPose) == 48);
static_assert(offsetof(ViewRecord, zero0) == 96);
static_assert(offsetof(ViewRecord, cameraRealPerspective) == 144);
static_assert(offsetof(ViewRecord, cameraRealPose) == 240);
static_assert(offsetof(ViewRecord, cameraRealCombined) == 336);
static_assert(offsetof(ViewRecord, angleFixed) == 432);
static_assert(offsetof(ViewRecord, pitchFixed) == 436);
static_assert(offsetof(ViewRecord, angle) == 440);
static_assert(offsetof(ViewRecord, pitch) == 444);
static_assert(offsetof(ViewRecord, eyeFixed) == 448);
static_assert(offsetof(ViewRecord, eye) == 460);
static_assert(offsetof(ViewRecord, groundCorners) == 472);
static_assert(offsetof(ViewRecord, viewport) == 520);
static_assert(offsetof(ViewRecord, viewScale) == 536);
static_assert(offsetof(ViewRecord, zero1) == 540);
static_assert(offsetof(ViewRecord, centerRatioX) == 544);
