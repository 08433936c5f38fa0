// Plain records every face component of libhumanprocess exchanges.
//
// Integers are 32-bit signed and floats IEEE single precision, laid out without
// padding. FACE_INFO_t and camera_face hold no pointers and keep their device
// layouts to the byte (camera_face crosses to the camera stack; FACE_INFO_t is
// what the debug face file stores, serialised field by field). Records holding
// a pointer keep their field order only: the host is 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

// Capacity of the engine's face containers.
constexpr int MAX_FACE_NUM = 10;
// Contour points delivered per face by the face kit.
constexpr int FACE_LANDMARK_NUM = 44;
constexpr int FACE_POSE_NUM = 12;
constexpr int FACE_EXTRA_POINT_NUM = 12;

// A point is unset when x or y is -1.
struct fpf_point {
  int32_t x;
  int32_t y;
  float confidence;
};

struct fpf_rect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  float score;  // 0.0 unless a producer sets it
};

struct yuv_point {
  uint8_t y;
  uint8_t u;
  uint8_t v;
};

struct rgb_point {
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

// Roles of the 44 landmarks: face/records/LandmarkRoles.h.

// The engine's face record (924 bytes).
typedef struct FACE_INFO_t {
  int32_t reserved0;      // not used by the face engine; kept by the reset
  fpf_rect faceRect;      // face rectangle in pixels
  fpf_rect auxRect;       // not used by the face engine
  int32_t distanceClass;  // 0 unknown, 1..3 by the face's share of the frame
  int32_t faceType;       // 0, 1 or 2
  fpf_point leftEye;
  fpf_point rightEye;
  fpf_point philtrum;
  int32_t reserved22;  // not used by the face engine; kept by the reset
  int32_t rollAngle;   // roll of the eye line, whole degrees
  int32_t reserved24;
  int32_t reserved25;
  fpf_point leftCheek;
  fpf_point rightCheek;
  int32_t cheekDistance;  // pixels
  fpf_point chin;
  int32_t chinDistance;  // pixels
  int32_t reserved37;
  fpf_point leftMouth;
  fpf_point rightMouth;
  fpf_point upperLip;
  fpf_point lowerLip;
  int32_t pose[FACE_POSE_NUM];  // -1000 means unknown
  fpf_point extraPoints[FACE_EXTRA_POINT_NUM];
  fpf_point landmarks[FACE_LANDMARK_NUM];
  float slimmerRatio;  // cheek slimmer ratio handed to the GPU library
} FACE_INFO_t;

// The engine's face container; `faces` is owned by whoever made the container.
typedef struct face_frame_metadata_t {
  int32_t number_of_faces;
  FACE_INFO_t* faces;
  int32_t reserved;  // -1 in the engine's own containers
} face_frame_metadata_t;

// Framework value of a face field the producer does not supply.
constexpr int32_t CAMERA_FACE_UNSET = -2000;

// The camera stack's face (432 bytes). Coordinates are pixels or the
// framework's -1000..1000 space, as each producer states.
typedef struct camera_face {
  int32_t rect[4];  // left, top, right, bottom
  int32_t score;
  int32_t id;
  int32_t left_eye[2];
  int32_t right_eye[2];
  int32_t mouth[2];
  int32_t mouthLeft[2];
  int32_t mouthRight[2];
  int32_t landmarks[FACE_LANDMARK_NUM][2];  // x, y of landmark k
  int32_t reserved[4];
} camera_face_t;

// Owned by the camera stack.
typedef struct camera_frame_metadata {
  int32_t number_of_faces;
  int32_t reserved;
  camera_face_t* faces;
} camera_frame_metadata_t;

// The camera stack may hand in any int as an effect or a scenario; both
// enums hold every int, so a value no path knows is kept as it came.
typedef enum : int {
  BEAUTYSHOT_EFFECT_NONE = 0,
  BEAUTYSHOT_EFFECT_FULL_MAKEUP = 1,
  BEAUTYSHOT_EFFECT_SLIM_CHEEK = 2,
  BEAUTYSHOT_EFFECT_WHITENING_V3 = 3,
  BEAUTYSHOT_EFFECT_WHITENING_V4 = 4,
  BEAUTYSHOT_EFFECT_TEETH_WHITENING = 5,
  BEAUTYSHOT_EFFECT_ANTI_SHINE = 6,
  BEAUTYSHOT_EFFECT_EYE_BRIGHTENING = 7,
  BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING = 8,
  BEAUTYSHOT_EFFECT_SMOOTHING = 9,
  BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING = 10,
  BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING_2 = 11,
  BEAUTYSHOT_EFFECT_WHITENING_EYE_SMOOTHING_ANTI_SHINE = 12,
  BEAUTYSHOT_EFFECT_WHITENING_13 = 13,
  BEAUTYSHOT_EFFECT_WHITENING_14 = 14,
  BEAUTYSHOT_EFFECT_FRAME_SMOOTHING = 15,
  BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION = 16,
  BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION_2 = 17,
} BEAUTYSHOT_EFFECT_t;

// Each scenario selects a preset of the engine; any other value disables
// beautification.
typedef enum : int {
  BEAUTYSHOT_SCENARIO_1 = 1,
  BEAUTYSHOT_SCENARIO_2,
  BEAUTYSHOT_SCENARIO_3,
  BEAUTYSHOT_SCENARIO_4,
  BEAUTYSHOT_SCENARIO_5,
  BEAUTYSHOT_SCENARIO_6,
  BEAUTYSHOT_SCENARIO_7,
  BEAUTYSHOT_SCENARIO_8,
  BEAUTYSHOT_SCENARIO_9,
} BEAUTYSHOT_SCENARIO_t;

// Threading variant of the filters.
typedef enum {
  BEAUTYSHOT_EXEC_MODE_NORMAL = 0,
  BEAUTYSHOT_EXEC_MODE_QE = 1,
  BEAUTYSHOT_EXEC_MODE_QC = 2,
} BEAUTYSHOT_EXEC_MODE_t;

// The engine always passes FACE_SMOOTH_MODE_BILATERAL; every other value
// selects the box-mean method.
typedef enum {
  FACE_SMOOTH_MODE_BOX_MEAN = 0,
  FACE_SMOOTH_MODE_BILATERAL = 2,
} FACE_SMOOTH_MODE_t;

// How CFaceUtil decides that a face is valid.
typedef enum {
  FACE_INFO_EXTRACT_BY_RECT = 1,
  FACE_INFO_EXTRACT_BY_EYES = 2,
} FACE_INFO_EXTRACT_MODE_t;

typedef enum {
  FACE_MASK_TYPE_LANDMARK_ELLIPSE = 2,  // the only type in use
} FACE_MASK_TYPE_t;

// Face regions a CFaceMask ellipse can cover.
typedef enum {
  MASK_ELLIPSE_FACE = 0,
  MASK_ELLIPSE_LOWER_FACE = 1,  // through landmarks 38, 39 and 11
  MASK_ELLIPSE_MOUTH = 2,
  MASK_ELLIPSE_LEFT_EYE = 3,    // landmarks 0-4
  MASK_ELLIPSE_RIGHT_EYE = 4,   // landmarks 5-9
  MASK_ELLIPSE_LEFT_BROW = 5,   // landmarks 25-28
  MASK_ELLIPSE_RIGHT_BROW = 6,  // landmarks 29-32
} MASK_ELLIPSE_t;

static_assert(sizeof(fpf_point) == 12, "fpf_point layout");
static_assert(sizeof(fpf_rect) == 20, "fpf_rect layout");
static_assert(sizeof(yuv_point) == 3 && sizeof(rgb_point) == 3, "pixel triple layout");
static_assert(sizeof(FACE_INFO_t) == 924, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, distanceClass) == 44, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, reserved22) == 88, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, cheekDistance) == 128, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, leftMouth) == 152, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, pose) == 200, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, extraPoints) == 248, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, landmarks) == 392, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, slimmerRatio) == 920, "FACE_INFO_t layout");
static_assert(sizeof(camera_face) == 432, "camera_face layout");
static_assert(offsetof(camera_face, left_eye) == 24, "camera_face layout");
static_assert(offsetof(camera_face, mouthRight) == 56, "camera_face layout");
static_assert(offsetof(camera_face, landmarks) == 64, "camera_face layout");
static_assert(offsetof(camera_face, reserved) == 416, "camera_face layout");
