// The last step of the still chain: the mask is made to follow the person in
// the photo where the chain, which starts from a template drawn around the
// face rectangle, cannot reach (a tall hat's crown, a shoulder wider than the
// template). It only adds: what the chain keeps of the scene stays.
#pragma once

#include <opencv2/core/types_c.h>

#include "face/records/FaceRecords.h"

namespace merge {

// `front`: the front working image (8-bit, three channels), `mask`: its
// width x height person mask (row stride = width), changed in place; `face`
// is the person's record among `faces`.
void FollowPerson(const IplImage* front, unsigned char* mask, int width, int height, const face_frame_metadata_t& faces,
                  const FACE_INFO_t& face);

}  // namespace merge
