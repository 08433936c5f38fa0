/*
 * Front door for preview segmentation, snapshot buffers and the merging of main and front photos.
 * Preview frames enter through ExecHumanSegment, which has CheckResource fit the mask to the frame
 * size, runs the preview segmenter and, for one effect, renders the frame to RGBA through the GPU
 * converter. Merging is handed to a separate object created at the first merge, so ImageFusion and
 * fusedMainPhoto have something to work on only after MergeMainFrontImage. Buffers are kept
 * between calls, and ReleaseResource and CheckResource manage them per mode.
 */
#include "humanseg/frontend/CHumanSegment.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "base/ScopedLock.h"
#include "humanseg/frontend/FrontendLog.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "humanseg/preview/CPreviewHumanSegment.h"

namespace humanseg_frontend {
zellog::Gate& Log() {
  // The function-local static binds the gate at the first call, so logging does not depend on the
  // initialisation order of globals in other source files.
  static zellog::Gate& gate = hplog::HumanProcess();
  return gate;
}
zellog::Gate& EntryLog() {
  static zellog::Gate& gate = hplog::NullTag();
  return gate;
}
}  // namespace humanseg_frontend

using humanseg_frontend::Log;

CHumanSegment::CHumanSegment(int width, int height) {
  // If this allocation fails, the pointer stays null and the initialisation loop is skipped.
  m_Faces.faces = static_cast<FACE_INFO_t*>(std::calloc(MAX_FACE_NUM, sizeof(FACE_INFO_t)));
  if (m_Faces.faces)
    for (int i = 0; i < MAX_FACE_NUM; ++i) CFaceUtil::InitFaceInfo(&m_Faces.faces[i]);
  m_Faces.reserved = -1;
  pthread_mutex_init(&m_PreviewLock, nullptr);
  std::snprintf(m_szDebugPath, sizeof m_szDebugPath, "%s", "/data/preview/");
  ZLOGE(Log(), "HumanSeg Version is %s", m_strVersion.c_str());
  ZLOGI(Log(), "CHumanSegment::CHumanSegment  w=%d h=%d", width, height);
  ZLOGI(Log(), "HumanSeg Resize Mode: %d Resize 13M: %d", 1, 1);
  colorConverter = std::make_unique<YUV2RGB>();
  colorConverter->createGPUEnvironment();
}

CHumanSegment::~CHumanSegment() {
  ZLOGI(Log(), "CHumanSegment::~CHumanSegment");
  // The segmenter goes first, before ReleaseResource frees the mask buffer it was given for
  // output.
  m_pPreviewSegment.reset();
  std::free(m_Faces.faces);
  ReleaseResource(HUMANSEG_MODE_PREVIEW);
  ReleaseResource(HUMANSEG_MODE_FRONT_SNAPSHOT);
  ReleaseResource(HUMANSEG_MODE_MAIN_SNAPSHOT);
  ZLOGI(Log(), "delete colorConverter");
  colorConverter.reset();
  std::free(mLz4outFilled);
  // Destroying a locked mutex is undefined, so no thread may still be inside ExecHumanSegment at
  // this point.
  pthread_mutex_destroy(&m_PreviewLock);
}

int CHumanSegment::MergeMainFrontImage(void* mainJpeg, unsigned mainLength, void* unused1, unsigned unused2,
                                       void* frontJpeg, unsigned frontLength, void* unused3, unsigned unused4,
                                       void* pResultRgba, unsigned rgbaLength, front_coordi* coordinates,
                                       unsigned coordinateNum, human_merge_input_data_t* data) {
  try {
    // Created on first use and then kept, so later calls to ImageFusion and fusedMainPhoto reach
    // the same merger. Running out of memory here is reported as an error code instead of an
    // exception.
    if (!m_merge) m_merge = std::make_unique<CMainFrontMerge>();
  } catch (const std::bad_alloc&) {
    return MERGE_ERROR_MEMORY;
  }
  // Settings are handed over before every merge, so a name or batch flag changed between two
  // merges takes effect in the next one.
  m_merge->setBatchTest(m_bBatchTest);
  m_merge->SetFrontImageName(m_debugFrontName);
  return m_merge->MergeMainFrontImage(mainJpeg, mainLength, unused1, unused2, frontJpeg, frontLength, unused3,
                                      unused4, pResultRgba, rgbaLength, coordinates, coordinateNum, data);
}

void CHumanSegment::ImageFusion() {
  if (!m_merge || !m_merge->ImageFusion()) ZLOGE(Log(), "CHumanSegment::ImageFusion: nothing fused");
}

IplImage* CHumanSegment::fusedMainPhoto() const { return m_merge ? m_merge->fusedMainPhoto() : nullptr; }

// Null until the first preview frame has been processed, and null again after CheckResource drops
// the segmenter for a new frame size.
const fpf_rect* CHumanSegment::getStableArea() const {
  return m_pPreviewSegment ? m_pPreviewSegment->getStableArea() : nullptr;
}

