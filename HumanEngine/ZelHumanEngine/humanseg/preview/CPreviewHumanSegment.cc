/*
 * Cuts a person mask out of a camera frame by scaling a ready-drawn silhouette onto the detected
 * face. The constructor copies the decoded templates, and SelectAxis then fixes the rotation code,
 * template, geometry and upright size that the drawing and turning steps share.
 * ExecPreviewHumanSegment runs per frame: it holds the face values in range, selects the axis,
 * turns frame and faces upright, picks and steadies one face, draws, tests for a cut head and
 * turns the mask back. The order matters, because tracking, drawing and the head test work in
 * upright coordinates. Tracked face, stable area and counters carry over between frames.
 */
#include "humanseg/preview/CPreviewHumanSegment.h"

#include <cutilsplus/MaskPattern.h>
#include <libyuv.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/HumanSegAlloc.h"
#include "base/LogGates.h"
#include "humanseg/preview/PreviewLog.h"
#include "humanseg/preview/TemplateMasks.h"

namespace preview_seg {
zellog::Gate& Log() {
  static zellog::Gate& gate = hplog::HumanProcess();
  return gate;
}
}  // namespace preview_seg

using preview_seg::Log;

namespace {

// Values follow the field order of TemplateGeometry. Here the shoulders run from column 217 to
// 1702, a span of 1485, and the face box is centred at (960, 560) with the head top at row 135.
const TemplateGeometry kLandscapeGeometry = {1485, 1920, 1088, 440, 440, 960, 560, 217, 1702, 135};
const TemplateGeometry kPortraitGeometry = {1017, 1088, 1920, 300, 300, 544, 1000, 37, 1052, 710};

// Frames the preview takes: sides up to 65536 and up to 2^26 pixels (64
// megapixels, the merge's limit), so that every buffer size stays in range.
constexpr int kMaxSide = 1 << 16;
constexpr size_t kMaxPixels = size_t(1) << 26;

// The sides are tested before the product, which is formed in size_t: 65536 x 65536 would overflow
// an int.
bool FrameFits(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         size_t(width) * size_t(height) <= kMaxPixels;
}

// Face records come from the caller: their coordinates are held within this
// reach (16 times the largest frame side), so that the sums, midpoints,
// scalings and rotations made of them stay in int.
constexpr int kFaceReach = 1 << 20;

// The decoded template of a slot (empty for an unused slot), decoded once for
// the process: a segmenter is made for every new frame size, and decoding
// costs far more than a copy. Each segmenter copies it into a buffer of its
// own (the snapshot mirrors its copy in place). An allocation failure throws
// and leaves the next call to decode again.
const std::vector<unsigned char>& DecodedTemplate(int slot) {
  // The array is handed out by release() and not freed, so references into it stay valid for the
  // life of the process. The initialiser of a local static runs once even when several threads
  // arrive together.
  static const auto* decoded = [] {
    auto all = std::make_unique<std::array<std::vector<unsigned char>, kTemplateSlots>>();
    for (int s = 0; s < kTemplateSlots; ++s) {
      const auto stream = preview_templates::Stream(s);
      if (!stream.data) continue;
      std::vector<unsigned char> pixels(kTemplateBytes);
      // Only a return of 1 counts as decoded. Otherwise the pixels are dropped and the slot stays
      // empty, which the constructor skips.
      if (decMaskPattern(const_cast<unsigned char*>(stream.data), stream.length, pixels.data(), short(stream.width),
                         short(stream.height)) == 1)
        (*all)[s].swap(pixels);
    }
    return all.release();
  }();
  // There is no range check: the slot must lie in 0 to kTemplateSlots - 1.
  return (*decoded)[slot];
}

// Rotation code of a preview orientation: code 1 and 3 are portrait.
int CodeOf(int orientation) { return ((orientation / 90) % 4 + 5) % 4; }

// Undoes the sensor's turn; libyuv counts clockwise. BackToSensor is its inverse: code 1 goes in
// by 270 degrees and back by 90, a full circle. A change to one table needs the matching change in
// the other and in the coordinate formulas below.
libyuv::RotationMode IntoUpright(int code) {
  static const libyuv::RotationMode modes[4] = {libyuv::kRotate0, libyuv::kRotate270,
                                                libyuv::kRotate180, libyuv::kRotate90};
  return modes[code & 3];
}

libyuv::RotationMode BackToSensor(int code) {
  static const libyuv::RotationMode modes[4] = {libyuv::kRotate0, libyuv::kRotate90,
                                                libyuv::kRotate180, libyuv::kRotate270};
  return modes[code & 3];
}

}  // namespace

