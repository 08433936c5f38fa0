// One human per face (face, body, chest and whole-person boxes, the face
// mask), the face check of a touch point, face depths, and the region vote.
#include <debugfile/debugfile.h>
#include <opencv2/imgproc/imgproc_c.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "SegCommon.h"
#include "clamp/clamp.h"
#include "segface/FaceInfoFile.h"
#include "exportguard/export_guard.h"

namespace {

using seg::Log;

// Handed to GetFaceBoundaryForEllipse, which sets the four points that SetHumanInfo measures every
// box from, so a change here moves all four boxes of a human and its centre.
constexpr float kEllipseRatio = 0.7f;
// Widens the half axes behind the boxes. The drawn face mask has its own factor, kMaskScale; the
// two are equal now but can be tuned apart.
constexpr float kBoxScale = 1.2f;
constexpr float kMaskScale = 1.2f;
// 45 and 135 degrees in radians, the limits between a mostly level and a mostly upright axis.
constexpr float kQuarterTurn = 0.7854f, kThreeQuarterTurn = 2.3562f;
// Counted from the near edge of the face box, so the chest box starts half a face beyond the far
// edge.
constexpr float kChestOffset = 1.5f;
constexpr float kRegionVoteRatio = 0.7f;
constexpr int kFaceLineThickness = 3;

// Whole pixels. right() and bottom() are the first column and row past the box, and are not
// widened, so they suit boxes that Clamped has already held to the image.
struct Box {
  int x, y, width, height;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

// The box between two edges, clamped into the image; a box beyond an image
// edge shrinks to nothing on that edge. The edges come wide: a caller's
// landmarks may lie anywhere.
Box Clamped(long long left, long long top, long long right, long long bottom, int width, int height) {
  // Needs a width and height of at least 1, or the clamp range is inverted. The near edges are
  // held on both sides but the far ones only from above: with width 1280, edges -50 and -10 give x
  // 0 and a far edge still at -10, which the max below turns into width 0.
  left = std::clamp<long long>(left, 0, width - 1);
  top = std::clamp<long long>(top, 0, height - 1);
  right = std::min<long long>(right, width - 1);
  bottom = std::min<long long>(bottom, height - 1);
  return Box{static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(right - left, 0LL)),
             static_cast<int>(std::max(bottom - top, 0LL))};
}

// The order x, y, width, height is the one StrictlyInside, BoxCentre and GetFaceRect rely on.
void Store(const Box& b, int* out) {
  out[0] = b.x;
  out[1] = b.y;
  out[2] = b.width;
  out[3] = b.height;
}

// Far edges in 64 bits: a caller may have set the human's boxes anywhere.
bool StrictlyInside(const int* r, int x, int y) {
  // Points on the border count as outside: x 10 with width 20 accepts 11 to 29. A box of zero size
  // therefore holds no point.
  return x > r[0] && x < static_cast<long long>(r[0]) + r[2] && y > r[1] && y < static_cast<long long>(r[1]) + r[3];
}

// The centre of a box, held to int.
fpf_point BoxCentre(const int* r) {
  // The third member is set to 0; the callers here use x and y alone.
  return {clamp::Saturate<int>(static_cast<long long>(r[0]) + r[2] / 2),
          clamp::Saturate<int>(static_cast<long long>(r[1]) + r[3] / 2), 0.0f};
}

// The distance between two points, held to int.
int Length(const fpf_point& a, const fpf_point& b) {
  // The differences are taken in double, since two far apart int coordinates could overflow an int
  // subtraction.
  return clamp::Truncate<int>(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

// Summed in 64 bits so two large ints cannot overflow. Halves are cut toward zero: 3 and 4 give 3.
long long Middle(int a, int b) { return (static_cast<long long>(a) + b) / 2; }

}  // namespace

// Rebuilds the human list from the face list, human i belonging to face i; DrawFaceLines depends
// on that pairing. `masks` may be null, otherwise it must have an entry for each face up to
// kMaxFaces. When either list is missing, the old human count stays.
void CObjectSegment::SetHumanInfo(CFaceMask* masks) {
  if (!m_faces.faceInfo || !m_humanList.humanInfo) return;
  const int count = std::clamp(m_faces.faceNum, 0, static_cast<int>(seg::kMaxFaces));
  m_humanList.humanNum = count;
  for (int i = 0; i < count; ++i) {
    FACE_INFO_t& face = m_faces.faceInfo[i];
    HUMAN_Info_t& human = m_humanList.humanInfo[i];
    human.humanIdx = i;
    fpf_point p0, p1, p2, p3;
    GetFaceBoundaryForEllipse(face, p0, p1, p2, p3, kEllipseRatio);
    // Half the length of each axis of the face, cut to whole pixels. Points p0 and p1 that lie 100
    // apart give a = 50, and the scaling below makes ha = 60.
    const int a = Length(p0, p1) / 2, b = Length(p2, p3) / 2;
    const long long ha = static_cast<long long>(a * kBoxScale), hb = static_cast<long long>(b * kBoxScale);
    // The y difference is reversed against the x difference because image rows grow downward; the
    // angle then counts the usual way round.
    const float angle = static_cast<float>(
        std::atan2(static_cast<double>(p0.y) - p1.y, static_cast<double>(p1.x) - p0.x));
    long long cx, cy;
    // Each centre coordinate comes from the axis that runs mostly along it. With p0 at (100, 200)
    // and p1 at (200, 200) the angle is 0, so cx is 150 and cy is taken between p2 and p3. A
    // steeper axis swaps the roles.
    if (std::fabs(angle) < kQuarterTurn || std::fabs(angle) > kThreeQuarterTurn) {
      cx = Middle(p0.x, p1.x);
      cy = Middle(p2.y, p3.y);
    } else {
      cx = Middle(p2.x, p3.x);
      cy = Middle(p0.y, p1.y);
    }
    // Reset comes before BuildMask so nothing of an earlier face stays in the entry. The boxes do
    // not depend on the mask.
    if (masks) {
      masks[i].Reset();
      masks[i].BuildMask(m_width, m_height, face, FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, kMaskScale,
                         kMaskScale);
    }
    // The face box measures 2 ha by 2 hb, so the body is three faces wide and seven faces long.
    // With ha = 60 and hb = 80 that is 360 by 1120, starting 180 to the side of the centre.
    const long long three_ha = static_cast<long long>(3.0f * 2 * ha * 0.5f);
    const long long six_ha = static_cast<long long>(3.0f * 2 * ha);
    const long long fourteen_hb = static_cast<long long>(7.0f * 2 * hb);
    Box faceBox, body, chest, whole;
    // At angle 0 the person extends along x: hb spans columns, ha spans rows, and the body starts
    // at the right edge of the face. Any other angle puts the body below the face with the two
    // roles exchanged.
    if (m_faceAngle == 0) {
      faceBox = Clamped(cx - hb, cy - ha, cx + hb, cy + ha, m_width, m_height);
      const long long left = faceBox.right(), top = cy - three_ha;
      body = Clamped(left, top, left + fourteen_hb, top + six_ha, m_width, m_height);
      // Works from the clamped face box. A face at x 100 with width 160 ends at 260 and its chest
      // starts at 340, as wide as the face.
      const int chestLeft = static_cast<int>(faceBox.x + kChestOffset * faceBox.width);
      chest = Clamped(chestLeft, faceBox.y, chestLeft + faceBox.width, faceBox.bottom(), m_width, m_height);
      // The body reaches three times as far to each side of the centre as the face does, so its
      // rows already cover the face and just the left edge comes from the face box.
      whole = Clamped(faceBox.x, body.y, body.right(), body.bottom(), m_width, m_height);
    } else {
      faceBox = Clamped(cx - ha, cy - hb, cx + ha, cy + hb, m_width, m_height);
      const long long left = cx - three_ha, top = faceBox.bottom();
      body = Clamped(left, top, left + six_ha, top + fourteen_hb, m_width, m_height);
      const int chestTop = static_cast<int>(faceBox.y + kChestOffset * faceBox.height);
      chest = Clamped(faceBox.x, chestTop, faceBox.right(), chestTop + faceBox.height, m_width, m_height);
      whole = Clamped(body.x, faceBox.y, body.right(), body.bottom(), m_width, m_height);
    }
    Store(faceBox, human.headRoi);
    Store(body, human.bodyRoi);
    Store(chest, human.neckRoi);
    Store(whole, human.humanRoi);
    // Unlike the boxes, the centre is not clamped, so it can lie outside the image.
    human.headCenter[0] = static_cast<int>(cx);  // the middle of two ints
    human.headCenter[1] = static_cast<int>(cy);
  }
}

// Returns 0 without faces, otherwise a 1-based human number. A point that hits no box also returns
// 1, the same as a hit on the first human, so a caller tells them apart by m_useFaceFlow.
int CObjectSegment::CheckROInFaceReg(CFaceMask*, int x, int y) {
  // Both flags are cleared before any return, so the answer for an earlier touch cannot survive.
  m_useFaceFlow = 0;
  g_Use_Face_Flow = 0;
  if (m_faces.faceNum <= 0) return 0;
  if (m_humanList.humanNum <= 0 || !m_humanList.humanInfo) return 1;
  for (int k = 0; k < m_humanList.humanNum && k < seg::kMaxFaces; ++k) {
    const HUMAN_Info_t& human = m_humanList.humanInfo[k];
    // Face and body boxes count, chest and whole-person boxes do not. Where humans overlap, the
    // lowest index wins.
    if (StrictlyInside(human.headRoi, x, y) || StrictlyInside(human.bodyRoi, x, y)) {
      m_useFaceFlow = 1;
      g_Use_Face_Flow = 1;
      ZLOGI(Log(), "[Dual][seg] g_Use_Face_Flow = %d  face number = %d\n", m_useFaceFlow, k);
      return k + 1;
    }
  }
  return 1;
}

// Average of the non-zero working depths in the rectangle, 0 without any.
int CObjectSegment::RectangleDepth(int x, int y, int w, int h) const {
  if (!m_raw_depth_SDE2) return 0;
  long long sum = 0, n = 0;
  // Far edges in 64 bits and held to the image: a caller's rectangle
  // (GetFaceDepth) may lie anywhere, and one with negative sides holds no
  // pixels.
  const int bottom = static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + h, 0, m_height));
  const int right = static_cast<int>(std::clamp<long long>(static_cast<long long>(x) + w, 0, m_width));
  for (int r = std::max(y, 0); r < bottom; ++r)
    for (int c = std::max(x, 0); c < right; ++c) {
      // Zero is a hole and must not pull the average down: depths 0, 10 and 15 give 12.
      const int v = m_raw_depth_SDE2[static_cast<size_t>(r) * m_width + c];
      if (v) {
        sum += v;
        ++n;
      }
    }
  return n ? static_cast<int>(sum / n) : 0;
}