// The pointer stays owned by this object and dangles once a preview frame of another size arrives.
// After a HUMAN_SEGMENTATION frame the buffer holds the 4:3 alpha window, not the segmenter's
// output.
unsigned char* CHumanSegment::getHumanMask() { return m_pPreviewSegment ? m_preview_Mask : nullptr; }

// Each pointer is null after its release, which makes a second call harmless and tells
// CheckResource to allocate again. The recorded sizes are left alone.
void CHumanSegment::ReleaseResource(HUMANSEG_MODE_t mode) {
  ZLOGI(Log(), "ReleaseResource : %d", int(mode));
  switch (mode) {
    case HUMANSEG_MODE_PREVIEW:
      std::free(m_preview_Mask);
      m_preview_Mask = nullptr;
      break;
    case HUMANSEG_MODE_FRONT_SNAPSHOT:
      std::free(m_snapshot_Mask);
      m_snapshot_Mask = nullptr;
      std::free(m_front_rawYUVBuffer);
      m_front_rawYUVBuffer = nullptr;
      ZLOGI(Log(), "ReleaseResource: m_front_rawYUVBuffer = NULL");
      if (m_pFrontImage) cvReleaseImage(&m_pFrontImage);
      break;
    case HUMANSEG_MODE_MAIN_SNAPSHOT:
      if (m_pMainImage) cvReleaseImage(&m_pMainImage);
      break;
    default:
      break;
  }
}

// Fits one mode's buffers to the given size. A changed size releases the old buffers, then
// whatever is null gets allocated; repeated calls with the same size therefore reuse memory, and
// an allocation that failed is tried again next time.
void CHumanSegment::CheckResource(int width, int height, HUMANSEG_MODE_t mode) {
  // Negative sizes are clamped to zero before the conversion, which would otherwise turn them into
  // huge unsigned values.
  const size_t pixels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  switch (mode) {
    case HUMANSEG_MODE_PREVIEW:
      ZLOGI(Log(), "m_frontPreview_Image = (%d, %d); input = (%d, %d)", m_frontPreview_Image[0],
            m_frontPreview_Image[1], width, height);
      if (m_frontPreview_Image[0] != width || m_frontPreview_Image[1] != height) {
        ReleaseResource(HUMANSEG_MODE_PREVIEW);
        // The segmenter was constructed for the old width and height; ExecHumanSegment builds a
        // new one when it finds none.
        m_pPreviewSegment.reset();
        m_frontPreview_Image[0] = width;
        m_frontPreview_Image[1] = height;
      }
      if (!m_preview_Mask) {
        ZLOGI(Log(), "Locate m_preview_Mask");
        m_preview_Mask = static_cast<unsigned char*>(std::malloc(pixels));
        if (!m_preview_Mask) ZLOGE(Log(), "[HumanSeg] malloc m_preview_Mask failed!\n");
      }
      break;
    case HUMANSEG_MODE_FRONT_SNAPSHOT:
      if (m_frontSnap_Image_W != width || m_frontSnap_Image_H != height) {
        ReleaseResource(HUMANSEG_MODE_FRONT_SNAPSHOT);
        m_frontSnap_Image_W = width;
        m_frontSnap_Image_H = height;
        ZLOGI(Log(), "CheckResource: m_frontSnap_Image_W = %d; m_frontSnap_Image_H = %d", width,
              height);
      }
      if (!m_snapshot_Mask) {
        m_snapshot_Mask = static_cast<unsigned char*>(std::malloc(pixels));
        if (!m_snapshot_Mask) ZLOGE(Log(), "[HumanSeg] malloc m_snapshot_Mask failed!\n");
      }
      if (!m_front_rawYUVBuffer) {
        // A 4:2:0 frame has one luma byte per pixel plus half as much chroma: 640x480 needs 307200
        // + 153600 = 460800 bytes.
        m_front_rawYUVBuffer = static_cast<unsigned char*>(std::malloc(pixels * 3 / 2));
        if (!m_front_rawYUVBuffer) ZLOGE(Log(), "[HumanSeg] malloc m_front_rawYUVBuffer failed!\n");
      }
      if (!m_pFrontImage && width > 0 && height > 0)
        m_pFrontImage = hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
      break;
    case HUMANSEG_MODE_MAIN_SNAPSHOT:
      if (m_mainSnap_Image_W != width || m_mainSnap_Image_H != height) {
        ReleaseResource(HUMANSEG_MODE_MAIN_SNAPSHOT);
        m_mainSnap_Image_W = width;
        m_mainSnap_Image_H = height;
        ZLOGI(Log(), "CheckResource: m_mainSnap_Image_W = %d; m_mainSnap_Image_H = %d", width,
              height);
      }
      if (!m_pMainImage && width > 0 && height > 0)
        m_pMainImage = hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
      break;
    default:
      break;
  }
}

