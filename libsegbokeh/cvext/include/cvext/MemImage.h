// Image load from and save into a caller's memory, beside OpenCV's file load
// and save (common/cvbridge). Formats come from the registry of GrFmt.h: JPEG
// is the only one with a memory reader and writer; a BMP buffer loads as null
// and ".bmp" is refused on save.
//
// Errors are logged as OpenCV 1.x reported them (status, function, message)
// and the call returns null or 0; nothing is thrown.
#pragma once

#include <opencv2/core/core_c.h>

#include "cvext/Export.h"

extern "C" {

// Decodes the first `size` bytes of `buffer` into a new image (release with
// cvReleaseImage), or null. Flags as the 1.x file load: -1 the stored colour
// or grey at 8 bits; otherwise 1 forces BGR, 4 gives BGR for a colour image,
// 2 keeps the stored bit depth. A null buffer or a size of 0 or below is
// reported; data of no known format, damaged or cut short gives null quietly.
CVEXT_EXPORT IplImage* cvLoadImageFromMem(const void* buffer, int size, int flags);

// Encodes `image` in the format named by `extension` (".jpg", "x.jpeg", any
// case) into `buffer`: 1 when it was written whole, else 0. The JPEG stream
// (quality 95) starts at the first byte and ends with its FF D9 marker; its
// length is not returned. A "wb" memory stream keeps the buffer's last byte
// for a NUL, so the encoding must be shorter than `size`. Images of 1, 3
// (BGR) or 4 (BGRA) channels; other depths are scaled to 8 bits first, and a
// bottom-left image is saved upright.
CVEXT_EXPORT int cvSaveImageToMem(void* buffer, int size, const char* extension, const CvArr* image);
}
