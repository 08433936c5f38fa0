// The input record of the image fusion and the plain rectangle of the
// alignment code.
#pragma once

#include <opencv2/core/core_c.h>

#include "face/records/FaceRecords.h"

// Filled by the caller for one fusion; every pointer stays the caller's.
typedef struct IMAGE_ALIGN_INPUT_t {
  unsigned char* pFrontNV21;      // front working frame; the lighting match rewrites its Y plane
  unsigned char* pMainNV21;       // main working frame
  FACE_INFO_t* pFaceInfo;         // the selected front face (read only with segMode 0)
  face_frame_metadata_t* pFaces;  // faces of the free placement (bOverlay other than 1)
  unsigned char* pFrontMask;      // front working mask, one byte a pixel
  IplImage* pFrontImg;            // front working image, 3 channels; its size is the front size
  IplImage* pMainImg;             // main working image; its size is the main working size
  IplImage* pMainFullImg;         // main photo at full size; receives the merged result
  unsigned char bOverlay;         // 1: composite into pMainFullImg
  CvRect* pMergeCoord;            // placement in main working pixels
  CvRect* pMergeOriCoord;         // placement in full main pixels; its y may be moved
  unsigned char segMode;          // 0 full fusion; other values overlay only
} IMAGE_ALIGN_INPUT_t;

typedef struct RECT_t {
  int x;
  int y;
  int width;
  int height;
} RECT_t;
