// The segmentation chain: ROI, watershed regions, region fill and write-back,
// Otsu ROI mask, region refinement, marker contours, final watershed, and the
// mask at the caller's size.
#include "cvext/BandedCv.h"

#include <opencv2/imgproc/imgproc_c.h>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>
#include "exportguard/export_guard.h"

namespace {

using seg::Log;

struct ImagePair {
  IplImage* a = nullptr;
  IplImage* b = nullptr;
  ~ImagePair() {
    cvReleaseImage(&a);
    cvReleaseImage(&b);
  }
};

}  // namespace

CFaceMask* CObjectSegment::FaceMasksOf(seg_input_data_t* input) {
  if (input && input->faceMasks) return input->faceMasks;
  if (!m_ownFaceMasks) m_ownFaceMasks.reset(new CFaceMask[seg::kMaxFaces]);
  return m_ownFaceMasks.get();
}

void CObjectSegment::SegmentationProcess(IplImage* outMask, seg_input_data_t* input, uint8_t*, uint8_t*) try {
  const double start = seg::NowMs();
  ZLOGE(Log(), "[Dual][seg]  SegmentationProcess E\n");
  if (!input) return;
  ImagePair images;
  images.a = ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 1);
  images.b = ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 1);
  if (!images.a || !images.b) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return;
  }
  const bool touch = input->touchX != -1 || input->touchY != -1;
  if (!m_inited) {
    ZLOGE(Log(), "[Dual][seg]  Allocate buffer\n");
    init(input);
  }
  if (!m_inited || !m_imgRawColor || !m_raw_depth_SDE2 || !m_imgFilterGray) {
    ZLOGE(Log(), "[Dual][seg] the engine could not be prepared\n");
    return;
  }
  CFaceMask* masks = FaceMasksOf(input);
  // The humans are built from this engine's faces before the face check, as
  // the depth hole filling builds them: without them a first pass on an
  // engine finds no human under the touch point (the check answers 1, the
  // first face, with the face flow off), so a touch on another person's face
  // would cut out the first person. Like the hole filling, this rebuilds the
  // face masks (the caller's, when it gives them).
  SetHumanInfo(masks);

  ZLOGE(Log(), "[Dual][seg]  Init ROI\n");
  if (touch && input->srcImage)
    ScaleROI(&input->touchX, &input->touchY, input->srcImage->width, input->srcImage->height, m_width, m_height);
  const int faceIndex = CheckROInFaceReg(masks, input->touchX, input->touchY);
  InitROI(masks, input->touchX, input->touchY, touch);

  ZLOGE(Log(), "[Dual][seg]  Do edge detection then do watershed\n");
  BuildWatershedRegions(input->srcImage);
  RefineDepthMapByRegionList(&m_regionList);
  WriteBackRawDepth(input);

  ZLOGE(Log(), "[Dual][seg]  Filter SDE2 by otsu+z-table\n");
  SegROIByOtsuOnRawDepth(m_imgFilterGray, 0, masks, faceIndex, touch, input, 2047, 0, -2, -2, -2, -2, false);
  ZLOGE(Log(), "[Dual][seg]  Filter SDE2 by region\n");
  RefineSDETWOByRegionList(m_imgFilterGray, m_imgFilterGraySDE2, faceIndex, touch, true);

  uint8_t* b = reinterpret_cast<uint8_t*>(images.b->imageData);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      b[y * images.b->widthStep + x] = m_imgFilterGray[static_cast<size_t>(y) * m_width + x] ? 255 : 0;
  ZLOGE(Log(), "[Dual][seg] Outer contour\n");
  FindOuterContour(m_imgFilterGray, nullptr, images.a, faceIndex);
  ZLOGE(Log(), "[Dual][seg] inner contour\n");
  FindInnerContour(images.b, images.a);
  ZLOGE(Log(), "[Dual][seg]  Final watershed\n");
  InnerOuterWatershed(images.a, images.b, faceIndex);

  if (outMask && outMask->nChannels == 1 && outMask->depth == IPL_DEPTH_8U) {
    if (outMask->width == m_width && outMask->height == m_height)
      cvCopy(images.b, outMask);
    else
      cvResize(images.b, outMask, CV_INTER_AREA);
  }
  ZLOGE(Log(), "[Dual][seg] SegmentationProcess seg %f\n", seg::NowMs() - start);
} EXPORT_GUARD_VOID()

// The filled working map goes back into the caller's raw buffer, which holds
// m_rawWidth x m_rawHeight samples: only when W x H of them fit.
void CObjectSegment::WriteBackRawDepth(seg_input_data_t* input) {
  if (!input->rawDepth) return;
  if (static_cast<long>(m_rawWidth) * m_rawHeight < static_cast<long>(m_width) * m_height) {
    ZLOGE(Log(), "[Dual][seg] raw depth buffer of %dx%d cannot take the %dx%d filled map; left as it is\n", m_rawWidth,
          m_rawHeight, m_width, m_height);
    return;
  }
  FillHoleOnRawDepthMap(reinterpret_cast<uint8_t*>(input->rawDepth), m_raw_depth_SDE2);
}
