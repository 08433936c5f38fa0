// Face detection for the depth segmentation through the face kit: faces,
// facial parts and 40 contour points on an 8-bit grey image, written as
// camera faces. A detector is created, used for one detection and deleted, on
// one thread.
#pragma once

#include <facekit/facekit.h>
#include <facekitsession/DetectorKit.h>

#include "segface/FaceRecords.h"

// Kit angle masks by orientation; the detector reads entries 0 and 1.
extern "C" SEGFACE_EXPORT unsigned int tb_orientation_map[4];
extern "C" SEGFACE_EXPORT unsigned int tb_orientation_map_front[4];

class SEGFACE_EXPORT FaceDetector {
 public:
  FaceDetector();
  ~FaceDetector();
  FaceDetector(const FaceDetector&) = delete;
  FaceDetector& operator=(const FaceDetector&) = delete;

  // Mask tb_orientation_map[0] for a non-zero flag, else [1].
  void SetDtAngle(int flag);
  // 1 when the kit took every setting, 0 on the first kit error.
  int SetDtParameters(void* handle, int mode, int, int);
  void init_member_variables();
  // Faces whose parts or contour fail are skipped; the rest fill slots 0...
  void faceDetection(unsigned char* grey, int width, int height, camera_frame_metadata* out);
  // Writes the current face into the next free slot of out; false on a kit error.
  bool fill_faces(camera_frame_metadata* out, int, int);
  void getTabuloFaceInfo(unsigned char* grey, int width, int height, int& count, int& x1, int& y1, int& w1,
                         int& h1, int& flag1, int& x2, int& y2, int& w2, int& h2, int& flag2);
  static unsigned int GetTickCount();
  void DrawRect(unsigned char* plane, int width, int height, int x, int y, int w, int h);
  // "/data/preview/<index>_buffer.yuv" (width · height · 3 / 2 bytes), only in
  // debug mode.
  void DumpImage(unsigned char* frame, int width, int height, int index);

  bool created() const { return mCreated; }
  int searchDensity() const { return mSnapSearchDensity; }
  int fdConfidence() const { return mFdConfidence; }
  float minFaceRatio() const { return mSnapMinFaceRatio; }
  float maxFaceRatio() const { return mSnapMaxFaceRatio; }
  int debugMode() const { return mDebugMode; }
  unsigned int angleMask() const { return mAngle[0]; }
  int minFaceSize() const { return mMinFaceSize; }
  int maxFaceSize() const { return mMaxFaceSize; }

 private:
  void ReadDebugProperties();
  bool CreateKit();
  void ReleaseKit();

  facekitsession::DetectorKit mKit;
  OKAO_POINT mContourPoints[OKAO_CONTOUR_POINTS] = {};
  bool mCreated = false;
  int mFaceIndex = 0;
  int mLastStatus = OKAO_NORMAL;
  int mFaceCount = 0;
  OKAO_FACE_INFO mFaceInfo = {};
  unsigned int mAngle[3] = {};
  unsigned int mAngleExtension = 0;
  int mDebugMode = 0;
  int mMaxFaceSize = 0;
  int mMinFaceSize = 0;
  int mSnapSearchDensity = 0;
  int mFdConfidence = 0;
  float mSnapMinFaceRatio = 0;
  float mSnapMaxFaceRatio = 0;
  camera_frame_metadata mOwnFaces = {0, 0, nullptr};
};
