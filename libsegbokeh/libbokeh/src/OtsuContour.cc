// The tilt-shift blur (the Otsu and contour members both engines carry are in
// depthhist).
#include <ownedimage/OwnedImage.h>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>

#include "BokehCommon.h"
#include "cvext/BandedCv.h"

namespace {

// Keeps a horizontal strip of the picture sharp and blurs the rest, fading between the two. The
// whole image is blurred in a copy, sharp rows are mixed back into it and the result goes to the
// destination. Rows are counted in ninths of the height: the fourth to sixth are sharp, the third
// and seventh are fades.
constexpr int kBlurAperture = 19;
constexpr double kBlurSigma = 19.0;
constexpr int kBlurBandsPerImage = 9;

}  // namespace

void CObjectBokeh::HighLowBlur(IplImage* src, IplImage* dst) {
  IplImage* blurred = ownedimage::CloneImage(src);
  cvSmooth(blurred, blurred, CV_GAUSSIAN, kBlurAperture, kBlurAperture, kBlurSigma, kBlurSigma);
  const int a = src->height / kBlurBandsPerImage;
  const int rowBytes = src->width * 3;
  for (int row = 2 * a; row < 7 * a; ++row) {
    const uchar* sharp = bokeh::PixelRow(src, row);
    uchar* out = bokeh::PixelRow(blurred, row);
    if (row >= 3 * a && row < 6 * a) {
      std::copy(sharp, sharp + rowBytes, out);
      continue;
    }
    // At height 900, row 250 gives 0.5, an even mix. Row 200 is fully blurred and row 600 fully
    // sharp, so the strip joins without a step. Below 9 rows a is 0, but the loop is then empty
    // and nothing is divided by it.
    const float g = row < 3 * a ? static_cast<float>(row - 2 * a) / a : static_cast<float>(row - 6 * a) / a;
    const float sharpWeight = row < 3 * a ? g : 1.0f - g;
    for (int i = 0; i < rowBytes; ++i) {
      out[i] = static_cast<uchar>(out[i] * (1.0f - sharpWeight) + sharp[i] * sharpWeight);
    }
  }
  for (int row = 0; row < src->height && row < dst->height; ++row) {
    const uchar* in = bokeh::PixelRow(blurred, row);
    std::copy(in, in + std::min(rowBytes, dst->width * 3), bokeh::PixelRow(dst, row));
  }
  cvReleaseImage(&blurred);
}