// Runs before any arithmetic on the faces and writes the held values back into the caller's
// records. The face count is clamped as well, so a negative or oversized one cannot run the loop
// past MAX_FACE_NUM.
void CPreviewHumanSegment::KeepFacesInReach(face_frame_metadata_t* faces) {
  if (!faces || !faces->faces) return;
  const int count = std::clamp(faces->number_of_faces, 0, MAX_FACE_NUM);
  const auto hold = [](int32_t& v) { v = std::clamp(v, -kFaceReach, kFaceReach); };
  for (int i = 0; i < count; ++i) {
    FACE_INFO_t& f = faces->faces[i];
    hold(f.faceRect.x);
    hold(f.faceRect.y);
    hold(f.faceRect.width);
    hold(f.faceRect.height);
    for (fpf_point& p : f.landmarks) {
      hold(p.x);
      hold(p.y);
    }
  }
}

// Orders by y alone with a strict less-than, as the standard sort functions require; points on the
// same row count as equivalent.
bool comparePtY(fpf_point a, fpf_point b) noexcept { return a.y < b.y; }

CPreviewHumanSegment::CPreviewHumanSegment(int width, int height, int mode, int orientation)
    // A frame too large is kept as 0 x 0: every frame is then refused.
    : m_nWidth(FrameFits(width, height) ? width : 0), m_nHeight(FrameFits(width, height) ? height : 0) {
  if (!FrameFits(width, height)) ZLOGE(Log(), "CPreviewHumanSegment: frame %dx%d not supported", width, height);
  // The -1 width lasts only in m_TrackedFace, where TrackFace reads any width not above 0 as no
  // face yet. The other two are zeroed further down, since LandmarkStabilization recognises an
  // unset area by its zeros.
  const fpf_rect unset = {-1, -1, -1, -1, 0.0f};
  m_StableArea = m_TrackedFace = m_HeadCut = unset;
  int code;
  bool portrait;
  if (mode == 0) {
    // Orientation 0 gives (0 + 5) % 4 = 1, 90 gives 2, 180 gives 3 and 270 gives 0. Adding 5 also
    // keeps negative angles in range: -90 gives 0.
    code = CodeOf(orientation);
    portrait = code & 1;
  } else {
    if (mode >= 2) ZELLOG_PRINT(Log(), ANDROID_LOG_WARN, ZELLOG_MASK_INFO, "Wrong operation in");
    code = 0;
    // A square snapshot counts as portrait.
    portrait = height >= width;
  }
  ZLOGI(Log(), "CPreviewHumanSegment:CPreviewHumanSegment w=%d h=%d angle=%d,%d(%d)", width, height,
        orientation, code, portrait);

  for (int slot = 0; slot < kTemplateSlots; ++slot) {
    const std::vector<unsigned char>* decoded = nullptr;
    try {
      decoded = &DecodedTemplate(slot);
    } catch (const std::bad_alloc&) {
      break;  // no templates: every frame is refused
    }
    if (decoded->empty()) continue;
    // Allocated with malloc because the destructor releases the pixels with free. If this fails
    // the slot stays null, and a frame needing it is refused by FrameSupported.
    auto* pixels = static_cast<unsigned char*>(std::malloc(kTemplateBytes));
    if (!pixels) continue;
    std::memcpy(pixels, decoded->data(), kTemplateBytes);
    const auto stream = preview_templates::Stream(slot);
    // A header refused leaves the slot without its template, like pixels
    // refused: the constructor throws nothing and keeps no pixels.
    IplImage* image = nullptr;
    try {
      image = cvCreateImageHeader(cvSize(stream.width, stream.height), IPL_DEPTH_8U, 1);
    } catch (const cv::Exception&) {
    } catch (const std::bad_alloc&) {
    }
    if (!image) {
      std::free(pixels);
      continue;
    }
    // The header only points at the pixels and does not own them, so both must be released
    // separately. Rows are packed, with a step equal to the width.
    cvSetData(image, pixels, stream.width);
    m_pTemplates[slot] = image;
  }

  // Snapshot frames are upright already; preview frames swap for portrait.
  SelectAxis(code, portrait, mode == 0);
  // Must come after SelectAxis, which writes the unmirrored values into the same fields. In
  // landscape the right shoulder becomes 1920 - 217 = 1703 and the left 1703 - 1485 = 218.
  if (mode != 0) {
    const TemplateGeometry& g = *m_pGeometry;
    m_nShoulderCenterX = g.width - g.faceCenterX;
    m_nShoulderRight = g.width - g.shoulderLeft;
    m_nShoulderLeft = m_nShoulderRight - g.shoulderSpan;
  }
  m_StableArea = fpf_rect{};
  m_nStableChangeCount = 0;
  m_nNoFaceCount = 0;
  m_HeadCut = fpf_rect{};
  if (m_nWidth > 0 && m_nHeight > 0) {
    // For 1920 x 1080 this is 2073600, giving 3110400 bytes for a whole NV21 frame and 1036800 for
    // its chroma. Even at the pixel limit, size * 3 fits in unsigned. A refused size leaves both
    // pointers null.
    const unsigned size = unsigned(m_nWidth) * unsigned(m_nHeight);
    m_pRotateBuffer = static_cast<unsigned char*>(
        M_32bitAlignedMalloc(size * 3 / 2, 257, const_cast<char*>("TempBuf For rotate")));
    m_pChromaScratch = static_cast<unsigned char*>(
        M_32bitAlignedMalloc(size / 2, 257, const_cast<char*>("TempBuf For rotate")));
  }
}

