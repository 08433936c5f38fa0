// The face kit as a face detector holds it: the kit's two memory areas, sized
// once for movie-mode detection, and the detection, facial-part and contour
// handles with their results.
#pragma once

#include <facekit/facekit.h>

#include <string>

namespace facekitsession {

// What the memory areas are sized for, and the margins added to the kit's
// own figures.
struct KitSizing {
  int width = 0;
  int height = 0;
  int minFace = 0;
  int maxFaces = 0;
  int searchDensity = 0;
  unsigned int backupMargin = 0;
  unsigned int workMargin = 0;
};

// What a detector sets on its detection handle before each detection.
struct DetectionSettings {
  int mode = 0;
  const unsigned int* angles = nullptr;  // three angle masks
  unsigned int angleExtension = 0;
  int minFace = 0;
  int maxFace = 0;
  int searchDensity = 0;  // the step in both directions
};

// Sets the mode, the angles, the face size range and the step, in that order.
// Stops at the first kit error: `status` gets every kit result, `failure` the
// message of the step that failed, as the detectors print it.
bool ApplyDetectionSettings(HDETECTION handle, const DetectionSettings& settings, int& status,
                            std::string& failure);

class DetectorKit {
 public:
  DetectorKit() = default;
  ~DetectorKit() { Release(); }
  DetectorKit(const DetectorKit&) = delete;
  DetectorKit& operator=(const DetectorKit&) = delete;

  // Allocates and hands over the memory areas, then creates the handles in
  // the kit's order. On a failure, `failure` gets the message of the step
  // that stopped the set-up, as the detectors print it, and what was made
  // before stays held until Release.
  bool Create(const KitSizing& sizing, std::string& failure);
  // Deletes the handles and frees the memory areas: whatever Create made,
  // also after a set-up that stopped half way.
  void Release();

  HDETECTION detection() const { return mDetection; }
  HDTRESULT detectionResult() const { return mDtResult; }
  HPOINTER parts() const { return mParts; }
  HPTRESULT partsResult() const { return mPartsResult; }
  HCONTOUR contour() const { return mContour; }
  HCTRESULT contourResult() const { return mContourResult; }
  // The last kit status Create saw.
  int lastStatus() const { return mLastStatus; }
  unsigned int backupSize() const { return mBackupSize; }
  unsigned int workSize() const { return mWorkSize; }

 private:
  // Empty when every handle was created, else the failure message.
  std::string CreateHandles(int maxFaces);
  bool Fail(std::string& failure, std::string message);

  HDETECTION mDetection = nullptr;
  HDTRESULT mDtResult = nullptr;
  HPOINTER mParts = nullptr;
  HPTRESULT mPartsResult = nullptr;
  HCONTOUR mContour = nullptr;
  HCTRESULT mContourResult = nullptr;
  void* mBackupMemory = nullptr;
  void* mWorkMemory = nullptr;
  unsigned int mBackupSize = 0;
  unsigned int mWorkSize = 0;
  bool mBackupAreaSet = false;
  bool mWorkAreaSet = false;
  int mLastStatus = OKAO_NORMAL;
};

}  // namespace facekitsession
