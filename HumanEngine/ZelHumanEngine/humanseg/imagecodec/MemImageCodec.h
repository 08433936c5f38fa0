// Image decode from memory and encode into a caller's buffer, beside the
// file-based cvLoadImage and cvSaveImage. JPEG goes through libjpeg-turbo
// reading from and writing to a memory stream over the caller's bytes; other
// formats go to OpenCV's codecs.
//
// Errors are those of the OpenCV 1.x error status: the call returns its
// failure result, the error is logged, and cvMemCodecErrStatus() reports its
// code (0 after a call without error). Nothing is thrown.
#pragma once

#include <opencv2/core/core_c.h>

#include "base/Export.h"

HP_API_BEGIN

#ifdef __cplusplus
extern "C" {
#endif

// A new image (release with cvReleaseImage) or null. `iscolor`: -1 as the
// data is, 8 bits; otherwise colour when bit 1 is set, or bit 4 and the data
// is colour; bit 2 keeps the data's own depth. Null data or size 0: error -27.
// Data no reader recognises, or that cannot be read to its end, give null
// without error; so do pictures whose header declares more pixels than the
// budget, and formats whose size is not known before decoding
// (PictureSize.h): no decoder runs for them.
IplImage* cvLoadImageFromMem(const char* data, int size, int iscolor);

// Encodes `image` in the format named by the extension of `filename` into
// `out`, at most `capacity` bytes. Returns 1 when the whole image was written,
// else 0. JPEG: quality 95, ends with its end-of-image marker; what follows it
// in `out` is not defined. The memory stream keeps the last byte of `out` for
// a NUL, so the encoding must be shorter than `capacity`; a longer one is a
// failed write (-2), never a cut-off image.
int cvSaveImageToMem(unsigned char* out, int capacity, const char* filename, const CvArr* image);

// The error code of the calling thread's last codec call (0: none).
int cvMemCodecErrStatus(void);

#ifdef __cplusplus
}
#endif

HP_API_END
