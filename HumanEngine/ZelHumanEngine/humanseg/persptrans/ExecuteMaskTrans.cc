// The mask transform: face and body measures, the body-rectangle decision,
// the shape compensation of the landmark-36 side, the re-projection and the
// extension of the outlines down to the bottom edge (the stages are in
// MaskTransStages.h).
#include <cstdlib>
#include <cstring>

#include "face/records/LandmarkRoles.h"
#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/persptrans/MaskTransStages.h"
#include "humanseg/persptrans/PerspTransLog.h"

using persptrans::kLog;

// Runs the stages in a fixed order, each feeding the next: landmarks, face measures, bottom scan,
// body decision, compression, re-projection, outline extension. m_nStatus is written here only for
// missing input and for success; the other failures show in the return value.
int CPerspTransHumanMask::ExecuteMaskTrans() {
  if (GetRotateInfo() != 0) return PTM_FAILED;
  // Cleared up front so that an early return does not report the previous run's decision.
  m_bExtenBound = false;
  m_nExtenCode = 0;
  if (!m_pSrcMask) {
    m_nStatus = PTM_NO_INPUT;
    ZLOGE(kLog, "[PTM] - No Src Mask");
    return PTM_NO_INPUT;
  }
  if (!m_pFrontImg) {
    m_nStatus = PTM_NO_INPUT;
    ZLOGE(kLog, "[PTM] - No Front Image");
    return PTM_NO_INPUT;
  }
  free(m_pDstMask);
  // Nulling the pointer keeps it from dangling if the size check below returns.
  m_pDstMask = nullptr;
  const int W = m_nWidth, H = m_nHeight;
  if (W <= 0 || H <= 0) return PTM_FAILED;
  // Widening before the multiplication keeps large sizes from overflowing int.
  const size_t pixels = static_cast<size_t>(W) * H;
  m_pDstMask = static_cast<unsigned char*>(malloc(pixels));
  if (!m_pDstMask) return PTM_FAILED;
  // Starting from a copy means that a failure before the re-projection leaves the source mask,
  // unchanged in shape, as the result.
  memcpy(m_pDstMask, m_pSrcMask, pixels);

  persptrans::PointF p12, p33, p36, p37;
  if (!Landmark(landmark::kFaceCentre, &p12.x, &p12.y) || !Landmark(landmark::kChin, &p33.x, &p33.y) ||
      !Landmark(landmark::kLeftCheek, &p36.x, &p36.y) || !Landmark(landmark::kRightCheek, &p37.x, &p37.y)) {
    ZLOGE(kLog, "[PTM] - No Face");
    return PTM_NO_FACE;
  }
  // Coordinates must be above 0 and may equal the image size; a landmark outside that range ends
  // the run as no face.
  auto inX = [&](float x) { return x > 0 && x <= W; };
  auto inY = [&](float y) { return y > 0 && y <= H; };
  if (!inX(p37.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 0");
  if (!inX(p36.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM]Return face 1");
  if (!inY(p37.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 2");
  if (!inY(p36.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 3");
  if (!inX(p12.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 4");
  if (!inY(p12.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 5");
  if (!inX(p33.x)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Return face 6");
  if (!inY(p33.y)) return PTM_NO_FACE;
  ZLOGE(kLog, "[PTM] Chinx %d, Chiny %d", static_cast<int>(p33.x), static_cast<int>(p33.y));

  persptrans::FaceMeasures face;
  if (!persptrans::MeasureFace(p12, p33, p36, p37, &face)) return PTM_FAILED;
  persptrans::BottomScan bottom;
  if (!persptrans::ScanBottom(m_pSrcMask, W, H, face, &bottom)) return PTM_FAILED;
  // The search starts with the bottom scan's rectangle and overwrites it only on success. Its
  // failure does not end the run: DecideBody is told through extentFound and decides with what is
  // left.
  CvRect extent = bottom.rect;
  const bool extentFound = ExtenBound(&extent) == 0;
  persptrans::BodyDecision decision;
  if (!persptrans::DecideBody(face, bottom, extentFound, extent, W, &decision)) return PTM_FAILED;
  // Stored before the later stages, so both values describe the decision even if one of those
  // stages fails.
  m_bExtenBound = decision.extended;
  m_nExtenCode = decision.code;
  ZLOGE(kLog, "2. [PTM] scaleL %f, scale R %f", decision.leftScale, 1.0);
  // A scale of exactly 1 means there is nothing to compress. The decision is passed by pointer, so
  // its rectangle is read only after this call.
  if (decision.leftScale != 1.0f && !persptrans::CompressLeftSide(m_pSrcMask, W, H, face, &decision)) {
    return PTM_FAILED;
  }
  ZLOGE(kLog, "[PTM]_LOG - m_bExtenBound %d - code: %d", m_bExtenBound, m_nExtenCode);
  CvRect R = decision.rect;
  if (R.width == 0 || R.height == 0) return PTM_FAILED;
  ZLOGE(kLog, "3. [PTM] RectBound x %d y %d w %d h %d", R.x, R.y, R.width, R.height);

  // This changes the member itself, unlike the local copies in ExtenBound and EstimateYaw, so
  // perspPara() reports an X angle of 0 afterwards.
  m_perspPara.fAngleX = 0;
  if (GenAffineMatrix(&m_perspPara, &m_affineMatrix) != 0) return PTM_MATRIX_FAILED;
  persptrans::Outline outline;
  // Reads the source mask and writes the destination, and hands over the outline and rectangle
  // that both extension steps need.
  if (!persptrans::Reproject(m_pSrcMask, W, H, m_affineMatrix.m, m_perspPara.nCenterX, m_perspPara.nCenterY, p33,
                             &R, &outline, m_pDstMask)) {
    return PTM_FAILED;
  }
  // Rows from the face centre to the bottom edge: H = 640 and a centre at row 200 give 440.
  const float faceToBottom = static_cast<float>(H - p12.y);
  // The left side goes first; if it fails, the right side is not attempted.
  if (!persptrans::ExtendLeftOutline(m_pDstMask, W, H, outline, R, faceToBottom) ||
      !persptrans::ExtendRightOutline(m_pDstMask, W, H, outline, R, faceToBottom)) {
    return PTM_FAILED;
  }
  // Runs last because it works on the mask after both outlines have been extended.
  persptrans::FillRows(m_pDstMask, W, H);
  ZLOGE(kLog, "5. [PTM] ExtenBound Done");
  m_nStatus = 0;
  return PTM_OK;
}
