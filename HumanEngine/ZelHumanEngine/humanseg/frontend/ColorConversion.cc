// BGR images to and from NV21, and the JPEG of an image.
#include <cvbridge/cvbridge.h>

#include <algorithm>
#include <cstring>

#include "humanseg/frontend/CHumanSegment.h"
#include "humanseg/frontend/FrontendLog.h"

using humanseg_frontend::Log;

namespace {

unsigned char Clamp(int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); }

}  // namespace

void CHumanSegment::ConvertIplImage2YUV(IplImage* image, unsigned char* nv21) {
  if (!image || !nv21 || image->nChannels != 3 || image->depth != IPL_DEPTH_8U) return;
  const int w = image->width, h = image->height;
  unsigned char* vu = nv21 + size_t(w) * h;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->imageData + size_t(y) * image->widthStep);
    for (int x = 0; x < w; ++x) {
      const double B = row[3 * x], G = row[3 * x + 1], R = row[3 * x + 2];
      nv21[size_t(y) * w + x] = static_cast<unsigned char>(static_cast<int>(0.299 * R + 0.587 * G + 0.114 * B));
      const int U = static_cast<int>(-0.14713 * R - 0.28886 * G + 0.436 * B);
      const int V = static_cast<int>(0.615 * R - 0.51499 * G - 0.10001 * B);
      if (y / 2 < h / 2 && (x & ~1) + 1 < w) {
        unsigned char* pair = vu + size_t(y / 2) * w + (x & ~1);
        pair[0] = static_cast<unsigned char>(static_cast<int>((V + 156) / 312.0 * 255));
        pair[1] = static_cast<unsigned char>(static_cast<int>((U + 111) / 222.0 * 255));
      }
    }
  }
}

void CHumanSegment::ConvertYUV2RGB2IplImage(unsigned char* nv21, int width, int height,
                                            IplImage* image) {
  if (!nv21 || !image || image->nChannels != 3 || image->width < width || image->height < height)
    return;
  if (width & 1) {
    ZLOGE(Log(), "ConvertYUV2RGB2IplImage: odd width %d refused", width);
    return;
  }
  cvZero(image);
  const unsigned char* vu = nv21 + size_t(width) * height;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<unsigned char*>(image->imageData + size_t(y) * image->widthStep);
    for (int x = 0; x < width; ++x) {
      const unsigned char* pair = vu + size_t(y / 2) * width + (x & ~1);
      const float d = 1.164f * nv21[size_t(y) * width + x] - 16;
      const float v = pair[0] - 128.0f, u = pair[1] - 128.0f;
      row[3 * x] = Clamp(static_cast<int>(d + 2.018f * u));
      row[3 * x + 1] = Clamp(static_cast<int>(d - 0.813f * v - 0.391f * u));
      row[3 * x + 2] = Clamp(static_cast<int>(d + 1.596f * v));
    }
  }
}

void CHumanSegment::copyFromIplImgToRGBA(IplImage* image, unsigned char* rgba) {
  if (!image || !rgba || image->nChannels != 3) return;
  for (int y = 0; y < image->height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->imageData + size_t(y) * image->widthStep);
    for (int x = 0; x < image->width; ++x) {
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
    for (int i = 0; i + 1 < total; ++i)
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) {
        length = i + 2;
        break;
      }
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
