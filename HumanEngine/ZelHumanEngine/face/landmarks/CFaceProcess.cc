// Construction, settings, the clock and the small exported operations of the
// landmark pipeline.
#include "face/landmarks/CFaceProcess.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdlib>

#include <zellog/zellog.h>

#include "base/LogGates.h"
#include "base/Properties.h"
#include "face/landmarks/FaceProcessLog.h"
#include "face/landmarks/LandmarkGeometry.h"

namespace landmark {

zellog::Gate& kLog = hplog::FaceProcess();

}  // namespace landmark

namespace {

constexpr size_t kFaceArrayBytes = sizeof(FACE_INFO_t) * MAX_FACE_NUM;

// Zero-filled by calloc, or null when memory is short; the destructor releases it with free().
FACE_INFO_t* AllocateFaceArray() {
  return static_cast<FACE_INFO_t*>(std::calloc(MAX_FACE_NUM, sizeof(FACE_INFO_t)));
}

}  // namespace

// 10 x 924 = 9240: a change to the record's size or to MAX_FACE_NUM that alters this product stops
// the build.
static_assert(kFaceArrayBytes == 9240, "face containers hold ten 924-byte records");

CFaceProcess::CFaceProcess() {
  CFaceUtil::InitFaceInfo(&m_stCurFace);
  CFaceUtil::InitFaceInfo(&m_stPrevFace);
  CFaceUtil::InitFaceInfo(&m_stFadeFace);
  print_buildVersion();
  m_stFaces.faces = AllocateFaceArray();
  m_stPrevFaces.faces = AllocateFaceArray();
  if (m_stFaces.faces == nullptr || m_stPrevFaces.faces == nullptr) {
    // GetFaceInfo then treats every frame as face-less.
    ZLOGE(landmark::kLog, "CFaceProcess: no memory for the face containers");
  }
  GetSystemProperty();
  // Reset() touches only the face counts, not the arrays, so it also works after a failed
  // allocation.
  Reset();
}

CFaceProcess::~CFaceProcess() {
  ZLOGI(landmark::kLog, "~CFaceProcess() +");
  std::free(m_stFaces.faces);
  m_stFaces.faces = nullptr;
  std::free(m_stPrevFaces.faces);
  m_stPrevFaces.faces = nullptr;
  ZLOGI(landmark::kLog, "~CFaceProcess() -");
}

void CFaceProcess::GetSystemProperty() {
  m_bDebugFace = base::DebugSwitchOn("persist.debug.camera.face");
  m_nSaveImageNo = std::max(0, base::PropertyInt("persist.debug.camera.saveImgNo").value_or(0));
}

void CFaceProcess::print_buildVersion() {
  ZLOGD(landmark::kLog, "Glamwise_Build_Version: Author:%s Version:%s %s", "Mei Lin Zhou",
        "2013-0121-1700", "v0020");
}

void CFaceProcess::releaseResource() {}

bool CFaceProcess::RequestForFaceDetection() { return true; }

int CFaceProcess::GetTickCount() {
  struct timeval now {};
  gettimeofday(&now, nullptr);
  return landmark::TickCountOf(now.tv_sec, now.tv_usec);
}

// Returns the tracking state to its start values. Both face arrays keep their old records; the
// zero counts alone mark them as empty.
void CFaceProcess::Reset() {
  m_stStablePhiltrum = landmark::kUnsetPoint;
  m_nStableCheekDistance = -1;
  m_nStableChinDistance = -1;
  m_nStableRollAngle = -1000;
  m_nGeometryFailCount = 0;
  // The cast cuts the fraction off: a sensitivity of 1.5 gives 3, one of 1.2 gives 2.
  m_nPhiltrumCounter = static_cast<int>(2 * m_fStableSensitivity);
  for (int& vote : m_anFaceTypeHistory) vote = 1;
  m_nFaceTypeIndex = 0;
  m_stFaces.number_of_faces = 0;
  m_stPrevFaces.number_of_faces = 0;
  m_bNoFace = true;
  m_nStableFrames = 0;
}

// Event 4 clears the cheek symmetry even without a face; the rest needs one. A fade-out already
// under way keeps its frame count, so repeated events do not send it back to frame 0.
void CFaceProcess::UpdateFadeParameters(int event) {
  if (event == 4) m_fCheekSymmetry = 0.0f;
  if (m_bNoFace) return;
  m_nStableFrames = 0;
  if (!m_bFadeOut) {
    m_nFadeOutFrame = 0;
    m_bFadeOut = true;
  }
  m_bFadeIn = false;
}

// Tolerates short runs of bad geometry: the first eight failures in a row still answer true, the
// ninth answers false, and one good frame sets the count back to 0. Source mode 1 skips the check
// and leaves the count as it is.
bool CFaceProcess::ValidFaceGeometry() {
  if (m_nFaceSourceMode == 1) return true;
  if (m_cFaceUtil.ValidFaceGeometry(&m_stCurFace, &m_stPrevFace)) {
    m_nGeometryFailCount = 0;
    return true;
  }
  ++m_nGeometryFailCount;
  return m_nGeometryFailCount < 9;
}

void CFaceProcess::DetectFaceBoundaryInfo(FACE_INFO_t* face) {
  if (face == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return;
  DetectCheekPoints(face);
  DetectChinPoint(face);
}

void CFaceProcess::DetectLandmark(FACE_INFO_t* face) {
  if (face == nullptr || !m_cFaceUtil.ValidFaceInfo(*face)) return;
  m_cFaceUtil.FaceDistanceEstimation(face);
  MouthDetection(face);
  PhiltrumDetection(face);
  // Checked again because the mouth and philtrum steps were handed the same record through a
  // pointer.
  if (m_cFaceUtil.ValidFaceInfo(*face)) {
    DetectCheekPoints(face);
    DetectChinPoint(face);
  }
  // The margin is added even when the second check skipped the cheek and chin steps;
  // DetectFaceBoundaryInfo() itself adds none.
  face->cheekDistance += m_nStableMargin;
  face->chinDistance += m_nStableMargin;
}
