// Construction, release and the small helpers of CBoundaryMatting.
#include "humanseg/boundary/CBoundaryMatting.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "face/records/FaceReach.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/BoundaryLog.h"
#include "humanseg/boundary/ColourPixel.h"
#include "humanseg/region/RegionToolkit.h"

namespace boundary {
zellog::Gate& Log() {
  static zellog::Gate& gate = hplog::HumanProcess();
  return gate;
}
}  // namespace boundary

using namespace landmark;

namespace {


// The face the still chain works on: the container's selected index (its third
// word), 0 when negative or beyond the faces the container holds.
FACE_INFO_t* ChosenFace(face_frame_metadata_t* faces, int* index) {
  *index = 0;
  if (!faces || !faces->faces || faces->number_of_faces < 1) return nullptr;
  if (faces->reserved > 0 && faces->reserved < faces->number_of_faces) *index = faces->reserved;
  return &faces->faces[*index];
}

}  // namespace

CBoundaryMatting::CBoundaryMatting(int width, int height, unsigned char* mask, face_frame_metadata_t* faces,
                                   IplImage* colour, int debugId)
    : m_width(width), m_height(height), m_debug_id(debugId) {
  // A block refused half-way ends the object before its destructor could
  // run: what it made so far goes with it.
  try {
    Init(mask, faces, colour);
  } catch (...) {
    ReleaseAll();
    throw;
  }
}

void CBoundaryMatting::Init(unsigned char* mask, face_frame_metadata_t* faces, IplImage* colour) {
  const int width = m_width, height = m_height;
  std::snprintf(m_debug_dir, sizeof m_debug_dir, "%s", "/data/");
  BM_LOGE("HumanOutlineMatching init");
  if (width < 1 || height < 3 || !mask || !boundary::UsableColour(colour, width, height)) {
    BM_LOGE("[HumanOutlineMatching] unusable input: %dx%d mask=%p colour=%p", width, height,
            static_cast<void*>(mask), static_cast<void*>(colour));
    return;
  }
  try {
    m_src_img = hpimage::CloneImage(colour);
  } catch (const cv::Exception&) {
    m_src_img = nullptr;
  } catch (const std::bad_alloc&) {
    m_src_img = nullptr;
  }
  if (!m_src_img) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
    return;
  }

  m_face_info = ChosenFace(faces, &m_face_index);
  if (m_face_info && !facereach::WithinReach(*m_face_info)) {
    BM_LOGE("[HumanOutlineMatching] face %d lies beyond reach: taken as no face", m_face_index);
    m_face_info = nullptr;
  }
  if (m_face_info) {
    const fpf_rect& r = m_face_info->faceRect;
    m_face_rect[0] = r.x;
    m_face_rect[1] = r.y;
    m_face_rect[2] = r.width;
    m_face_rect[3] = r.height;
    m_face_cx = r.x + r.width / 2;
    m_face_cy = r.y + r.height / 2;
    RepairFaceRecord();
  }

  // The body is cut by the image's bottom border; its last two rows repeat the
  // one above so that the border does not show up as outline.
  const size_t w = static_cast<size_t>(width);
  for (int y = height - 2; y < height; ++y) std::memcpy(mask + y * w, mask + (height - 3) * w, w);

  m_online_human_mask = static_cast<unsigned char*>(std::malloc(Pixels()));
  if (!m_online_human_mask) {
    BM_LOGE("[HumanOutlineMatching] malloc m_online_human_mask failed!\n");
    FreeResource();
    return;
  }
  std::memcpy(m_online_human_mask, mask, Pixels());
  m_online_human_mask_edge = static_cast<unsigned char*>(std::calloc(Pixels(), 1));
  if (!m_online_human_mask_edge) {
    BM_LOGE("[HumanOutlineMatching] malloc m_online_human_mask_edge failed!\n");
    FreeResource();
    return;
  }
  if (!m_face_info) {
    // Nothing to match without a face: the chain stays empty, and the main
    // road leaves the caller's mask as it is.
    BM_LOGE("HumanOutlineMatching no face, no outline traced");
    return;
  }

  BM_LOGE("HumanOutlineMatching OutlineMatching_init_online()");
  if (!OutlineMatching_init_online()) return;
  BM_LOGE("HumanOutlineMatching Find_Outline_ControlPt()");
  Find_Outline_ControlPt();
}

CBoundaryMatting::~CBoundaryMatting() { ReleaseAll(); }

