/*
 * Fuses a front picture into a main picture at a given placement. Both entries run inside
 * Answering, which turns exceptions into -1, and begin with SetImageAlignInfo, which checks the
 * input, keeps the caller's pointers and allocates the working buffers at placement or front size.
 * Lighting, conversion to colour and blending follow; one entry ends with the mask overlay, the
 * other scales the blend back into the front image. The buffers belong to the object and last
 * until the next setup, an exception or destruction, while the input must outlive the steps that
 * use it.
 */
#include "humanseg/align/CImageAlign.h"

#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "base/Pixels.h"
#include "face/records/FaceReach.h"
#include "face/util/PixelHelpers.h"
#include "humanseg/align/AlignLog.h"

namespace align {

// Bound during static initialization, whose order between source files is not fixed, so static
// initializers elsewhere must not log through it.
zellog::Gate& kLog = hplog::HumanProcess();

IplImage* CreateImage(int width, int height, int channels) {
  if (width <= 0 || height <= 0 || channels <= 0) return nullptr;
  try {
    return hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_8U, channels);
  } catch (const cv::Exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace align

using align::kLog;

namespace {

constexpr int kSigmoidSize = 3913;
// Must equal the slope used by facepixel::InvertEC, or the logit and sigmoid tables built below
// stop being inverses of each other.
constexpr double kSlope = 0.85;

// True when the rectangle shares at least one pixel with a picture of
// width x height (taken in 64 bits: a caller's rectangle may hold any int).
bool MeetsPicture(const CvRect& r, int width, int height) {
  // The right and bottom ends are exclusive: x = -100 with width 100 ends before column 0 and
  // fails, x = -99 shares one column. Positive sizes are not checked here, so the caller has to do
  // that first.
  return static_cast<int64_t>(r.x) + r.width > 0 && static_cast<int64_t>(r.y) + r.height > 0 && r.x < width &&
         r.y < height;
}

bool SameSize(const IplImage* image, int width, int height) {
  return image && image->width == width && image->height == height;
}

// The fusion reads and writes its images as 8-bit colour (blue, green, red).
bool IsColourImage(const IplImage* image) {
  return image && image->depth == IPL_DEPTH_8U && image->nChannels == 3 && image->width > 0 && image->height > 0;
}

}  // namespace

CImageAlign::CImageAlign() {
  for (int v = 0; v < 256; ++v) {
    m_logitF[v] = facepixel::InvertEC(v);
    // Logits are held as integers in hundredths, so blending can add them and look the result up.
    // For v = 1 this gives -651.45, cut to -651, and the two ends are set to the same magnitude
    // below.
    m_logit[v] = static_cast<int>(100.0 * m_logitF[v]);
  }
  m_logit[0] = -651;
  m_logit[255] = 651;
  // Entry k stands for the logit (k - m_sigmoidOffset) / 100, so a value from m_logit needs the
  // offset added before it is used as an index. At k = m_sigmoidOffset the entry is 255 / 2, cut
  // to 127.
  for (int k = 0; k < kSigmoidSize; ++k)
    m_sigmoid[k] = static_cast<int>(255.0 / (std::exp(-kSlope * (k - m_sigmoidOffset) / 100.0) + 1.0));
}

CImageAlign::~CImageAlign() { ReleaseFusionBuffers(); }

void CImageAlign::ReleaseFusionBuffers() {
  // A width of 0 makes Placed and InsidePlacement refuse from here on. Each pointer is null
  // afterwards, so repeated calls do nothing more.
  m_bufferW = m_bufferH = 0;
  m_quadtreeNodes = 0;
  cvReleaseImage(&m_merge_ipl_front);
  free(m_alphaMergeMask);
  m_alphaMergeMask = nullptr;
  free(m_quadtreeMap);
  m_quadtreeMap = nullptr;
  cvReleaseImage(&m_lighting_front);
}

// The two entries answer -1 for a block refused on their way (OpenCV's or
// the library's) instead of throwing it to their caller; the images they
// draw into may then be partly drawn.
template <typename Steps>
int CImageAlign::Answering(const char* entry, Steps steps) {
  try {
    // A -1 returned by the steps themselves passes straight through and leaves the buffers for the
    // next setup or the destructor; only an exception releases them here.
    return steps();
  } catch (const std::exception& e) {
    ZLOGE(kLog, "[imgAlign] %s: %s", entry, e.what());
  }
  ReleaseFusionBuffers();
  return -1;
}

int CImageAlign::ProcessImgFusion(IMAGE_ALIGN_INPUT_t* in) {
  return Answering("ProcessImgFusion", [&] { return Fuse(in); });
}

int CImageAlign::Fuse(IMAGE_ALIGN_INPUT_t* in) {
  if (!SetImageAlignInfo(in)) return -1;
  // In other modes the NV21 frames may be null and the merge image is still all zeros when the
  // overlay starts.
  if (m_nSegMode == 0) {
    processLighting();
    // Converted after the lighting step, so the colour image is made from the front frame as that
    // step left it.
    ConvertYUV2RGB2IplImage(m_pFrontNV21, m_nFrontW, m_nFrontH, m_lighting_front);
    processImageBlending_Speedup();
  }
  return processMaskOverlay() ? 0 : -1;
}

int CImageAlign::ProcessImgBlend(IMAGE_ALIGN_INPUT_t* in) {
  return Answering("ProcessImgBlend", [&] {
    // Setup demands the front frame only in mode 0, but this entry converts it in every mode and
    // so tests it again.
    if (!SetImageAlignInfo(in) || !m_pFrontNV21) return -1;
    processLighting();
    ConvertYUV2RGB2IplImage(m_pFrontNV21, m_nFrontW, m_nFrontH, m_lighting_front);
    processImageBlending_Speedup();
    // The blend has placement size and is scaled to the front size, overwriting the caller's
    // image. cvResize needs equal depth and channels, which setup has checked.
    cvResize(m_merge_ipl_front, m_pFrontImg, CV_INTER_LINEAR);
    return 0;
  });
}

bool CImageAlign::SetImageAlignInfo(IMAGE_ALIGN_INPUT_t* in) {
  ZLOGI(kLog, "[imgAlign] SetImageAlignInfo +\n");
  // Releasing first means that any early return below leaves the object without a valid placement
  // instead of with the previous one.
  ReleaseFusionBuffers();
  // The face pointers are not required; the frames are needed only in mode 0.
  if (!in || !in->pFrontImg || !in->pMainImg || !in->pMainFullImg || !in->pFrontMask || !in->pMergeCoord ||
      !in->pMergeOriCoord || (in->segMode == 0 && (!in->pFrontNV21 || !in->pMainNV21))) {
    ZLOGE(kLog, "[imgAlign] Error input, a required image, mask, frame or rectangle is missing");
    return false;
  }
  if (!IsColourImage(in->pFrontImg) || !IsColourImage(in->pMainImg) || !IsColourImage(in->pMainFullImg)) {
    ZLOGE(kLog, "[imgAlign] Error input, the front, main and full images must be 8-bit three-channel images");
    return false;
  }
  m_nFrontW = in->pFrontImg->width;
  m_nFrontH = in->pFrontImg->height;
  m_nMainW = in->pMainImg->width;
  m_nMainH = in->pMainImg->height;
  m_pFrontNV21 = in->pFrontNV21;
  m_pMainNV21 = in->pMainNV21;
  m_pFaceInfo = in->pFaceInfo;
  if (m_pFaceInfo && !facereach::WithinReach(*m_pFaceInfo)) {
    ZLOGE(kLog, "[imgAlign] the front face lies beyond reach: taken as no face");
    m_pFaceInfo = nullptr;
  }
  m_pFaces = in->pFaces;
  m_pFrontMask = in->pFrontMask;
  m_pFrontImg = in->pFrontImg;
  m_pMainImg = in->pMainImg;
  m_pMainFullImg = in->pMainFullImg;
  m_bOverlay = in->bOverlay;
  // The rectangles are kept by pointer, so a caller can still change them after setup. Placed
  // compares the size again for that reason.
  m_mergeCoord = in->pMergeCoord;
  m_mergeOriCoord = in->pMergeOriCoord;
  m_nSegMode = in->segMode;
  const int pw = m_mergeCoord->width, ph = m_mergeCoord->height;
  // Has to come before the overlap test and the scale factors, which rely on positive sizes.
  if (pw <= 0 || ph <= 0 || m_mergeOriCoord->width <= 0 || m_mergeOriCoord->height <= 0) {
    ZLOGE(kLog, "[imgAlign] Error input, forground width and height <= 0");
    return false;
  }
  // Each rectangle is tested against its own picture. A partial overlap is accepted, so later
  // steps must expect a placement that sticks out over the border.
  if (!MeetsPicture(*m_mergeCoord, m_nMainW, m_nMainH) ||
      !MeetsPicture(*m_mergeOriCoord, in->pMainFullImg->width, in->pMainFullImg->height)) {
    ZLOGE(kLog, "[imgAlign] Error input, the placement (%d, %d) or (%d, %d) lies outside its picture",
          m_mergeCoord->x, m_mergeCoord->y, m_mergeOriCoord->x, m_mergeOriCoord->y);
    return false;
  }
  // NV21 stores chroma as V and U pairs along a row, so a row needs an even number of bytes.
  if ((m_nFrontW & 1) || (m_nMainW & 1)) {
    ZLOGE(kLog, "[imgAlign] Error input, odd frame width (front %d, main %d)", m_nFrontW, m_nMainW);
    return false;
  }
  m_merge_ipl_front = align::CreateImage(pw, ph, 3);
  if (!m_merge_ipl_front) {
    ZLOGE(kLog, "[imgAlign] Error, m_merge_ipl_front alloc fail!");
    return false;
  }
  cvZero(m_merge_ipl_front);
  m_alphaMergeMask = static_cast<unsigned char*>(malloc(static_cast<size_t>(pw) * ph));
  if (!m_alphaMergeMask) {
    ZLOGE(kLog, "[imgAlign] Error, m_alphaMergeMask alloc fail!");
    return false;
  }
  // The mask is brought to placement size by nearest lower sample. With a front width of 640 and a
  // placement of 200 the step is 3.2, so column 1 reads 3 and column 199 reads 636; the minimum
  // guards the last row and column against rounding up.
  const float fx = static_cast<float>(m_nFrontW) / pw;
  const float fy = static_cast<float>(m_nFrontH) / ph;
  for (int i = 0; i < ph; ++i) {
    const int si = std::min(static_cast<int>(i * fy), m_nFrontH - 1);
    for (int j = 0; j < pw; ++j) {
      const int sj = std::min(static_cast<int>(j * fx), m_nFrontW - 1);
      m_alphaMergeMask[static_cast<size_t>(i) * pw + j] = m_pFrontMask[static_cast<size_t>(si) * m_nFrontW + sj];
    }
  }
  m_quadtreeMap = static_cast<int*>(calloc(static_cast<size_t>(pw) * ph, sizeof(int)));
  if (!m_quadtreeMap) {
    ZLOGE(kLog, "[imgAlign] Error, m_quadtreeMap alloc fail!");
    return false;
  }
  m_lighting_front = align::CreateImage(m_nFrontW, m_nFrontH, 3);
  if (!m_lighting_front) {
    ZLOGE(kLog, "[imgAlign] Error, m_lighting_front alloc fail!");
    return false;
  }
  cvZero(m_lighting_front);
  // Set last, so a nonzero width means that all the buffers exist.
  m_bufferW = pw;
  m_bufferH = ph;
  ZLOGI(kLog, "[imgAlign] SetImageAlignInfo -\n");
  return true;
}

bool CImageAlign::Placed(const char* stage) const {
  if (m_bufferW > 0 && m_mergeCoord && m_mergeCoord->width == m_bufferW && m_mergeCoord->height == m_bufferH)
    return true;
  ZLOGE(kLog, "[imgAlign] %s: no placement set up, or its size changed since (%d x %d)", stage, m_bufferW,
        m_bufferH);
  return false;
}

bool CImageAlign::InsidePlacement(int x0, int y0, int x1, int y1) const {
  // Both corners are inclusive, so the largest x1 is m_bufferW - 1. After a release the width is 0
  // and nothing passes.
  return 0 <= x0 && x0 <= x1 && x1 < m_bufferW && 0 <= y0 && y0 <= y1 && y1 < m_bufferH;
}

void CImageAlign::CopySrcToMergeTarget(IplImage* src) {
  if (!src || !m_merge_ipl_front) return;
  // cvCopy requires equal sizes, and both calls require src to be 8-bit with three channels like
  // the target.
  if (SameSize(src, m_merge_ipl_front->width, m_merge_ipl_front->height))
    cvCopy(src, m_merge_ipl_front, nullptr);
  else
    cvResize(src, m_merge_ipl_front, CV_INTER_LINEAR);
}

bool CImageAlign::CheckOverlapByRect(RECT_t a, RECT_t b) {
  const long area_a = static_cast<long>(a.width) * a.height;
  const long area_b = static_cast<long>(b.width) * b.height;
  // With equal areas a is taken as the smaller one.
  const RECT_t& small = area_a <= area_b ? a : b;
  const RECT_t& large = area_a <= area_b ? b : a;
  if (small.width <= 0 || small.height <= 0) return false;
  // Pixels [x, x + width) of the smaller one against [x, x + width] of the larger one.
  const long cols = std::max(0L, std::min<long>(small.x + small.width - 1, large.x + large.width) -
                                     std::max(small.x, large.x) + 1);
  // The far edge of the larger rectangle is inclusive, so touching there counts: a small one at
  // 100 beside a large one from 0 with width 100 shares one row or column. Touching at the near
  // edge gives 0.
  const long rows = std::max(0L, std::min<long>(small.y + small.height - 1, large.y + large.height) -
                                     std::max(small.y, large.y) + 1);
  const double ratio = static_cast<double>(cols * rows) / (static_cast<double>(small.width) * small.height);
  return ratio > 0 && ratio <= 1;
}

// Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
void CImageAlign::Release_1DVectorMemory(std::vector<double>& v) { std::vector<double>().swap(v); }

// The qualified name is needed, as a plain InvertEC would call this member again without end.
float CImageAlign::InvertEC(int v) { return facepixel::InvertEC(v); }

void CImageAlign::ConvertYUV2RGB2IplImage(unsigned char* nv21, int width, int height, IplImage* image) {
  // A mismatch is only logged and the image keeps its contents, so callers cannot tell from a
  // return value that nothing was converted.
  if (!nv21 || !SameSize(image, width, height) || image->nChannels != 3 || (width & 1)) {
    ZLOGE(kLog, "[imgAlign] ConvertYUV2RGB2IplImage: frame and image do not match (%d x %d)", width, height);
    return;
  }
  pixels::Nv21ToBgr(nv21, width, height, image);
}