CPreviewHumanSegment::~CPreviewHumanSegment() {
  ZLOGI(Log(), "CPreviewHumanSegment::~CPreviewHumanSegment");
  // Taken by reference because cvReleaseImageHeader also nulls the pointer. The pixels go first,
  // while the header still tells where they are.
  for (IplImage*& image : m_pTemplates) {
    if (!image) continue;
    std::free(image->imageData);
    cvReleaseImageHeader(&image);
  }
  std::free(m_pRotateBuffer);
  std::free(m_pChromaScratch);
  delete m_pHairColor;
}

// The one place that sets code, template, geometry and upright size together, so they cannot
// disagree. It reads m_pTemplates, so the slots must be filled before the first call.
void CPreviewHumanSegment::SelectAxis(int code, bool portrait, bool swapForPortrait) {
  m_nRotationCode = code;
  m_bPortrait = portrait;
  // Works out to slot 1 for landscape and slot 7 for portrait. If that slot has no image,
  // m_pTemplate becomes null and FrameSupported refuses the frame.
  const int slot = (portrait ? 6 : 0) + 0 * 3 + 1;
  m_pTemplate = m_pTemplates[slot];
  m_pGeometry = portrait ? &kPortraitGeometry : &kLandscapeGeometry;
  m_nShoulderCenterX = m_pGeometry->faceCenterX;
  m_nShoulderLeft = m_pGeometry->shoulderLeft;
  m_nShoulderRight = m_pGeometry->shoulderRight;
  // A 1920 x 1080 sensor frame held in portrait has an upright size of 1080 x 1920. Snapshots pass
  // false and keep their size.
  if (swapForPortrait && portrait) {
    m_nUprightW = m_nHeight;
    m_nUprightH = m_nWidth;
  } else {
    m_nUprightW = m_nWidth;
    m_nUprightH = m_nHeight;
  }
  m_FaceUtil.SetImageSize(m_nUprightW, m_nUprightH);
}

// Mode 0 can reach only codes 0 and 1 here; other modes keep code 0 and unswapped sides. In
// preview the choice lasts until the next ExecPreviewHumanSegment, which selects again from its
// own orientation.
void CPreviewHumanSegment::updateRealTimeAxis(int mode, int portrait) {
  const int code = mode == 0 ? (portrait ? 1 : 0) : 0;
  SelectAxis(code, portrait != 0, mode == 0);
}