void CBoundaryMatting::ReleaseAll() noexcept {
  FreeResource();
  for (ControlPoint_t& cp : m_control_points) Release_1DVectorMemory(cp.samples);
}

void CBoundaryMatting::FreeResource() {
  if (m_src_img) cvReleaseImage(&m_src_img);
  if (m_src_img_sidehair) cvReleaseImage(&m_src_img_sidehair);
  std::free(m_online_human_mask);
  m_online_human_mask = nullptr;
  std::free(m_online_human_mask_edge);
  m_online_human_mask_edge = nullptr;
  std::free(m_online_human_mask_init);
  m_online_human_mask_init = nullptr;
  std::free(m_hair_median_mask);
  m_hair_median_mask = nullptr;
  std::free(m_side_region_mask);
  m_side_region_mask = nullptr;
}

// Missing landmarks are stood in for by neighbours, in this order: the chin by
// the nose bottom, the face sides by each other or by the outer eye corners,
// the chin again by the lower lip. Halvings truncate toward zero.
void CBoundaryMatting::RepairFaceRecord() {
  fpf_point* lm = m_face_info->landmarks;
  if (lm[kChin].y == -1 && lm[kNoseBottom].y >= 0) {
    lm[kChin].x = lm[kNoseBottom].x;
    lm[kChin].y = m_height - 1;
  }
  m_chin_y = lm[kChin].y;

  const bool leftUnset = lm[kLeftFaceSide].y == -1;
  const bool rightUnset = lm[kRightFaceSide].y == -1;
  if (leftUnset && !rightUnset) {
    lm[kLeftFaceSide].x = 0;
    lm[kLeftFaceSide].y = lm[kRightFaceSide].y;
  } else if (!leftUnset && rightUnset) {
    lm[kRightFaceSide].x = m_width - 1;
    lm[kRightFaceSide].y = lm[kLeftFaceSide].y;
  } else if (leftUnset && rightUnset) {
    lm[kLeftFaceSide] = lm[kLeftEyeOuter];
    lm[kRightFaceSide] = lm[kRightEyeOuter];
  }
  m_side_line_y = (lm[kLeftFaceSide].y + lm[kRightFaceSide].y) / 2;

  if (lm[kChin].y == -1) {
    lm[kChin].x = lm[kLowerLip].x;
    lm[kChin].y = m_height - 1;
  }
  m_mid_line_y = (lm[kChin].y + lm[kLowerLip].y) / 2;

  m_ellipse_cx = (lm[kLeftBrowInner].x + lm[kRightBrowInner].x) / 2;
  m_ellipse_cy = (lm[kLeftBrowInner].y + lm[kRightBrowInner].y) / 2;

  if (lm[kHeadTop].y < 0) lm[kHeadTop].y = 0;
  m_head_top_x = lm[kHeadTop].x;
  m_head_top_y = lm[kHeadTop].y;
}

int CBoundaryMatting::ClampX(int x) const { return std::min(std::max(x, 0), m_width - 1); }
int CBoundaryMatting::ClampY(int y) const { return std::min(std::max(y, 0), m_height - 1); }

void CBoundaryMatting::BundaryMattingMain(unsigned char*, REGION_List_t) {}

int CBoundaryMatting::QuickMedian(const int* hist, int count, int total) {
  if (!hist) return -1;
  if (count <= 0) return count - 1;
  const int half = total / 2;
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += hist[i];
    if (sum > half) return i;
  }
  return count - 1;
}

void CBoundaryMatting::Release_1DVectorMemory(std::vector<SamplePoint_t>& samples) {
  std::vector<SamplePoint_t>().swap(samples);
}

void CBoundaryMatting::GenFacialMask(unsigned char* src, unsigned char* dst, int iterations) {
  if (!src || !dst || m_width < 1 || m_height < 1) return;
  try {
    cv::Mat in(m_height, m_width, CV_8UC1, src);
    cv::Mat out(m_height, m_width, CV_8UC1, dst);
    IplImage inIpl = cvIplImage(in), outIpl = cvIplImage(out);
    cvErode(&inIpl, &outIpl, nullptr, std::max(iterations, 0));
  } catch (const cv::Exception&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  } catch (const std::bad_alloc&) {
    BM_LOGE("[HumanOutlineMatching] allocate buffer failed\n");
  }
}

void CBoundaryMatting::DrawBorderLines(IplImage* image, int sides[4][2], ComplementMode mode) {
  CRegionToolkit::DrawBorderLines(image, sides, mode);
}