bool CHumanSegment::ExecHumanSegment(unsigned char* frame, int width, int height,
                                     face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                     int cameraSelector, int orientation) {
  // Without a stated capacity the buffer is taken to hold exactly one NV21 frame. That is always
  // smaller than the RGBA result, so through this overload the result stays in m_pRGBAResult and
  // `frame` is not overwritten with it.
  const size_t nv21 = width > 0 && height > 0 ? size_t(width) * size_t(height) * 3 / 2 : 0;
  return ExecHumanSegment(frame, width, height, faces, effect, cameraSelector, orientation, nv21);
}

bool CHumanSegment::ExecHumanSegment(unsigned char* frame, int width, int height,
                                     face_frame_metadata_t* faces, BEAUTYSHOT_EFFECT_t effect,
                                     int cameraSelector, int orientation, size_t frameCapacity) {
  // Held until return, so concurrent calls cannot resize or overwrite the shared mask and
  // segmenter in the middle of a frame.
  base::ScopedLock hold(m_PreviewLock);
  // Other effects need no work here and count as success, with the frame untouched.
  if (effect != BEAUTYSHOT_EFFECT_FRAME_SMOOTHING && effect != BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION)
    return true;
  // The OR has its lowest bit set when either size is odd, so one test covers both: 641x480 is
  // refused.
  if (!frame || width <= 0 || height <= 0 || (width | height) & 1) {
    ZLOGE(Log(), "ExecHumanSegment: frame %dx%d refused (NV21 needs an even width and height)",
          width, height);
    return false;
  }
  CheckResource(width, height, HUMANSEG_MODE_PREVIEW);
  if (!m_preview_Mask) return false;
  const size_t pixels = size_t(width) * height;
  TuneFaceRectangle(faces, width, height);
  // The mask buffer is reused from frame to frame, so the previous result has to be cleared.
  std::memset(m_preview_Mask, 0, pixels);
  // Must come after CheckResource, which discards the segmenter when the frame size changes.
  if (!m_pPreviewSegment)
    m_pPreviewSegment = std::make_unique<CPreviewHumanSegment>(width, height, 0, orientation);
  m_pPreviewSegment->ExecPreviewHumanSegment(frame, faces, cameraSelector, m_preview_Mask, true,
                                             1.1f, orientation);

  if (effect == BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION) {
    fpf_rect cut{};
    m_pPreviewSegment->GetHeadCut(&cut);
    std::memset(m_preview_Mask, 0, pixels);
    // The 4:3 alpha window; frames narrower than 4:3 get the whole width.
    const int x = std::max(0, (width - static_cast<int>(height * 1.33)) / 2);
    // `last` is inclusive. For 1280x720, x = (1280 - 957) / 2 = 161 and last = 1119, so 959
    // columns are set. For 480x640, x is clamped to 0 and last to 479; without that limit each row
    // would run one byte too far.
    const int last = std::min(width - x, width - 1);
    ZLOGE(Log(), "4:3 window %d to %d", x, last);
    for (int r = 0; r < height; ++r) std::memset(m_preview_Mask + size_t(r) * width + x, 255, size_t(last - x + 1));
    m_pRGBAResult = colorConverter->convertToRGBA(width, height, frame, width, height,
                                                  m_preview_Mask, WarningRegion{0, 0, 0, 0});
    if (!m_pRGBAResult) {
      // The frame stays as the camera gave it.
      ZLOGE(Log(), "ExecHumanSegment: the GPU converter could not render the %dx%d frame", width, height);
      return false;
    }
    const size_t rgbaBytes = pixels * 4;
    // RGBA takes four bytes per pixel against one and a half for NV21, so it is copied back only
    // into a buffer with room. Otherwise the frame keeps its NV21 data and the call still returns
    // true.
    if (frameCapacity >= rgbaBytes) {
      std::memcpy(frame, m_pRGBAResult, rgbaBytes);
    } else {
      ZLOGE(Log(), "ExecHumanSegment: RGBA result (%zu bytes) kept, frame holds %zu", rgbaBytes,
            frameCapacity);
    }
  }
  return true;
}

void CHumanSegment::setDebugPath(const char* path) {
  std::memset(m_szDebugPath, 0, sizeof m_szDebugPath);
  // A null path is stored as an empty string, and an overlong one is cut to fit with its
  // terminator.
  std::snprintf(m_szDebugPath, sizeof m_szDebugPath, "%s", path ? path : "");
}

void CHumanSegment::SetFrontImageName(const char* name) {
  // Only stored here; the merger receives the name at the next MergeMainFrontImage call.
  std::snprintf(m_debugFrontName, sizeof m_debugFrontName, "%s", name ? name : "");
  ZLOGI(Log(), "(vq) m_debugFrontName = %s", m_debugFrontName);
}

void CHumanSegment::SaveDebugImage(IplImage*, unsigned char*, bool, bool) {
  ZLOGI(Log(), "CHumanSegment::SaveDebugImage +");
}
