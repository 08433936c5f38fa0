// Blur layers: the photo blurred with growing discs, bright pixels weighted up
// so highlights spread into discs, pixels beside the sharp region weighted
// down so the subject does not bleed into its surroundings; and the per-pixel
// mix of the two layers that bracket a pixel's strength.
#include <ownedimage/OwnedImage.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "BokehCommon.h"
#include "ImageUtil.h"
#include "RenderThreads.h"
#include "cvext/BandedCv.h"

namespace {

constexpr float kHighlightSum = 660.0f;  // B + G + R above this weighs 10 times
constexpr float kHighlightWeight = 10.0f;
constexpr float kNearSharpWeight = 0.05f;
constexpr int kDarkChannel = 3;
constexpr int kSingleBokehRadius = 3;
const CvSize kSingleBokehSize = {320, 180};

int StrongestRadius(int height) {
  if (height == 360) return 7;
  if (height == 480) return 9;
  return 14;
}

// Disc of radius r drawn into a (2r + 1)^2 float matrix, then softened by a
// 3 x 3 box blur.
cv::Mat DiscKernel(int radius) {
  cv::Mat disc = cv::Mat::zeros(2 * radius + 1, 2 * radius + 1, CV_32F);
  cv::circle(disc, cv::Point(radius, radius), radius, cv::Scalar(1.0), cv::FILLED, cv::LINE_AA);
  cv::Mat soft(disc.size(), CV_32F);
  CvMat from = cvMat(disc);
  CvMat to = cvMat(soft);
  cvSmooth(&from, &to, CV_BLUR, 3, 3, 0, 0);
  return soft;
}

// 0 where the (2b + 1)^2 window around a pixel (inside the image) holds a
// mask zero, b = radius / 2 and at least 1.
cv::Mat NearSharpGuard(const cv::Mat& mask, int radius) {
  const int b = std::max(radius / 2, 1);
  cv::Mat guard;
  cv::erode(mask, guard, cv::Mat::ones(2 * b + 1, 2 * b + 1, CV_8U));
  return guard;
}

// Values V and weights W of the weighted disc blur for the pixels of `src`,
// with `guard` (NearSharpGuard) of the same pixels.
void BuildWeightedValues(const cv::Mat& src, const cv::Mat& guard, cv::Mat& values, cv::Mat& weights) {
  values.create(src.size(), CV_32FC3);
  weights.create(src.size(), CV_32FC3);
  for (int i = 0; i < src.rows; ++i) {
    const uchar* pixel = src.ptr<uchar>(i);
    const uchar* nearSharp = guard.ptr<uchar>(i);
    float* v = values.ptr<float>(i);
    float* w = weights.ptr<float>(i);
    for (int j = 0; j < src.cols; ++j, pixel += 3, v += 3, w += 3) {
      const int sum = pixel[0] + pixel[1] + pixel[2];
      float factor = 1.0f;
      if (nearSharp[j] == 0) {
        factor = kNearSharpWeight;
      } else if (static_cast<float>(sum) > kHighlightSum) {
        factor = kHighlightWeight;
      }
      const bool dark = pixel[0] <= kDarkChannel || pixel[1] <= kDarkChannel || pixel[2] <= kDarkChannel;
      for (int c = 0; c < 3; ++c) {
        w[c] = (dark && sum != 0) ? std::floor(sum / 3.0f) * factor : pixel[c] * factor;
        v[c] = pixel[c] * w[c];
      }
    }
  }
}

// The four quadrant tiles of a w x h image filtered with a pad on the sides
// that face the interior.
struct Tile {
  cv::Rect input;   // the padded tile in the image
  cv::Rect output;  // the quadrant it writes
};

std::vector<Tile> QuadrantTiles(int width, int height, int pad) {
  const int w2 = width / 2;
  const int h2 = height / 2;
  std::vector<Tile> tiles;
  for (int ty = 0; ty < 2; ++ty) {
    for (int tx = 0; tx < 2; ++tx) {
      Tile tile;
      tile.input = cv::Rect(tx ? w2 - pad : 0, ty ? h2 - pad : 0, w2 + pad, h2 + pad);
      tile.output = cv::Rect(tx * w2, ty * h2, w2, h2);
      tiles.push_back(tile);
    }
  }
  return tiles;
}

// int(V') / int(W') clamped to 255; 0 when either is 0 or less.
inline uchar WeightedMean(float value, float weight) {
  const int v = static_cast<int>(value);
  const int w = static_cast<int>(weight);
  if (v <= 0 || w <= 0) return 0;
  return static_cast<uchar>(std::min(v / w, 255));
}

}  // namespace

