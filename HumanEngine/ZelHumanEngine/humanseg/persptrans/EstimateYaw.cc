// Yaw estimate: a band below the face is compared with its own mirror image;
// the offset at which the two look alike tells how far the head is turned.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <debugfile/debugfile.h>
#include <opencv2/core.hpp>

#include "base/Properties.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace {

constexpr float kSimilar = 1.0f;
// Steps of two degrees cover 0 to 40; the count must match the size of m_yawRatio.
constexpr int kYawSteps = 21;

// The similarity table is a debug file: written only when asked for, into
// the preview folder of the configured root, readable by the owner alone.
FILE* OpenSimilarityLog() {
  if (!base::DebugSwitchOn("persist.debug.camera.similarity")) return nullptr;
  return debugfile::OpenText("/data/preview/similarity.txt");
}

}  // namespace

// Returns the yaw in degrees, positive when the matching stretch reaches further left of the
// band's middle than right. 0 means either no turn or no estimate, and the caller cannot tell
// which. m_yawRatio is refilled once the image and landmarks are usable, even if the estimate then
// fails.
float CPerspTransHumanMask::EstimateYaw() {
  float x36, y36, x37, y37, x33, y33, x12, y12;
  if (!m_pFrontImg || m_pFrontImg->nChannels != 3 || m_pFrontImg->depth != IPL_DEPTH_8U ||
      !Landmark(landmark::kLeftCheek, &x36, &y36) || !Landmark(landmark::kRightCheek, &x37, &y37) ||
      !Landmark(landmark::kChin, &x33, &y33) || !Landmark(landmark::kFaceCentre, &x12, &y12)) {
    return 0;
  }
  const float d = fastSqrt((x37 - x36) * (x37 - x36) + (y37 - y36) * (y37 - y36));
  const float f = m_perspPara.fFocal;
  for (int i = 0; i < kYawSteps; ++i) {
    float sine = std::sin(2 * i * 3.14159f / 180);
    // Turning a span of half-width 1.25 d brings one end nearer the camera and moves the other
    // away, and this is the ratio of their apparent sizes. With f = 1000 and d = 200, step 15 (30
    // degrees) gives 1125 / 875, about 1.29.
    m_yawRatio[i] = (f + 1.25f * d * sine) / (f - 1.25f * d * sine);
  }
  t_perspectpara para = m_perspPara;
  para.fAngleX = -m_perspPara.fAngleX;
  para.fAngleZ = -m_perspPara.fAngleZ;
  t_affinematrix matrix;
  if (GenAffineMatrix(&para, &matrix) != 0) return 0;

  const int W = m_pFrontImg->width, H = m_pFrontImg->height;
  const int cx = m_perspPara.nCenterX, cy = m_perspPara.nCenterY;
  const float e = fastSqrt((x33 - x12) * (x33 - x12) + (y33 - y12) * (y33 - y12));
  // The band is four cheek distances wide and is cut to the image, left edge first because the
  // right cut uses the moved x0. With W = 480, cx = 240 and d = 150, x0 goes from -60 to 0 and bw
  // from 600 to 540, then to 480.
  int bw = Roundf(4 * d);
  int x0 = static_cast<int>(cx - bw / 2.0f);
  if (x0 < 0) bw += x0, x0 = 0;
  if (x0 + bw > W) bw = W - x0;
  const int y0 = static_cast<int>(cy + 1.5f * e);
  const int hb = static_cast<int>(0.5f * e);
  const int w2 = Roundf(2.5f * d);
  const int half = bw / 2;
  // Vertically the band is not shortened: it must fit whole, or there is no estimate.
  if (y0 < 0 || y0 + hb > H || hb <= 0 || bw <= 0) return 0;

  // The band, upright.
  cv::Mat front = cv::cvarrToMat(m_pFrontImg);
  cv::Mat image = front.clone();
  cv::Mat taken = cv::Mat::zeros(H, W, CV_8UC1);
  const float* m = matrix.m;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
      float w = m[12] * dx + m[13] * dy + m[14] + m[15];
      // Points with a non-positive divisor have no valid projection and would land at mirrored or
      // infinite positions.
      if (w <= 0) continue;
      int xp = Roundf(cx + (m[0] * dx + m[3] * dy + m[6] + m[10]) / w);
      int yp = Roundf(cy + (m[1] * dx + m[4] * dy + m[7] + m[9]) / w);
      if (xp <= 0 || xp >= W || yp <= 0 || yp >= H) continue;
      image.at<cv::Vec3b>(yp, xp) = front.at<cv::Vec3b>(y, x);
      // Forward mapping leaves gaps, so the pixels actually hit are marked. Row y0 itself is never
      // marked and takes its values from the row below in the hole filling.
      if (yp > y0 && yp < y0 + hb) taken.at<unsigned char>(yp, xp) = 1;
    }
  }
  cv::Mat band(hb, bw, CV_8UC1), mirrored(hb, bw, CV_8UC1);
  for (int j = 0; j < hb; ++j) {
    for (int i = 0; i < bw; ++i) {
      int y = y0 + j, x = x0 + i;
      int v = image.at<cv::Vec3b>(y, x)[1];
      if (!taken.at<unsigned char>(y, x)) {
        int sum = 0, n = 0;
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di) {
            int yy = y + dj, xx = x + di;
            if (yy < 0 || xx < 0 || yy >= H || xx >= W || !taken.at<unsigned char>(yy, xx)) continue;
            sum += image.at<cv::Vec3b>(yy, xx)[1];
            ++n;
          }
        v = n ? sum / n : 0;
      }
      band.at<unsigned char>(j, i) = static_cast<unsigned char>(v);
      mirrored.at<unsigned char>(j, bw - 1 - i) = static_cast<unsigned char>(v);
    }
  }
  // These headers share the pixels of band and mirrored, which must outlive them.
  IplImage bandImage = cvIplImage(band), mirrorImage = cvIplImage(mirrored);

  std::vector<float> dist(std::max(bw, 1), 9999.0f);
  // k slides a span of width w2 across the band, split at the middle into L and R columns. With
  // half = 200, w2 = 250 and k = 50, L is 150 and R is 100; band columns 200..299 are mirror
  // columns 100..199, which is where the second window starts.
  for (int k = 0; k < bw - w2; k += 2) {
    int L = half - k, R = k + w2 - half;
    if (L <= 0 || R <= 0) continue;
    // The wider window is squeezed to the narrower one's width, whichever
    // side it is on, so that a mirror-symmetric band compares alike at k and
    // at its mirror position (stretching the wider right window instead tilts
    // every symmetric band to one side).
    float sl = L > R ? static_cast<float>(R) / L : 1.0f;
    float sm = L > R ? 1.0f : static_cast<float>(L) / R;
    float sum = 0;
    for (int dir = 0; dir < 3; ++dir) {
      t_glcm_features a = GLCMFeatures(&bandImage, 8, 3, cvRect(k, 0, L, hb), static_cast<GLCM_DIRECTION>(dir), sl);
      t_glcm_features b = GLCMFeatures(&mirrorImage, 8, 3, cvRect(2 * half - w2 - k, 0, R, hb),
                                       static_cast<GLCM_DIRECTION>(dir), sm);
      float diff[4] = {a.contrast - b.contrast, a.energy - b.energy, a.entropy - b.entropy,
                       a.homogeneity - b.homogeneity};
      for (float v : diff) sum += v * v;
    }
    dist[k] = fastSqrt(sum);
  }
  if (bw - w2 - 2 <= 2) return 0;
  FILE* log = OpenSimilarityLog();
  int kmin = -1, kmax = -1;
  for (int k = 2; k < bw - w2 - 2; k += 2) {
    if (log) fprintf(log, "%d - %f \n", k, dist[k]);
    // Only the first and last similar offsets are kept; dissimilar ones between them do not
    // matter.
    if (dist[k] < kSimilar) {
      if (kmin < 0) kmin = k;
      kmax = k;
    }
  }
  if (log) fclose(log);
  if (kmin < 0) return 0;
  // Joins the matching spans, from kmin to kmax + w2, and cuts them at the middle. With half =
  // 200, w2 = 250, kmin = 60 and kmax = 70, Lp is 140 and Rp 120, a ratio of 1.167; for f = 1000
  // and d = 100 the nearest table entry is step 19, so the result is +38.
  float Lp = static_cast<float>(half - kmin);
  float Rp = static_cast<float>((kmax - kmin) + w2) - Lp;
  if (Lp == Rp || Lp <= 0 || Rp <= 0) return 0;
  float target = Lp > Rp ? Lp / Rp : Rp / Lp;
  int best = 0;
  float bestDiff = 9999.0f;
  // Picks the nearest ratio; a target beyond the table's range ends at the closest entry instead
  // of failing.
  for (int i = 0; i < kYawSteps; ++i) {
    float diff = std::fabs(m_yawRatio[i] - target);
    if (diff < bestDiff) {
      bestDiff = diff;
      best = i;
    }
  }
  return static_cast<float>(Lp > Rp ? 2 * best : -2 * best);
}