// NV21 stores one chroma pair for each 2 x 2 block, hence the even sides. A missing buffer or
// template is refused through the same log line.
bool CPreviewHumanSegment::FrameSupported(const char* what) const {
  if (m_nWidth > 0 && m_nHeight > 0 && !(m_nWidth & 1) && !(m_nHeight & 1) && m_pRotateBuffer &&
      m_pChromaScratch && m_pTemplate)
    return true;
  ZLOGE(Log(), "%s: frame %dx%d not supported (NV21 needs an even width and height)", what,
        m_nWidth, m_nHeight);
  return false;
}

// Scales the template's distance from face centre to head top by the face width. In landscape, a
// face at y 300 of 220 x 220 has its centre at 410 and a scale of 0.5, so the top is 410 - 0.5 *
// (560 - 135) = 197.5, cut to 197. A negative result means the head reaches above the frame.
int CPreviewHumanSegment::DefaultHeadTopY(fpf_rect const& face) const {
  const TemplateGeometry& g = *m_pGeometry;
  return static_cast<int>(face.y + face.height / 2 -
                          (float(face.width) / g.faceWidth) * float(g.faceCenterY - g.headTopY));
}

void CPreviewHumanSegment::LoadDefaultHeadTop(fpf_rect const& face, fpf_point* out) {
  if (!out) {
    ZLOGI(Log(), "Caution: LoadDefaultHeadTop receives NULL argument, abort.");
    return;
  }
  out->x = face.x + face.width / 2;
  out->y = DefaultHeadTopY(face);
  out->confidence = 0.0f;
}

// Widens about the centre and leaves y and height alone. A width of 200 with FACE_AREA_RATIO_1_2
// becomes 240, x moves left by 20 and 40 is returned. Any other ratio value uses 1.1.
int CPreviewHumanSegment::ChangeFaceArea(fpf_rect& face, _FACE_AREA_RATIO_ENUM_ const& ratio) {
  const float factor = ratio == FACE_AREA_RATIO_1_2 ? 1.2f : 1.1f;
  const int width = static_cast<int>(face.width * factor);
  const int added = width - face.width;
  face.x -= added >> 1;
  face.width = width;
  return added;
}

// Hands out the rectangle in sensor orientation; all zeros means no cut was found.
void CPreviewHumanSegment::GetHeadCut(fpf_rect* out) {
  if (!out) {
    ZLOGE(Log(), "Caution: GetHeadCut receives null argument, abort.");
    return;
  }
  *out = m_HeadCut;
}

int CPreviewHumanSegment::GetHairColor(rgb_point* out) {
  if (!m_pHairColor || !out) return 1;
  *out = *m_pHairColor;
  return 0;
}

// The tracked face and the head cut are kept, so TrackFace goes on following the same person while
// the next stabilised rectangle is adopted at once.
void CPreviewHumanSegment::ResetStableInfo() {
  m_StableArea = fpf_rect{};
  m_nStableChangeCount = 0;
  m_nNoFaceCount = 0;
}

// Maps a sensor pixel to its upright pixel. With code 1 and a 1920 x 1080 frame, (100, 200)
// becomes (200, 1920 - 100 - 1) = (200, 1819), and TransformFrom brings it back. The upright size
// must already be selected for the same code, since the code passed in is not compared with
// m_nRotationCode.
void CPreviewHumanSegment::TransformTo(unsigned char code, fpf_point* p) {
  if (!p) return;
  const int x = p->x, y = p->y;
  switch (code) {
    case 1: *p = {y, m_nUprightH - x - 1, p->confidence}; break;
    case 2: *p = {m_nUprightW - x - 1, m_nUprightH - y - 1, p->confidence}; break;
    case 3: *p = {m_nUprightW - y - 1, x, p->confidence}; break;
    default: break;
  }
}

void CPreviewHumanSegment::TransformFrom(unsigned char code, fpf_point* p) {
  if (!p) return;
  const int x = p->x, y = p->y;
  switch (code) {
    case 1: *p = {m_nWidth - y - 1, x, p->confidence}; break;
    case 2: *p = {m_nWidth - x - 1, m_nHeight - y - 1, p->confidence}; break;
    case 3: *p = {y, m_nHeight - x - 1, p->confidence}; break;
    default: break;
  }
}