bool CObjectBokeh::GenerateBokehLayers(IplImage* src, IplImage* weightMask, IplImage* base, int /*level*/) {
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] +GenerateBokehLayers \n");
  std::lock_guard<std::mutex> lock(mSyncLock);
  if (!src || !weightMask || !base) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] GenerateBokehLayers: missing image\n");
    return false;
  }
  const int strongest = StrongestRadius(src->height);
  if (mLayerCount > strongest || mLayerCount > kBokehMaxLayers || mLayerCount < 2) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] Error: Layer>nMaxStrength");
    return false;
  }
  std::vector<bokeh::RenderTask> tasks;
  for (int i = 0; i < mLayerCount; ++i) {
    bokeh::ReleaseImage(mLayers[i]);
    mLayers[i] = ownedimage::CloneImage(base);
    if (i == 0) continue;
    const int radius = static_cast<int>(i * strongest / static_cast<float>(mLayerCount - 1));
    IplImage* layer = mLayers[i];
    tasks.push_back([this, src, weightMask, radius, layer] { DFT_Image_Retangle_Speed(src, weightMask, radius, layer); });
  }
  const bool ok = bokeh::RunJoined(tasks, "layer");
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -GenerateBokehLayers \n");
  return ok;
}

void CObjectBokeh::RunBokehBKThread(IplImage* img) {
  mBackgroundLayers.reset();  // waits for the previous build
  mBackgroundLayers = std::make_unique<bokeh::JoinedWorker>(
      [this, img] {
        struct Owned {
          IplImage* image;
          ~Owned() { bokeh::ReleaseImage(image); }
        } owned{img};
        ZLOGI(bokeh::Log(), "[Dual][Bokeh] +BK_Thread_Func \n");
        GenerateBokehLayers(owned.image, owned.image, nullptr, 100);
        ZLOGI(bokeh::Log(), "[Dual][Bokeh] -BK_Thread_Func \n");
      },
      "background layers");
}

void CObjectBokeh::DFT_Image_Retangle_Speed(IplImage* src, IplImage* weightMask, int radius, IplImage* out) {
  if (!src) {
    ZLOGE(bokeh::Log(), "error loading image...\n");
    return;
  }
  cvZero(out);
  const cv::Mat image = bokeh::Pixels(src);
  const cv::Mat mask = bokeh::Pixels(weightMask);
  if (radius < 1 || image.cols / 2 < radius || image.rows / 2 < radius || mask.size() != image.size()) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] disc blur radius %d does not fit %dx%d\n", radius, image.cols, image.rows);
    return;
  }
  // Shared, read only, by the four tiles; each tile weighs its own pixels
  // (the pads where tiles meet are weighed twice, alike).
  const cv::Mat guard = NearSharpGuard(mask, radius);
  const cv::Mat kernel = DiscKernel(radius);
  cv::Mat result = bokeh::Pixels(out);
  std::vector<bokeh::RenderTask> tasks;
  for (const Tile& tile : QuadrantTiles(image.cols, image.rows, radius)) {
    tasks.push_back([&, tile] {
      cv::Mat values, weights;
      BuildWeightedValues(image(tile.input), guard(tile.input), values, weights);
      cv::Mat v, w;
      cv::filter2D(values, v, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
      cv::filter2D(weights, w, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE | cv::BORDER_ISOLATED);
      const cv::Point shift = tile.output.tl() - tile.input.tl();
      for (int i = 0; i < tile.output.height; ++i) {
        const float* vr = v.ptr<float>(i + shift.y) + 3 * shift.x;
        const float* wr = w.ptr<float>(i + shift.y) + 3 * shift.x;
        uchar* o = result.ptr<uchar>(tile.output.y + i) + 3 * tile.output.x;
        for (int j = 0; j < 3 * tile.output.width; ++j) o[j] = WeightedMean(vr[j], wr[j]);
      }
    });
  }
  bokeh::RunJoined(tasks, "disc blur tile");
}

