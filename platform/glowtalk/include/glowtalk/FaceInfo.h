// The face record and the effects of the GPU beautification library's
// interface, which the face engine uses as its own.
//
// Integers are 32-bit signed and floats IEEE single precision, laid out without
// padding. FACE_INFO_t holds no pointers and keeps its device layout to the
// byte (it is also what the engine's debug face file stores, serialised field
// by field).
#pragma once

#include <cstddef>
#include <cstdint>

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

static_assert(sizeof(fpf_point) == 12, "fpf_point layout");
static_assert(sizeof(fpf_rect) == 20, "fpf_rect layout");
static_assert(sizeof(FACE_INFO_t) == 924, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, distanceClass) == 44, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, reserved22) == 88, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, cheekDistance) == 128, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, leftMouth) == 152, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, pose) == 200, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, extraPoints) == 248, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, landmarks) == 392, "FACE_INFO_t layout");
static_assert(offsetof(FACE_INFO_t, slimmerRatio) == 920, "FACE_INFO_t layout");

// The camera stack may hand in any int as an effect; the enum holds every int,
// so a value no path knows is kept as it came.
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
