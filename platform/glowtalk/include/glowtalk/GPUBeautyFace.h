// The handset maker's GPU beautification library as the face engine calls it.
//
// This stand-in computes on the CPU. A frame (NV21: luma plane, then
// interleaved V/U pairs, width even) is loaded into the library's own copy
// (the "source texture") and converted into the RGB and HSI working images
// (see SEGLImage.h; hue and intensity are those of the HSV model, so
// intensity is max(R, G, B)). Whitening paints the region label of every face
// from its landmark ellipses:
//
//   0   outside every face          200 face skin
//   154 eyes-and-nose band          100 mouth
//   75  brows                       25  eyes
//
// and lifts the intensity (offset A; effects 3, 8, 10, 11, 12) and changes the
// saturation (offset B; effects 4, 8, 10, 11, 12) of face skin with a
// quadratic falloff from the face centre that also fades in around the brows,
// eyes and mouth; other effects only paint labels. The write-back
// puts every working-image pixel that differs from its converted original
// into the texture (luma per pixel, chroma per 2 x 2 block) and leaves every
// other byte exactly as loaded; CopyMemYUVfromSrcTexture copies the texture
// into the caller's planes.
//
// Cheek slimming squeezes the lower face horizontally toward its centre line
// with the strength of the face record's slimmer ratio (0 leaves the face,
// 1 slims fully). The lens and perspective rectifications are accepted and
// leave the frame unchanged: nothing in this system says what they compute.
//
// Every operation returns 0, or -1 for a call out of order or a bad argument
// (after logging under "GLOWTALK"); a failed call leaves the caller's frame
// untouched. One call at a time per object.
#pragma once

#include <vector>

#include "glowtalk/FaceInfo.h"
#include "glowtalk/SEGLImage.h"

namespace android {

class GPUBeautyFace {
 public:
  GPUBeautyFace();
  ~GPUBeautyFace();
  GPUBeautyFace(const GPUBeautyFace&) = delete;
  GPUBeautyFace& operator=(const GPUBeautyFace&) = delete;

  // Preview set-up: working images of w x h; `strideOut` (may be null)
  // receives their row stride in pixels. The second size is the output size
  // and must equal the first.
  int Init(int width, int height, int outWidth, int outHeight, int* strideOut, bool useGPU);
  // Large-frame set-up on the caller's planes.
  int InitCapture(void* Y, void* UV, int width, int height, int* strideOut, bool useGPU);

  int LoadPreviewFrameBuffer(void* frame);
  int ConvertYUV();
  int DoFaceWhitening(FACE_INFO_t* faces, int count, int offsetA, int offsetB,
                      BEAUTYSHOT_EFFECT_t effect);
  // Loads Y/UV, converts and whitens in one call.
  int DoFaceWhiteningLarge(unsigned char* Y, unsigned char* UV, FACE_INFO_t* faces, int count,
                           int offsetA, int offsetB, BEAUTYSHOT_EFFECT_t effect);

  int FaceProcessMultiface(void* Y, void* UV, int mode, FACE_INFO_t* faces, int count, int fd);
  int FaceProcessLarge(void* Y, void* UV, int width, int height, int fd, FACE_INFO_t* faces,
                       int count, int mode);

  int ConvertHSItoYUV();
  int CopyMemYUVfromSrcTexture(void* Y, void* UV, int fd);
  // Write-back and copy in one call (large frames).
  int CopyMemYUVfromSrcTextureLarge(void* Y, void* UV, int fd, int count);

  int RadialRectification(void* Y, void* UV, int fd, int parameter);
  int Rectification(void* Y, void* UV, int degree, int fd);

  void DeInit();
  void DeInitCapture();

  // The RGB working image (the library's first image) and the HSI working
  // image (its current image). This library never works on a graphic buffer.
  SEGLImage* GetSrcImage() { return &m_rgbImage; }
  SEGLImage* GetCurrentImage() { return &m_hsiImage; }

 private:
  int SetUp(int width, int height, int* strideOut);
  bool Ready(const char* op) const;
  int LoadPlanes(const unsigned char* Y, const unsigned char* UV);
  void PaintLabels(const FACE_INFO_t& face);
  void WhitenFace(const FACE_INFO_t& face, int offsetA, int offsetB, BEAUTYSHOT_EFFECT_t effect);
  void SlimFaces(unsigned char* Y, unsigned char* UV, const FACE_INFO_t* faces, int count);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nStride = 0;
  bool m_bReady = false;
  bool m_bCapture = false;
  bool m_bLoaded = false;
  bool m_bConverted = false;
  SEGLImage m_rgbImage;
  SEGLImage m_hsiImage;
  std::vector<unsigned char> m_originalHSI;  // the HSI image as converted
  std::vector<unsigned char> m_texture;      // NV21, width x height x 3 / 2
};

}  // namespace android
