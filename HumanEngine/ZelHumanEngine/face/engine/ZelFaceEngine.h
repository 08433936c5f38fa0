// The preview face engine the camera stack drives: per frame it turns the
// settings into an effect and runs either the face path (refined face records,
// the beautification filters on the CPU or through the GPU library, optional
// lens rectification) or the YUV path (whole-frame smoothing, or human
// segmentation). The frame is changed in place.
//
// Threading: processPreview and glowtalkImage hold the engine mutex for the
// whole frame; GetSystemProperty writes under the settings mutex; the frame
// queue has its own mutex and condition.
#pragma once

#include <pthread.h>

#include <memory>

#include <utils/RefBase.h>
#include <utils/Vector.h>

#include "base/Export.h"
#include "face/engine/FaceEngine.h"
#include "face/records/FaceRecords.h"

HP_API_BEGIN

class CFaceProcess;
class CFaceBeauty;
class CHumanSegment;

namespace android {

class GPUBeautyFace;

class ZelFaceEngine : public FaceEngine {
 public:
  // Blocking FIFO of camera buffer pointers, offered to the camera stack;
  // the buffers are never touched.
  class FrameQueue : public RefBase {
   public:
    FrameQueue();
    ~FrameQueue() override;
    void init();
    void deinit();
    bool isInitialized();
    // False (the pointer is dropped) while uninitialized.
    bool add(camera_buf* buffer);
    // Blocks while initialized and empty; null once uninitialized.
    camera_buf* get();
    camera_buf* get_Ignore_Empty();
    void flush();

   private:
    pthread_mutex_t mLock;
    pthread_cond_t mCond;
    bool initialized = false;
    Vector<camera_buf*> mItems;
  };

  ZelFaceEngine();
  ~ZelFaceEngine() override;

  void setAuxValue1(int value) override { m_nAuxValue1 = value; }
  void setAuxValue2(int value) override { m_nAuxValue2 = value; }
  int initialize(face_config_type*) override { return 0; }
  int processImage(unsigned char*, int, int, camera_frame_metadata*,
                   faceBeauty_config_type*) override {
    return 0;
  }
  int setParameters(const CameraParameters&) override { return 0; }
  int getParameters(CameraParameters&) override { return 0; }
  int setZoomRatio(float) override { return 0; }
  void onZoomChanged(android_native_rect_t, bool) override {}
  int setDTthreshold(bool) override { return 0; }
  int processPreview(unsigned char*, camera_frame_metadata*, faceBeauty_config_type*) override {
    return 0;
  }

  void setBeautyEvent(BEAUTYSHOT_SCENARIO_t scenario, BEAUTYSHOT_EFFECT_t effect, int strength);
  void GetSystemProperty();
  // 0; -1 for a frame the engine cannot take (null, odd working width or
  // height, padding outside 0..stride-1, non-positive size) or one that failed
  // half-way (no memory: nothing is thrown to the camera stack, where the
  // frame's answer is its only error).
  int processPreview(unsigned char* frame, int stride, int height, int fd,
                     camera_frame_metadata* meta, int selector, int padding, int orientation);
  int glowtalkImage(unsigned char* frame, int stride, int height, int fd,
                    camera_frame_metadata* meta, int selector, int padding);
  void glowtalkImage_HSI(unsigned char* frame, int width, int height, int fd,
                         camera_frame_metadata* meta);
  void glowtalkImage_YUV(unsigned char* frame, int width, int height, int fd,
                         camera_frame_metadata* meta, int orientation);
  void glowtalk(unsigned char* frame, camera_frame_metadata* meta, int width, int height, int fd);
  void HumanSegment(int, int, camera_frame_metadata* meta, BEAUTYSHOT_EFFECT_t effect,
                    int orientation);
  void FaceSmooth(int faceCount, int selector);
  void CheekSlimmer();
  void CheekSlimmerProcessLarge();
  void FaceBrightening(BEAUTYSHOT_EFFECT_t effect, bool flag);
  void ToothWhitening();
  void AntiShine();
  void EyeBrightening();
  void ZelConvertImage_HSI2YUV();
  int ConvertFaceInfo(camera_frame_metadata* meta, face_frame_metadata_t* out, bool normalized);
  int calFaceLumAverage(unsigned char* frame, camera_frame_metadata* meta, int index, int width,
                        int height, int* out);
  // The preview segmenter's stable face; null before any segmentation frame.
  const fpf_rect* getStableArea() const;
  int checkSensorDistortion(int camera);
  void setUndistortEvent(int degree, int radial, int parameter, bool enable);
  void* deInitialize();

  void addFrameQueue(camera_buf* buffer) { mFrameQueue.add(buffer); }
  camera_buf* getFrameQueue() { return mFrameQueue.get(); }
  void initframeQueue() { mFrameQueue.init(); }
  void deinitFrameQueue();
  FrameQueue& frameQueue() { return mFrameQueue; }

