// The last stage of a render: soften the seam between the sharp subject and
// the blurred background, scale to the output size, put the full-resolution
// photo back where the strength is zero and deliver in the caller's
// orientation.
#include <ownedimage/OwnedImage.h>
#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "RenderThreads.h"
#include "cvext/BandedCv.h"

namespace {

// Indexed by curve type; the value becomes x, the share of the softened colour in both seam
// passes. The first three entries are 0 and leave the colours as they are, while 1.0 replaces them
// fully.
constexpr float kBoundaryWeight[11] = {0, 0, 0, 0.1f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.5f, 1.0f};
const CvSize kDefaultOutput = {1280, 720};

// Width in work-image pixels of the fade that DoSharpBoundary lays outside the sharp region;
// distances are divided by it, so 1 marks the end of the fade.
float SharpDistanceScale(int height) {
  if (height == 360) return 10.0f;
  if (height == 480) return 13.0f;
  return 20.0f;
}

// Iterations of a 3 x 3 dilate and erode, which set how far the seam reaches to either side, and
// the box blur size used inside it.
struct SeamBand {
  int dilate;
  int erode;
  int aperture;
};

// An odd aperture keeps the box centred on its pixel, so the blur does not shift the image.
int MadeOdd(int value) { return value % 2 == 0 ? value + 1 : value; }

// Heights other than 360 and 480 scale from 480. For 720, e is 1.5: the aperture is 4 made odd, so
// 5, with 3 iterations for a face and 3 / 2 = 1 without. Small heights can truncate to 0
// iterations, which ProcessBoundary takes as nothing to do.
SeamBand SeamBandFor(int height, bool haveFace) {
  if (height == 360) return haveFace ? SeamBand{1, 1, 3} : SeamBand{1, 3, 3};
  if (height == 480) return haveFace ? SeamBand{2, 2, 3} : SeamBand{1, 3, 3};
  const float e = height / 480.0f;
  const int aperture = MadeOdd(static_cast<int>(3 * e));
  if (haveFace) return {static_cast<int>(2 * e), static_cast<int>(2 * e), aperture};
  const int iterations = static_cast<int>(2 * e) / 2;
  return {iterations, iterations, aperture};
}

// Writes `image` into `out`: a quarter turn clockwise first when `out` is
// portrait, a linear resize either way.
void Deliver(CObjectBokeh& engine, IplImage* image, IplImage* out) {
  // A null output is only logged; the caller goes on to release its images as usual.
  if (!out) {
    ZLOGI(bokeh::Log(), "[Dual][Bokeh] OutputImg is NULL\n");
    return;
  }
  if (out->width < out->height) {
    engine.RotateImageAndScale(image, out);
  } else {
    cvResize(image, out, CV_INTER_LINEAR);
  }
}

}  // namespace

// Transposing and then mirroring left to right makes a clockwise quarter turn: the top left pixel
// ends at the top right. `dst` must have the width and height of `src` swapped.
void CObjectBokeh::RotateImage(IplImage* src, IplImage* dst) {
  cvTranspose(src, dst);
  cvFlip(dst, dst, 1);
}

void CObjectBokeh::RotateImageAndScale(IplImage* src, IplImage* dst) {
  // The turn needs an image of exactly swapped size, while `dst` may have any size, hence the step
  // in between.
  IplImage* turned = ownedimage::CreateImage(cvSize(src->height, src->width), src->depth, src->nChannels);
  RotateImage(src, turned);
  cvResize(turned, dst, CV_INTER_LINEAR);
  bokeh::ReleaseImage(turned);
}

