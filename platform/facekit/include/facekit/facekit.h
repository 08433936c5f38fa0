// The face kit: face detection, facial part (point) detection seeded by a
// detected face, and face contour detection seeded by the parts, on 8-bit grey
// images (one byte a pixel, rows one after another, no padding).
//
// Every call returns OKAO_NORMAL or a negative error code; the creators return
// a handle or null. Handles are used by one thread at a time.
//
// The 40 contour points come in fixed roles (image left and right as seen):
//   0-4   left eye: centre, inner corner, outer corner, top, bottom
//   5-9   right eye: centre, inner corner, outer corner, top, bottom
//   10    root of the nose, between the eyes below the brows
//   11    nose bottom (where it meets the upper lip)   12 nose tip
//   13,14 left and right nose wing, where it meets the cheek
//   15,16 left and right side of the nose, two thirds of the way from the
//         root to the wing; 17,18 the same at one third
//   19,20 left and right mouth corner     21,22 upper and lower lip (outer)
//   23,24 upper and lower lip (inner, the mouth opening)
//   25-28 left brow: top, bottom, inner end, outer end
//   29-32 right brow: top, bottom, inner end, outer end
//   33    chin
//   34,35 left and right jaw below the mouth corners
//   36,37 left and right cheek at the height of the nose bottom
//   38,39 left and right face side at the height of the eyes
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  OKAO_NORMAL = 0,
  OKAO_ERR_PARAM = -3,    // a null pointer, a bad size or a value out of range
  OKAO_ERR_MEMORY = -4,   // the kit could not allocate what it needs
  OKAO_ERR_STATE = -7,    // a result or seed that the call needs is missing
  OKAO_ERR_PROCESS = -8,  // the image did not give what was asked for
};

enum { OKAO_CONTOUR_POINTS = 40, OKAO_MAX_RESULT_FACES = 32 };

typedef struct OkaoDetection* HDETECTION;
typedef struct OkaoDtResult* HDTRESULT;
typedef struct OkaoPtHandle* HPOINTER;
typedef struct OkaoPtResult* HPTRESULT;
typedef struct OkaoCtHandle* HCONTOUR;
typedef struct OkaoCtResult* HCTRESULT;

typedef struct {
  int x;
  int y;
} OKAO_POINT;

typedef struct {
  int left;
  int top;
  int right;
  int bottom;
} OKAO_RECT;

// One detected face: its corners in the image and the detection confidence
// (0..1000). The corners of an upright face form an axis-aligned square.
typedef struct {
  int nID;
  OKAO_POINT ptLeftTop;
  OKAO_POINT ptRightTop;
  OKAO_POINT ptLeftBottom;
  OKAO_POINT ptRightBottom;
  int nConfidence;
} OKAO_FACE_INFO;

// Memory areas. The kit takes what it needs from the C++ heap; the areas are
// recorded so that a caller's sizing and hand-over sequence can be checked.
int OKAO_GetDtRequiredMovieMemSize(int width, int height, int minFaceSize, int maxFaces,
                                   OKAO_RECT searchRect1, int step1, OKAO_RECT searchRect2,
                                   int step2, unsigned int* backupSize, unsigned int* workSize,
                                   unsigned int* extraSize);
int OKAO_SetBMemoryArea(void* area, unsigned int size);
int OKAO_SetWMemoryArea(void* area, unsigned int size);
int OKAO_FreeBMemoryArea(void);
int OKAO_FreeWMemoryArea(void);

// Face detection.
HDETECTION OKAO_CreateDetection(void);
int OKAO_DeleteDetection(HDETECTION handle);
// Room for maxFaces faces (1..OKAO_MAX_RESULT_FACES); maxSwapFaces must be 0.
HDTRESULT OKAO_CreateDtResult(int maxFaces, int maxSwapFaces);
int OKAO_DeleteDtResult(HDTRESULT result);

// Mode 0 is still images, 1 movie frames. Angles: three masks of face
// directions; the kit finds upright faces and needs a non-zero first mask.
int OKAO_SetDtMode(HDETECTION handle, int mode);
int OKAO_SetDtAngle(HDETECTION handle, const unsigned int angles[3], unsigned int extension);
// Faces below the first confidence (0..1000) are not reported; the second is
// the threshold of movie-mode tracking and is only range-checked.
int OKAO_SetDtThreshold(HDETECTION handle, int threshold, int trackingThreshold);
// Face sides in pixels, 12 <= minSize <= maxSize.
int OKAO_SetDtFaceSizeRange(HDETECTION handle, int minSize, int maxSize);
// Search steps (1..100); the detector's cell grid fixes the actual scan.
int OKAO_SetDtStep(HDETECTION handle, int stepX, int stepY);

// Finds the faces of the grey image; the result holds the most confident
// faces, as many as its room allows, with ids 0, 1, ... in that order.
int OKAO_Detection(HDETECTION handle, const unsigned char* grey, int width, int height,
                   int accuracy, HDTRESULT result);
int OKAO_GetDtFaceCount(HDTRESULT result, int* count);
int OKAO_GetDtFaceInfo(HDTRESULT result, int index, OKAO_FACE_INFO* info);

// Facial parts: seeded by face `index` of a detection result.
HPOINTER OKAO_PT_CreateHandle(void);
int OKAO_PT_DeleteHandle(HPOINTER handle);
HPTRESULT OKAO_PT_CreateResultHandle(void);
int OKAO_PT_DeleteResultHandle(HPTRESULT result);
int OKAO_PT_SetPositionFromHandle(HPOINTER handle, HDTRESULT detection, int index);
int OKAO_PT_DetectPoint(HPOINTER handle, const unsigned char* grey, int width, int height,
                        HPTRESULT result);

// Contour: seeded by a facial part result.
HCONTOUR OKAO_CT_CreateHandle(void);
int OKAO_CT_DeleteHandle(HCONTOUR handle);
HCTRESULT OKAO_CT_CreateResultHandle(void);
int OKAO_CT_DeleteResultHandle(HCTRESULT result);
int OKAO_CT_SetPointFromHandle(HCONTOUR handle, HPTRESULT parts);
int OKAO_CT_DetectContour(HCONTOUR handle, const unsigned char* grey, int width, int height,
                          HCTRESULT result);
// Copies the first `count` (1..40) contour points.
int OKAO_CT_GetResult(HCTRESULT result, int count, OKAO_POINT* points);

#ifdef __cplusplus
}
#endif
