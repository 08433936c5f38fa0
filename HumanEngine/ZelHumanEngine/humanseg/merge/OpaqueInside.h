// The very last step of the still chain: inside the person the mask is
// opaque. The alpha matting grades the pixels of a band along the outline
// it was given, and later steps move that outline (the body and the crown
// found by colour join the head), so graded pixels can end up well inside
// the person: the new background would show through a jaw, a neck or an
// ear. Graded values stay only where they belong: a thin feather along the
// outline, and the hair band above the eyes. Small holes the person encloses
// (the inside of an ear) are filled.
#pragma once

#include "face/records/FaceRecords.h"

namespace merge {

// `mask`: width x height (row stride = width), changed in place; `face`: the
// person's record (working pixels).
void OpaqueInside(unsigned char* mask, int width, int height, const FACE_INFO_t& face);

}  // namespace merge
