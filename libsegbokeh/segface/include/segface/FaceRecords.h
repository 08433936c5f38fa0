// The face records of the depth segmentation: this library's 892-byte face
// record (43 contour points), the face list, and the camera framework's face
// list that the detector fills. Every field is a 32-bit word; the face debug
// file stores the record word by word (FaceInfoFile.h).
#pragma once

#include <cstdint>

#define SEGFACE_EXPORT __attribute__((visibility("default")))

// A point with its confidence; an unset point is (-1, -1, 0).
struct fpf_point {
  int x;
  int y;
  float conf;
};

struct fpf_rect {
  int x;
  int y;
  int width;
  int height;
};

enum FACE_INFO_EXTRACT_MODE_t { FACE_INFO_EXTRACT_RECT = 1, FACE_INFO_EXTRACT_EYE = 2 };

enum FACE_MASK_TYPE_t { FACE_MASK_TYPE_ELLIPSE = 2 };
enum MASK_ELLIPSE_t { MASK_ELLIPSE_FACE = 0 };

constexpr int kFaceContourPoints = 43;    // 0..39 from the detector, 40..42 never filled
constexpr int kDetectorContourPoints = 40;
constexpr int kMaxSegFaces = 10;

// Byte offsets in the comments are those of the stored record.
struct FACE_INFO_t {
  int32_t faceIdx;           // 0
  int32_t rect[4];           // 4: x, y, width, height
  int32_t word20;            // 20
  int32_t distanceClass;     // 24: 1 under 24 % of the image, 2 under 35 %, 3 otherwise, 0 unset
  int32_t landmarkForm;      // 28: 2 also makes the eye midpoint a control point
  fpf_point leftEye;         // 32
  fpf_point rightEye;        // 44
  fpf_point point56;         // 56
  int32_t word68;            // 68
  int32_t words72[3];        // 72
  fpf_point point84;         // 84
  fpf_point point96;         // 96
  int32_t word108;           // 108
  fpf_point point112;        // 112
  int32_t word124;           // 124
  int32_t word128;           // 128
  fpf_point leftMouth;       // 132
  fpf_point rightMouth;      // 144
  fpf_point point156;        // 156
  fpf_point point168;        // 168
  int32_t pose[12];          // 180
  fpf_point extraPoints[12]; // 228
  fpf_point contour[kFaceContourPoints];  // 372
  float scale;               // 888
};
static_assert(sizeof(FACE_INFO_t) == 892, "FACE_INFO_t is 223 words");

struct face_frame_metadata_t {
  int32_t faceNum;
  FACE_INFO_t* faceInfo;
};

// One face of the camera framework's list: 108 words.
struct camera_face_t {
  int32_t rect[4];  // left, top, right, bottom
  int32_t score;
  int32_t id;
  int32_t left_eye[2];
  int32_t right_eye[2];
  int32_t mouth[2];  // -2000 when not found
  int32_t points[4];  // two further points (x, y, x, y)
  int32_t landmarks[kDetectorContourPoints][2];
  int32_t tail[2];   // written 0 by the detector
  int32_t reserved[10];
};
static_assert(sizeof(camera_face_t) == 432, "camera_face_t is 108 words");

constexpr int32_t kCameraFaceUnset = -2000;

struct camera_frame_metadata {
  int32_t number_of_faces;
  int32_t unused;
  camera_face_t* faces;
};
