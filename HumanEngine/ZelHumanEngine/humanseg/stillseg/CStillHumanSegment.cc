// Construction, destruction and small accessors of the still segmenter.
#include "humanseg/stillseg/CStillHumanSegment.h"

#include <cstdlib>
#include <cstring>

#include "base/LogGates.h"
#include "base/OwnedImage.h"
#include "face/records/FaceReach.h"
#include "humanseg/stillseg/StillSegLog.h"

namespace stillseg {
// Obtains and releases the buffers the segmenter works in, and answers small queries on its state.
// The constructor takes the buffers one by one and stops at the first refusal, so a buffer is set
// only if those before it are, and the destructor gives back whatever was obtained. SelectedFace
// reads m_faces anew on each call, so the faces must be set before it is asked.
zellog::Gate& kHumanLog = hplog::HumanProcess();
}  // namespace stillseg

using stillseg::kHumanLog;

namespace {

constexpr int kMaxHumans = 10;

// Turns a refused size or an OpenCV exception into null, so the constructor can test images the
// same way as malloc blocks.
IplImage* CreateImageOrNull(int width, int height, int channels) {
  if (width <= 0 || height <= 0) return nullptr;
  try {
    return hpimage::CreateImage(cvSize(width, height), IPL_DEPTH_8U, channels);
  } catch (const cv::Exception&) {
    return nullptr;
  }
}

}  // namespace

CStillHumanSegment::CStillHumanSegment(int width, int height)
    : CRegionToolkit(width, height, kHumanLog), m_debugPath("/data/preview/") {
  ZLOGI(kHumanLog, "CStillHumanSegment::CStillHumanSegment  w=%d h=%d", width, height);
  // Negative sides count as 0 before the multiplication, because -5 converted to size_t would
  // become a huge request. A 1280 x 720 picture gives 921600 bytes per mask.
  size_t pixels = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0);
  if (!(m_preMask = static_cast<unsigned char*>(malloc(pixels)))) {
    ZLOGE(kHumanLog, "[HumanSeg] malloc m_preMask failed!\n");
    return;
  }
  if (!(m_curMask = static_cast<unsigned char*>(malloc(pixels)))) {
    ZLOGE(kHumanLog, "[HumanSeg] malloc m_curMask failed!\n");
    return;
  }
  if (!(m_humanList.humanInfo = static_cast<HUMAN_Info_t*>(calloc(kMaxHumans, sizeof(HUMAN_Info_t))))) {
    ZLOGE(kHumanLog, "[Dual] allocate m_humanList.humanInfo failed\n");
    return;
  }
  if (!(m_imgRawColor = CreateImageOrNull(width, height, 3))) {
    ZLOGE(kHumanLog, "[HumanSeg] malloc m_imgRawColor failed!\n");
    return;
  }
  if (!(m_imgMarker = CreateImageOrNull(width, height, 1))) {
    ZLOGE(kHumanLog, "[HumanSeg] malloc m_imgMarker failed!\n");
    return;
  }
  // Reached only when all the buffers above were obtained.
  AllocRegionIdx();
}

CStillHumanSegment::~CStillHumanSegment() {
  ZLOGI(kHumanLog, "CStillHumanSegment::~CStillHumanSegment");
  free(m_preMask);
  free(m_curMask);
  free(m_humanList.humanInfo);
  if (m_imgRawColor) cvReleaseImage(&m_imgRawColor);
  if (m_imgMarker) cvReleaseImage(&m_imgMarker);
}

int CStillHumanSegment::GetShoulderShift() { return m_shoulderShift; }

void CStillHumanSegment::SetFrontImageName(const char* name) {
  if (!name) return;
  // strncpy adds no terminator when the name fills the space, so the last byte is set by hand: a
  // 300-character name keeps its first 255.
  strncpy(m_frontImageName, name, sizeof(m_frontImageName) - 1);
  m_frontImageName[sizeof(m_frontImageName) - 1] = '\0';
}

// The selected face of the current call: the index held in the container's
// third word, a negative index counting as 0; null when it names no face.
const FACE_INFO_t* CStillHumanSegment::SelectedFace() const {
  if (!m_faces || !m_faces->faces || m_faces->number_of_faces < 1) return nullptr;
  int index = m_faces->reserved < 0 ? 0 : m_faces->reserved;
  if (index >= m_faces->number_of_faces || !facereach::WithinReach(m_faces->faces[index])) return nullptr;
  // Points into the records given to SetFaces or a mask method, so it must not be used after they
  // are gone.
  return &m_faces->faces[index];
}
