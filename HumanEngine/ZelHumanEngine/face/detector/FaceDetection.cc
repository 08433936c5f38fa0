// Detection runs: kit detection, parts and contour per face, and the faces
// written as camera_face records.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "face/detector/DetectorLog.h"
#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"

namespace {

// Limits the slots fill_faces can write to 0..9, so a caller's faces array needs room for this
// many records.
constexpr int kMaxReportedFaces = 10;
constexpr int kMaxFaceSizeCap = 8000;

// The edges of a tilted face are sloped, so the length is the straight distance cut to an int:
// offsets of 30 and 40 give 50.
int EdgeLength(const OKAO_POINT& a, const OKAO_POINT& b) {
  return static_cast<int>(std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)));
}

}  // namespace

// Runs the kit on one luma plane and stores the faces in out. An unusable argument, a detector
// without a kit or a kit error before the first face leaves the count at 0; a later error keeps
// the faces already written. mLastStatus holds the status of the last kit call.
void FaceDetector::faceDetection(unsigned char* luma, int width, int height,
                                 camera_frame_metadata* out) {
  if (!out) return;
  // Cleared before the remaining checks, so an early return can't leave the count of an earlier
  // frame.
  out->number_of_faces = 0;
  if (!mCreated || !out->faces || !luma || width <= 0 || height <= 0) return;

  // The smallest face grows with the frame: 1920 x 1080 at ratio 324 gives sqrt(6400) = 80, and
  // the largest is the shorter side, 1080. Both are set before SetDtParameters, which passes them
  // to the kit.
  mMinFaceSize = static_cast<int>(std::sqrt(static_cast<float>(width * height) / mSnapMinFaceRatio));
  mMaxFaceSize = std::min(std::min(width, height), kMaxFaceSizeCap);

  if (mKit.detection()) {
    if (!SetDtParameters(mKit.detection(), 0, width, height)) return;
  } else {
    printf("DT handle is NULL\n");
  }
  mLastStatus = OKAO_Detection(mKit.detection(), luma, width, height, 0, mKit.detectionResult());
  if (mLastStatus != OKAO_NORMAL) {
    printf("OKAO_Image_Detection() Error : %d\n", mLastStatus);
    return;
  }
  printf("OKAO_Image_Detection() success : %d\n", mLastStatus);
  mLastStatus = OKAO_GetDtFaceCount(mKit.detectionResult(), &mFaceCount);
  if (mLastStatus != OKAO_NORMAL) {
    printf("OKAO_Image_GetDtFaceCount() Error : %d\n", mLastStatus);
    return;
  }
  ZLOGD(facedetector::kDetectorLog,
        "OKAO_Image_GetDtFaceCount() OK : nFaceCount = %d, FdConfidence = %d\n", mFaceCount,
        mFdConfidence);

  // Any failure ends the run, so the faces written are exactly 0 .. filled - 1.
  int filled = 0;
  int count = std::min(mFaceCount, kMaxReportedFaces);
  // The index is a member because fill_faces takes from it both the kit's face number and the
  // output slot.
  for (mFaceIndex = 0; mFaceIndex < count; ++mFaceIndex) {
    int i = mFaceIndex;
    // The kit steps form a chain: the detected face positions the part search, the parts position
    // the contour search, and the contour gives the points. Each step reads the result of the one
    // before, so the order is fixed.
    if ((mLastStatus = OKAO_PT_SetPositionFromHandle(mKit.parts(), mKit.detectionResult(), i)) != OKAO_NORMAL) {
      printf("OKAO_PT_SetPositionFromHandle() Error : %d\n", mLastStatus);
      break;
    }
    if ((mLastStatus = OKAO_PT_DetectPoint(mKit.parts(), luma, width, height, mKit.partsResult())) != OKAO_NORMAL) {
      printf("<NO.%d> OKAO_PT_DetectPoint() Error : %d\n", i, mLastStatus);
      break;
    }
    if ((mLastStatus = OKAO_CT_SetPointFromHandle(mKit.contour(), mKit.partsResult())) != OKAO_NORMAL) {
      printf("OKAO_CT_SetPointFromHandle(%d) Error : %d\n", i, mLastStatus);
      break;
    }
    // The points are read only when the contour was found, and both failures print the same
    // message. mContourPoints is overwritten for each face, so fill_faces has to use it before the
    // next round.
    if ((mLastStatus = OKAO_CT_DetectContour(mKit.contour(), luma, width, height, mKit.contourResult())) !=
            OKAO_NORMAL ||
        (mLastStatus = OKAO_CT_GetResult(mKit.contourResult(), OKAO_CONTOUR_POINTS, mContourPoints)) !=
            OKAO_NORMAL) {
      printf("OKAO_CT_DetectContour(%d) Error : %d\n", i, mLastStatus);
      break;
    }
    if (!fill_faces(out, width, height)) break;
    ++filled;
  }
  out->number_of_faces = filled;
}

