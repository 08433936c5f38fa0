#include "face/engine/ZelFaceEngine.h"

#include <cutils/properties.h>
#include <glowtalk/GPUBeautyFace.h>
#include <platform/root_path.h>
#include <zellog/zellog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "face/beauty/CFaceBeauty.h"
#include "face/landmarks/CFaceProcess.h"
#include "face/records/FaceInfoConversion.h"
#include "humanseg/frontend/CHumanSegment.h"

namespace android {
namespace {

zellog::Gate kLog("CameraFace_ZEL");

// A frame above 1280 x 720 takes the GPU library's capture set-up.
bool IsLarge(int w, int h) { return h > 720 || w > 1280; }

int PropertyInt(const char* key, bool* exists) {
  char value[PROPERTY_VALUE_MAX];
  const int n = property_get(key, value, "");
  if (exists) *exists = n > 0;
  return n > 0 ? std::atoi(value) : 0;
}

}  // namespace

ZelFaceEngine::ZelFaceEngine() {
  pthread_mutex_init(&m_EngineLock, nullptr);
  pthread_mutex_init(&m_SettingsLock, nullptr);
  faces.faces = static_cast<FACE_INFO_t*>(std::calloc(MAX_FACE_NUM, sizeof(FACE_INFO_t)));
  faces.number_of_faces = 0;
  faces.reserved = -1;
  m_pSavedFaces = static_cast<FACE_INFO_t*>(std::calloc(MAX_FACE_NUM, sizeof(FACE_INFO_t)));
  m_pFaceProcess = new CFaceProcess();
  m_bUseGPUProcess = true;
  m_execMode = BEAUTYSHOT_EXEC_MODE_QE;
}

ZelFaceEngine::~ZelFaceEngine() {
  delete m_pFaceProcess;
  delete m_pGPUBeauty;
  delete m_pFaceBeauty;
  delete m_pHumanSegment;
  std::free(faces.faces);
  std::free(m_pSavedFaces);
  ZLOGI(kLog, "~ZelFaceEngine-");
  pthread_mutex_destroy(&m_EngineLock);
  pthread_mutex_destroy(&m_SettingsLock);
  deinitFrameQueue();
}

void ZelFaceEngine::setBeautyEvent(BEAUTYSHOT_SCENARIO_t scenario, BEAUTYSHOT_EFFECT_t effect,
                                   int strength) {
  ZLOGI(kLog, "setBeautyEvent +");
  ZLOGI(kLog, "scenarioID = %d, effectID = %d, strength = %d", int(scenario), int(effect), strength);
  m_nScenario = scenario;
  if (scenario < 1 || scenario > 9) {
    m_bBeautyEnabled = false;
    return;
  }
  m_beautyShotEffect = effect;
  m_bBeautyEnabled = true;
  m_nStrength = strength;
  auto preset = [this](int mode, int a, int b, bool whitening, int presetEffect) {
    m_nGPUFaceMode = mode;
    m_nWhiteOffsetA = a;
    m_nWhiteOffsetB = b;
    m_bWhitening = whitening;
    m_bRefine = false;
    if (presetEffect >= 0) m_beautyShotEffect = static_cast<BEAUTYSHOT_EFFECT_t>(presetEffect);
  };
  switch (scenario) {
    case 1: preset(5, 0, 0, true, 11); break;
    case 2:
      preset(5, 0, 0, true, 15);
      m_execMode = BEAUTYSHOT_EXEC_MODE_QC;
      break;
    case 4:
      preset(1, 30, -10, false, 10);
      m_bRefine = true;
      break;
    case 5: preset(5, 10, -10, true, -1); break;
    case 6: preset(5, 15, -5, true, 13); break;
    case 7: preset(5, 15, -5, true, 14); break;
    default: m_bBeautyEnabled = false; break;  // 3, 8, 9
  }
  if (effect >= 1 && effect <= 17) {
    m_beautyShotEffect = effect;
    m_nStrength = strength;
  }
  ZLOGI(kLog, "setBeautyEvent -");
}

void ZelFaceEngine::GetSystemProperty() {
  const int v = PropertyInt("persist.debug.camera.glowtalk", nullptr);
  const bool debugEffect = v >= 1 && v <= 17;
  bool exists = false;
  const int gpu = PropertyInt("persist.debug.beauty.GPUprocess", &exists);
  pthread_mutex_lock(&m_SettingsLock);
  m_beautyShotEffect = debugEffect ? static_cast<BEAUTYSHOT_EFFECT_t>(v) : BEAUTYSHOT_EFFECT_NONE;
  m_nGPUFaceMode = debugEffect ? 5 : 0;
  m_bUseGPUProcess = exists && gpu > 0;
  pthread_mutex_unlock(&m_SettingsLock);
}

int ZelFaceEngine::processPreview(unsigned char* frame, int stride, int height, int fd,
                                  camera_frame_metadata* meta, int selector, int padding,
                                  int orientation) {
  return ProcessFrame(frame, stride, height, fd, meta, selector, padding, orientation, false);
}

int ZelFaceEngine::glowtalkImage(unsigned char* frame, int stride, int height, int fd,
                                 camera_frame_metadata* meta, int selector, int padding) {
  return ProcessFrame(frame, stride, height, fd, meta, selector, padding, 0, true);
}

int ZelFaceEngine::ProcessFrame(unsigned char* frame, int stride, int height, int fd,
                                camera_frame_metadata* meta, int selector, int padding,
                                int orientation, bool capture) {
  pthread_mutex_lock(&m_EngineLock);
  if (capture)
    ZLOGI(kLog, "ZelFaceEngine::glowtalkImage +");
  else
    ZLOGI(kLog, "ZelFaceEngine::processPreview + %d", orientation);
  m_nSelector = selector;
  m_execMode = BEAUTYSHOT_EXEC_MODE_QC;
  const int width = stride - padding;
  // NV21 chroma pairs cover two columns: an odd width has no agreed chroma row.
  if (!frame || height <= 0 || padding < 0 || width <= 0 || (width & 1) || (height & 1)) {
    ZLOGE(kLog, "frame refused: stride %d, padding %d, height %d (NV21 needs even sizes)", stride,
          padding, height);
    pthread_mutex_unlock(&m_EngineLock);
    return -1;
  }
  if (capture && stride == 1920 && height == 1088) {
    pthread_mutex_unlock(&m_EngineLock);
    return 0;
  }
  unsigned char* work = frame;
  if (padding != 0) {
    ZLOGI(kLog, "Image = (%d, %d), Padding = %d", stride, height, padding);
    work = new (std::nothrow) unsigned char[size_t(width) * height * 3 / 2];
    if (!work) {
      ZLOGE(kLog, "no memory for the packed frame");
      pthread_mutex_unlock(&m_EngineLock);
      return -1;
    }
    const int rows = height + height / 2;
    for (int r = 0; r < rows; ++r)
      std::memcpy(work + size_t(r) * width, frame + size_t(r) * stride, size_t(width));
  }
  if (m_beautyShotEffect > 14)
    glowtalkImage_YUV(work, width, height, fd, meta, capture ? 0 : orientation);
  else
    glowtalkImage_HSI(work, width, height, fd, meta);
  if (padding != 0) {
    const int rows = height + height / 2;
    for (int r = 0; r < rows; ++r)
      std::memcpy(frame + size_t(r) * stride, work + size_t(r) * width, size_t(width));
    delete[] work;
  }
  return pthread_mutex_unlock(&m_EngineLock);
}

void ZelFaceEngine::glowtalkImage_YUV(unsigned char* frame, int width, int height, int fd,
                                      camera_frame_metadata* meta, int orientation) {
  ZLOGI(kLog, "glowtalkImage_YUV + ");
  const int start = CFaceProcess::GetTickCount();
  const int metaFaces = meta ? meta->number_of_faces : 0;
  ZLOGI(kLog, "meta_result->number_of_faces = %d", metaFaces);
  m_pFrame = frame;
  m_nWidth = width;
  m_nHeight = height;
  m_nFd = fd;
  ZLOGI(kLog, "fd = %d m_beautyShotEffect = %d, m_strength = %d", fd, int(m_beautyShotEffect),
        m_nStrength);
  if (m_beautyShotEffect == BEAUTYSHOT_EFFECT_FRAME_SMOOTHING) {
    FaceSmooth(metaFaces, m_nSelector);
  } else if (m_beautyShotEffect == BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION ||
             m_beautyShotEffect == BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION_2) {
    HumanSegment(0, 0, meta, m_beautyShotEffect, orientation);
  }
  ZLOGI(kLog, "Total Auto Make-Up Process Time = %d", CFaceProcess::GetTickCount() - start);
  ZLOGI(kLog, "glowtalkImage_YUV - ");
}

void ZelFaceEngine::HumanSegment(int, int, camera_frame_metadata* meta, BEAUTYSHOT_EFFECT_t effect,
                                 int orientation) {
  if (!m_pHumanSegment) m_pHumanSegment = new CHumanSegment(m_nWidth, m_nHeight);
  ConvertFaceInfo(meta, &faces, true);
  m_pHumanSegment->ExecHumanSegment(m_pFrame, m_nWidth, m_nHeight, &faces, effect, m_nSelector,
                                    orientation);
}

int ZelFaceEngine::ConvertFaceInfo(camera_frame_metadata* meta, face_frame_metadata_t* out,
                                   bool normalized) {
  return ::ConvertFaceInfo(meta, out, m_nWidth, m_nHeight, normalized);
}

void ZelFaceEngine::EnsureFaceBeauty() {
  if (!m_pFaceBeauty) m_pFaceBeauty = new CFaceBeauty(m_nWidth, m_nHeight);
}

void ZelFaceEngine::FaceSmooth(int faceCount, int selector) {
  EnsureFaceBeauty();
  if (!(selector == 1 || (selector == 0 && faceCount != 0))) return;
  ZLOGE(kLog, "FaceSmooth!");
  m_pFaceBeauty->DoFaceSmoothingJoinSnapshot(m_pFrame, m_nWidth, m_nHeight, &faces,
                                             m_beautyShotEffect, m_nStrength, 15,
                                             FACE_SMOOTH_MODE_BILATERAL, selector, m_execMode);
}

void ZelFaceEngine::Whiten(int effect) {
  if (m_pGPUBeauty) return;
  EnsureFaceBeauty();
  m_pFaceBeauty->DoFaceWhitening(m_pFrame, m_nWidth, m_nHeight, &faces,
                                 static_cast<BEAUTYSHOT_EFFECT_t>(effect), m_bWhitening,
                                 m_nWhiteOffsetA, m_nWhiteOffsetB);
}

void ZelFaceEngine::FaceBrightening(BEAUTYSHOT_EFFECT_t effect, bool flag) {
  if (m_pGPUBeauty) return;
  EnsureFaceBeauty();
  m_pFaceBeauty->DoFaceWhitening(m_pFrame, m_nWidth, m_nHeight, &faces, effect, flag,
                                 m_nWhiteOffsetA, m_nWhiteOffsetB);
}

void ZelFaceEngine::ToothWhitening() {
  EnsureFaceBeauty();
  m_pFaceBeauty->DoTeethWhitening(m_pFrame, m_nWidth, m_nHeight, &faces, 30);
}

void ZelFaceEngine::AntiShine() {
  EnsureFaceBeauty();
  m_pFaceBeauty->DoAntiShining(m_pFrame, m_nWidth, m_nHeight, &faces, 40, 1.1f,
                               static_cast<ANTI_SHINE_MODE_t>(2));
}

void ZelFaceEngine::EyeBrightening() {
  EnsureFaceBeauty();
  m_pFaceBeauty->DoEyeBrightening(m_pFrame, m_nWidth, m_nHeight, &faces);
}

void ZelFaceEngine::WriteBack() {
  if (m_pGPUBeauty && m_bUseGPUProcess && m_beautyShotEffect != BEAUTYSHOT_EFFECT_NONE) {
    unsigned char* Y = m_pFrame;
    unsigned char* UV = m_pFrame + size_t(m_nWidth) * m_nHeight;
    if (m_bLargeCapture) {
      m_pGPUBeauty->CopyMemYUVfromSrcTextureLarge(Y, UV, m_nFd, faces.number_of_faces);
      m_pGPUBeauty->DeInitCapture();
      delete m_pGPUBeauty;
      m_pGPUBeauty = nullptr;
    } else {
      m_pGPUBeauty->ConvertHSItoYUV();
    }
    return;
  }
  EnsureFaceBeauty();
  m_pFaceBeauty->ConvertBackUpHSI2YUV(m_pFrame, m_nWidth, m_nHeight);
}

void ZelFaceEngine::ZelConvertImage_HSI2YUV() { WriteBack(); }

void ZelFaceEngine::EndOfFrame() {
  if (m_pGPUBeauty && m_bUseGPUProcess && m_beautyShotEffect != BEAUTYSHOT_EFFECT_NONE) {
    if (m_bLargeCapture) {
      m_pGPUBeauty->DeInitCapture();
    } else {
      const int e = m_beautyShotEffect;
      if (e != 1 && e != 2 && e != 10)
        m_pGPUBeauty->CopyMemYUVfromSrcTexture(m_pFrame, m_pFrame + size_t(m_nWidth) * m_nHeight,
                                               m_nFd);
      m_pGPUBeauty->DeInit();
    }
    delete m_pGPUBeauty;
    m_pGPUBeauty = nullptr;
  }
  delete m_pFaceBeauty;
  m_pFaceBeauty = nullptr;
}

void ZelFaceEngine::glowtalkImage_HSI(unsigned char* frame, int width, int height, int fd,
                                      camera_frame_metadata* meta) {
  ZLOGI(kLog, "glowtalkImage_HSI + ");
  const int start = CFaceProcess::GetTickCount();
  pthread_mutex_lock(&m_SettingsLock);
  pthread_mutex_unlock(&m_SettingsLock);
  m_bLargeCapture = false;
  const int metaFaces = meta ? meta->number_of_faces : 0;
  ZLOGI(kLog, "meta_result->number_of_faces = %d", metaFaces);
  m_pFrame = frame;
  m_nWidth = width;
  m_nHeight = height;
  m_nFd = fd;
  faces.number_of_faces = 0;
  if (metaFaces > 0) m_pFaceProcess->GetFaceInfo(frame, width, height, &faces, meta, m_bRefine, true);
  ZLOGI(kLog, "faceInfoResult.number_of_faces = %d", faces.number_of_faces);

  if (faces.number_of_faces > 0) {
    const int effect = m_beautyShotEffect;
    const int e = (effect == 1 || effect == 13 || effect == 14) ? 8 : effect;
    unsigned char* Y = frame;
    unsigned char* UV = frame + size_t(width) * height;
    if (effect != 0 && !m_bUseGPUProcess) {
      m_pRGBImage = m_pHSIImage = nullptr;
      m_nStride = 0;
      EnsureFaceBeauty();
      m_pFaceBeauty->UpdateGPUData(nullptr, nullptr, 0);
    } else if (effect != 0) {
      if (IsLarge(width, height)) {
        if (effect == 2) {
          m_bLargeCapture = true;
        } else {
          delete m_pGPUBeauty;
          m_pGPUBeauty = new GPUBeautyFace();
          m_pGPUBeauty->InitCapture(Y, UV, width, height, &m_nStride, true);
          m_pGPUBeauty->DoFaceWhiteningLarge(Y, UV, faces.faces, faces.number_of_faces,
                                             m_nWhiteOffsetA, m_nWhiteOffsetB,
                                             static_cast<BEAUTYSHOT_EFFECT_t>(e));
          m_pRGBImage = nullptr;
          m_pHSIImage = m_pGPUBeauty->GetCurrentImage()->GetData();
          EnsureFaceBeauty();
          m_pFaceBeauty->UpdateGPUData(m_pRGBImage, m_pHSIImage, m_nStride);
          m_bLargeCapture = true;
        }
      } else {
        delete m_pGPUBeauty;
        m_pGPUBeauty = new GPUBeautyFace();
        m_pGPUBeauty->Init(width, height, width, height, &m_nStride, true);
        m_pGPUBeauty->LoadPreviewFrameBuffer(frame);
        m_pGPUBeauty->ConvertYUV();
        m_pGPUBeauty->DoFaceWhitening(faces.faces, faces.number_of_faces, m_nWhiteOffsetA,
                                      m_nWhiteOffsetB, static_cast<BEAUTYSHOT_EFFECT_t>(e));
        m_pRGBImage = m_pGPUBeauty->GetSrcImage()->GetData();
        m_pHSIImage = m_pGPUBeauty->GetCurrentImage()->GetData();
        EnsureFaceBeauty();
        m_pFaceBeauty->UpdateGPUData(m_pRGBImage, m_pHSIImage, m_nStride);
      }
    }
    if (m_pFaceBeauty) m_pFaceBeauty->ResetCPUMask();
    ZLOGI(kLog, "m_beautyShotEffect = %d, m_strength = %d, m_bUseGPUProcess= %d", effect,
          m_nStrength, int(m_bUseGPUProcess));

    const int count = faces.number_of_faces;
    switch (effect) {
      case 1:
        Whiten(8); ToothWhitening(); EyeBrightening(); FaceSmooth(count, m_nSelector); AntiShine();
        WriteBack(); CheekSlimmerProcessLarge();
        break;
      case 2: case 10: CheekSlimmerProcessLarge(); break;
      case 3: Whiten(3); WriteBack(); break;
      case 4: Whiten(4); WriteBack(); break;
      case 5: ToothWhitening(); WriteBack(); break;
      case 6: AntiShine(); WriteBack(); break;
      case 7: EyeBrightening(); WriteBack(); break;
      case 8: case 11: Whiten(8); FaceSmooth(count, m_nSelector); WriteBack(); break;
      case 9: case 15: FaceSmooth(count, m_nSelector); WriteBack(); break;
      case 12:
        Whiten(8); EyeBrightening(); FaceSmooth(count, m_nSelector); AntiShine(); WriteBack();
        break;
      case 13: case 14: Whiten(8); WriteBack(); break;
      default: break;
    }
    EndOfFrame();
  }
  ZLOGI(kLog, "Total Auto Make-Up Process Time = %d", CFaceProcess::GetTickCount() - start);
  ZLOGI(kLog, "glowtalkImage - ");
  Rectify();
}

void ZelFaceEngine::Rectify() {
  bool exists = false;
  const int disable = PropertyInt("persist.debug.undistort.disable", &exists);
  if (exists && disable == 0) {
    ZLOGD(kLog, "Disable perspective rectification");
    return;
  }
  if (!m_bUndistort) return;
  unsigned char* Y = m_pFrame;
  unsigned char* UV = m_pFrame + size_t(m_nWidth) * m_nHeight;
  auto* g = new GPUBeautyFace();
  g->Init(m_nWidth, m_nHeight, m_nWidth, m_nHeight, nullptr, false);
  if (m_nRadial != 0) {
    g->RadialRectification(Y, UV, m_nFd, m_nUndistortParam);
  } else {
    bool set = false;
    const int camera = PropertyInt("persist.debug.undistort.camera", &set);
    const int degree = (set && camera != 0) ? camera : m_nUndistortDegree;
    ZLOGD(kLog, "undistort degree %d", degree);
    g->RadialRectification(Y, UV, m_nFd, m_nUndistortParam);
    if (degree != 0) g->Rectification(Y, UV, degree, m_nFd);
  }
  g->DeInit();
  delete g;
}

void ZelFaceEngine::CheekSlimmerProcessLarge() {
  unsigned char* Y = m_pFrame;
  unsigned char* UV = m_pFrame + size_t(m_nWidth) * m_nHeight;
  if (!m_bUseGPUProcess) {
    delete m_pGPUBeauty;
    m_pGPUBeauty = new GPUBeautyFace();
  }
  if (IsLarge(m_nWidth, m_nHeight)) {
    if (!m_pGPUBeauty) m_pGPUBeauty = new GPUBeautyFace();
    m_pGPUBeauty->InitCapture(Y, UV, m_nWidth, m_nHeight, nullptr, false);
    m_pGPUBeauty->FaceProcessLarge(Y, UV, m_nWidth, m_nHeight, m_nFd, faces.faces,
                                   faces.number_of_faces, m_nGPUFaceMode);
    if (!m_bUseGPUProcess) {
      m_pGPUBeauty->DeInitCapture();
      delete m_pGPUBeauty;
      m_pGPUBeauty = nullptr;
    }
    return;
  }
  if (!m_bUseGPUProcess) m_pGPUBeauty->Init(m_nWidth, m_nHeight, m_nWidth, m_nHeight, nullptr, false);
  if (!m_pGPUBeauty) m_pGPUBeauty = new GPUBeautyFace();
  m_pGPUBeauty->FaceProcessMultiface(Y, UV, m_nGPUFaceMode, faces.faces, faces.number_of_faces,
                                     m_nFd);
  if (!m_bUseGPUProcess) {
    m_pGPUBeauty->DeInit();
    delete m_pGPUBeauty;
    m_pGPUBeauty = nullptr;
  }
}

void ZelFaceEngine::CheekSlimmer() {
  unsigned char* Y = m_pFrame;
  unsigned char* UV = m_pFrame + size_t(m_nWidth) * m_nHeight;
  if (m_pGPUBeauty) {
    m_pGPUBeauty->FaceProcessMultiface(Y, UV, m_nGPUFaceMode, faces.faces, faces.number_of_faces,
                                       m_nFd);
    return;
  }
  m_pGPUBeauty = new GPUBeautyFace();
  m_pGPUBeauty->Init(m_nWidth, m_nHeight, m_nWidth, m_nHeight, nullptr, false);
}

void ZelFaceEngine::glowtalk(unsigned char* frame, camera_frame_metadata* meta, int width,
                             int height, int fd) {
  if (!frame || width <= 0 || height <= 0 || (width & 1) || (height & 1)) {
    ZLOGE(kLog, "glowtalk: frame %dx%d refused (NV21 needs even sizes)", width, height);
    return;
  }
  m_bSizeChanged = width != m_nPrevWidth || height != m_nPrevHeight;
  m_nPrevWidth = width;
  m_nPrevHeight = height;
  m_pFrame = frame;
  m_nWidth = width;
  m_nHeight = height;
  m_nFd = fd;
  m_pFaceProcess->GetFaceInfo(frame, width, height, &faces, meta, m_bRefine, true);
  if (meta && meta->number_of_faces > 0 && m_pSavedFaces) {
    m_nSavedFaceCount = faces.number_of_faces;
    std::memcpy(m_pSavedFaces, faces.faces, sizeof(FACE_INFO_t) * size_t(m_nSavedFaceCount));
  }
  if (faces.number_of_faces <= 0) return;
  const int effect = m_beautyShotEffect;
  unsigned char* Y = frame;
  unsigned char* UV = frame + size_t(width) * height;
  if (m_bUseGPUProcess && effect != 0 && effect != 2 && effect != 10) {
    if (!m_pGPUBeauty) {
      m_pGPUBeauty = new GPUBeautyFace();
      m_pGPUBeauty->Init(width, height, width, height, &m_nStride, m_bUseGPUProcess);
    }
    m_pGPUBeauty->LoadPreviewFrameBuffer(frame);
    m_pGPUBeauty->ConvertYUV();
    m_pGPUBeauty->DoFaceWhitening(faces.faces, faces.number_of_faces, m_nWhiteOffsetA,
                                  m_nWhiteOffsetB,
                                  static_cast<BEAUTYSHOT_EFFECT_t>(effect == 1 ? 8 : effect));
    m_pRGBImage = m_pGPUBeauty->GetSrcImage()->GetData();
    m_pHSIImage = m_pGPUBeauty->GetCurrentImage()->GetData();
    EnsureFaceBeauty();
    m_pFaceBeauty->UpdateGPUData(m_pRGBImage, m_pHSIImage, m_nStride);
  }
  if (m_pFaceBeauty) m_pFaceBeauty->ResetCPUMask();
  const int count = faces.number_of_faces;
  auto slim = [&] {
    if (m_pGPUBeauty) {
      m_pGPUBeauty->FaceProcessMultiface(Y, UV, m_nGPUFaceMode, faces.faces, count, fd);
    } else {
      m_pGPUBeauty = new GPUBeautyFace();
      m_pGPUBeauty->Init(width, height, width, height, nullptr, false);
    }
  };
  switch (effect) {
    case 1:
      AntiShine(); Whiten(8); ToothWhitening(); EyeBrightening(); FaceSmooth(count, m_nSelector);
      WriteBack(); slim();
      break;
    case 3: case 4: case 8: Whiten(effect); WriteBack(); break;
    case 5: ToothWhitening(); WriteBack(); break;
    case 6: AntiShine(); WriteBack(); break;
    case 7: EyeBrightening(); WriteBack(); break;
    case 9: FaceSmooth(count, m_nSelector); WriteBack(); break;
    default:
      if (effect == 2 || effect >= 10) slim();
      break;
  }
  if (m_pGPUBeauty && effect != 10 && effect != 1 && effect != 2)
    m_pGPUBeauty->CopyMemYUVfromSrcTexture(Y, UV, fd);
}

int ZelFaceEngine::calFaceLumAverage(unsigned char* frame, camera_frame_metadata* meta, int index,
                                     int width, int height, int* out) {
  if (!m_pFaceProcess) m_pFaceProcess = new CFaceProcess();
  return m_pFaceProcess->calFaceLumAverage(frame, meta, index, width, height, out);
}

const fpf_rect* ZelFaceEngine::getStableArea() const {
  return m_pHumanSegment ? m_pHumanSegment->getStableArea() : nullptr;
}

int ZelFaceEngine::checkSensorDistortion(int camera) {
  const std::string path =
      platform::RootPath(camera == 1 ? "/sys/android_camera2/sensor" : "/sys/android_camera/sensor");
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 0;
  char text[101] = {};
  const size_t n = std::fread(text, 1, 100, f);
  std::fclose(f);
  text[n] = '\0';
  const char* p;
  if (text[0] == ' ') {
    p = text + 1;
  } else {
    p = std::strchr(text, ' ');
    if (!p) return 0;
    ++p;
  }
  char name[12] = {};
  std::sscanf(p, "%11s", name);
  return (std::strcmp(name, "ar0260") == 0 || std::strcmp(name, "ov2722") == 0) ? 1 : 0;
}

void ZelFaceEngine::setUndistortEvent(int degree, int radial, int parameter, bool enable) {
  m_nUndistortDegree = (degree >= -15 && degree <= 15) ? degree : 0;
  m_nRadial = static_cast<unsigned>(radial) <= 360u ? radial : 0;
  m_nUndistortParam = parameter;
  m_bUndistort = enable;
}

void* ZelFaceEngine::deInitialize() {
  delete m_pGPUBeauty;
  m_pGPUBeauty = nullptr;
  m_pRGBImage = m_pHSIImage = nullptr;
  delete m_pFaceBeauty;
  m_pFaceBeauty = nullptr;
  m_bBeautyEnabled = false;
  return nullptr;
}

}  // namespace android
