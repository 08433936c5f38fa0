// Body extent search: on a 320-pixel upright copy of the front photo, sample
// windows beside the face learn the clothes' colours, move outwards until the
// background starts, and colour, texture and edge evidence vote for every
// torso pixel; the voted columns give the body's left and right boundaries.
#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "face/records/LandmarkRoles.h"
#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/PerspTransLog.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace {

constexpr float kSmallSide = 320.0f;
constexpr float kHighEntropy = 0.7f;
constexpr float kMinShareOfFaceColour = 0.025f;
constexpr float kEdgeThreshold = 50.0f;
constexpr float kEdgeBalance = 0.4f;
// The torso in face measures: width in cheek distances, height and offset
// below the face centre in face heights (face centre to chin), and the least
// height left after the bottom edge cuts it.
constexpr float kTorsoWidth = 4.0f;
constexpr float kTorsoHeight = 2.0f;
constexpr float kTorsoBelowFace = 1.6f;
constexpr float kMinTorsoHeight = 0.75f;
// A pixel supports a boundary when this share of the g x g square around it
// holds full votes.
constexpr float kSupportShare = 0.66f;

struct PointF {
  float x, y;
};

float Distance(PointF a, PointF b) { return fastSqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// Summed table of a 0/1 map with the edge-energy clipping of windows.
struct Summed {
  int w, h;
  std::vector<int> t;
  Summed(const cv::Mat& ones) : w(ones.cols), h(ones.rows), t(static_cast<size_t>(w + 1) * (h + 1), 0) {
    for (int y = 0; y < h; ++y) {
      int run = 0;
      for (int x = 0; x < w; ++x) {
        run += ones.at<unsigned char>(y, x) ? 1 : 0;
        t[(y + 1) * (w + 1) + x + 1] = t[y * (w + 1) + x + 1] + run;
      }
    }
  }
  int Count(int x0, int y0, int x1, int y1) const {  // inclusive, clipped
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w - 1), y1 = std::min(y1, h - 1);
    if (x0 > x1 || y0 > y1) return 0;
    return t[(y1 + 1) * (w + 1) + x1 + 1] - t[y0 * (w + 1) + x1 + 1] - t[(y1 + 1) * (w + 1) + x0] +
           t[y0 * (w + 1) + x0];
  }
  // Share of set pixels in the window, the window first shortened to the map.
  float Share(int x, int y, int width, int height) const {
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    height = std::min(height, h - y);
    width = std::min(width, w - x);
    if (width <= 0 || height <= 0) return 0;
    return static_cast<float>(Count(x, y, x + width - 1, y + height - 1)) / static_cast<float>(width * height);
  }
};

// The torso rectangle below the face in the small upright copy, the square
// half-size g of the vote support and the edge window size hw.
struct Torso {
  int tx, ty, tw, th, g, hw;
};

// The torso spans four cheek distances, split like the face; it starts 1.6
// face heights below the face centre and is two face heights tall, cut at the
// bottom edge. Fails when too little of it is left.
bool MeasureTorso(PointF p37, PointF p36, PointF p33, PointF p12, PointF p15, PointF p16, float ccx, float ccy,
                  int Ws, int Hs, Torso* torso) {
  float d1 = Distance(p37, p36), d2 = Distance(p33, p12), d3 = Distance(p15, p36), d4 = Distance(p37, p16);
  if (d4 == 0) return false;
  int tw = Roundf(kTorsoWidth * d1);
  int th = static_cast<int>(kTorsoHeight * d2);
  int ty = static_cast<int>(ccy + kTorsoBelowFace * d2);
  float r = d3 / d4;
  int tx = static_cast<int>(ccx - tw * r / (r + 1));
  const int g = Roundf(th / 15.0f);
  const int hw = Roundf(th / 2.0f);
  if (tx < 0) tw += tx, tx = 0;
  if (tx + tw > Ws) tw = Ws - tx;
  if (th + ty >= Hs) th = static_cast<int>((Hs - 1) - (ccy + kTorsoBelowFace * d2));
  if (th < kMinTorsoHeight * d2 || tw <= 0 || ty < 0 || ty >= Hs) return false;
  *torso = {tx, ty, tw, th, g, hw};
  return true;
}

