// The engine's work images: their owner (made by cvext::CreateImage).
#pragma once

#include <opencv2/core/core_c.h>

#include "cvext/ImageMaking.h"

namespace seg {

// An engine work image released with its owner's scope.
class WorkImage {
 public:
  explicit WorkImage(IplImage* image = nullptr) : image_(image) {}
  ~WorkImage() { cvReleaseImage(&image_); }
  WorkImage(const WorkImage&) = delete;
  WorkImage& operator=(const WorkImage&) = delete;
  IplImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }
  // Hands the image over to the caller.
  IplImage* release() {
    IplImage* image = image_;
    image_ = nullptr;
    return image;
  }

 private:
  IplImage* image_;
};

}  // namespace seg