// Turns the kit's four corners and the current mContourPoints into the record at mFaceIndex. The
// parts and contour steps for that same face must have run just before.
bool FaceDetector::fill_faces(camera_frame_metadata* out, int /*width*/, int /*height*/) {
  int slot = mFaceIndex;
  mLastStatus = OKAO_GetDtFaceInfo(mKit.detectionResult(), slot, &mFaceInfo);
  if (mLastStatus != OKAO_NORMAL) {
    printf("OKAO_GetDtFaceInfo(%d) Error : %d\n", slot, mLastStatus);
    return false;
  }
  const OKAO_FACE_INFO& k = mFaceInfo;
  // The midpoint of opposite corners is the centre of the face even when its rectangle is tilted.
  int cx = (k.ptLeftTop.x + k.ptRightBottom.x) / 2;
  int cy = (k.ptLeftTop.y + k.ptRightBottom.y) / 2;
  // The longer of the top and left edges becomes the side of an upright square. Corners (100,100),
  // (140,130), (70,140) and (110,170) give side 50 around (105,135), so the rectangle is 80, 110,
  // 130, 160. It isn't clamped to the frame, so edges can be negative.
  int side = std::max(EdgeLength(k.ptLeftTop, k.ptRightTop), EdgeLength(k.ptLeftTop, k.ptLeftBottom));
  int left = cx - side / 2;
  int top = cy - side / 2;
  if (mDebugMode) {
    ZLOGD(facedetector::kDetectorLog,
          "%s center_x %d center_y %d, trans_w %d trans_h %d, trans_x %d trans_y %d ",
          "void FaceDetector::fill_faces(camera_frame_metadata_t*, int, int)", cx, cy, side, side,
          left, top);
  }
  camera_face_t& f = out->faces[slot];
  f.rect[0] = left;
  f.rect[1] = top;
  f.rect[2] = left + side;
  f.rect[3] = top + side;
  f.score = k.nConfidence;
  f.id = k.nID;
  // The eyes are filled in just below; the mouth centre stays unset, and the mouth is described by
  // its two corners.
  for (int32_t* p : {f.left_eye, f.right_eye, f.mouth}) p[0] = p[1] = CAMERA_FACE_UNSET;
  f.left_eye[0] = mContourPoints[landmark::kLeftEye].x;
  f.left_eye[1] = mContourPoints[landmark::kLeftEye].y;
  f.right_eye[0] = mContourPoints[landmark::kRightEye].x;
  f.right_eye[1] = mContourPoints[landmark::kRightEye].y;
  f.mouthLeft[0] = mContourPoints[landmark::kLeftMouth].x;
  f.mouthLeft[1] = mContourPoints[landmark::kLeftMouth].y;
  f.mouthRight[0] = mContourPoints[landmark::kRightMouth].x;
  f.mouthRight[1] = mContourPoints[landmark::kRightMouth].y;
  for (int n = 0; n < landmark::kDetectorCount; ++n) {
    f.landmarks[n][0] = mContourPoints[n].x;
    f.landmarks[n][1] = mContourPoints[n].y;
  }
  // Cleared after the copy loop, so the entry is 0, 0 whatever the contour points hold.
  f.landmarks[landmark::kPhiltrum][0] = 0;
  f.landmarks[landmark::kPhiltrum][1] = 0;
  return true;
}

// Detects into the detector's own records and reports up to two faces by area. Outputs without a
// face stay -1, and a detector without a kit reports 0 faces.
void FaceDetector::getTabuloFaceInfo(unsigned char* frame, int width, int height, int& faceNum,
                                     int& x1, int& y1, int& w1, int& h1, int& flag1, int& x2,
                                     int& y2, int& w2, int& h2, int& flag2) {
  printf("getTabuloFaceInfo +\n");
  unsigned int start = GetTickCount();
  faceNum = 0;
  x1 = y1 = w1 = h1 = flag1 = x2 = y2 = w2 = h2 = flag2 = -1;
  faceDetection(frame, width, height, &mOwnFaces);
  faceNum = mOwnFaces.number_of_faces;

  auto describe = [](const camera_face_t& f, int& x, int& y, int& w, int& h, int& flag) {
    x = f.rect[0];
    y = f.rect[1];
    w = std::abs(f.rect[0] - f.rect[2]);
    h = std::abs(f.rect[1] - f.rect[3]);
    const int32_t* marker = f.landmarks[landmark::kPhiltrum];
    // Both limits are exclusive: 50 and 501 give 1, while 49 and 501 give 0.
    flag = (marker[0] > 49 && marker[1] > 500) ? 1 : 0;
  };
  if (faceNum == 0) {
    printf("(1) faceNum = 0\n");
    printf("FD Time = %d\n", static_cast<int>(GetTickCount() - start));
    return;
  }
  if (faceNum == 1) {
    describe(mOwnFaces.faces[0], x1, y1, w1, h1, flag1);
    printf("(2) faceNum = 1, face1 = (%d, %d, %d, %d, %d)\n", x1, y1, w1, h1, flag1);
  } else {
    // Starting at INT_MIN lets the first face take first place whatever its area.
    int largest = INT_MIN;
    int second = INT_MIN;
    for (int i = 0; i < faceNum; ++i) {
      int x, y, w, h, flag;
      describe(mOwnFaces.faces[i], x, y, w, h, flag);
      int area = w * h;
      // The comparison is strict, so of two equal faces the earlier one stays face 1 and the later
      // one becomes face 2.
      if (area > largest) {
        largest = area;
        x1 = x, y1 = y, w1 = w, h1 = h, flag1 = flag;
      } else if (area > second) {
        second = area;
        x2 = x, y2 = y, w2 = w, h2 = h, flag2 = flag;
      }
    }
    printf("(3) faceNum = %d, face1 = (%d, %d, %d, %d, %d), face2 = (%d, %d, %d, %d, %d)\n",
           faceNum, x1, y1, w1, h1, flag1, x2, y2, w2, h2, flag2);
  }
  printf("FD Time = %d\n", static_cast<int>(GetTickCount() - start));
  printf("getTabuloFaceInfo -\n");
}
