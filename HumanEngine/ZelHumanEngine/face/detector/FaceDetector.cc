// Construction, kit set-up and detection settings of the face detector.
#include "face/detector/FaceDetector.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/time.h>

#include "base/LogGates.h"
#include "base/Properties.h"
#include "face/detector/DetectorLog.h"

unsigned int tb_orientation_map[4] = {0x1001, 0x200200, 0x40040, 0x8008};
// Holds the same masks as the map above with entries 1 and 3 exchanged.
unsigned int tb_orientation_map_front[4] = {0x1001, 0x8008, 0x40040, 0x200200};

namespace facedetector {
// Bound during static initialisation, so static initialisers in other files shouldn't log through
// it.
zellog::Gate& kDetectorLog = hplog::Detector();
}  // namespace facedetector

namespace {

constexpr unsigned int kAngleExtension = 0x11011;
// The two size defaults last only until the first detection run, which derives both from the
// frame.
constexpr int kDefaultMinFaceSize = 50;
constexpr int kDefaultMaxFaceSize = 8000;
constexpr int kDefaultSearchDensity = 26;
constexpr int kDefaultConfidence = 520;
constexpr float kDefaultMinFaceRatio = 324.0f;
constexpr float kDefaultMaxFaceRatio = 2.0f;
// Sizes the kit's results and the detector's own record array. The cap on reported faces in the
// detection run must not exceed it, or getTabuloFaceInfo would write past that array.
constexpr int kMaxFaces = 10;

// The kit is sized once for movie-mode detection on 1280 x 720, at the
// detector's search density.
constexpr facekitsession::KitSizing kKitSizing = {1280, 720, 40, kMaxFaces, 0, 4096, 0x5A000};

}  // namespace

// The order matters: the properties override the defaults, and CreateKit reads the search density
// they leave. Construction doesn't report failure by itself, so callers check created().
FaceDetector::FaceDetector() {
  printf("%s\n", "FaceDetector::FaceDetector()");
  init_member_variables();
  ReadDebugProperties();
  if (!CreateKit()) {
    printf("Error during create Omron instance\n");
    ReleaseKit();
  }
}

FaceDetector::~FaceDetector() {
  // After a failed set-up the constructor has already released everything, so nothing is left to
  // do here.
  if (!mCreated) {
    printf("Create Omron failed, skip %s\n", "~FaceDetector");
    return;
  }
  ReleaseKit();
}

// Belongs before CreateKit. On a detector that holds a kit it would clear mCreated, and the
// destructor would then skip ReleaseKit.
void FaceDetector::init_member_variables() {
  mCreated = false;
  mAngle[0] = tb_orientation_map[0];
  mAngle[1] = 0;
  mAngle[2] = 0;
  mAngleExtension = kAngleExtension;
  mMinFaceSize = kDefaultMinFaceSize;
  mMaxFaceSize = kDefaultMaxFaceSize;
  mSnapSearchDensity = kDefaultSearchDensity;
  mFdConfidence = kDefaultConfidence;
  mSnapMinFaceRatio = kDefaultMinFaceRatio;
  mSnapMaxFaceRatio = kDefaultMaxFaceRatio;
  mDebugMode = 0;
}

