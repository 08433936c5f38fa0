// Plain records every face component of libhumanprocess exchanges. The face
// record itself (FACE_INFO_t) and the effects are those of the GPU
// beautification library's interface: glowtalk/FaceInfo.h.
//
// Integers are 32-bit signed and floats IEEE single precision, laid out without
// padding. camera_face holds no pointers and keeps its device layout to the
// byte (it crosses to the camera stack). Records holding a pointer keep their
// field order only: the host is 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glowtalk/FaceInfo.h"

// Capacity of the engine's face containers.
constexpr int MAX_FACE_NUM = 10;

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

// The camera stack may hand in any int as a scenario (or an effect); both
// enums hold every int, so a value no path knows is kept as it came. Each
// scenario selects a preset of the engine; any other value disables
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

static_assert(sizeof(yuv_point) == 3 && sizeof(rgb_point) == 3, "pixel triple layout");
static_assert(sizeof(camera_face) == 432, "camera_face layout");
static_assert(offsetof(camera_face, left_eye) == 24, "camera_face layout");
static_assert(offsetof(camera_face, mouthRight) == 56, "camera_face layout");
static_assert(offsetof(camera_face, landmarks) == 64, "camera_face layout");
static_assert(offsetof(camera_face, reserved) == 416, "camera_face layout");