// Holes of the upright copy (pixels nothing was projected to) take the mean
// of their taken neighbours, in the torso's columns from row `top` down.
void FillHoles(cv::Mat& upright, const cv::Mat& taken, int top, int tx, int tw) {
  const int Hs = upright.rows, Ws = upright.cols;
  cv::Mat filled = upright.clone();
  for (int y = std::max(0, top); y < Hs - 2; ++y) {
    for (int x = tx; x < tx + tw; ++x) {
      if (taken.at<unsigned char>(y, x)) continue;
      int sum[3] = {}, n = 0;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          int yy = y + j, xx = x + i;
          if (yy < 0 || xx < 0 || yy >= Hs || xx >= Ws || !taken.at<unsigned char>(yy, xx)) continue;
          const cv::Vec3b& q = upright.at<cv::Vec3b>(yy, xx);
          for (int c = 0; c < 3; ++c) sum[c] += q[c];
          ++n;
        }
      cv::Vec3b& out = filled.at<cv::Vec3b>(y, x);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(n ? sum[c] / n : 0);
    }
  }
  upright = filled;
}

// Grey copy and the map of strong edges (mean of the absolute Sobel
// derivatives above the edge threshold).
Summed StrongEdges(const cv::Mat& upright, cv::Mat* grey) {
  cv::Mat gx, gy, edge;
  cv::cvtColor(upright, *grey, cv::COLOR_RGB2GRAY);
  cv::Sobel(*grey, gx, CV_16S, 1, 0, 3);
  cv::Sobel(*grey, gy, CV_16S, 0, 1, 3);
  cv::convertScaleAbs(gx, gx);
  cv::convertScaleAbs(gy, gy);
  cv::addWeighted(gx, 0.5, gy, 0.5, 0, edge);
  return Summed(edge > static_cast<int>(kEdgeThreshold));
}

// The body's left and right boundaries from the full votes (3 of 3): a column
// counts a row where the square around a pixel holds enough full votes; from
// the middle of each sample window outwards, a boundary is where the columns
// stop counting or the support runs out for a while.
bool Boundaries(const cv::Mat& votes, const Torso& t, CvRect A, CvRect Bs, int* leftOut, int* rightOut) {
  const int Ws = votes.cols;
  const int g = t.g;
  const Summed full3(votes == 3);
  const int minSupport = Roundf(kSupportShare * g * g);
  auto support = [&](int x, int y) { return full3.Count(x - g, y - g, x + g, y + g); };
  std::vector<int> columns(Ws, 0);
  const int rowBegin = t.ty + g, rowEnd = t.ty + t.th - g - 1;
  for (int y = rowBegin; y < rowEnd; ++y)
    for (int x = t.tx + g; x < t.tx + t.tw - g - 1; ++x)
      if (support(x, y) > minSupport) ++columns[x];
  auto columnMean = [&](int x) {
    float sum = 0;
    for (int i = x - 1; i <= x + 1; ++i) sum += (i >= 0 && i < Ws) ? columns[i] : 0;
    return sum / 3;
  };
  const int halfRows = Roundf(t.th / 2.0f);
  const int patience = t.hw / 6;
  int left = Ws, right = -1;
  for (int y = rowBegin + 1; y < rowEnd - 1; ++y) {
    int boundary = A.x + A.width / 2 - 1, misses = 0;
    for (int x = A.x + A.width / 2 - 1; x > t.tx + 1; --x) {
      boundary = x;
      if (columnMean(x) < halfRows) break;
      misses = support(x, y) > minSupport ? 0 : misses + 1;
      if (misses > patience) {
        boundary = x + misses;
        break;
      }
    }
    left = std::min(left, boundary);
    boundary = Bs.x + Bs.width / 2 + 1, misses = 0;
    for (int x = Bs.x + Bs.width / 2 + 1; x < t.tx + t.tw; ++x) {
      boundary = x;
      if (columnMean(x) < halfRows) break;
      misses = support(x, y) > minSupport ? 0 : misses + 1;
      if (misses > patience) {
        boundary = x - misses;
        break;
      }
    }
    right = std::max(right, boundary);
  }
  if (right < 0 || left >= Ws || right <= left) return false;
  *leftOut = left;
  *rightOut = right;
  return true;
}

bool Accepted(const float kde[][256], const float thr[3], const unsigned char* p, bool normalised) {
  int sum = p[0] + p[1] + p[2];
  for (int c = 0; c < 3; ++c) {
    int bin = !normalised ? p[c] : (sum == 0 ? 0 : static_cast<int>(p[c] * 255.0 / sum));
    if (!(kde[c][bin] > thr[c])) return false;
  }
  return true;
}

}  // namespace