// Fills in the depth of rectangles the caller supplies, in working-image coordinates; the
// rectangles themselves are unchanged. A zero or negative count does nothing.
void CObjectSegment::GetFaceDepth(face_rect_data_t* rects) {
  if (!rects || !rects->faces) return;
  for (int i = 0; i < std::min(rects->count, static_cast<int>(seg::kMaxFaces)); ++i) {
    face_rect_t& r = rects->faces[i];
    r.depth = RectangleDepth(r.x, r.y, r.width, r.height);
  }
}

// Copies the detected faces, and on request the face and body boxes of the humans, into the
// caller's arrays. The counts are set even when an array pointer is null; a given array needs room
// for up to kMaxFaces entries. Only a missing `rects` returns -1.
int CObjectSegment::GetFaceRect(face_rect_data_t* rects, human_rect_data_t* humans) {
  if (!rects) return -1;
  ZLOGI(Log(), "Dual GetFaceRect  face num %d", m_faces.faceNum);
  const int faces = std::clamp(m_faces.faceNum, 0, static_cast<int>(seg::kMaxFaces));
  rects->count = faces;
  for (int i = 0; rects->faces && m_faces.faceInfo && i < faces; ++i) {
    const int* r = m_faces.faceInfo[i].rect;
    rects->faces[i] = face_rect_t{r[0], r[1], r[2], r[3], RectangleDepth(r[0], r[1], r[2], r[3])};
  }
  if (humans) {
    const int count = std::clamp(m_humanList.humanNum, 0, static_cast<int>(seg::kMaxFaces));
    humans->count = count;
    for (int i = 0; humans->humans && m_humanList.humanInfo && i < count; ++i) {
      std::copy_n(m_humanList.humanInfo[i].headRoi, 4, humans->humans[i].face);
      std::copy_n(m_humanList.humanInfo[i].bodyRoi, 4, humans->humans[i].body);
    }
  }
  return 0;
}