// Read once, at construction; later property changes reach only new detectors. A value that is
// missing or out of range leaves the default in place.
void FaceDetector::ReadDebugProperties() {
  if (const std::optional<int> v = base::PropertyInt("persist.debug.tb.snapsearch")) {
    // The lower bound is exclusive: 20 is refused, 21 and 40 are taken.
    if (*v > 20 && *v <= 40) {
      mSnapSearchDensity = *v;
      printf("Get persist.debug.tb.snapsearch, value = %d, mSnapSearchDensity = %d\n", *v,
             mSnapSearchDensity);
    }
  }
  if (const std::optional<double> v = base::PropertyDouble("persist.debug.tb.minratio")) {
    if (*v > 0) {
      mSnapMinFaceRatio = static_cast<float>(*v);
      printf("Get persist.debug.tb.minratio, value = %.2f, mSnapMinFaceRatio = %.2f\n", *v,
             mSnapMinFaceRatio);
    }
  }
  if (const std::optional<double> v = base::PropertyDouble("persist.debug.tb.maxratio")) {
    if (*v > 0) {
      mSnapMaxFaceRatio = static_cast<float>(*v);
      printf("Get persist.debug.tb.maxratio, value = %.2f, mSnapMaxFaceRatio = %.2f\n", *v,
             mSnapMaxFaceRatio);
    }
  }
  if (const std::optional<int> v = base::PropertyInt("persist.debug.tb.confidence")) {
    if (*v > 0 && *v <= 1000) {
      mFdConfidence = *v;
      printf("Get persist.debug.tb.confidence, value = %d, mFdConfidence = %d\n", *v, mFdConfidence);
    }
  }
  if (const std::optional<int> v = base::PropertyInt("persist.debug.tb.debugmode")) {
    // Negative values are turned into 0, so zero is the single off state.
    mDebugMode = *v < 0 ? 0 : *v;
  }
}

bool FaceDetector::CreateKit() {
  facekitsession::KitSizing sizing = kKitSizing;
  sizing.searchDensity = mSnapSearchDensity;
  std::string failure;
  const bool created = mKit.Create(sizing, failure);
  // Copied before the failure return, so lastStatus() can tell why the set-up stopped.
  mLastStatus = mKit.lastStatus();
  if (!created) {
    printf("%s", failure.c_str());
    return false;
  }
  // calloc zeroes the records, so fields that fill_faces doesn't write read as 0. If it fails the
  // kit already exists, and the constructor's ReleaseKit call undoes it.
  mOwnFaces.faces = static_cast<camera_face_t*>(calloc(kMaxFaces, sizeof(camera_face_t)));
  if (!mOwnFaces.faces) {
    printf("\nMemory Allocation Error : %08x\n", static_cast<unsigned int>(kMaxFaces * sizeof(camera_face_t)));
    return false;
  }
  // Set last, because faceDetection and the destructor take it to mean that the whole set-up
  // succeeded.
  mCreated = true;
  return true;
}

// Releases whatever the kit set-up created, also after a set-up that stopped
// half way.
void FaceDetector::ReleaseKit() {
  mKit.Release();
  free(mOwnFaces.faces);
  mOwnFaces.faces = nullptr;
  mCreated = false;
}

// Changes only the stored mask; the kit gets it with the next SetDtParameters call, which each
// detection run makes.
void FaceDetector::SetDtAngle(int front) {
  mAngle[0] = front ? tb_orientation_map[0] : tb_orientation_map[1];
}

// The frame size isn't needed here, since faceDetection has already turned it into the minimum and
// maximum face size.
int FaceDetector::SetDtParameters(void* handle, int mode, int /*width*/, int /*height*/) {
  const facekitsession::DetectionSettings settings = {
      mode, mAngle, mAngleExtension, mMinFaceSize, mMaxFaceSize, mSnapSearchDensity};
  auto dt = static_cast<HDETECTION>(handle);
  std::string failure;
  if (!facekitsession::ApplyDetectionSettings(dt, settings, mLastStatus, failure)) {
    printf("%s", failure.c_str());
    return 0;
  }
  ZLOGD(facedetector::kDetectorLog,
        "FD: mSnapSearchDensity=%d, mFdConfidence=%d, FaceSize(%d,%d), ratio=(%.2f,%.2f)",
        mSnapSearchDensity, mFdConfidence, mMinFaceSize, mMaxFaceSize, mSnapMinFaceRatio,
        mSnapMaxFaceRatio);
  return 1;
}

unsigned int FaceDetector::GetTickCount() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // The shift divides by 1024 instead of 1000, so half a second counts as 488. That is close
  // enough for the printed run times, but not an exact millisecond clock.
  return static_cast<unsigned int>(tv.tv_sec * 1000 + (tv.tv_usec >> 10));
}
