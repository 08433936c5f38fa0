// BGR images to and from NV21, and the JPEG of an image.
#include <cvbridge/cvbridge.h>

#include <algorithm>
#include <cstring>

#include "base/Pixels.h"
#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/frontend/FrontendLog.h"

using humanseg_frontend::Log;

void CHumanSegment::ConvertIplImage2YUV(IplImage* image, unsigned char* nv21) {
  if (!image || !nv21 || image->nChannels != 3 || image->depth != IPL_DEPTH_8U) return;
  pixels::BgrToNv21(image, nv21);
}

// Width alone is checked for parity: an NV21 chroma row holds one V, U pair for two columns, so an
// odd width would end in half a pair. Odd heights go on to the conversion, and `image` may be
// larger than the frame.
void CHumanSegment::ConvertYUV2RGB2IplImage(unsigned char* nv21, int width, int height,
                                            IplImage* image) {
  if (!nv21 || !image || width <= 0 || height <= 0 || image->nChannels != 3 || image->depth != IPL_DEPTH_8U ||
      image->width < width || image->height < height)
    return;
  if (width & 1) {
    ZLOGE(Log(), "ConvertYUV2RGB2IplImage: odd width %d refused", width);
    return;
  }
  pixels::Nv21ToBgr(nv21, width, height, image);
}

void CHumanSegment::copyFromIplImgToRGBA(IplImage* image, unsigned char* rgba) {
  if (!image || !rgba || image->nChannels != 3) return;
  for (int y = 0; y < image->height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->imageData + size_t(y) * image->widthStep);
    for (int x = 0; x < image->width; ++x) {
      // The source row is reached through widthStep, which may include padding, while `rgba` is
      // packed: in a 4-wide image pixel (1, 1) starts at byte (4 + 1) * 4 = 20. Byte 3 of the
      // pixel keeps what the caller had there.
      unsigned char* p = rgba + (size_t(y) * image->width + x) * 4;
      p[0] = row[3 * x + 2];
      p[1] = row[3 * x + 1];
      p[2] = row[3 * x];
    }
  }
}

int CHumanSegment::EncodeJpgByCv(IplImage* image, unsigned char* out) {
  if (!image || !out) return -1;
  try {
    CvMat* encoded = cvEncodeImage(".jpg", image, nullptr);
    if (!encoded) return -1;
    const auto* bytes = encoded->data.ptr;
    const int total = encoded->rows * encoded->cols;
    int length = -1;
    // FF D9 found at indexes 98 and 99 gives the length 100; bytes after the marker are dropped.
    for (int i = 0; i + 1 < total; ++i)
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) {
        length = i + 2;
        break;
      }
    // `out` is promised imageSize bytes and no more, so this check must come before the copy. Both
    // branches then reach the release of `encoded`.
    if (length < 0 || length > image->imageSize) {
      ZLOGE(Log(), "Should not happen, protect it.");
      length = -1;
    } else {
      std::memcpy(out, bytes, size_t(length));
    }
    cvReleaseMat(&encoded);
    return length;
  } catch (const cv::Exception&) {
    return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
