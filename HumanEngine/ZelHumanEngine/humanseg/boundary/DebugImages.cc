// Debug images of CBoundaryMatting: "<debug dir>_QEV_img_<id>_<count>.jpg".
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <cstdio>
#include <new>

#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/boundary/DebugJpeg.h"

void CBoundaryMatting::SetFrontImageName(const char* name) {
  std::snprintf(m_debugFrontName, sizeof m_debugFrontName, "%s", name ? name : "");
  BM_LOGI("(vq) m_debugFrontName = %s", m_debugFrontName);
}

bool CBoundaryMatting::DebugEnabled() const { return humanseg_debug::Enabled(); }

bool CBoundaryMatting::NextDebugPath(char* path, size_t size) {
  const int n = std::snprintf(path, size, "%s_QEV_img_%d_%d.jpg", m_debug_dir, m_debug_id, m_debug_count);
  ++m_debug_count;
  return n > 0 && static_cast<size_t>(n) < size;
}

void CBoundaryMatting::SaveDebugImage(unsigned char* mask) { SaveDebugImage(mask, m_width, m_height); }

void CBoundaryMatting::SaveDebugImage(unsigned char* buffer, int w, int h) {
  if (!DebugEnabled()) return;
  char path[600];
  const bool named = NextDebugPath(path, sizeof path);
  if (!buffer || w < 1 || h < 1) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    return;
  }
  if (!named) return;
  try {
    cv::Mat image(h, w, CV_8UC1, buffer);
    IplImage ipl = cvIplImage(image);
    humanseg_debug::WriteJpeg(path, &ipl);
  } catch (const cv::Exception&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  } catch (const std::bad_alloc&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  }
}

void CBoundaryMatting::SaveDebugImage(IplImage* image) {
  if (!DebugEnabled()) return;
  char path[600];
  if (NextDebugPath(path, sizeof path) && image) humanseg_debug::WriteJpeg(path, image);
}

void CBoundaryMatting::SaveDebugImage_whatever(IplImage* image) { SaveDebugImage(image); }

void CBoundaryMatting::SaveDebugImage_addword(IplImage* image, char* text) {
  SaveDebugImage_addword(image, text, cvScalar(0, 255, 0, 0));
}

void CBoundaryMatting::SaveDebugImage_addword(IplImage* image, char* text, CvScalar colour) {
  if (!DebugEnabled() || !image) return;
  try {
    CvFont font;
    cvInitFont(&font, CV_FONT_HERSHEY_PLAIN, 2.0, 2.0, 0, 2, CV_AA);
    cvPutText(image, text ? text : "", cvPoint(10, 50), &font, colour);
  } catch (const cv::Exception&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    return;
  }
  SaveDebugImage(image);
}

void CBoundaryMatting::SaveDebugImage_ColorSrcImage_Fusion_Mask_Iplimage(IplImage* colour, unsigned char* mask,
                                                                         float colourWeight, float maskWeight) {
  if (!DebugEnabled()) return;
  char path[600];
  const bool named = NextDebugPath(path, sizeof path);
  if (!colour || !mask || colour->width != m_width || colour->height != m_height || colour->nChannels != 3) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    return;
  }
  if (!named) return;
  try {
    cv::Mat gray(m_height, m_width, CV_8UC1, mask), mask3, blend;
    cv::cvtColor(gray, mask3, cv::COLOR_GRAY2BGR);
    cv::addWeighted(mask3, maskWeight, cv::cvarrToMat(colour), colourWeight, 0.0, blend);
    IplImage ipl = cvIplImage(blend);
    humanseg_debug::WriteJpeg(path, &ipl);
  } catch (const cv::Exception&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  } catch (const std::bad_alloc&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  }
}