int CPerspTransHumanMask::ExtenBound(CvRect* rect) {
  if (!rect || !m_pFrontImg || m_pFrontImg->nChannels != 3 || m_pFrontImg->depth != IPL_DEPTH_8U) return PTM_FAILED;
  const int width = m_pFrontImg->width, height = m_pFrontImg->height;
  const float s = kSmallSide / std::max(width, height);
  const int roles[6] = {landmark::kRightCheek, landmark::kLeftCheek, landmark::kChin,
                        landmark::kFaceCentre, landmark::kLeftNoseLower, landmark::kRightNoseLower};
  PointF full[6];
  for (int i = 0; i < 6; ++i) {
    if (!Landmark(roles[i], &full[i].x, &full[i].y)) return PTM_FAILED;
    if (full[i].x < 0 || full[i].x > width || full[i].y < 0 || full[i].y > height) return PTM_FAILED;
  }
  const int Ws = static_cast<int>(s * width), Hs = static_cast<int>(s * height);
  if (Ws < 3 || Hs < 3) return PTM_FAILED;

  cv::Mat small;
  cv::resize(cv::cvarrToMat(m_pFrontImg), small, cv::Size(Ws, Hs), 0, 0, cv::INTER_LINEAR);
  cv::Mat upright = cv::Mat::zeros(Hs, Ws, CV_8UC3);
  cv::Mat taken = cv::Mat::zeros(Hs, Ws, CV_8UC1);

  t_perspectpara para = m_perspPara;
  para.fAngleX = 0;
  para.fAngleZ = -m_perspPara.fAngleZ;
  t_affinematrix matrix;
  if (GenAffineMatrix(&para, &matrix) != 0) return PTM_FAILED;
  const float* m = matrix.m;
  const float ccx = s * m_perspPara.nCenterX, ccy = s * m_perspPara.nCenterY;
  auto project = [&](float x, float y, float* xp, float* yp) {
    float dx = x - ccx, dy = y - ccy, z = 1;
    float w = m[12] * dx + m[13] * dy + m[14] * z + m[15];
    if (w <= 0) return false;
    *xp = ccx + (m[0] * dx + m[3] * dy + m[6] * z + m[10]) / w;
    *yp = ccy + (m[1] * dx + m[4] * dy + m[7] * z + m[9]) / w;
    return true;
  };
  for (int y = 0; y < Hs; ++y) {
    for (int x = 0; x < Ws; ++x) {
      float fx, fy;
      if (!project(static_cast<float>(x), static_cast<float>(y), &fx, &fy)) continue;
      int xp = Roundf(fx), yp = Roundf(fy);
      if (xp > 0 && xp < Ws && yp > 0 && yp < Hs) {
        upright.at<cv::Vec3b>(yp, xp) = small.at<cv::Vec3b>(y, x);
        taken.at<unsigned char>(yp, xp) = 1;
      }
    }
  }
  PointF p[6];
  for (int i = 0; i < 6; ++i) {
    if (!project(static_cast<float>(static_cast<int>(s * full[i].x)), static_cast<float>(static_cast<int>(s * full[i].y)),
                 &p[i].x, &p[i].y)) {
      return PTM_FAILED;
    }
  }
  PointF& p37 = p[0];
  PointF& p36 = p[1];
  PointF& p33 = p[2];
  PointF& p12 = p[3];
  PointF& p15 = p[4];
  PointF& p16 = p[5];
  p12 = {std::trunc(p12.x), std::trunc(p12.y)};
  p15 = {std::trunc(p15.x), std::trunc(p15.y)};

  Torso torso;
  if (!MeasureTorso(p37, p36, p33, p12, p15, p16, ccx, ccy, Ws, Hs, &torso)) return PTM_FAILED;
  const int tx = torso.tx, ty = torso.ty, tw = torso.tw, th = torso.th, hw = torso.hw;
  FillHoles(upright, taken, static_cast<int>(std::min(p15.y, p16.y)), tx, tw);
  cv::Mat grey;
  const Summed strongEdges = StrongEdges(upright, &grey);
  const float d2 = Distance(p33, p12), d3 = Distance(p15, p36), d4 = Distance(p37, p16);

  IplImage uprightImage = cvIplImage(upright);
  IplImage greyImage = cvIplImage(grey);
  int a = static_cast<int>(d3 / 2), b = static_cast<int>(d4 / 2);
  CvRect A = cvRect(std::max(0, static_cast<int>(p36.x - a)), ty, a, th);
  CvRect Bs = cvRect(static_cast<int>(p37.x), ty, b, th);
  if (Bs.x + b > Ws) Bs.x = (Ws - 1) - b;
  CvRect C = cvRect(static_cast<int>(p15.x - a - 0.25f * d3), static_cast<int>(p15.y), a, static_cast<int>(d2 / 2));
  CvRect D = cvRect(static_cast<int>(p16.x + 0.25f * d4), static_cast<int>(p16.y), b, static_cast<int>(d2 / 2));
  if (a <= 0 || b <= 0) return PTM_FAILED;
  ColorKDENorRGB(&uprightImage, &C, &D, m_kdeFaceNor, m_thrFaceNor, GAUSSIAN_BW_5);
  ColorKDE(&uprightImage, &C, &D, m_kdeFace, m_thrFace, GAUSSIAN_BW_30);

  // A window moves outwards until its texture turns busy or its clothes
  // colour runs out; one that never stops stays where it started.
  auto search = [&](CvRect& win, int step) {
    CvRect start = win;
    for (int move = 0; move < 2 * start.width; ++move) {
      CvRect at = start;
      at.x += step * move;
      bool busy = true;
      for (int dir = 0; dir < 3; ++dir) {
        if (GLCMFeatures(&greyImage, 8, 2, at, static_cast<GLCM_DIRECTION>(dir), 1.0f).entropy <= kHighEntropy) {
          busy = false;
        }
      }
      if (busy) {
        win = at;
        return;
      }
      int count = 0;
      for (int y = std::max(at.y, 0); y < std::min(at.y + at.height, Hs); ++y)
        for (int x = std::max(at.x, 0); x < std::min(at.x + at.width, Ws); ++x) {
          const unsigned char* px = upright.ptr<unsigned char>(y) + 3 * x;
          if (Accepted(m_kdeFaceNor, m_thrFaceNor, px, true) && Accepted(m_kdeFace, m_thrFace, px, false)) ++count;
        }
      if (count < kMinShareOfFaceColour * at.width * at.height) {
        win = at;
        return;
      }
    }
    win = start;
  };
  search(A, -1);
  search(Bs, +1);
  ColorKDENorRGB(&uprightImage, &A, m_kdeLeftNor, m_thrLeftNor, GAUSSIAN_BW_5);
  ColorKDE(&uprightImage, &A, m_kdeLeft, m_thrLeft, GAUSSIAN_BW_30);
  ColorKDENorRGB(&uprightImage, &Bs, m_kdeRightNor, m_thrRightNor, GAUSSIAN_BW_5);
  ColorKDE(&uprightImage, &Bs, m_kdeRight, m_thrRight, GAUSSIAN_BW_30);

  // Votes: side colour in RGB, in normalised RGB, and balanced edges.
  cv::Mat votes = cv::Mat::zeros(Hs, Ws, CV_8UC1);
  auto vote = [&](int x, int y, const float kde[][256], const float thr[3], const float kdeNor[][256],
                  const float thrNor[3]) {
    if (x < 0 || x >= Ws || y < 0 || y >= Hs || !taken.at<unsigned char>(y, x)) return;
    const unsigned char* px = upright.ptr<unsigned char>(y) + 3 * x;
    int v = Accepted(kde, thr, px, false) ? 1 : 0;
    v += Accepted(kdeNor, thrNor, px, true) ? 1 : 0;
    v += std::fabs(strongEdges.Share(x - hw, y, hw, hw) - strongEdges.Share(x, y, hw, hw)) < kEdgeBalance ? 1 : 0;
    votes.at<unsigned char>(y, x) = static_cast<unsigned char>(v);
  };
  for (int y = ty; y < ty + th; ++y) {
    for (int x = A.x + A.width - 1; x > tx; --x) vote(x, y, m_kdeLeft, m_thrLeft, m_kdeLeftNor, m_thrLeftNor);
    for (int x = Bs.x + 1; x < tx + tw - 1; ++x) vote(x, y, m_kdeRight, m_thrRight, m_kdeRightNor, m_thrRightNor);
  }

  int left, right;
  if (!Boundaries(votes, torso, A, Bs, &left, &right)) return PTM_FAILED;
  *rect = cvRect(static_cast<int>(left / s), static_cast<int>(ty / s), static_cast<int>((right - left) / s),
                 static_cast<int>(th / s));
  ZLOGE(persptrans::kLog, "[PTM]: rectExt - %d, %d, %d, %d\n ", rect->x, rect->y, rect->width, rect->height);
  return 0;
}
