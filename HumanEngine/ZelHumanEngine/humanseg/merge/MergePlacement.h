// Geometry of the merge: the caller's placement rectangle, its working-pixel
// form, the 4:3 window mask and the g-sensor turned by the device rotation.
#pragma once

#include <opencv2/core/types_c.h>

#include "humanseg/merge/MergeRecords.h"

namespace merge {

// When the rectangle is the camera's default (its size / 0.4 within 5 pixels
// of the main photo's), it is enlarged to 1.5 times its size, its bottom at
// least at the photo's bottom edge, and (landscape front) recentred.
// Returns true when the rule applied.
bool ApplyDefaultSizeRule(front_coordi* entry, int mainWidth, int mainHeight, bool frontLandscape);

// True when the rectangle has positive sides and its pixels, three bytes
// each, fit one image (whose size is an int of bytes), as the fusion needs.
// The sides are taken in 64 bits, so any four ints may be asked about.
bool PlacementFits(const front_coordi& entry);

// The placement in main working pixels for the placement `full` in decoded
// pixels. `stretchToBottom`: a landscape placement whose bottom was the
// photo's bottom edge keeps reaching the working photo's bottom edge.
CvRect WorkingPlacement(const CvRect& full, int decodedWidth, int decodedHeight, int workWidth, int workHeight,
                        bool stretchToBottom);

// Zeroes the width x height mask and sets the centred 4:3 window (columns of
// a landscape frame, rows of a portrait one) to 255. A frame narrower than
// 4:3 gets the whole frame.
void DrawWindowMask(unsigned char* mask, int width, int height);

// Cuts the rectangle down to the width x height photo; false (rectangle
// untouched) when nothing of it lies inside.
bool ClipToPhoto(front_coordi* entry, int width, int height);

// The g-sensor reading in the front frame's axes for a device rotation of 0,
// 90, 180 or 270 degrees; false (vector untouched) for any other rotation.
bool RotateGSensor(int rotation, const float in[3], float out[3]);

}  // namespace merge
