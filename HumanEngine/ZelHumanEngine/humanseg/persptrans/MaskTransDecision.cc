// The measuring stages of the mask transform: the face, the body where it
// leaves the frame, the body-rectangle decision and the compression of the
// landmark-36 side that a turned head makes look too wide.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "humanseg/persptrans/MaskTransStages.h"
#include "humanseg/persptrans/PerspTransLog.h"
#include "humanseg/persptrans/SimilarityMath.h"

namespace persptrans {
namespace {

// The bottom rectangle starts this share of the way from the chin down to the
// bottom edge.
constexpr float kBottomBelowChin = 0.33f;
// A face centre left of this share of the width is a left face, right of the
// second a right face; between them a middle face.
constexpr float kLeftThird = 0.33f;
constexpr float kRightThird = 0.66f;
// One face side wider than the other by this factor: the head is turned.
constexpr float kTurned = 1.2f;
// One face side wider than the other by this factor: the head is turned far;
// also the split of a middle face's extent that counts as lopsided.
constexpr float kTurnedFar = 1.5f;
// A middle face's extent whose left share differs from the face's by more
// than this is off the body.
constexpr float kShareTolerance = 0.2f;

// The widths, in face widths, that an extent may span.
struct WidthBand {
  float hi, lo;
};
constexpr WidthBand kSideFaceCutByEdge{2.5f, 1.5f};  // a side face whose body runs out of the frame
constexpr WidthBand kSideFace{3.1f, 2.0f};
constexpr WidthBand kMiddleFaceTurned{3.65f, 1.5f};
constexpr WidthBand kMiddleFaceLopsided{3.65f, 2.2f};
constexpr WidthBand kMiddleFace{3.65f, 2.7f};

// fastSqrt(0) is a tiny positive number, not 0: coincident points are caught
// by their distance being that small.
constexpr float kCoincident = 1e-6f;

float Distance(PointF a, PointF b) { return fastSqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

bool LeftFace(const FaceMeasures& f, int W) { return f.xc < kLeftThird * W; }
bool RightFace(const FaceMeasures& f, int W) { return f.xc > kRightThird * W; }

// The band of widths an extent may span; false for an extent with no part on
// one side of a middle face.
bool ExtentWidthBand(const FaceMeasures& f, CvRect E, int W, WidthBand* band) {
  if (LeftFace(f, W)) {
    *band = f.xc - 2 * f.leftPart < 0 ? kSideFaceCutByEdge : kSideFace;
  } else if (RightFace(f, W)) {
    *band = f.xc + 2 * f.rightPart > W - 1 ? kSideFaceCutByEdge : kSideFace;
  } else if (f.rho > kTurnedFar || 1 / f.rho > kTurnedFar) {
    *band = kMiddleFaceTurned;
  } else {
    float left = f.xc - E.x, right = E.x + E.width - f.xc;
    if (left == 0 || right == 0) return false;
    float q = left / right;
    *band = (q > kTurnedFar || 1 / q > kTurnedFar) ? kMiddleFaceLopsided : kMiddleFace;
  }
  return true;
}

// A side face whose extent fits its band: the extent is kept unless the
// turned side's evidence contradicts it.
bool DecideSideFace(const FaceMeasures& f, const BottomScan& bottom, CvRect E, float ratioL, float ratioR,
                    BodyDecision* d) {
  float a = E.x + E.width - f.xc, b = f.xc - E.x;
  if (a == 0 || b == 0) return false;
  auto keepBottom = [&](ExtenCode code) { d->rect = bottom.rect, d->extended = false, d->code = code; };
  auto keepExtent = [&](ExtenCode code) { d->extended = false, d->code = code; };
  if (f.rightPart / f.leftPart > kTurned) {
    if (b / a > 1.0f) {
      keepBottom(kExtentLopsidedRightTurned);
    } else if (ratioL > 1.0f) {
      if (ratioR > 1.0f) {
        keepExtent(kExtentKeptRightTurned);
      } else if (ratioR < 1.0f) {
        keepBottom(kExtentShortRightTurned);
      }
    }
  } else if (f.leftPart / f.rightPart > kTurned) {
    if (a / b > 1.0f) {
      keepBottom(kExtentLopsidedLeftTurned);
    } else if (ratioR > 1.0f) {
      if (ratioL > 1.0f) {
        keepExtent(kExtentKeptLeftTurned);
      } else if (ratioL < 1.0f) {
        keepBottom(kExtentShortLeftTurned);
      }
    }
  }
  return true;
}

bool DecideWithExtent(const FaceMeasures& f, const BottomScan& bottom, CvRect E, int W, BodyDecision* d,
                      float* ratioL) {
  const float xc = f.xc;
  if (LeftFace(f, W) && f.rho > kTurnedFar && bottom.rect.x < kEdgeShare * W) {
    E.width += E.x;
    E.x = 0;
  }
  if (xc - bottom.xFirst == 0 || bottom.xLast - xc == 0) return false;
  *ratioL = (xc - E.x) / (xc - bottom.xFirst);
  float ratioR = (E.x + E.width - xc) / (bottom.xLast - xc);
  ZLOGE(kLog, "[PTM] ExtenBound 8");
  WidthBand band;
  if (!ExtentWidthBand(f, E, W, &band)) return false;
  d->rect = E;
  d->extended = true;
  d->code = kExtentTaken;
  if (E.width > band.hi * f.width || E.width < band.lo * f.width) {
    d->rect = bottom.rect;
    d->extended = false;
    d->code = kExtentOutOfBand;
    if (LeftFace(f, W) && f.leftPart / f.rightPart > 1.0f) d->code = kExtentOutOfBandLeftFace;
    if (RightFace(f, W) && f.rightPart / f.leftPart > 1.0f) d->code = kExtentOutOfBandRightFace;
  } else if (RightFace(f, W) || LeftFace(f, W)) {
    if (!DecideSideFace(f, bottom, E, *ratioL, ratioR, d)) return false;
  } else {
    if (f.width == 0 || E.width == 0) return false;
    if (std::fabs(f.leftPart / f.width - (xc - E.x) / E.width) > kShareTolerance) {
      d->rect = bottom.rect, d->extended = false, d->code = kExtentOffCentre;
    }
  }
  return true;
}

}  // namespace

bool MeasureFace(PointF centre, PointF chin, PointF leftCheek, PointF rightCheek, FaceMeasures* face) {
  FaceMeasures& f = *face;
  f.centre = centre, f.chin = chin, f.leftCheek = leftCheek, f.rightCheek = rightCheek;
  f.width = Distance(rightCheek, leftCheek);
  float dL = Distance(centre, leftCheek);
  float dR = Distance(rightCheek, centre);
  if (dL < kCoincident || dR < kCoincident) return false;
  f.rho = dL / dR;
  f.leftPart = f.width * f.rho / (f.rho + 1);
  f.rightPart = f.width - f.leftPart;
  f.xc = centre.x;
  return true;
}

bool ScanBottom(const unsigned char* mask, int W, int H, const FaceMeasures& face, BottomScan* bottom) {
  int yCut = static_cast<int>(face.chin.y + (H - face.chin.y) * kBottomBelowChin);
  CvRect B = cvRect(0, yCut, 0, (H - 1) - yCut);
  ZLOGE(kLog, "0 [PTM] image size %dx%d ", W, H);
  const unsigned char* edgeRow = mask + static_cast<size_t>(std::max(H - 2, 0)) * W;
  int xFirst = -1, xLast = -1;
  for (int x = 0; x < W; ++x)
    if (edgeRow[x] > kBodyValue) {
      xFirst = x;
      break;
    }
  for (int x = W - 1; x > 0; --x)
    if (edgeRow[x] > kBodyValue) {
      xLast = x;
      break;
    }
  // Without any body on the last-but-one row there is nothing to measure.
  if (xFirst < 0 || xLast < 0) return false;
  B.x = xFirst;
  B.width = xLast - xFirst;
  if (xFirst < kEdgeShare * W) {
    B.width += B.x;
    B.x = 0;
  }
  if ((W - 1) - xLast < kEdgeShare * W) B.width = (W - 1) - B.x;
  if (B.height <= 0 || B.width <= 0) return false;
  ZLOGE(kLog, "1. [PTM] RectBound x %d y %d w %d h %d", B.x, B.y, B.width, B.height);
  *bottom = {B, xFirst, xLast};
  return true;
}

bool DecideBody(const FaceMeasures& f, const BottomScan& bottom, bool extentFound, CvRect extent, int W,
                BodyDecision* decision) {
  BodyDecision& d = *decision;
  d = {bottom.rect, false, kNoExtent, 1.0f};
  float ratioL = 1;
  if (!extentFound) {
    if (LeftFace(f, W) && f.leftPart / f.rightPart > kTurned) d.code = kNoExtentLeftFaceTurned;
    if (RightFace(f, W) && f.rightPart / f.leftPart > kTurned) d.code = kNoExtentRightFaceTurned;
  } else {
    ZLOGE(kLog, "[PTM] ExtenBound 7");
    if (extent.width == 0 || extent.height == 0) return false;
    if (!DecideWithExtent(f, bottom, extent, W, &d, &ratioL)) return false;
  }
  // The scale of the landmark-36 side: how far the extent reaches left of the
  // bottom scan when the extent is used; otherwise the share of the bottom
  // width the face asymmetry expects on the left over the actual left part.
  float s = 1;
  if (d.extended || d.code == kExtentKeptLeftTurned) {
    s = ratioL;
  } else if (d.code != kNoExtent && d.code != kExtentOutOfBand) {
    const CvRect& B = bottom.rect;
    if (f.xc - B.x == 0) return false;
    float q = f.leftPart / f.rightPart;
    s = (B.width * q / (q + 1)) / (f.xc - B.x);
  }
  d.leftScale = std::min(s, 1.0f);
  return true;
}

bool CompressLeftSide(unsigned char* mask, int W, int H, const FaceMeasures& face, BodyDecision* decision) {
  const float s = decision->leftScale;
  const float xc = face.xc;
  const size_t pixels = static_cast<size_t>(W) * H;
  const int y33 = std::min(static_cast<int>(face.chin.y), H - 1);
  const int y12 = std::min(static_cast<int>(face.centre.y), H - 1);
  std::vector<unsigned char> copy(mask, mask + pixels);
  memset(mask + static_cast<size_t>(y33) * W, 0, static_cast<size_t>(H - y33) * W);
  const int xcInt = std::clamp(static_cast<int>(xc), 0, W);
  // Each source pixel lands on its target column and both neighbours.
  auto place = [&](int y, int x, int xt) {
    unsigned char v = copy[static_cast<size_t>(y) * W + x];
    unsigned char* row = mask + static_cast<size_t>(y) * W;
    if (xt >= 0 && xt <= W - 1) row[xt] = v;
    if (xt - 1 > 0 && xt - 1 < W) row[xt - 1] = v;
    if (xt + 1 < W && xt + 1 >= 0) row[xt + 1] = v;
  };
  for (int y = std::max(y12, 0); y < H; ++y) {
    if (face.chin.y - face.centre.y <= 0) return false;
    float t = (y - face.centre.y) / (face.chin.y - face.centre.y);
    if (t < 0) return false;
    t = std::min(t, 1.0f);
    float k = std::min((1 - t) + t * s, 1.0f);
    for (int x = 0; x < xcInt; ++x) place(y, x, Roundf(xc + (x - xc) * k));
    for (int x = xcInt; x < W; ++x) place(y, x, Roundf(xc + (x - xc)));
  }
  CvRect& R = decision->rect;
  if (!decision->extended) {
    int oldX = R.x;
    R.x = std::clamp(Roundf(xc + (R.x - xc) * s), 0, W - 1);
    int r = Roundf(static_cast<float>(oldX + R.width));
    R.width = r > W - 1 ? (W - 1) - R.x : r < 0 ? -R.x : r - R.x;
  }
  return true;
}

}  // namespace persptrans
