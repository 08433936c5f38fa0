// Background blur: the person mask keeps the sharp frame, the background takes
// a 25 x 25 box blur of the luma plane.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <new>

#include "face/beauty/BeautyLog.h"
#include "face/beauty/CFaceBeauty.h"

// Chooses a smoothing path from effect, mode and variant. The mask is used only for frame
// smoothing in bilateral mode with variant 1; the other paths are handed the faces instead.
int CFaceBeauty::DobackgroundBlur(unsigned char* frame, int width, int height, unsigned char* mask,
                                  face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                  int strength, int brighteningStrength, FACE_SMOOTH_MODE_t mode,
                                  int variant) {
  ZLOGD(beauty::FaceProcessLog(), "DobackgroundBlur +  nStrength=%d  _0704_1120", strength);
  if (effect != BEAUTYSHOT_EFFECT_FRAME_SMOOTHING) {
    return DoFaceSmoothing_HSI(frame, width, height, faces, strength, brighteningStrength, 0);
  }
  if (mode == FACE_SMOOTH_MODE_BILATERAL) {
    if (variant == 1) {
      const int lit = DoLightening_WholeImage(frame, width, height, strength);
      const int blurred = BlurBackgroundFunc(frame, width, height, mask);
      // The blur runs even when lightening fails; the lightening result is reported first.
      return lit != 0 ? lit : blurred;
    }
    return DoFaceSmoothing_YUV_BF(frame, width, height, faces, strength, brighteningStrength, mode, true);
  }
  ZLOGD(beauty::FaceProcessLog(), "DoFaceSmoothing_YUV +  nStrength=%d  Tovar  1129_0940", strength);
  if (strength == 0) return 0;
  return DoFaceSmoothing_YUV_Box(frame, width, height, faces, strength, 0);
}

// Blends in place on the luma plane, leaving chroma alone. The mask holds width x height bytes
// without row padding. Both caught failures arise before the loop writes, so after them the plane
// is unchanged.
int CFaceBeauty::BlurBackgroundFunc(unsigned char* luma, int width, int height, unsigned char* mask) {
  ZLOGD(beauty::FaceProcessLog(), "CFaceBeauty::BlurBackgroundFunc_Tovar+++  nWidht=%d  nHeight=%d 0707",
        width, height);
  if (!AcceptFrame(luma, width, height, "BlurBackgroundFunc")) return -1;
  if (mask == nullptr) {
    ZLOGE(beauty::FaceProcessLog(), "BlurBackgroundFunc: no mask");
    return -1;
  }
  try {
    // Wraps the caller's plane without a copy; blurred gets its own memory, so writing luma does
    // not disturb the blurred values still to be read.
    cv::Mat sharp(height, width, CV_8UC1, luma);
    cv::Mat blurred;
    cv::blur(sharp, blurred, cv::Size(25, 25), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    const size_t area = static_cast<size_t>(width) * height;
    const unsigned char* soft = blurred.ptr<unsigned char>(0);
    for (size_t i = 0; i < area; ++i) {
      // 255 keeps the sharp pixel and 0 takes the blur; mask 51 weighs 0.2, so luma 200 over blur
      // 100 gives 120.
      const double x = mask[i] / 255.0;
      luma[i] = static_cast<unsigned char>(static_cast<unsigned>(luma[i] * x + soft[i] * (1 - x)));
    }
  } catch (const cv::Exception& e) {
    ZLOGE(beauty::FaceProcessLog(), "BlurBackgroundFunc: %s", e.what());
    return -1;
  } catch (const std::bad_alloc&) {
    ZLOGE(beauty::FaceProcessLog(), "BlurBackgroundFunc: no memory for a %dx%d plane", width, height);
    return -1;
  }
  return 0;
}
