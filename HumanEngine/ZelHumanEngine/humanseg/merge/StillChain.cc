// The still segmentation chain of the merge's front frame, in its fixed
// order, and the skin compensation of the alpha matte.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Pixels.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/hair/CHairDetection.h"
#include "humanseg/maskimprove/MaskImprover.h"
#include "humanseg/maskimprove/SmoothMatting.h"
#include "humanseg/matting/MattingOA.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "humanseg/merge/MergeLog.h"
#include "humanseg/merge/OpaqueInside.h"
#include "humanseg/merge/PersonExtent.h"
#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/preview/CPreviewHumanSegment.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

using merge::kLog;

namespace {

// The detector's record keeps the chosen face's index in reserved; an index outside
// 0..number_of_faces-1 falls back to face 0. With two faces, reserved = 2 gives face 0. The count
// itself is not checked, so with no face at all the result is whatever record 0 holds: callers
// need at least one face.
const FACE_INFO_t& SelectedFace(const face_frame_metadata_t* faces) {
  const int index = faces->reserved >= 0 && faces->reserved < faces->number_of_faces ? faces->reserved : 0;
  return faces->faces[index];
}

}  // namespace

// The stages share one buffer: mask points into m_snapshot_Mask, which must hold width x height
// bytes, and each stage up to the matting rewrites it in place for the next. From there the work
// goes on in a separate matte, compared against the untouched mask, until the matte is copied
// back. The stages are therefore not interchangeable.
void CMainFrontMerge::FrontSnapshotHumanSegment(unsigned char* nv21, int width, int height,
                                                face_frame_metadata_t* faces, IplImage* front) {
  unsigned char* mask = m_snapshot_Mask.data();
  ZLOGI(kLog, "CHumanSegment::FrontSnapshotHumanSegment-> image = (%d, %d); pCurBuffer = %p, faceNum = %d", width,
        height, nv21, faces->number_of_faces);
  const size_t pixels = static_cast<size_t>(width) * height;
  // The buffer is a member and may still hold the mask of an earlier still.
  memset(mask, 0, pixels);

  // Kept alive well past its own stage, because the matting asks it for the hair colour further
  // down.
  auto snapshot = std::make_unique<CPreviewHumanSegment>(width, height, 1, 0);
  // All zeros stands for no skin colour; CompensateSkin then leaves out its colour pass.
  yuv_point skin = {0, 0, 0};
  snapshot->ExecSnapshotHumanSegment(nv21, faces, mask, &skin);

  const auto start = std::chrono::steady_clock::now();
  {
    CPerspTransHumanMask transform(width, height, mask, front, faces, m_gSensor[0], m_gSensor[1], m_gSensor[2]);
    ZLOGI(kLog, "g-sensor value x= %f, y = %f, z =%f", m_gSensor[0], m_gSensor[1], m_gSensor[2]);
    // If the transform reports anything but 0, the unrotated mask goes on down the chain.
    if (transform.ExecuteMaskTrans() == 0) transform.GetDstMask(mask);
  }
  ZLOGI(kLog, "Rotate human mask = %f ms\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

  auto still = std::make_unique<CStillHumanSegment>(width, height);
  still->GenMask(nv21, width, height, faces, mask);
  const int shoulder_shift = still->GetShoulderShift();

  // A boundary matting object per still: it keeps copies of this still's images.
  ZLOGI(kLog, "HumanOutlineMatching -- Constructor()");
  // Built before GenBlendingMask, so the constructor gets the mask as GenMask left it, while
  // HumanOutlineMatching gets the blended one.
  auto boundary = std::make_unique<CBoundaryMatting>(width, height, mask, faces, front, 0);
  boundary->m_shoulder_shift = shoulder_shift;
  boundary->SetFrontImageName(m_debugFrontName);
  ZLOGI(kLog, "HumanOutlineMatching -- GenBlendingMask()");
  still->GenBlendingMask(mask, 30, 10, 0);
  ZLOGI(kLog, "HumanOutlineMatching -- HumanOutlineMatching()");
  boundary->HumanOutlineMatching(front, mask, faces);
  ZLOGI(kLog, "HumanOutlineMatching -- SideHairSegmentation_init()");
  boundary->SideHairSegmentation_init(front, mask);
  ZLOGI(kLog, "HumanOutlineMatching -- SideHairDetection_init()");
  boundary->SideHairDetection_init(front, mask);
  ZLOGI(kLog, "HumanOutlineMatching -- KDE Side hair detection");
  {
    CHairDetection hair(width, height, mask, front, faces, 0, boundary->m_hair_median_bgr, m_debugFrontName);
    const int style =
        hair.HairStyleRecog(boundary->m_side_region_mask, boundary->m_hair_sample_points, boundary->m_side_region_points);
    // Any style other than kSideHairBoth skips both the side hair segmentation and the final
    // matching below.
    boundary->m_side_hair_flag = style == CHairDetection::kSideHairBoth;
  }
  if (boundary->m_side_hair_flag) {
    ZLOGI(kLog, "HumanOutlineMatching -- SideHairSegmentation()");
    boundary->SideHairSegmentation(front, mask);
  }
  ZLOGI(kLog, "HumanOutlineMatching -- Gen_HumanOutlineMatching_ResultMask()");
  boundary->Gen_HumanOutlineMatching_ResultMask(mask);
  if (boundary->m_side_hair_flag) {
    ZLOGI(kLog, "HumanOutlineMatching -- Final_MAsk_Matching()");
    boundary->Final_MAsk_Matching(mask);
  }
  boundary->FreeResource();
  ZLOGI(kLog, "HumanOutlineMatching -- END!!!");

  // The matting works on this copy so that mask keeps its values from before the matting; both the
  // skin compensation and maskImprove need the two side by side.
  std::vector<unsigned char> matte(mask, mask + pixels);
  {
    MattingOA matting(width, height, faces);
    rgb_point hair_colour = {0, 0, 0};
    const int no_hair_colour = snapshot->GetHairColor(&hair_colour);
    matting.AssigHairColor(no_hair_colour != 0, &hair_colour);
    matting.lineMatting(matte.data(), front, false);
  }
  // Has to come before the matte is copied over mask: it reads m_snapshot_Mask, the same memory,
  // as the state before matting.
  CompensateSkinByColor(nv21, matte.data(), width, height, faces, skin);
  {
    const FACE_INFO_t& face = SelectedFace(faces);
    MaskImprover improver;
    const fpf_point& left = face.landmarks[landmark::kLeftFaceSide];
    const fpf_point& right = face.landmarks[landmark::kRightFaceSide];
    improver.setLineConstraint(left.x, left.y, right.x, right.y);
    improver.setFilterType(MaskImprover::MEDIAN);
    improver.maskImprove(matte.data(), mask, width, height);
    // From here on mask holds the refined matte, and the last three steps work on it directly.
    memcpy(mask, matte.data(), pixels);
  }
  SmoothMatting smoother;
  smoother.PerfromSmooth(mask, width, height);
  merge::FollowPerson(front, mask, width, height, *faces, SelectedFace(faces));
  merge::OpaqueInside(mask, width, height, SelectedFace(faces));
}

// The matte must be a buffer other than m_snapshot_Mask, or there would be nothing to compare it
// with.
void CMainFrontMerge::CompensateSkinByColor(unsigned char* nv21, unsigned char* matte, int width, int height,
                                            face_frame_metadata_t* faces, yuv_point skin) {
  merge::CompensateSkin(nv21, matte, m_snapshot_Mask.data(), width, height, SelectedFace(faces), skin);
}

namespace merge {

// Gives back to the matte what the matting took from the person, in two passes: skin-coloured
// pixels from the brows down become opaque where the mask was, then all rows from the chin down
// are taken from the mask. The second pass runs even without a skin colour.
void CompensateSkin(const unsigned char* nv21, unsigned char* matte, const unsigned char* mask, int width, int height,
                    const FACE_INFO_t& face, yuv_point skin) {
  if (skin.y || skin.u || skin.v) {
    const int Y = skin.y, U = skin.u, V = skin.v;
    ZLOGE(kLog, "skin YUV(%d %d,%d %d,%d %d)\n", Y + Y / 10, Y - Y / 10, U + U / 10, U - U / 10, V + V / 10,
          V - V / 10);
    // Both bounds are exclusive and the tenth is an integer division: a centre of 120 accepts 109
    // to 131. A centre below 10 gives a tenth of 0 and accepts nothing, so one such component
    // turns the colour pass off.
    const auto inside = [](int value, int centre) { return value > centre - centre / 10 && value < centre + centre / 10; };
    const unsigned char* chroma = nv21 + static_cast<size_t>(width) * height;
    // The higher of the two brow tops, so skin-like colours above it, in the hair for instance,
    // stay as the matting left them. A brow above the image starts the scan at row 0.
    const int first =
        std::max(0, std::min(face.landmarks[landmark::kLeftBrowTop].y, face.landmarks[landmark::kRightBrowTop].y));
    for (int y = first; y < height; ++y) {
      const int row = pixels::Nv21ChromaRow(y, height);
      const unsigned char* pairs = row < 0 ? nullptr : chroma + static_cast<size_t>(row) * width;
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        // Only pixels the matting lowered from a full 255 are candidates; soft mask edges are
        // never raised.
        if (matte[i] == 255 || mask[i] != 255) continue;
        // NV21 stores V before U, one pair for two columns: x = 401 reads V at 400 and U at 401. A
        // row without chroma counts as neutral.
        const int u = pairs ? pairs[(x & ~1) + 1] : pixels::kNeutralChroma;
        const int v = pairs ? pairs[x & ~1] : pixels::kNeutralChroma;
        if (inside(nv21[i], Y) && inside(u, U) && inside(v, V)) matte[i] = 255;
      }
    }
  }
  // The clamp keeps the copy inside the buffers: a chin below the image copies nothing, one above
  // it replaces the whole matte. With height 768 and the chin at 500, the last 268 rows are
  // copied.
  const int chin = std::clamp(face.landmarks[landmark::kChin].y, 0, height);
  memcpy(matte + static_cast<size_t>(chin) * width, mask + static_cast<size_t>(chin) * width,
         static_cast<size_t>(height - chin) * width);
}

}  // namespace merge
