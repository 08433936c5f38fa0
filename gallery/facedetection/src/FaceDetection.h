// The face kit session of the library: process-wide globals (exported under
// these names) and the wrappers that create, set up, run and release the
// kit's handles. One picture is handled at a time; callers hold DetectionLock().
#pragma once

#include <facekit/facekit.h>

#include <cstdint>
#include <mutex>

#include "Export.h"

// Result codes returned to Java.
enum ErrorMassage {
  FD_SUCCESS = 0,
  FD_NULL_BUFFER = 1,
  FD_INITIALIZE_FAIL = 2,
  FD_SET_PARAMETERS_FAIL = 3,
  FD_NO_DETECTION_HANDLE = 4,
  FD_DETECTION_FAIL = 5,
  FD_RESULT_UNAVAILABLE = 6,
  FD_NO_FACE = 7,
  FD_PARTS_NOT_PLACED = 8,
  FD_PARTS_NOT_FOUND = 9,
  FD_CONTOUR_NOT_FOUND = 10,
  FD_POINT_LOSS = 11,
};

extern "C" {
FACEDETECTION_API extern unsigned char* mBuffer;
FACEDETECTION_API extern int32_t mWidth;
FACEDETECTION_API extern int32_t mHeight;
FACEDETECTION_API extern HDETECTION mHDT;
FACEDETECTION_API extern HDTRESULT mHDtResult;
FACEDETECTION_API extern HPOINTER mHPT;
FACEDETECTION_API extern HPTRESULT mHPtResult;
FACEDETECTION_API extern HCONTOUR mHCT;
FACEDETECTION_API extern HCTRESULT mHCtResult;
FACEDETECTION_API extern int32_t mROINumber;
FACEDETECTION_API extern int32_t mGlobalErrorCode;
FACEDETECTION_API extern int32_t* mErrorCode;
FACEDETECTION_API extern float* mFaceAnglesYaw;
FACEDETECTION_API extern float* mFaceAnglesPitch;
FACEDETECTION_API extern int32_t mValidFaceNumber;
FACEDETECTION_API extern int32_t mFdConfidence;
FACEDETECTION_API extern int32_t mSnapSearchDensity;
}

namespace facedetection {
std::mutex& DetectionLock();
}  // namespace facedetection

// Creates whichever kit handles are missing; false (logged) when one fails.
FACEDETECTION_API bool initialize();
// Frees the grey copy and deletes every handle.
FACEDETECTION_API void destroy();
// Still mode, upright faces, the confidence, face sizes 100..1000 and the step; 1, or 0 on the first refusal.
FACEDETECTION_API int SetDtParameters(HDETECTION handle, int mode);
// Detects the faces of a grey picture (copied into mBuffer). On success
// *rectanglesOut is a new[] array of 4 ints a face (left, top, right,
// bottom) and *countOut the count; returns a result code.
FACEDETECTION_API int faceDetection(const unsigned char* grey, int width, int height, int** rectanglesOut,
                                    int* countOut);
// The 44 feature points (88 ints) of face `face` of the last detection; a result code.
FACEDETECTION_API int contourDetection(int face, int* pointsOut);
