// The engine's work images: their making and their owner.
#pragma once

#include <opencv2/core/core_c.h>

namespace seg {

// cvCreateImage(size, depth, channels), or null when the memory cannot be had
// (or the size is negative or past what an image holds), so that the caller's
// "allocate ... failed" branch is the one that runs. OpenCV's own call throws
// there and loses the header it made first; this one releases it.
IplImage* CreateImage(CvSize size, int depth, int channels);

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
