// A small fusion scene: uniform front and main frames with their images, a
// front mask and placement rectangles, wired into one IMAGE_ALIGN_INPUT_t.
#pragma once

#include <opencv2/core/core_c.h>

#include <cstring>
#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/align/ImageAlignTypes.h"

// Owns the buffers, images and face that `in` points at, so a test changes only what it needs and
// hands over `&in`. Those pointers lead into this object, which must outlive every use of `in`.
struct AlignScene {
  // NV21 takes 3/2 bytes a pixel, so a 40 x 30 front needs 1800; filling with 128 makes both
  // frames a neutral grey.
  AlignScene(int frontW, int frontH, int mainW, int mainH, int fullW, int fullH)
      : frontNV21(static_cast<size_t>(frontW) * frontH * 3 / 2, 128),
        mainNV21(static_cast<size_t>(mainW) * mainH * 3 / 2, 128),
        mask(static_cast<size_t>(frontW) * frontH, 0) {
    frontImg = cvCreateImage(cvSize(frontW, frontH), IPL_DEPTH_8U, 3);
    mainImg = cvCreateImage(cvSize(mainW, mainH), IPL_DEPTH_8U, 3);
    fullImg = cvCreateImage(cvSize(fullW, fullH), IPL_DEPTH_8U, 3);
    cvZero(frontImg);
    cvZero(mainImg);
    cvZero(fullImg);
    CFaceUtil::InitFaceInfo(&face);
    // Must come before the assignments below; fields not set there, such as `segMode` and
    // `pFaces`, stay zero.
    memset(&in, 0, sizeof(in));
    in.pFrontNV21 = frontNV21.data();
    in.pMainNV21 = mainNV21.data();
    in.pFaceInfo = &face;
    in.pFrontMask = mask.data();
    in.pFrontImg = frontImg;
    in.pMainImg = mainImg;
    in.pMainFullImg = fullImg;
    in.bOverlay = 1;
    // Points at the member, so a test can set the rectangle later and read back a shift made by
    // the fusion.
    in.pMergeCoord = &placement;
    in.pMergeOriCoord = &fullPlacement;
  }
  ~AlignScene() {
    cvReleaseImage(&frontImg);
    cvReleaseImage(&mainImg);
    cvReleaseImage(&fullImg);
  }
  // A copy would release the same images twice, and its `in` would still point into the source.
  AlignScene(const AlignScene&) = delete;
  AlignScene& operator=(const AlignScene&) = delete;

  int frontW() const { return frontImg->width; }
  int frontH() const { return frontImg->height; }
  // Covers the luma plane only; the chroma behind it stays at 128.
  void FillFrontLuma(unsigned char v) { memset(frontNV21.data(), v, static_cast<size_t>(frontW()) * frontH()); }
  void FillMainLuma(unsigned char v) { memset(mainNV21.data(), v, static_cast<size_t>(mainImg->width) * mainImg->height); }
  // Nothing is clipped, so the rectangle must lie inside the front.
  void MaskRect(int x, int y, int w, int h, unsigned char v = 255) {
    for (int r = y; r < y + h; ++r) memset(mask.data() + static_cast<size_t>(r) * frontW() + x, v, w);
  }
  void SetFace(int x, int y, int w, int h) {
    face.faceRect = {x, y, w, h, 0.0f};
  }
  // Steps by `widthStep` because rows may be padded.
  unsigned char* Full(int x, int y) {
    return reinterpret_cast<unsigned char*>(fullImg->imageData) + static_cast<size_t>(y) * fullImg->widthStep + x * 3;
  }

  std::vector<unsigned char> frontNV21, mainNV21, mask;
  IplImage* frontImg;
  IplImage* mainImg;
  IplImage* fullImg;
  FACE_INFO_t face;
  CvRect placement = {0, 0, 0, 0};
  CvRect fullPlacement = {0, 0, 0, 0};
  IMAGE_ALIGN_INPUT_t in;
};