// Fades from a median-filtered copy of the work photo beside the sharp region to the blurred
// render further out. Only pixels with non-zero strength are changed, and x scales the whole
// effect.
void CObjectBokeh::DoSharpBoundary(IplImage* srcWork, IplImage* outWork, IplImage* strength, bool haveFace,
                                   float x) {
  const cv::Mat s = bokeh::Pixels(strength);
  // The distance transform measures to the nearest zero, so sharp pixels get 0 and blurred ones
  // their distance from the subject.
  const cv::Mat bin = s > 0;
  cv::Mat distance;
  cv::distanceTransform(bin, distance, cv::DIST_L2, 3);
  cv::Mat dist8;
  // Saturation at 255 does no harm here, since the fade ends at 20 or less.
  distance.convertTo(dist8, CV_8U);
  const float scale = SharpDistanceScale(outWork->height);
  cv::Mat band(s.size(), CV_8U);
  for (int i = 0; i < band.rows; ++i) {
    const uchar* d = dist8.ptr<uchar>(i);
    uchar* b = band.ptr<uchar>(i);
    for (int j = 0; j < band.cols; ++j) {
      const float r = d[j] / scale;
      b[j] = (r > 0 && r < 1) ? 255 : 0;
    }
  }
  IplImage* median = ownedimage::CloneImage(srcWork);
  // A header over the pixels of `band`, not a copy: `band` must outlive it and it is not released.
  IplImage bandImage = cvIplImage(band);
  DoMedianFilter(median, median, 2, &bandImage);
  const cv::Mat med = bokeh::Pixels(median);
  cv::Mat out = bokeh::Pixels(outWork);
  const float offset = haveFace ? 0.5f : 0.0f;
  for (int i = 0; i < out.rows; ++i) {
    const uchar* b = band.ptr<uchar>(i);
    const uchar* d = dist8.ptr<uchar>(i);
    const uchar* m = med.ptr<uchar>(i);
    uchar* o = out.ptr<uchar>(i);
    for (int j = 0; j < out.cols; ++j) {
      if (!b[j]) continue;
      // At height 720 and distance 5, w is 0.25 without a face and 0.75 with one, so a face keeps
      // more of the render and ends the fade at half the distance.
      const float w = std::min(d[j] / scale + offset, 1.0f);
      for (int c = 3 * j; c < 3 * j + 3; ++c) {
        const int mixed = static_cast<int>(o[c] * w + m[c] * (1 - w));
        // With o = 200, m = 100, w = 0.25 and x = 0.5, mixed is 125 and the result 162.
        o[c] = static_cast<uchar>(static_cast<unsigned>(x * mixed + (1 - x) * o[c]));
      }
    }
  }
  bokeh::ReleaseImage(median);
}

// Blends a box blur into the strip around the edge of the zero-strength region and records that
// strip in `marks`, which the upscale reads to keep the full-resolution photo out of it.
void CObjectBokeh::ProcessBoundary(IplImage* outWork, IplImage* strength, bool haveFace, IplImage* marks, float x) {
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] ProcessBoundary  bHaveFace=%d\n", haveFace ? 1 : 0);
  const SeamBand band = SeamBandFor(outWork->height, haveFace);
  if (band.dilate <= 0 || band.erode <= 0 || band.aperture <= 0) return;
  const cv::Mat bin = bokeh::Pixels(strength) != 0;
  cv::Mat dilated, eroded;
  const cv::Mat element = cv::Mat::ones(3, 3, CV_8U);
  cv::dilate(bin, dilated, element, cv::Point(-1, -1), band.dilate);
  cv::erode(bin, eroded, element, cv::Point(-1, -1), band.erode);
  IplImage* blurred = ownedimage::CloneImage(outWork);
  // The blur is finished in a separate image before the loop writes to `outWork`, so no blended
  // pixel feeds into its neighbours.
  cvSmooth(outWork, blurred, CV_BLUR, band.aperture, band.aperture, 0, 0);
  const cv::Mat blur = bokeh::Pixels(blurred);
  cv::Mat out = bokeh::Pixels(outWork);
  cv::Mat marked = bokeh::Pixels(marks);
  for (int i = 0; i < out.rows; ++i) {
    const uchar* di = dilated.ptr<uchar>(i);
    const uchar* er = eroded.ptr<uchar>(i);
    const uchar* bl = blur.ptr<uchar>(i);
    uchar* o = out.ptr<uchar>(i);
    uchar* mk = marked.ptr<uchar>(i);
    for (int j = 0; j < out.cols; ++j) {
      // Dilated and eroded masks agree wherever the neighbourhood is all zero or all non-zero;
      // they differ only along the seam.
      if (di[j] == er[j]) continue;
      for (int c = 3 * j; c < 3 * j + 3; ++c) o[c] = static_cast<uchar>(static_cast<unsigned>(x * bl[c] + (1 - x) * o[c]));
      // Set even when x is 0, so the strip stays marked although its colours did not change.
      mk[j] = 255;
    }
  }
  bokeh::ReleaseImage(blurred);
}

