/*
 * Sets up the face kit in three stages: two memory areas sized by the kit plus margins, the kit
 * taking them over, then the six handles. Create and Release share their progress through the
 * members: a non-null pointer or a set flag marks something to undo. That lets Release follow a
 * set-up that stopped half way, or run twice. Create overwrites those members without freeing
 * them, so Release has to come between two Create calls.
 */
#include "facekitsession/DetectorKit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace facekitsession {

namespace {

std::string Formatted(const char* format, unsigned int value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

// The longest call name used here, OKAO_GetDtRequiredMovieMemSize, gives at most 53 characters
// with an 11-character status, so 64 bytes hold it.
std::string StatusError(const char* call, int status) {
  char text[64];
  std::snprintf(text, sizeof(text), "%s() Error : %d\n", call, status);
  return text;
}

std::string AllocationError(unsigned int size) { return Formatted("\nMemory Allocation Error : %08x\n", size); }

}  // namespace

// The else-if chain makes a setter run only after the ones before it succeeded, so on failure the
// earlier settings stay applied to the handle. An empty message is what counts as success.
bool ApplyDetectionSettings(HDETECTION handle, const DetectionSettings& settings, int& status,
                            std::string& failure) {
  failure.clear();
  if ((status = OKAO_SetDtMode(handle, settings.mode)) != OKAO_NORMAL) {
    failure = StatusError("OKAO_SetDtMode", status);
  } else if ((status = OKAO_SetDtAngle(handle, settings.angles, settings.angleExtension)) != OKAO_NORMAL) {
    failure = StatusError("OKAO_SetDtAngle", status);
  } else if ((status = OKAO_SetDtFaceSizeRange(handle, settings.minFace, settings.maxFace)) != OKAO_NORMAL) {
    failure = StatusError("OKAO_SetDtFaceSizeRange", status);
  } else if ((status = OKAO_SetDtStep(handle, settings.searchDensity, settings.searchDensity)) != OKAO_NORMAL) {
    failure = StatusError("OKAO_SetDtStep", status);
  }
  return failure.empty();
}

bool DetectorKit::Fail(std::string& failure, std::string message) {
  failure = std::move(message);
  return false;
}

bool DetectorKit::Create(const KitSizing& sizing, std::string& failure) {
  failure.clear();
  // The corners are inclusive: 1280 x 720 gives {0, 0, 1279, 719}.
  const OKAO_RECT search = {0, 0, sizing.width - 1, sizing.height - 1};
  unsigned int thirdSize = 0;
  mLastStatus = OKAO_GetDtRequiredMovieMemSize(sizing.width, sizing.height, sizing.minFace, sizing.maxFaces, search,
                                               sizing.searchDensity, search, sizing.searchDensity, &mBackupSize,
                                               &mWorkSize, &thirdSize);
  if (mLastStatus != OKAO_NORMAL) return Fail(failure, StatusError("OKAO_GetDtRequiredMovieMemSize", mLastStatus));
  // The margins go in before the allocation, so malloc, the kit and the size getters all use the
  // enlarged figures.
  mBackupSize += sizing.backupMargin;
  mWorkSize += sizing.workMargin;
  // A refused allocation leaves mLastStatus at OKAO_NORMAL; only the message tells of it. The same
  // holds for a handle that cannot be created.
  if (!(mBackupMemory = std::malloc(mBackupSize))) return Fail(failure, AllocationError(mBackupSize));
  if (!(mWorkMemory = std::malloc(mWorkSize))) return Fail(failure, AllocationError(mWorkSize));
  if ((mLastStatus = OKAO_SetBMemoryArea(mBackupMemory, mBackupSize)) != OKAO_NORMAL) {
    return Fail(failure, StatusError("OKAO_SetBMemoryArea", mLastStatus));
  }
  // Set only once the kit has accepted the area, so Release does not ask it to give back one it
  // never took.
  mBackupAreaSet = true;
  if ((mLastStatus = OKAO_SetWMemoryArea(mWorkMemory, mWorkSize)) != OKAO_NORMAL) {
    return Fail(failure, StatusError("OKAO_SetWMemoryArea", mLastStatus));
  }
  mWorkAreaSet = true;
  failure = CreateHandles(sizing.maxFaces);
  return failure.empty();
}

std::string DetectorKit::CreateHandles(int maxFaces) {
  if (!(mDetection = OKAO_CreateDetection())) return "OKAO_CreateDetection() Error\n";
  if (!(mDtResult = OKAO_CreateDtResult(maxFaces, 0))) return "OKAO_CreateDtResult() Error\n";
  if (!(mParts = OKAO_PT_CreateHandle())) return "OKAO_PT_CreateHandle() Error\n";
  if (!(mPartsResult = OKAO_PT_CreateResultHandle())) return "OKAO_PT_CreateResultHandle() Error\n";
  // Both contour creations report under the result's name.
  if (!(mContour = OKAO_CT_CreateHandle()) || !(mContourResult = OKAO_CT_CreateResultHandle())) {
    return "OKAO_CT_CreateResultHandle() Error\n";
  }
  return std::string();
}

// The order matters: handles go first, then the kit gives up its areas, and only then are the
// blocks freed, so the kit is not left holding freed memory. The sizes and the last status keep
// their values.
void DetectorKit::Release() {
  if (mContour) OKAO_CT_DeleteHandle(mContour);
  if (mContourResult) OKAO_CT_DeleteResultHandle(mContourResult);
  if (mParts) OKAO_PT_DeleteHandle(mParts);
  if (mPartsResult) OKAO_PT_DeleteResultHandle(mPartsResult);
  if (mDetection) OKAO_DeleteDetection(mDetection);
  if (mDtResult) OKAO_DeleteDtResult(mDtResult);
  mContour = nullptr;
  mContourResult = nullptr;
  mParts = nullptr;
  mPartsResult = nullptr;
  mDetection = nullptr;
  mDtResult = nullptr;
  if (mBackupAreaSet) OKAO_FreeBMemoryArea();
  if (mWorkAreaSet) OKAO_FreeWMemoryArea();
  mBackupAreaSet = mWorkAreaSet = false;
  std::free(mBackupMemory);
  std::free(mWorkMemory);
  mBackupMemory = mWorkMemory = nullptr;
}

}  // namespace facekitsession
