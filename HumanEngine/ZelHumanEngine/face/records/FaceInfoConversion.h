// The camera stack's faces turned into the engine's face records.
#pragma once

#include "face/records/FaceRecords.h"

// Copies the faces of `in` into the first records of `out`. With
// `scaleToPixels` the rectangles are read in the framework's -1000..1000 space
// and mapped onto a width × height frame; otherwise they are pixels already.
// Landmarks are copied unscaled; every other field of a record keeps its value.
// At most `capacity` faces are taken (the container's array size); a larger or
// negative count is logged and bounded.
// Returns the number of records written, or -1 when `out` or its array is
// missing for a non-zero count.
int ConvertFaceInfo(const camera_frame_metadata* in, face_frame_metadata_t* out, int width,
                    int height, bool scaleToPixels, int capacity = MAX_FACE_NUM);
