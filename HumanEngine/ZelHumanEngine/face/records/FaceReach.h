// How far the points of a face record may lie from the frame. The filters
// take frames of at most 8192 x 8192 pixels, and a face may reach out of its
// frame by as much again on every side; a record with any point or rectangle
// edge farther out is no face (a caller's garbage, or an unset record of
// another convention) and is left out by every filter, the face mask and the
// face utility's geometry. Within the reach, every sum, difference, midpoint
// and squared distance of two coordinates fits an int. The filters, which
// walk a face's pixels, know their frame and hold a face to a closer reach:
// one frame side (the longer) outside the frame on every side.
#pragma once

#include "face/records/FaceRecords.h"

namespace facereach {

constexpr int kFaceReach = 16384;

// Every point and the rectangle's four edges lie within -kFaceReach..kFaceReach.
bool WithinReach(const FACE_INFO_t& face);
bool WithinReach(const fpf_point& p);
// WithinReach, and every point and rectangle edge within the frame grown by
// its longer side on every side.
bool WithinFrameReach(const FACE_INFO_t& face, int width, int height);

}  // namespace facereach