// Returns a pointer into the caller's array, or null without faces. The first listed face that has
// not moved beyond the tolerance from the last tracked rectangle is kept; when none matches,
// tracking restarts at once with face 0.
FACE_INFO_t* CPreviewHumanSegment::TrackFace(face_frame_metadata_t* faces) {
  int count = 0;
  if (faces && faces->faces) count = std::clamp(faces->number_of_faces, 0, MAX_FACE_NUM);
  if (m_TrackedFace.width > 0) {
    for (int i = 0; i < count; ++i) {
      if (m_FaceUtil.CheckFacePositionChanged(m_TrackedFace, faces->faces[i].faceRect, 0.3f))
        continue;
      m_nMissCount = 0;
      int chosen = i;
      if (i == 0) {
        m_nStickCount = 0;
      } else if (++m_nStickCount > 20) {
        chosen = 0;
        m_nStickCount = 0;
      }
      m_TrackedFace = faces->faces[chosen].faceRect;
      return &faces->faces[chosen];
    }
    m_TrackedFace = fpf_rect{};
  }
  m_nMissCount = 0;
  if (count == 0) return nullptr;
  m_nStickCount = 0;
  m_TrackedFace = faces->faces[0].faceRect;
  return &faces->faces[0];
}

// Holds the stable rectangle against jitter. Three changed frames in a row are ignored and the
// fourth is adopted; one frame within tolerance starts the count again. An all-zero area takes the
// new rectangle immediately.
void CPreviewHumanSegment::LandmarkStabilization(fpf_rect& rect, fpf_rect& stable) {
  const bool unset = stable.x == 0 && stable.y == 0 && stable.width == 0 && stable.height == 0;
  if (!unset) {
    if (!m_FaceUtil.CheckFacePositionChanged(rect, stable, 0.025f)) {
      m_nStableChangeCount = 0;
      return;
    }
    if (++m_nStableChangeCount <= 3) return;
    ZLOGI(Log(), "Change Face Rect !!");
  }
  m_nStableChangeCount = 0;
  stable = rect;
  stable.score = 0.0f;
}

// Samples the template at the nearest pixel, laying its face centre on the centre of the face.
// Mask pixels the template does not reach keep what the caller had there, and a face without width
// leaves the whole mask alone. The mask is read as upright, m_nUprightW bytes a row.
void CPreviewHumanSegment::DrawHumanMask(fpf_rect const& face, unsigned char* mask,
                                         bool extendDown, fpf_rect const* clip) {
  if (!mask || face.width <= 0 || !m_pTemplate) return;
  const TemplateGeometry& g = *m_pGeometry;
  // Template pixels per mask pixel, used for both axes. A face 220 wide in landscape gives 2, so
  // the mask column 10 to the right of the face centre reads template column 960 + 20 = 980.
  const float s = float(g.faceWidth) / float(face.width);
  fpf_rect area = clip ? *clip : fpf_rect{0, 0, m_nUprightW, m_nUprightH, 0.0f};
  // The loops below write without bounds tests of their own and rely on the clip lying inside the
  // upright frame.
  m_FaceUtil.trimRect(&area);
  if (area.width <= 0 || area.height <= 0) return;
  const int cx = face.x + face.width / 2, cy = face.y + face.height / 2;
  const auto* tmpl = reinterpret_cast<const unsigned char*>(m_pTemplate->imageData);
  const int tstep = m_pTemplate->widthStep;

  // Template column of every clip column (-1 outside the template).
  std::vector<int> columns(size_t(area.width));
  // The column mapping is the same in each row, so it is worked out once.
  for (int c = 0; c < area.width; ++c) {
    const int tc = g.faceCenterX + static_cast<int>(float(area.x + c - cx) * s);
    columns[size_t(c)] = (tc >= 0 && tc < g.width) ? tc : -1;
  }
  int lastRow = -1;
  for (int r = area.y; r < area.y + area.height; ++r) {
    const int tr = g.faceCenterY + static_cast<int>(float(r - cy) * s);
    if (tr < 0 || tr >= g.height) continue;
    lastRow = r;
    const unsigned char* src = tmpl + size_t(tr) * tstep;
    unsigned char* dst = mask + size_t(r) * m_nUprightW + area.x;
    for (int c = 0; c < area.width; ++c)
      if (columns[size_t(c)] >= 0) dst[c] = src[columns[size_t(c)]];
  }
  if (!extendDown) return;
  // When no template row falls inside the clip, the clip's top row is repeated downwards as it
  // stands.
  if (lastRow < 0) lastRow = area.y;
  const unsigned char* src = mask + size_t(lastRow) * m_nUprightW + area.x;
  for (int r = lastRow + 1; r < area.y + area.height; ++r)
    std::memcpy(mask + size_t(r) * m_nUprightW + area.x, src, size_t(area.width));
}

