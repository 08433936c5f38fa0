// CHairDetection: construction and the hair style decision.
#include "humanseg/hair/CHairDetection.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "face/records/FaceReach.h"
#include "humanseg/hair/HairLog.h"

namespace hair {
// The gate is fetched on the first call and kept in a static reference, so later log lines reuse
// it.
zellog::Gate& Log() {
  static zellog::Gate& gate = hplog::NullTag();
  return gate;
}
}  // namespace hair

// Each finished decision raises s_recogCount and exactly one of the other two, so s_recogCount is
// their sum. Calls that return kHairAllocFailed are not counted.
int CHairDetection::s_recogCount = 0;
int CHairDetection::s_bothSidesCount = 0;
int CHairDetection::s_otherCount = 0;

namespace {

// Gives a separate copy that the caller must release with cvReleaseImage. A wrong format and a
// failed allocation both come back as null, so no exception of these two kinds reaches the
// constructor or HairStyleRecog.
IplImage* CopyImage(const IplImage* image) {
  if (!image || image->depth != IPL_DEPTH_8U || image->nChannels != 3) return nullptr;
  try {
    return hpimage::CloneImage(image);
  } catch (const cv::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

}  // namespace

CHairDetection::CHairDetection(int width, int height, unsigned char*, IplImage* image, face_frame_metadata_t* faces,
                               int tag, int* hairMedianBgr, char* frontName)
    : m_width(width), m_height(height) {
  HAIR_LOGI("CHairDetection::CHairDetection  w=%d h=%d", width, height);
  m_image = CopyImage(image);
  if (!m_image) HAIR_LOGE("CHairDetection: no usable 8-bit three-channel image");

  // The selected face; without one the image's middle column splits the sides.
  m_face_mask_center_x = m_image ? m_image->width / 2 : width / 2;
  if (faces && faces->faces && faces->number_of_faces > 0) {
    // `reserved` carries the index of the selected face. Out of range it falls back to the first:
    // with three faces, 2 selects the last, while 3 or -1 selects face 0.
    m_faceIndex = faces->reserved > 0 && faces->reserved < faces->number_of_faces ? faces->reserved : 0;
    // Points into the caller's array; the record is not copied.
    m_faceInfo = &faces->faces[m_faceIndex];
    // The reach is checked before the addition, so extreme records cannot overflow int. A
    // rectangle at x = 70 of width 60 gives the centre 100; a rejected one leaves the middle
    // column set above.
    if (facereach::WithinReach(*m_faceInfo)) {
      m_face_mask_center_x = m_faceInfo->faceRect.x + m_faceInfo->faceRect.width / 2;
    } else {
      HAIR_LOGE("CHairDetection: face %d lies beyond reach: taken as no face", m_faceIndex);
      m_faceInfo = nullptr;
    }
  }
  std::printf("target face idx =%d m_face_mask_center_x=%d \n", m_faceIndex, m_face_mask_center_x);

  // Each table peaks at 1 at index 128, which stands for a difference of 0. The values are not
  // normalised here because BuildKde divides by the sum. With sigma 20 (b = 3), index 148 holds
  // exp(-0.5), about 0.607.
  for (int b = 0; b < GAUSSIAN_HD_BW_NUM; ++b) {
    const double sigma = 5.0 * (b + 1);
    for (int j = 0; j < 256; ++j)
      m_kernel[b][j] = static_cast<float>(std::exp(-((j - 128.0) * (j - 128.0)) / (2.0 * sigma * sigma)));
  }
  m_debugCount = 0;
  std::snprintf(m_debugDir, sizeof m_debugDir, "%s", "/data/");
  if (hairMedianBgr)
    for (int c = 0; c < 3; ++c) m_hairMedianBgr[c] = hairMedianBgr[c];
  // A null name becomes an empty one, and a name longer than the buffer is cut.
  std::snprintf(m_frontName, sizeof m_frontName, "%s", frontName ? frontName : "");
}

CHairDetection::~CHairDetection() {
  HAIR_LOGI("CHairDetection::~CHairDetection");
  delete[] m_fDistribution_Hair;
  delete[] m_fNorRGBDistribution_Hair;
  if (m_image) cvReleaseImage(&m_image);
}

int CHairDetection::HairStyleRecog(unsigned char*, std::vector<CvPoint> headPoints, std::vector<CvPoint> sidePoints) {
  if (!m_image) {
    HAIR_LOGE("CHairDetection: no image to learn the hair colour from");
    return kHairAllocFailed;
  }
  // From here on, each return must release this working copy.
  IplImage* work = CopyImage(m_image);
  if (!work) {
    HAIR_LOGE("[Dual] allocate buffer failed\n");
    return kHairAllocFailed;
  }
  // Cleared before the tables are made, so a failed allocation below does not leave the sides of
  // an earlier call standing.
  m_bLeftPositive = m_bRightPositive = false;
  std::printf("head_pt size=%d side_hair_pt size=%d \n", static_cast<int>(headPoints.size()),
              static_cast<int>(sidePoints.size()));

  // A repeated call replaces the tables of the previous one.
  delete[] m_fDistribution_Hair;
  delete[] m_fNorRGBDistribution_Hair;
  m_fDistribution_Hair = new (std::nothrow) float[3 * 256]();
  // The second table is tried only when the first exists. After a failure each member is null or
  // owned, so the destructor or the next call can delete both.
  m_fNorRGBDistribution_Hair = m_fDistribution_Hair ? new (std::nothrow) float[3 * 256]() : nullptr;
  if (!m_fDistribution_Hair || !m_fNorRGBDistribution_Hair) {
    HAIR_LOGE(m_fDistribution_Hair ? "malloc m_fNorRGBDistribution_Hair failed!\n"
                                   : "malloc m_fDistribution_Hair failed!\n");
    cvReleaseImage(&work);
    return kHairAllocFailed;
  }
  ColorKDE_vectorpt(work, headPoints, m_fDistribution_Hair, m_fThresholdHair, GAUSSIAN_HD_BW_20);
  ColorKDENorRGB_vectorpt(work, headPoints, m_fNorRGBDistribution_Hair, m_fNorRGBThresholdHair, GAUSSIAN_HD_BW_20);

  int left = 0, leftPos = 0, right = 0, rightPos = 0;
  for (const CvPoint& p : sidePoints) {
    // Skipped before counting, so a point outside the image changes neither the votes nor the
    // total of its side.
    if (p.x < 0 || p.y < 0 || p.x >= work->width || p.y >= work->height) continue;
    float raw[3], chroma[3];
    ColorKDE_probEst_vectorpt(work, p, m_fDistribution_Hair, raw);
    ColorKDENorRGB_probEst_vectorpt(work, p, m_fNorRGBDistribution_Hair, chroma);
    // All six comparisons are strict. With no head point inside the image the tables and
    // thresholds are all zero, and since 0 > 0 is false no candidate counts as hair.
    bool positive = true;
    for (int c = 0; c < 3; ++c)
      positive = positive && raw[c] > m_fThresholdHair[c] && chroma[c] > m_fNorRGBThresholdHair[c];
    // A point exactly on the centre column goes to the right side.
    if (p.x < m_face_mask_center_x) {
      ++left;
      leftPos += positive;
    } else {
      ++right;
      rightPos += positive;
    }
  }
  // A side without points has no ratio (not a number), which is never positive.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float rL = left > 0 ? static_cast<float>(leftPos) / left : nan;
  const float rR = right > 0 ? static_cast<float>(rightPos) / right : nan;
  ++s_recogCount;
  // Exactly half is not enough: 4 of 8 gives 0.5 and leaves the side negative.
  m_bLeftPositive = rL > 0.5f;
  m_bRightPositive = rR > 0.5f;

  int result;
  if (m_bLeftPositive && m_bRightPositive) {
    result = kSideHairBoth;
    ++s_bothSidesCount;
    std::printf("+++++++++++++++++++++ Positive!!!! rL=%f rR=%f \n", rL, rR);
    HAIR_LOGE("QEV_side_hair_detect Positive!!!! rL=%f rR=%f \n", rL, rR);
  } else {
    result = m_bLeftPositive ? kSideHairLeft : m_bRightPositive ? kSideHairRight : kNoSideHair;
    ++s_otherCount;
    if (m_bLeftPositive)
      std::printf("+++++++++++++++++++++ Pos L rL=%f rR=%f \n", rL, rR);
    else if (m_bRightPositive)
      std::printf("+++++++++++++++++++++ Pos R rL=%f rR=%f \n", rL, rR);
    else
      std::printf("+++++++++++++++++++++ Negative rL=%f rR=%f \n", rL, rR);
    HAIR_LOGE("QEV_side_hair_detect Negative rL=%f rR=%f \n", rL, rR);
  }
  // The divisor was raised above in this same call, so it is at least 1.
  std::printf("+++++++++++++++++++++ ( pos=%d / all=%d ) detection_ratio = %f \n", s_bothSidesCount, s_recogCount,
              static_cast<float>(s_bothSidesCount) / s_recogCount);
  cvReleaseImage(&work);
  return result;
}