// Plots strength against depth: levels 0 to 255 run from x = 50 to 305, and strength rises from y
// = 150 at 0 to y = 50 at 255.
void CObjectBokeh::DrawBokehStrengthCurve(IplImage* depth, IplImage* strength, int objDepth, IplImage* target) {
  cv::Mat chart = bokeh::Pixels(target);
  const cv::Mat d = bokeh::Pixels(depth);
  const cv::Mat s = bokeh::Pixels(strength);
  constexpr int kShift = 1;  // half-pixel coordinates
  // Doubling cancels the one fractional bit, giving whole pixels. The circle radius below is not
  // doubled, so its 2 means one pixel.
  auto at = [](int x, int y) { return cv::Point(2 * x, 2 * y); };
  const cv::Scalar red(0, 0, 255), green(0, 180, 0), blue(255, 0, 0);
  cv::line(chart, at(50, 150), at(305, 150), red, 2, cv::LINE_AA, kShift);
  cv::line(chart, at(50, 150), at(50, 50), red, 4, cv::LINE_AA, kShift);
  cv::line(chart, at(305, 150), at(305, 50), red, 2, cv::LINE_AA, kShift);
  int entry[256];
  // -1 marks a depth that no pixel has; its dot lands on the base line, but it gets no green line.
  std::fill(entry, entry + 256, -1);
  const int rows = std::min(d.rows, s.rows);
  const int cols = std::min(d.cols, s.cols);
  for (int i = 0; i < rows; ++i) {
    // Where pixels of one depth differ in strength, the last one in scan order wins.
    for (int j = 0; j < cols; ++j) entry[d.at<uchar>(i, j)] = s.at<uchar>(i, j);
  }
  for (int level = 0; level < 256; ++level) {
    const int y = static_cast<int>(150 - entry[level] / 255.0 * 100);
    cv::circle(chart, at(50 + level, y), 2, red, 1, cv::LINE_8, kShift);
    // Green columns show the depths that are kept sharp.
    if (entry[level] == 0) cv::line(chart, at(50 + level, 150), at(50 + level, 50), green, 2, cv::LINE_AA, kShift);
  }
  cv::line(chart, at(50 + objDepth, 150), at(50 + objDepth, 50), blue, 2, cv::LINE_AA, kShift);
}