// Reads the top row of the mask, so it must run after DrawHumanMask and before RotateMaskBack. A
// cut needs the estimated head top above the frame and a full 255 at the face centre; the run of
// 255 around it gives the width.
void CPreviewHumanSegment::CheckHeadCut(fpf_rect const& rect, unsigned char const* mask) {
  m_HeadCut = fpf_rect{};
  const int cx = rect.x + rect.width / 2;
  // A face centre outside the upright frame is taken as not cut.
  if (!mask || DefaultHeadTopY(rect) >= 0 || cx < 0 || cx >= m_nUprightW || mask[cx] != 255) return;
  int l = cx, r = cx;
  while (l > 0 && mask[l - 1] == 255) --l;
  while (r < m_nUprightW - 1 && mask[r + 1] == 255) ++r;
  const int lo = std::min(l, r), hi = std::max(l, r), run = std::abs(r - l) + 1;
  // Places a strip 20 pixels thick along the sensor edge that is the upright top. With code 1 and
  // a width of 1920, a run from 400 to 599 gives x 1900, y 400, width 20 and height 200.
  switch (m_nRotationCode) {
    case 0: m_HeadCut = {lo, 0, run, 20, 0.0f}; break;
    case 1: m_HeadCut = {m_nWidth - 20, lo, 20, run, 0.0f}; break;
    case 2: m_HeadCut = {m_nWidth - hi - 1, m_nHeight - 20, run, 20, 0.0f}; break;
    default: m_HeadCut = {0, m_nHeight - hi - 1, 20, run, 0.0f}; break;
  }
}

// Leaves the caller's frame unchanged and writes the upright copy to m_pRotateBuffer, where it
// lasts until RotateMaskBack reuses the buffer.
void CPreviewHumanSegment::RotateUpright(unsigned char* frame) {
  const int W = m_nWidth, H = m_nHeight, Wu = m_nUprightW, Hu = m_nUprightH;
  const int chromaStride = (Wu + 1) / 2;
  const size_t planeSize = size_t(chromaStride) * ((Hu + 1) / 2);
  unsigned char* first = m_pChromaScratch;
  // The two planes exactly fill m_pChromaScratch: upright 1080 x 1920 gives 540 * 960 = 518400
  // bytes each, together W * H / 2.
  unsigned char* second = m_pChromaScratch + planeSize;
  // Taken as NV12, the V bytes land in the first plane and the U bytes in the
  // second; interleaving first-plane bytes first keeps NV21 order.
  libyuv::NV12ToI420Rotate(frame, W, frame + size_t(W) * H, (W + 1) & ~1, m_pRotateBuffer, Wu,
                           first, chromaStride, second, chromaStride, W, H,
                           IntoUpright(m_nRotationCode));
  libyuv::MergeUVPlane(first, chromaStride, second, chromaStride,
                       m_pRotateBuffer + size_t(Wu) * Hu, Wu, Wu / 2, Hu / 2);
}

// Works in place, so it must run once per set of records. With code 1 and W = 1920, the rectangle
// (100, 200, 300, 400) becomes (200, 1920 - 100 - 300 = 1520, 400, 300); width and height trade
// places for codes 1 and 3.
void CPreviewHumanSegment::TurnFacesUpright(face_frame_metadata_t* faces) {
  if (!faces || !faces->faces) return;
  const int W = m_nWidth, H = m_nHeight, Wu = m_nUprightW, Hu = m_nUprightH;
  const int count = std::clamp(faces->number_of_faces, 0, MAX_FACE_NUM);
  for (int i = 0; i < count; ++i) {
    FACE_INFO_t& f = faces->faces[i];
    fpf_rect& r = f.faceRect;
    const fpf_rect o = r;
    switch (m_nRotationCode) {
      case 1: r = {o.y, W - o.x - o.width, o.height, o.width, o.score}; break;
      case 2: r = {W - o.x - o.width, H - o.y - o.height, o.width, o.height, o.score}; break;
      case 3: r = {H - o.y - o.height, o.x, o.height, o.width, o.score}; break;
      default: break;
    }
    for (fpf_point& p : f.landmarks) {
      const int x = p.x, y = p.y;
      switch (m_nRotationCode) {
        case 1: p.x = y; p.y = Hu - x; break;
        case 2: p.x = Wu - x; p.y = Hu - y; break;
        case 3: p.x = Wu - y; p.y = x; break;
        default: break;
      }
    }
  }
}

