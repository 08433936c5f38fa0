// Track replay: a recorded track (the engine's track module, files under the
// user data folder's "trc") shown on the map and driven by the host's timer,
// with the car put back where it was when the track is unloaded.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API

extern "C" {

// The track folder: the user data folder followed by "trc", into a buffer of
// 260 bytes (cut to fit); the buffer, null for null.
GUIDEMID_API char* QZMID_GetTrackPath(char* buffer);
// Loads a track by name and moves the map to its first point: 0, -1 refused,
// 1 null.
GUIDEMID_API int QZMID_LoadTrack(const char* name);
// *loaded 1 when the engine holds the track; 0 (1 for a null pointer).
GUIDEMID_API int QZMID_TrackIsLoaded(const char* name, int* loaded, int unused1, int unused2);
// The car to the track's first point with positioning off (the car before
// the first replay kept): 0, -1 refused, 1 null.
GUIDEMID_API int QZMID_StartTrackReplay(const char* name);
// The car to the next point: 0, 10 at the end or without a replay.
GUIDEMID_API int QZMID_TrackReplaying();
// Ends the replay with the car at its last point: 0, 10 without one.
GUIDEMID_API int QZMID_StopTrackReplay();
// Unloads the track and puts the car back (positioning's location, or the
// car kept at the first replay when the car slot or the hidden position
// parameter asks for it): 0, -1 refused, 1 null.
GUIDEMID_API int QZMID_UnloadTrack(const char* name);

// Start-up and clean-up: the replay's last point and kept car forgotten.
void MidTrack_Reset(void);

}  // extern "C"