// Takes ownership of `srcWork`, `outWork`, `strength` and `curveImg`; `src` and `out` stay with
// the caller. `size` is overwritten only when the result is scaled. The sharp boundary pass must
// run before ProcessBoundary, which blurs its result.
void CObjectBokeh::DoBoundaryProcessAndUpscale(IplImage* src, IplImage* srcWork, IplImage* outWork,
                                               IplImage* strength, IplImage* curveImg, face_rect_data_t* faces,
                                               int debug, CvSize& size, DM_MODE_t dmMode, bool keepFull,
                                               int objDepth, int /*range*/, char* path, int curveType,
                                               IplImage* out, bokeh_range_debug_t* /*dbg*/) {
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] +DoBoundaryProcessAndUpscale\n");
  // Every image this owns (those handed over and its own) is released on
  // every way out, also when an allocation fails half way.
  IplImage* marks = nullptr;
  IplImage* final = nullptr;
  IplImage* bigStrength = nullptr;
  IplImage* photo = nullptr;
  IplImage* bigMarks = nullptr;
  struct Owned {
    // Holds the addresses of the pointers, so images created later are covered too. A pointer
    // whose image is handed to another must be set to null, or the image would be released twice.
    IplImage** images[9];
    ~Owned() {
      for (IplImage** image : images) bokeh::ReleaseImage(*image);
    }
  } owned{{&srcWork, &outWork, &strength, &curveImg, &marks, &final, &bigStrength, &photo, &bigMarks}};
  // The cast turns a negative curve type into a huge value, which the cap sends to entry 10, full
  // weight.
  const float x = kBoundaryWeight[std::min(static_cast<unsigned>(curveType), 10u)];
  const bool haveFace = faces && faces->count > 0 && faces->faces;
  DoSharpBoundary(srcWork, outWork, strength, haveFace, x);
  // Starts as the strength, so that after ProcessBoundary a zero means both sharp and outside the
  // seam.
  marks = ownedimage::CloneImage(strength);
  ProcessBoundary(outWork, strength, haveFace, marks, x);

  if (dmMode != DM_MODE_1280X720 || keepFull) {
    // Work images are landscape until Deliver turns them, so the longer side becomes the width: a
    // 1080 x 1920 output gives 1920 x 1080.
    size = (keepFull && out) ? cvSize(std::max(out->width, out->height), std::min(out->width, out->height))
                             : kDefaultOutput;
    final = ownedimage::CreateImage(size, src->depth, src->nChannels);
    bigStrength = ownedimage::CreateImage(size, strength->depth, strength->nChannels);
    photo = ownedimage::CreateImage(size, src->depth, src->nChannels);
    bigMarks = ownedimage::CreateImage(size, strength->depth, strength->nChannels);
    // Each job writes an image of its own and only reads its source, so the four can run side by
    // side.
    const std::pair<IplImage*, IplImage*> jobs[] = {{outWork, final}, {strength, bigStrength}, {src, photo},
                                                    {marks, bigMarks}};
    std::vector<bokeh::RenderTask> tasks;
    for (const auto& job : jobs) tasks.push_back([job] { cvResize(job.first, job.second, CV_INTER_LINEAR); });
    bokeh::RunJoined(tasks, "upscale");
    cv::Mat f = bokeh::Pixels(final);
    const cv::Mat p = bokeh::Pixels(photo);
    const cv::Mat st = bokeh::Pixels(bigStrength);
    const cv::Mat mk = bokeh::Pixels(bigMarks);
    for (int i = 0; i < f.rows; ++i) {
      const uchar* sr = st.ptr<uchar>(i);
      const uchar* mr = mk.ptr<uchar>(i);
      const uchar* pr = p.ptr<uchar>(i);
      uchar* fr = f.ptr<uchar>(i);
      for (int j = 0; j < f.cols; ++j) {
        // Both maps are interpolated, so a pixel with blur or seam close by tends to be non-zero
        // and keeps the upscaled render.
        if (sr[j] == 0 && mr[j] == 0) std::copy(pr + 3 * j, pr + 3 * j + 3, fr + 3 * j);
      }
    }
    bokeh::ReleaseImage(outWork);
    bokeh::ReleaseImage(strength);
    bokeh::ReleaseImage(photo);
    bokeh::ReleaseImage(bigMarks);
    bokeh::ReleaseImage(marks);
    // From here `strength` is the scaled map, matching `final` in size for the curve.
    strength = bigStrength;
    bigStrength = nullptr;
    if (mDrawCurve && curveImg && mDepthImg) {
      // The curve pairs depth and strength at the same coordinates, so the depth is brought to the
      // same size first.
      IplImage* curve = ownedimage::CreateImage(size, mDepthImg->depth, mDepthImg->nChannels);
      cvResize(curveImg, curve, CV_INTER_LINEAR);
      DrawBokehStrengthCurve(curve, strength, objDepth, final);
      bokeh::ReleaseImage(curve);
    }
  } else {
    // Already at output size: the work image itself becomes the result, without putting the photo
    // back.
    final = outWork;
    outWork = nullptr;
    bokeh::ReleaseImage(marks);
    if (mDrawCurve && curveImg) DrawBokehStrengthCurve(curveImg, strength, objDepth, final);
  }
  bokeh::ReleaseImage(curveImg);
  // Saved before delivery, hence still landscape and at the render's own size.
  if (debug) bokeh::SaveDebugImage(path, final);
  Deliver(*this, final, out);
  bokeh::ReleaseImage(strength);
  bokeh::ReleaseImage(srcWork);
  bokeh::ReleaseImage(final);
}

void CObjectBokeh::DebugInfo(IplImage* img, const char* text, int line) {
  if (!img || !text) return;
  cv::Mat target = bokeh::Pixels(img);
  cv::putText(target, text, cv::Point(10, 30 + 10 * line), cv::FONT_HERSHEY_SIMPLEX, 0.7, cv::Scalar(100, 0, 0), 2,
              cv::LINE_8);
}
