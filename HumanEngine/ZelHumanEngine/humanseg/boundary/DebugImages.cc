// Debug images of CBoundaryMatting: "<debug dir>_QEV_img_<id>_<count>.jpg".
#include <cstdio>

#include <debugimage/debugimage.h>

#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/boundary/DebugJpeg.h"

// A null name becomes an empty string, and a name longer than 255 characters is cut to fit the
// member.
void CBoundaryMatting::SetFrontImageName(const char* name) {
  std::snprintf(m_debugFrontName, sizeof m_debugFrontName, "%s", name ? name : "");
  BM_LOGI("(vq) m_debugFrontName = %s", m_debugFrontName);
}

bool CBoundaryMatting::DebugEnabled() const { return humanseg_debug::Enabled(); }

// The counter moves on even when the path does not fit, so two calls never share a number. False
// means the name was cut, and callers then skip the write. The 600-byte buffers suffice: 511
// characters of directory, 9 of "_QEV_img_", two integers of at most 11, an underscore and ".jpg"
// make 547.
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
  // An unusable buffer or size is logged, whereas a path that did not fit is passed over silently.
  if (!buffer || w < 1 || h < 1 || (named && !humanseg_debug::WriteGray(path, buffer, w, h))) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  }
}

void CBoundaryMatting::SaveDebugImage(IplImage* image) {
  if (!DebugEnabled()) return;
  char path[600];
  // The path is built before the null test, so a null image still uses up a number.
  if (NextDebugPath(path, sizeof path) && image) debugimage::Write(path, image);
}

void CBoundaryMatting::SaveDebugImage_whatever(IplImage* image) { SaveDebugImage(image); }

void CBoundaryMatting::SaveDebugImage_addword(IplImage* image, char* text) {
  SaveDebugImage_addword(image, text, cvScalar(0, 255, 0, 0));
}

void CBoundaryMatting::SaveDebugImage_addword(IplImage* image, char* text, CvScalar colour) {
  if (!DebugEnabled() || !image) return;
  // The text is drawn into the caller's own pixels and stays there after the save.
  if (!humanseg_debug::PutText(image, text, colour)) {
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
  // The null tests must come first, because the size tests read through colour.
  if (!colour || !mask || colour->width != m_width || colour->height != m_height || colour->nChannels != 3 ||
      (named && !humanseg_debug::WriteMaskOverColour(path, colour, mask, m_width, m_height, colourWeight,
                                                    maskWeight))) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  }
}
