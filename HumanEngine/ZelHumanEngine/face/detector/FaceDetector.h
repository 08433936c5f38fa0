// Face detection on the luma plane of a frame through the face kit: each face
// becomes a camera_face in pixels, with a square rectangle, the eyes, the mouth
// corners and the kit's 40 contour points as landmarks 0..39.
#pragma once

#include <facekit/facekit.h>
#include <facekitsession/DetectorKit.h>

#include "base/Export.h"
#include "face/records/FaceRecords.h"

HP_API_BEGIN

// Kit angle masks by orientation. The detector reads entries 0 (front) and 1.
extern unsigned int tb_orientation_map[4];
extern unsigned int tb_orientation_map_front[4];

class FaceDetector {
 public:
  FaceDetector();
  ~FaceDetector();
  FaceDetector(const FaceDetector&) = delete;
  FaceDetector& operator=(const FaceDetector&) = delete;

  void SetDtAngle(int front);
  // 1 when the kit took every setting, 0 on the first kit error.
  int SetDtParameters(void* handle, int mode, int width, int height);
  void init_member_variables();
  void faceDetection(unsigned char* luma, int width, int height, camera_frame_metadata* out);
  // Writes face mFaceIndex of the kit result into out; false on a kit error.
  bool fill_faces(camera_frame_metadata* out, int width, int height);
  void getTabuloFaceInfo(unsigned char* frame, int width, int height, int& faceNum, int& x1,
                         int& y1, int& w1, int& h1, int& flag1, int& x2, int& y2, int& w2, int& h2,
                         int& flag2);
  void DrawRect(unsigned char* luma, int width, int height, int x, int y, int w, int h);
  void DumpImage(unsigned char* frame, int width, int height, int index);
  static unsigned int GetTickCount();

  bool created() const { return mCreated; }
  int lastStatus() const { return mLastStatus; }
  int minFaceSize() const { return mMinFaceSize; }
  int maxFaceSize() const { return mMaxFaceSize; }
  unsigned int angleMask() const { return mAngle[0]; }
  int searchDensity() const { return mSnapSearchDensity; }
  int fdConfidence() const { return mFdConfidence; }
  float minFaceRatio() const { return mSnapMinFaceRatio; }
  float maxFaceRatio() const { return mSnapMaxFaceRatio; }
  int debugMode() const { return mDebugMode; }

 private:
  void ReadDebugProperties();
  bool CreateKit();
  void ReleaseKit();

  facekitsession::DetectorKit mKit;
  OKAO_POINT mContourPoints[OKAO_CONTOUR_POINTS] = {};

  unsigned int mAngle[3] = {0, 0, 0};
  unsigned int mAngleExtension = 0;
  int mMinFaceSize = 0;
  int mMaxFaceSize = 0;
  int mSnapSearchDensity = 0;
  int mFdConfidence = 0;
  float mSnapMinFaceRatio = 0;
  float mSnapMaxFaceRatio = 0;
  int mDebugMode = 0;

  bool mCreated = false;
  int mFaceIndex = 0;
  int mLastStatus = OKAO_NORMAL;
  int mFaceCount = 0;
  OKAO_FACE_INFO mFaceInfo = {};

  camera_frame_metadata mOwnFaces = {0, 0, nullptr};
};

HP_API_END