void CObjectBokeh::DoProgressiveBokeh(IplImage** layers, int n, IplImage* strength, int* /*maxStrength*/,
                                      IplImage* out) {
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] +DoProgressiveBokeh\n");
  std::lock_guard<std::mutex> lock(mSyncLock);
  bool complete = layers && n >= 2 && strength && out;
  for (int i = 0; complete && i < n; ++i) {
    complete = layers[i] && layers[i]->width == out->width && layers[i]->height == out->height;
  }
  if (!complete || strength->width != out->width || strength->height != out->height) {
    ZLOGE(bokeh::Log(), "[Dual][Bokeh] DoProgressiveBokeh: layers missing\n");
    return;
  }
  const cv::Mat s = bokeh::Pixels(strength);
  cv::Mat result = bokeh::Pixels(out);
  std::vector<cv::Mat> stack;
  for (int i = 0; i < n; ++i) stack.push_back(bokeh::Pixels(layers[i]));
  for (int i = 0; i < result.rows; ++i) {
    const uchar* sr = s.ptr<uchar>(i);
    uchar* o = result.ptr<uchar>(i);
    for (int j = 0; j < result.cols; ++j) {
      const float t = sr[j] / 256.0f * static_cast<float>(n - 1);
      const int k = std::min(static_cast<int>(t), n - 2);
      const float f = t - static_cast<float>(k);
      const uchar* lo = stack[k].ptr<uchar>(i) + 3 * j;
      const uchar* hi = stack[k + 1].ptr<uchar>(i) + 3 * j;
      for (int c = 0; c < 3; ++c) {
        o[3 * j + c] = static_cast<uchar>(static_cast<unsigned>(hi[c] * f + lo[c] * (1.0f - f)));
      }
    }
  }
  ZLOGI(bokeh::Log(), "[Dual][Bokeh] -DoProgressiveBokeh\n");
}

void CObjectBokeh::InsertMaskByRange(IplImage* img, IplImage* rangeMask) {
  const int rows = std::min(img->height, rangeMask->height);
  const int cols = std::min(img->width, rangeMask->width);
  for (int i = 0; i < rows; ++i) {
    const uchar* m = reinterpret_cast<const uchar*>(rangeMask->imageData) + i * rangeMask->widthStep;
    uchar* p = reinterpret_cast<uchar*>(img->imageData) + i * img->widthStep;
    for (int j = 0; j < cols; ++j) {
      if (m[j] == 0) p[3 * j] = p[3 * j + 1] = p[3 * j + 2] = 0;
    }
  }
}

void CObjectBokeh::GetSingleBokeh(IplImage* src, IplImage* out) {
  ZLOGE(bokeh::Log(), "[Dual][Bokeh]GetSingleBokeh\n");
  if (!src || !out) return;
  IplImage* small = ownedimage::CreateImage(kSingleBokehSize, IPL_DEPTH_8U, 3);
  IplImage* blurred = ownedimage::CreateImage(kSingleBokehSize, IPL_DEPTH_8U, 3);
  IplImage* mask = ownedimage::CreateImage(kSingleBokehSize, IPL_DEPTH_8U, 1);
  cvResize(src, small, CV_INTER_LINEAR);
  cvSet(mask, cvScalarAll(255));
  DFT_Image_Retangle_Speed(small, mask, kSingleBokehRadius, blurred);
  if (out->width < out->height) {
    RotateImageAndScale(blurred, out);
  } else {
    cvResize(blurred, out, CV_INTER_LINEAR);
  }
  bokeh::ReleaseImage(small);
  bokeh::ReleaseImage(blurred);
  bokeh::ReleaseImage(mask);
}