  // Settings, for the camera stack's inspection and tests.
  BEAUTYSHOT_EFFECT_t effect() const { return m_beautyShotEffect; }
  int strength() const { return m_nStrength; }
  bool beautyEnabled() const { return m_bBeautyEnabled; }
  int scenario() const { return m_nScenario; }
  int gpuFaceMode() const { return m_nGPUFaceMode; }
  BEAUTYSHOT_EXEC_MODE_t execMode() const { return m_execMode; }
  bool useGPU() const { return m_bUseGPUProcess; }
  int whiteningOffsetA() const { return m_nWhiteOffsetA; }
  int whiteningOffsetB() const { return m_nWhiteOffsetB; }
  int undistortDegree() const { return m_nUndistortDegree; }
  int radialValue() const { return m_nRadial; }
  CHumanSegment* humanSegment() const { return m_pHumanSegment.get(); }
  const face_frame_metadata_t& faceRecords() const { return faces; }

 private:
  // The steps behind the public methods, for the engine's own paths: what they
  // throw reaches the guard of the method the caller called, so a frame that
  // failed half-way is never answered as done.
  void RunFacePath(unsigned char* frame, int width, int height, int fd, camera_frame_metadata* meta);
  void RunYuvPath(unsigned char* frame, int width, int height, int fd, camera_frame_metadata* meta,
                  int orientation);
  void Segment(camera_frame_metadata* meta, BEAUTYSHOT_EFFECT_t effect, int orientation);
  void Smooth(int faceCount, int selector);
  void WhitenTeeth();
  void RemoveShine();
  void BrightenEyes();
  void SlimCheeks();
  void EnsureFaceBeauty();
  // A new GPU beautifier for the current frame size (set up by the caller).
  void NewGPUBeauty();
  // A new GPU beautifier set up for the current frame size, to be kept across
  // calls; one whose set-up failed is not kept, so the next call makes it
  // again. False when it could not be set up.
  bool SetUpKeptGPUBeauty(int* stride, bool useGPU);
  // Drops the kept GPU beautifier, filter set and segmenter when they were
  // made for a frame of another size than the current one.
  void DropWhatDoesNotFit();
  // The current frame's chroma plane; null without a frame.
  unsigned char* ChromaPlane() const {
    return m_pFrame ? m_pFrame + size_t(m_nWidth) * m_nHeight : nullptr;
  }
  // A step's answer: a filter or GPU call that failed (its memory refused)
  // makes the frame's answer -1 instead of a frame answered as done.
  void Note(int answer) {
    if (answer < 0) m_bStepFailed = true;
  }
  void Whiten(int effect);
  void WriteBack();
  void EndOfFrame();
  void Rectify();
  int ProcessFrame(unsigned char* frame, int stride, int height, int fd,
                   camera_frame_metadata* meta, int selector, int padding, int orientation,
                   bool capture);

  FrameQueue mFrameQueue;
  std::unique_ptr<CFaceProcess> m_pFaceProcess;
  std::unique_ptr<CFaceBeauty> m_pFaceBeauty;
  std::unique_ptr<CHumanSegment> m_pHumanSegment;
  std::unique_ptr<GPUBeautyFace> m_pGPUBeauty;

  bool m_bBeautyEnabled = false;
  int m_nGPUFaceMode = 0;
  BEAUTYSHOT_EFFECT_t m_beautyShotEffect = BEAUTYSHOT_EFFECT_NONE;
  bool m_bWhitening = false;
  bool m_bRefine = false;
  int m_nStrength = 0;
  int m_nWhiteOffsetA = 0;
  int m_nWhiteOffsetB = 0;
  int m_nScenario = 0;
  BEAUTYSHOT_EXEC_MODE_t m_execMode = BEAUTYSHOT_EXEC_MODE_QE;
  bool m_bUseGPUProcess = true;
  int m_nSelector = 0;
  int m_nUndistortDegree = 0;
  int m_nRadial = 0;
  int m_nUndistortParam = 0;
  bool m_bUndistort = false;
  int m_nAuxValue1 = 0;
  int m_nAuxValue2 = 0;

  unsigned char* m_pFrame = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nFd = 0;
  bool m_bLargeCapture = false;
  bool m_bStepFailed = false;

  std::unique_ptr<FACE_INFO_t[]> m_faceStore;  // what faces.faces points at
  face_frame_metadata_t faces{};
  std::unique_ptr<FACE_INFO_t[]> m_pSavedFaces;
  int m_nSavedFaceCount = 0;
  int m_nPrevWidth = 0;
  int m_nPrevHeight = 0;
  bool m_bSizeChanged = false;
  // The frame size each kept companion was made for.
  int m_nGPUWidth = 0, m_nGPUHeight = 0;
  int m_nBeautyWidth = 0, m_nBeautyHeight = 0;

  unsigned char* m_pRGBImage = nullptr;
  unsigned char* m_pHSIImage = nullptr;
  int m_nStride = 0;

  pthread_mutex_t m_EngineLock;
  pthread_mutex_t m_SettingsLock;
};

}  // namespace android

// Nine 32-bit words of the camera stack's preview settings.
typedef struct human_preview_input_data_t {
  int word[9];
} human_preview_input_data_t;

extern "C" {
extern android::ZelFaceEngine* mzELFE;
void MergeHumanProcessPreview_create();
void MergeHumanProcessPreview_destroy();
// 0, or -1 without an engine or for a frame the engine cannot take.
int MergeHumanProcessPreviewWrapper(unsigned char* frame, int width, int height, int fd,
                                    camera_frame_metadata* meta,
                                    human_preview_input_data_t* settings);
void GetPreviewFrontStableFace(fpf_rect* out);
}

HP_API_END
