// Debug images of CHairDetection: "<debug dir>_QEV_img_HD_<front name>_<count>.jpg".
#include <cstdio>

#include <debugimage/debugimage.h>

#include "humanseg/boundary/DebugJpeg.h"
#include "humanseg/hair/CHairDetection.h"
#include "humanseg/hair/HairLog.h"

// The front name comes from the caller: it is reduced to a safe base-name part.
bool CHairDetection::NextDebugPath(char* path, size_t size) {
  // The count rises with every call, even when the path does not fit and false is returned, so
  // file numbers may have gaps.
  const std::string name = debugimage::SafeNamePart(m_frontName);
  const int n = std::snprintf(path, size, "%s_QEV_img_HD_%s_%d.jpg", m_debugDir, name.c_str(), m_debugCount++);
  return n > 0 && static_cast<size_t>(n) < size;
}

void CHairDetection::SaveDebugImage(unsigned char* mask) { SaveDebugImage(mask, m_width, m_height); }

void CHairDetection::SaveDebugImage(unsigned char* buffer, int w, int h) {
  // Tested first, so with debugging off no file number is used up.
  if (!humanseg_debug::Enabled()) return;
  char path[1100];
  const bool named = NextDebugPath(path, sizeof path);
  // The path is taken before the input is checked, so a null buffer still uses up a number. A path
  // that does not fit skips the write without logging an error.
  if (!buffer || w < 1 || h < 1 || (named && !humanseg_debug::WriteGray(path, buffer, w, h))) {
    HAIR_LOGE("[Dual] allocate buffer failed\n");
  }
}

void CHairDetection::SaveDebugImage(IplImage* image) {
  if (!humanseg_debug::Enabled()) return;
  char path[1100];
  // A null image also uses up a number here, but nothing is logged.
  if (NextDebugPath(path, sizeof path) && image) debugimage::Write(path, image);
}

void CHairDetection::SaveDebugImage_whatever(IplImage* image) { SaveDebugImage(image); }

void CHairDetection::SaveDebugImage_addword(IplImage* image, char* text) {
  SaveDebugImage_addword(image, text, cvScalar(0, 255, 0, 0));
}

void CHairDetection::SaveDebugImage_addword(IplImage* image, char* text, CvScalar colour) {
  // A null image returns before any number is taken, unlike in SaveDebugImage. A failed PutText
  // uses none either, since the number is taken in the final SaveDebugImage call.
  if (!humanseg_debug::Enabled() || !image) return;
  if (!humanseg_debug::PutText(image, text, colour)) {
    HAIR_LOGE("[Dual] allocate buffer failed\n");
    return;
  }
  SaveDebugImage(image);
}

void CHairDetection::SaveDebugImage_ColorSrcImage_Fusion_Mask_Iplimage(IplImage* colour, unsigned char* mask,
                                                                       float colourWeight, float maskWeight) {
  if (!humanseg_debug::Enabled()) return;
  char path[1100];
  const bool named = NextDebugPath(path, sizeof path);
  // The writer gets one width and height for both inputs, so the colour image must match the size
  // given to the constructor, which the mask is taken to have.
  if (!colour || !mask || colour->width != m_width || colour->height != m_height || colour->nChannels != 3 ||
      (named && !humanseg_debug::WriteMaskOverColour(path, colour, mask, m_width, m_height, colourWeight,
                                                    maskWeight))) {
    HAIR_LOGE("[Dual] allocate buffer failed\n");
  }
}
