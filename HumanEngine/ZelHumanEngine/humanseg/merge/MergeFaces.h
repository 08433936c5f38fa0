// Face records of the merge: the detector's camera faces turned into the
// working faces, their rectangles tuned from the landmarks, and the choice of
// the front face that matches the caller's hint.
#pragma once

#include "face/records/FaceRecords.h"

namespace merge {

// Camera faces (pixels) to face records: rectangles shrunk to 0.9 around
// their centres and kept inside the frame, landmarks 0 to 39 copied. At most
// MAX_FACE_NUM faces. Returns the face count.
int FacesFromCamera(const camera_frame_metadata* camera, face_frame_metadata_t* faces, int width, int height);

// Rectangles from landmarks 25, 29 and 33 to 39, trimmed to the frame; faces
// narrower than 0.11 of the frame's longer side are dropped.
void TuneFaceRectangles(face_frame_metadata_t* faces, int width, int height);

// The caller's face hint (left, top, width, height in the mirrored decoded
// front photo) in front working pixels: left becomes decoded width - left -
// width, and a resized photo scales x and width by the widths, y and height
// by the heights. False, with `out` untouched, when the hint's rectangle does
// not fit an int's range; such a hint lies off the photo and chooses no face.
bool HintInWorkingPixels(const int hint[4], int decodedW, int decodedH, int workW, int workH, fpf_rect* out);

// Index of the first face whose rectangle stays within 0.3 of `hint`, else 0.
int SelectFace(const face_frame_metadata_t* faces, const fpf_rect& hint, int width, int height);

// True when the face can run the still chain: landmarks 0 to 39 all set, and
// its centre not above 0.966 of its width minus 0.15 of its height from the
// top edge.
bool FaceFitsStillChain(const FACE_INFO_t& face);

}  // namespace merge
