// An engine work image released with its owner's scope.
#pragma once

#include <opencv2/core/core_c.h>

namespace seg {

class WorkImage {
 public:
  explicit WorkImage(IplImage* image = nullptr) : image_(image) {}
  ~WorkImage() { cvReleaseImage(&image_); }
  WorkImage(const WorkImage&) = delete;
  WorkImage& operator=(const WorkImage&) = delete;
  IplImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }

 private:
  IplImage* image_;
};

}  // namespace seg