// Rescales in place from the working width to 640 (mode 1) or 1280, so a second call on the same
// lists scales again. Face rectangles, headRoi and bodyRoi change; neckRoi, humanRoi and
// headCenter keep their working-size values.
int CObjectSegment::scaleHumanCoordinate(face_frame_metadata_t* faces, HUMAN_List_t* humans, int mode) {
  if (!faces || !faces->faceInfo || m_width <= 0) return 0;
  const int target = mode == 1 ? 640 : 1280;
  // One factor serves x, y, width and height, which keeps proportions. At a working width of 856
  // and target 640, 428 becomes 320. The product is formed in 64 bits before dividing.
  auto scale = [&](int* values) {
    for (int k = 0; k < 4; ++k)
      values[k] = clamp::Saturate<int>(static_cast<long long>(target) * values[k] / m_width);
  };
  for (int k = 0; k < std::min(faces->faceNum, static_cast<int>(seg::kMaxFaces)); ++k) {
    scale(faces->faceInfo[k].rect);
    if (humans && humans->humanInfo && k < humans->humanNum) {
      scale(humans->humanInfo[k].headRoi);
      scale(humans->humanInfo[k].bodyRoi);
    }
  }
  return 0;
}

// Turns a pixel mask into whole regions: each region from 1 on is typed by the share of its pixels
// set in the mask, then the mask is redrawn from the human regions. Region 0 takes no part, so its
// pixels end at 0.
void CObjectSegment::SegmentROIByRegionListAndHumanList(REGION_List_t* list, uint8_t* mask, int) {
  if (!list || !list->regionInfo || !mask) return;
  for (int k = 1; k < list->regionNum; ++k) {
    REGION_Info_t& region = list->regionInfo[k];
    int in = 0;
    for (const CvPoint& p : region.pixels)
      if (seg::InImage(p, m_width, m_height) && mask[static_cast<size_t>(p.y) * m_width + p.x]) ++in;
    region.maskHitNum = in;
    // The share must exceed the ratio: of 100 pixels, 71 hits make a human and 69 a background. An
    // empty region compares 0 with 0 and becomes background.
    region.regionType = static_cast<float>(in) > kRegionVoteRatio * static_cast<float>(region.pixelNum)
                            ? REGION_TYPE_HUMAN
                            : REGION_TYPE_BACKGROUND;
  }
  // Cleared only after all votes are counted, because the votes read this same mask.
  memset(mask, 0, seg::Pixels(m_width, m_height));
  for (int k = 1; k < list->regionNum; ++k) {
    const REGION_Info_t& region = list->regionInfo[k];
    if (region.regionType != REGION_TYPE_HUMAN) continue;
    for (const CvPoint& p : region.pixels)
      if (seg::InImage(p, m_width, m_height)) mask[static_cast<size_t>(p.y) * m_width + p.x] = 255;
  }
}