void CPreviewHumanSegment::RotateMaskBack(unsigned char* mask) {
  ZLOGI(Log(), "Before Rotate W:%d H:%d A:%d, %p, %p", m_nUprightW, m_nUprightH,
        int(BackToSensor(m_nRotationCode)), static_cast<void*>(mask),
        static_cast<void*>(m_pRotateBuffer));
  // The rotation goes through a second buffer because rows and columns trade places. The byte
  // count is the same in both orientations, so the result fits back into the mask.
  libyuv::RotatePlane(mask, m_nUprightW, m_pRotateBuffer, m_nWidth, m_nUprightW, m_nUprightH,
                      BackToSensor(m_nRotationCode));
  std::memcpy(mask, m_pRotateBuffer, size_t(m_nUprightW) * m_nUprightH);
}

void CPreviewHumanSegment::ExecPreviewHumanSegment(unsigned char* frame,
                                                   face_frame_metadata_t* faces, int, unsigned char* mask,
                                                   bool stabilize, float, int orientation) {
  // A refused call leaves the mask, the faces and the tracking state as they were.
  if (!frame || !mask || !FrameSupported("ExecPreviewHumanSegment")) return;
  KeepFacesInReach(faces);
  const int code = CodeOf(orientation);
  SelectAxis(code, code & 1, true);
  ZLOGI(Log(), "New orientation A(%d O(%d", code, int(m_bPortrait));
  if (code != 0) {
    RotateUpright(frame);
    TurnFacesUpright(faces);
  }

  // Comes after the turn because the tracked rectangle is stored in upright coordinates.
  if (FACE_INFO_t* face = TrackFace(faces)) {
    m_nNoFaceCount = 0;
    fpf_rect rect = face->faceRect;
    const int width = static_cast<int>(rect.width * 1.1f);
    rect.x -= (width - rect.width) >> 1;
    rect.width = width;
    // Only stabilised frames refresh m_StableArea, which is also what the faceless branch below
    // draws from. While it is still zero, that branch leaves the mask untouched.
    if (stabilize) {
      LandmarkStabilization(rect, m_StableArea);
      rect = m_StableArea;
    }
    DrawHumanMask(rect, mask, true, nullptr);
    CheckHeadCut(rect, mask);
  } else if (m_nNoFaceCount > 14) {
    m_StableArea = fpf_rect{};
    m_nStableChangeCount = 0;
    m_HeadCut = fpf_rect{};
  } else {
    const int previous = m_nNoFaceCount++;
    fpf_rect rect = m_StableArea;
    // The first eight faceless frames draw the full area, then it shrinks about its centre along 1
    // - q * q. With previous at 8 the factor is still 1; at 11, q is 0.5 and a width of 300
    // becomes 225; at 14 the factor is 0 and nothing is drawn.
    if (m_nNoFaceCount > 8) {
      const float q = (previous - 8) / 6.0f;
      const float o = 1.0f - q * q;
      rect.x = static_cast<int>(m_StableArea.x + m_StableArea.width / 2 - m_StableArea.width * o * 0.5f);
      rect.y = static_cast<int>(m_StableArea.y + m_StableArea.height / 2 - m_StableArea.height * o * 0.5f);
      rect.width = static_cast<int>(m_StableArea.width * o);
      rect.height = static_cast<int>(m_StableArea.height * o);
    }
    DrawHumanMask(rect, mask, true, nullptr);
    m_HeadCut = fpf_rect{};
  }

  // Runs last and in all three branches, so the mask leaves in sensor orientation even when
  // nothing was drawn.
  if (code != 0) RotateMaskBack(mask);
}