// Draws a line from the centre of each face box halfway to every contour point inside the mask.
// `masks` must have been built by SetHumanInfo for the same faces, since box, mask and contour
// share one index.
void CObjectSegment::DrawFaceLines(IplImage* image, CFaceMask* masks) {
  if (!image || !masks || !m_faces.faceInfo || !m_humanList.humanInfo) return;
  for (int i = 0; i < std::min(m_humanList.humanNum, static_cast<int>(seg::kMaxFaces)); ++i) {
    const int* r = m_humanList.humanInfo[i].headRoi;
    const fpf_point centre = BoxCentre(r);
    if (!masks[i].IsPixelInMask(centre, true)) continue;
    for (const fpf_point& landmark : m_faces.faceInfo[i].contour) {
      if (!masks[i].IsPixelInMask(landmark, true)) continue;
      // The smaller coordinate plus half the distance works whichever point comes first: 100 and
      // 161 give 130 both ways.
      const CvPoint mid = cvPoint(std::min(centre.x, landmark.x) + std::abs(centre.x - landmark.x) / 2,
                                  std::min(centre.y, landmark.y) + std::abs(centre.y - landmark.y) / 2);
      cvLine(image, cvPoint(centre.x, centre.y), mid, cvScalar(255, 0, 0, 0), kFaceLineThickness, 8, 0);
    }
  }
}

// The face list beside a photo: "<photo name up to its last '_'>_FaceInfo.raw"
// holding the face count and that many records.
SEG_EXPORT void SaveFaceInfo(face_frame_metadata_t* faces, uint8_t* imagePath) try {
  if (!faces || !imagePath) return;
  std::string name(reinterpret_cast<const char*>(imagePath));
  const size_t slash = name.rfind('/');
  const size_t cut = name.rfind('_');
  // An underscore in a directory name must not cut the path. "/a/img_01.jpg" becomes
  // "/a/img_FaceInfo.raw", while "/a_b/img.jpg" keeps its whole name and becomes
  // "/a_b/img.jpg_FaceInfo.raw".
  if (cut != std::string::npos && (slash == std::string::npos || cut > slash)) name.erase(cut);
  name += "_FaceInfo.raw";
  // The count written is the number of records that follow: at most the
  // engine's ten, none for a negative count or a missing list.
  const int count = faces->faceInfo ? std::clamp(faces->faceNum, 0, static_cast<int>(seg::kMaxFaces)) : 0;
  // All bytes are gathered before the file is opened, so an exception while building them leaves
  // no descriptor open.
  bytes::Writer out;
  out.i32le(count);
  for (int i = 0; i < count; ++i) segface::WriteFaceRecord(out, faces->faceInfo[i]);
  const int fd = debugfile::OpenForWrite(name);
  if (fd < 0) {
    ZLOGI(Log(), "Cannot open file");
    return;
  }
  // A failed write is logged and nothing more; the descriptor is closed either way.
  if (!debugfile::WriteAll(fd, out.data().data(), out.size())) ZLOGI(Log(), "Error in data write");
  close(fd);
} EXPORT_GUARD_VOID()
