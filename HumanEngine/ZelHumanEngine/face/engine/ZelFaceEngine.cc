/*
 * Applies beauty effects or human segmentation to NV21 camera frames in place. setBeautyEvent
 * stores the effect and its settings; processPreview and glowtalkImage go through ProcessFrame,
 * which checks sizes, strips row padding and picks RunYuvPath for whole-frame smoothing and
 * segmentation or RunFacePath for effects on detected faces. glowtalk is a separate path that
 * keeps its filters between frames. The steps work on shared members, so a path has to set
 * m_pFrame, the sizes and faces before calling them. Failures recorded in m_bStepFailed make
 * ProcessFrame answer -1.
 */
#include "face/engine/ZelFaceEngine.h"

#include <exportguard/export_guard.h>
#include <glowtalk/GPUBeautyFace.h>
#include <platform/root_path.h>
#include <zellog/zellog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/LogGates.h"
#include "base/Properties.h"
#include "base/ScopedLock.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/landmarks/CFaceProcess.h"
#include "face/records/FaceInfoConversion.h"
#include "humanseg/frontend/CHumanSegment.h"

namespace android {
namespace {

zellog::Gate& kLog = hplog::CameraFace();

// The scenario presets that keep the effect they are given.
constexpr int kKeepEffect = -1;

// A frame above 1280 x 720 takes the GPU library's capture set-up.
bool IsLarge(int w, int h) { return h > 720 || w > 1280; }

// An NV21 frame the paths can take: chroma pairs cover two columns and two
// rows, so both sides are even.
bool AcceptFrame(const unsigned char* frame, int width, int height, const char* entry) {
  if (frame && width > 0 && height > 0 && !(width & 1) && !(height & 1)) return true;
  ZLOGE(kLog, "%s: frame %dx%d refused (NV21 needs even sizes)", entry, width, height);
  return false;
}

}  // namespace

ZelFaceEngine::ZelFaceEngine()
    : m_pFaceProcess(std::make_unique<CFaceProcess>()),
      m_faceStore(new FACE_INFO_t[MAX_FACE_NUM]()),
      m_pSavedFaces(new FACE_INFO_t[MAX_FACE_NUM]()) {
  pthread_mutex_init(&m_EngineLock, nullptr);
  pthread_mutex_init(&m_SettingsLock, nullptr);
  // faces only borrows this array of MAX_FACE_NUM zeroed records; m_faceStore owns it.
  faces.faces = m_faceStore.get();
  faces.number_of_faces = 0;
  faces.reserved = -1;
  m_bUseGPUProcess = true;
  m_execMode = BEAUTYSHOT_EXEC_MODE_QE;
}

ZelFaceEngine::~ZelFaceEngine() {
  ZLOGI(kLog, "~ZelFaceEngine-");
  pthread_mutex_destroy(&m_EngineLock);
  pthread_mutex_destroy(&m_SettingsLock);
  // The frame queue has a mutex of its own, so it can be shut after the engine's two locks are
  // gone.
  deinitFrameQueue();
}

void ZelFaceEngine::setBeautyEvent(BEAUTYSHOT_SCENARIO_t scenario, BEAUTYSHOT_EFFECT_t effect,
                                   int strength) {
  ZLOGI(kLog, "setBeautyEvent +");
  ZLOGI(kLog, "scenarioID = %d, effectID = %d, strength = %d", int(scenario), int(effect), strength);
  m_nScenario = scenario;
  // Outside 1 to 9 only the scenario number and the enabled flag change; effect, strength and
  // presets stay as the last event left them.
  if (scenario < 1 || scenario > 9) {
    m_bBeautyEnabled = false;
    return;
  }
  m_beautyShotEffect = effect;
  m_bBeautyEnabled = true;
  m_nStrength = strength;
  // Writes the settings a scenario fixes. A negative presetEffect, such as kKeepEffect, leaves the
  // caller's effect stored above in place.
  auto preset = [this](int mode, int a, int b, bool whitening, int presetEffect) {
    m_nGPUFaceMode = mode;
    m_nWhiteOffsetA = a;
    m_nWhiteOffsetB = b;
    m_bWhitening = whitening;
    m_bRefine = false;
    if (presetEffect >= 0) m_beautyShotEffect = static_cast<BEAUTYSHOT_EFFECT_t>(presetEffect);
  };
  switch (scenario) {
    case BEAUTYSHOT_SCENARIO_1:
      preset(5, 0, 0, true, BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING_2);
      break;
    case BEAUTYSHOT_SCENARIO_2:
      preset(5, 0, 0, true, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING);
      // ProcessFrame sets this mode for its frames anyway, so the line matters to entries that do
      // not pass through it, such as glowtalk.
      m_execMode = BEAUTYSHOT_EXEC_MODE_QC;
      break;
    case BEAUTYSHOT_SCENARIO_4:
      preset(1, 30, -10, false, BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING);
      // Has to follow preset, which clears m_bRefine.
      m_bRefine = true;
      break;
    case BEAUTYSHOT_SCENARIO_5: preset(5, 10, -10, true, kKeepEffect); break;
    case BEAUTYSHOT_SCENARIO_6: preset(5, 15, -5, true, BEAUTYSHOT_EFFECT_WHITENING_13); break;
    case BEAUTYSHOT_SCENARIO_7: preset(5, 15, -5, true, BEAUTYSHOT_EFFECT_WHITENING_14); break;
    default: m_bBeautyEnabled = false; break;  // scenarios 3, 8 and 9
  }
  // A caller's effect in this range wins over the preset, so this has to come after the switch.
  // Scenario 7 presets WHITENING_14, for example, but with FULL_MAKEUP passed in the effect ends
  // as FULL_MAKEUP.
  if (effect >= BEAUTYSHOT_EFFECT_FULL_MAKEUP && effect <= BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION_2) {
    m_beautyShotEffect = effect;
    m_nStrength = strength;
  }
  ZLOGI(kLog, "setBeautyEvent -");
}

void ZelFaceEngine::GetSystemProperty() try {
  const int v = base::PropertyInt("persist.debug.camera.glowtalk").value_or(0);
  const bool debugEffect =
      v >= BEAUTYSHOT_EFFECT_FULL_MAKEUP && v <= BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION_2;
  const std::optional<int> gpu = base::PropertyInt("persist.debug.beauty.GPUprocess");
  // The properties are read before the lock is taken, so it is held only for the assignments.
  base::ScopedLock hold(m_SettingsLock);
  // Without a valid debug value the effect goes back to NONE, whatever setBeautyEvent chose
  // before.
  m_beautyShotEffect = debugEffect ? static_cast<BEAUTYSHOT_EFFECT_t>(v) : BEAUTYSHOT_EFFECT_NONE;
  m_nGPUFaceMode = debugEffect ? 5 : 0;
  // An unset property counts as 0 and turns GPU processing off, although the constructor starts
  // with it on.
  m_bUseGPUProcess = gpu.value_or(0) > 0;
} EXPORT_GUARD_VOID()

int ZelFaceEngine::processPreview(unsigned char* frame, int stride, int height, int fd,
                                  camera_frame_metadata* meta, int selector, int padding,
                                  int orientation) try {
  return ProcessFrame(frame, stride, height, fd, meta, selector, padding, orientation, false);
} EXPORT_GUARD(-1)

int ZelFaceEngine::glowtalkImage(unsigned char* frame, int stride, int height, int fd,
                                 camera_frame_metadata* meta, int selector, int padding) try {
  return ProcessFrame(frame, stride, height, fd, meta, selector, padding, 0, true);
} EXPORT_GUARD(-1)

int ZelFaceEngine::ProcessFrame(unsigned char* frame, int stride, int height, int fd,
                                camera_frame_metadata* meta, int selector, int padding,
                                int orientation, bool capture) {
  // Held for the whole frame, because the steps share m_pFrame, the sizes, faces and the filter
  // objects.
  base::ScopedLock hold(m_EngineLock);
  if (capture)
    ZLOGI(kLog, "ZelFaceEngine::glowtalkImage +");
  else
    ZLOGI(kLog, "ZelFaceEngine::processPreview + %d", orientation);
  m_nSelector = selector;
  m_execMode = BEAUTYSHOT_EXEC_MODE_QC;
  // Reset for each frame, so that one frame's failure is not reported for the next.
  m_bStepFailed = false;
  // The padding is refused before it is taken from the stride, so that no
  // caller's pair of numbers can overflow the working width. NV21 chroma
  // pairs cover two columns and two rows: an odd width or height has no
  // agreed chroma row.
  if (!frame || height <= 0 || stride <= 0 || padding < 0 || padding >= stride ||
      ((stride - padding) & 1) || (height & 1)) {
    ZLOGE(kLog, "frame refused: stride %d, padding %d, height %d (NV21 needs even sizes)", stride,
          padding, height);
    return -1;
  }
  const int width = stride - padding;
  // Tested on the stride, not the working width; such a capture is answered with 0 and its pixels
  // stay as they are.
  if (capture && stride == 1920 && height == 1088) return 0;
  // A padded frame is worked on packed and copied back row by row.
  std::unique_ptr<unsigned char[]> packed;
  unsigned char* work = frame;
  // NV21 has half as many chroma rows as luma rows, with the same bytes per row: a height of 720
  // makes 1080 rows.
  const size_t rows = size_t(height) + height / 2;
  if (padding != 0) {
    ZLOGI(kLog, "Image = (%d, %d), Padding = %d", stride, height, padding);
    // The nothrow form turns a failed allocation into a null pointer, which is answered with -1
    // before the frame is touched.
    packed.reset(new (std::nothrow) unsigned char[size_t(width) * rows]);
    if (!packed) {
      ZLOGE(kLog, "no memory for the packed frame");
      return -1;
    }
    work = packed.get();
    // With stride 1936 and padding 16, row 1 moves from byte 1936 of the frame to byte 1920 of the
    // packed copy.
    for (size_t r = 0; r < rows; ++r) std::memcpy(work + r * width, frame + r * stride, size_t(width));
  }
  // Relies on the numeric order of the effects: FRAME_SMOOTHING and whatever is numbered above it
  // take the whole-frame path.
  if (m_beautyShotEffect >= BEAUTYSHOT_EFFECT_FRAME_SMOOTHING)
    RunYuvPath(work, width, height, fd, meta, capture ? 0 : orientation);
  else
    RunFacePath(work, width, height, fd, meta);
  if (packed) {
    // Writes only the working width of each row, so the caller's padding bytes keep their content.
    // This runs after a failed step too, so the frame gets whatever the other steps did.
    for (size_t r = 0; r < rows; ++r) std::memcpy(frame + r * stride, work + r * width, size_t(width));
    // The packed frame dies here: a later call on the current frame finds none.
    m_pFrame = nullptr;
  }
  if (m_bStepFailed) {
    ZLOGE(kLog, "a step of the frame failed");
    return -1;
  }
  return 0;
}

void ZelFaceEngine::glowtalkImage_YUV(unsigned char* frame, int width, int height, int fd,
                                      camera_frame_metadata* meta, int orientation) try {
  // This entry bypasses ProcessFrame: the frame must come without padding, and a failed step is
  // not reported to the caller.
  if (!AcceptFrame(frame, width, height, "glowtalkImage_YUV")) return;
  RunYuvPath(frame, width, height, fd, meta, orientation);
} EXPORT_GUARD_VOID()

void ZelFaceEngine::RunYuvPath(unsigned char* frame, int width, int height, int fd,
                               camera_frame_metadata* meta, int orientation) {
  ZLOGI(kLog, "glowtalkImage_YUV + ");
  const int start = CFaceProcess::GetTickCount();
  const int metaFaces = meta ? meta->number_of_faces : 0;
  ZLOGI(kLog, "meta_result->number_of_faces = %d", metaFaces);
  m_pFrame = frame;
  m_nWidth = width;
  m_nHeight = height;
  m_nFd = fd;
  // Compares the kept filters with the current size, so the members above have to be set first.
  DropWhatDoesNotFit();
  ZLOGI(kLog, "fd = %d m_beautyShotEffect = %d, m_strength = %d", fd, int(m_beautyShotEffect),
        m_nStrength);
  // Any other effect leaves the frame untouched on this path.
  if (m_beautyShotEffect == BEAUTYSHOT_EFFECT_FRAME_SMOOTHING) {
    // No face detection runs on this path, so the camera's own face count decides.
    Smooth(metaFaces, m_nSelector);
  } else if (m_beautyShotEffect == BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION ||
             m_beautyShotEffect == BEAUTYSHOT_EFFECT_HUMAN_SEGMENTATION_2) {
    Segment(meta, m_beautyShotEffect, orientation);
  }
  ZLOGI(kLog, "Total Auto Make-Up Process Time = %d", CFaceProcess::GetTickCount() - start);
  ZLOGI(kLog, "glowtalkImage_YUV - ");
}

void ZelFaceEngine::HumanSegment(int, int, camera_frame_metadata* meta, BEAUTYSHOT_EFFECT_t effect,
                                 int orientation) try {
  // The two sizes passed in are ignored; the segmenter works on the engine's current frame, which
  // a path must have set before.
  Segment(meta, effect, orientation);
} EXPORT_GUARD_VOID()

void ZelFaceEngine::Segment(camera_frame_metadata* meta, BEAUTYSHOT_EFFECT_t effect, int orientation) {
  // The segmenter makes its working buffers for each frame size itself.
  if (!m_pHumanSegment) m_pHumanSegment = std::make_unique<CHumanSegment>(m_nWidth, m_nHeight);
  ConvertFaceInfo(meta, &faces, true);
  // A frame the segmenter refused or the GPU converter could not render is
  // left as the camera gave it: the frame's answer says so.
  if (!m_pHumanSegment->ExecHumanSegment(m_pFrame, m_nWidth, m_nHeight, &faces, effect,
                                         m_nSelector, orientation))
    m_bStepFailed = true;
}

int ZelFaceEngine::ConvertFaceInfo(camera_frame_metadata* meta, face_frame_metadata_t* out,
                                   bool normalized) {
  // The leading :: reaches the free function, whose name this method hides; the method adds the
  // current frame size.
  return ::ConvertFaceInfo(meta, out, m_nWidth, m_nHeight, normalized);
}

void ZelFaceEngine::EnsureFaceBeauty() {
  // An existing filter set is reused without a look at its size, so after a size change
  // DropWhatDoesNotFit has to run first.
  if (m_pFaceBeauty) return;
  m_pFaceBeauty = std::make_unique<CFaceBeauty>(m_nWidth, m_nHeight);
  // Kept so that DropWhatDoesNotFit can tell which size the filters were built for.
  m_nBeautyWidth = m_nWidth;
  m_nBeautyHeight = m_nHeight;
}

void ZelFaceEngine::NewGPUBeauty() {
  // Without this reset the old GPU object would still be alive while the new one is constructed.
  m_pGPUBeauty.reset();
  m_pGPUBeauty = std::make_unique<GPUBeautyFace>();
  m_nGPUWidth = m_nWidth;
  m_nGPUHeight = m_nHeight;
}

bool ZelFaceEngine::SetUpKeptGPUBeauty(int* stride, bool useGPU) {
  NewGPUBeauty();
  // On failure the object is dropped again, so that the callers, which test m_pGPUBeauty for null,
  // do not take a half set-up object for a usable one.
  if (m_pGPUBeauty->Init(m_nWidth, m_nHeight, m_nWidth, m_nHeight, stride, useGPU) == 0) return true;
  m_bStepFailed = true;
  m_pGPUBeauty.reset();
  return false;
}

// The GPU beautifier reads and writes whole frames of the size it was set up
// for, and the filter set holds its working images: a frame of another size
// gets new ones (the older face path keeps them across frames).
void ZelFaceEngine::DropWhatDoesNotFit() {
  if (m_pGPUBeauty && (m_nGPUWidth != m_nWidth || m_nGPUHeight != m_nHeight)) {
    m_pGPUBeauty.reset();
    // These point at image data of the GPU object just dropped. The filter set may have been given
    // the same pointers through UpdateGPUData, so it goes too, even if its own size still fits.
    m_pRGBImage = m_pHSIImage = nullptr;
    m_nStride = 0;
    m_pFaceBeauty.reset();
  }
  if (m_pFaceBeauty && (m_nBeautyWidth != m_nWidth || m_nBeautyHeight != m_nHeight))
    m_pFaceBeauty.reset();
}

void ZelFaceEngine::FaceSmooth(int faceCount, int selector) try {
  Smooth(faceCount, selector);
} EXPORT_GUARD_VOID()

void ZelFaceEngine::Smooth(int faceCount, int selector) {
  EnsureFaceBeauty();
  // Selector 1 smooths whatever the face count, selector 0 only with a count other than 0, and
  // other selectors skip the step. Selector 0 with no faces therefore leaves the frame unsmoothed.
  if (!(selector == 1 || (selector == 0 && faceCount != 0))) return;
  ZLOGE(kLog, "FaceSmooth!");
  Note(m_pFaceBeauty->DoFaceSmoothingJoinSnapshot(m_pFrame, m_nWidth, m_nHeight, &faces,
                                                  m_beautyShotEffect, m_nStrength, 15,
                                                  FACE_SMOOTH_MODE_BILATERAL, selector, m_execMode));
}

void ZelFaceEngine::Whiten(int effect) {
  // When RunFacePath sets up a GPU object, it runs the whitening there before the steps start, so
  // the CPU filter stands back.
  if (m_pGPUBeauty) return;
  EnsureFaceBeauty();
  Note(m_pFaceBeauty->DoFaceWhitening(m_pFrame, m_nWidth, m_nHeight, &faces,
                                      static_cast<BEAUTYSHOT_EFFECT_t>(effect), m_bWhitening,
                                      m_nWhiteOffsetA, m_nWhiteOffsetB));
}

void ZelFaceEngine::FaceBrightening(BEAUTYSHOT_EFFECT_t effect, bool flag) try {
  // Follows the same rule as Whiten, but the caller passes the flag that Whiten takes from
  // m_bWhitening.
  if (m_pGPUBeauty) return;
  EnsureFaceBeauty();
  Note(m_pFaceBeauty->DoFaceWhitening(m_pFrame, m_nWidth, m_nHeight, &faces, effect, flag,
                                      m_nWhiteOffsetA, m_nWhiteOffsetB));
} EXPORT_GUARD_VOID()

void ZelFaceEngine::ToothWhitening() try {
  WhitenTeeth();
} EXPORT_GUARD_VOID()

void ZelFaceEngine::WhitenTeeth() {
  EnsureFaceBeauty();
  Note(m_pFaceBeauty->DoTeethWhitening(m_pFrame, m_nWidth, m_nHeight, &faces, 30));
}

void ZelFaceEngine::AntiShine() try {
  RemoveShine();
} EXPORT_GUARD_VOID()

void ZelFaceEngine::RemoveShine() {
  EnsureFaceBeauty();
  Note(m_pFaceBeauty->DoAntiShining(m_pFrame, m_nWidth, m_nHeight, &faces, 40, 1.1f,
                                    static_cast<ANTI_SHINE_MODE_t>(2)));
}

void ZelFaceEngine::EyeBrightening() try {
  BrightenEyes();
} EXPORT_GUARD_VOID()

void ZelFaceEngine::BrightenEyes() {
  EnsureFaceBeauty();
  Note(m_pFaceBeauty->DoEyeBrightening(m_pFrame, m_nWidth, m_nHeight, &faces));
}

void ZelFaceEngine::WriteBack() {
  // The results sit either in the GPU object or in the CPU filters' HSI back-up. With GPU
  // processing off, no GPU object or no effect, the back-up is converted into m_pFrame instead.
  if (m_pGPUBeauty && m_bUseGPUProcess && m_beautyShotEffect != BEAUTYSHOT_EFFECT_NONE) {
    unsigned char* Y = m_pFrame;
    unsigned char* UV = ChromaPlane();
    if (m_bLargeCapture) {
      Note(m_pGPUBeauty->CopyMemYUVfromSrcTextureLarge(Y, UV, m_nFd, faces.number_of_faces));
      m_pGPUBeauty->DeInitCapture();
      // A large capture ends its GPU object here, so EndOfFrame finds none to tear down, and
      // SlimCheeks after a full make-up makes a new one.
      m_pGPUBeauty.reset();
    } else {
      // For a small frame the object stays alive, because EndOfFrame or SlimCheeks still needs it.
      Note(m_pGPUBeauty->ConvertHSItoYUV());
    }
    return;
  }
  EnsureFaceBeauty();
  Note(m_pFaceBeauty->ConvertBackUpHSI2YUV(m_pFrame, m_nWidth, m_nHeight));
}

void ZelFaceEngine::ZelConvertImage_HSI2YUV() try {
  WriteBack();
} EXPORT_GUARD_VOID()

void ZelFaceEngine::EndOfFrame() {
  if (m_pGPUBeauty && m_bUseGPUProcess && m_beautyShotEffect != BEAUTYSHOT_EFFECT_NONE) {
    if (m_bLargeCapture) {
      m_pGPUBeauty->DeInitCapture();
    } else {
      // These three effects finish in SlimCheeks, which was given the frame's planes and
      // descriptor itself; the others have their result copied to the frame here, before DeInit.
      const int e = m_beautyShotEffect;
      if (e != BEAUTYSHOT_EFFECT_FULL_MAKEUP && e != BEAUTYSHOT_EFFECT_SLIM_CHEEK &&
          e != BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING)
        Note(m_pGPUBeauty->CopyMemYUVfromSrcTexture(m_pFrame, ChromaPlane(),
                                                    m_nFd));
      m_pGPUBeauty->DeInit();
    }
    m_pGPUBeauty.reset();
  }
  // The filters may still hold image pointers taken from the GPU object, so they are not kept past
  // it.
  m_pFaceBeauty.reset();
}

void ZelFaceEngine::glowtalkImage_HSI(unsigned char* frame, int width, int height, int fd,
                                      camera_frame_metadata* meta) try {
  if (!AcceptFrame(frame, width, height, "glowtalkImage_HSI")) return;
  RunFacePath(frame, width, height, fd, meta);
} EXPORT_GUARD_VOID()

void ZelFaceEngine::RunFacePath(unsigned char* frame, int width, int height, int fd,
                                camera_frame_metadata* meta) {
  ZLOGI(kLog, "glowtalkImage_HSI + ");
  const int start = CFaceProcess::GetTickCount();
  { base::ScopedLock settled(m_SettingsLock); }
  // Set again below only for a large frame on the GPU; WriteBack and EndOfFrame read it to choose
  // between the capture and the preview calls.
  m_bLargeCapture = false;
  const int metaFaces = meta ? meta->number_of_faces : 0;
  ZLOGI(kLog, "meta_result->number_of_faces = %d", metaFaces);
  m_pFrame = frame;
  m_nWidth = width;
  m_nHeight = height;
  m_nFd = fd;
  DropWhatDoesNotFit();
  // Cleared first, so that a frame without faces in its metadata is not worked on with the
  // previous frame's faces.
  faces.number_of_faces = 0;
  if (metaFaces > 0)
    m_pFaceProcess->GetFaceInfo(frame, width, height, &faces, meta, m_bRefine, true);
  ZLOGI(kLog, "faceInfoResult.number_of_faces = %d", faces.number_of_faces);

  if (faces.number_of_faces > 0) {
    const int effect = m_beautyShotEffect;
    // The GPU whitening gets WHITENING_SMOOTHING in place of three effects: FULL_MAKEUP,
    // WHITENING_13 and WHITENING_14. The switch further down still goes by the unmapped effect.
    const int e =
        (effect == BEAUTYSHOT_EFFECT_FULL_MAKEUP || effect == BEAUTYSHOT_EFFECT_WHITENING_13 ||
         effect == BEAUTYSHOT_EFFECT_WHITENING_14)
            ? BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING
            : effect;
    unsigned char* Y = frame;
    // The chroma follows the luma directly: in a 1280 x 720 frame it starts at byte 921600.
    unsigned char* UV = frame + size_t(width) * height;
    if (effect != BEAUTYSHOT_EFFECT_NONE && !m_bUseGPUProcess) {
      // With GPU processing off, the filters are told that there are no GPU images, which clears
      // pointers an earlier frame may have left.
      m_pRGBImage = m_pHSIImage = nullptr;
      m_nStride = 0;
      EnsureFaceBeauty();
      m_pFaceBeauty->UpdateGPUData(nullptr, nullptr, 0);
    } else if (effect != BEAUTYSHOT_EFFECT_NONE) {
      if (IsLarge(width, height)) {
        if (effect == BEAUTYSHOT_EFFECT_SLIM_CHEEK) {
          // SlimCheeks does its own InitCapture for this effect, so only the flag is set here, for
          // the teardown in EndOfFrame.
          m_bLargeCapture = true;
        } else {
          NewGPUBeauty();
          Note(m_pGPUBeauty->InitCapture(Y, UV, width, height, &m_nStride, true));
          Note(m_pGPUBeauty->DoFaceWhiteningLarge(Y, UV, faces.faces, faces.number_of_faces,
                                                  m_nWhiteOffsetA, m_nWhiteOffsetB,
                                                  static_cast<BEAUTYSHOT_EFFECT_t>(e)));
          m_pRGBImage = nullptr;
          m_pHSIImage = m_pGPUBeauty->GetCurrentImage()->GetData();
          // The image data exists only after the GPU set-up, so the filters get their pointers
          // last.
          EnsureFaceBeauty();
          m_pFaceBeauty->UpdateGPUData(m_pRGBImage, m_pHSIImage, m_nStride);
          m_bLargeCapture = true;
        }
      } else {
        NewGPUBeauty();
        Note(m_pGPUBeauty->Init(width, height, width, height, &m_nStride, true));
        // The order matters: the frame is loaded and converted before the whitening works on it,
        // and the image pointers are fetched after that.
        Note(m_pGPUBeauty->LoadPreviewFrameBuffer(frame));
        Note(m_pGPUBeauty->ConvertYUV());
        Note(m_pGPUBeauty->DoFaceWhitening(faces.faces, faces.number_of_faces, m_nWhiteOffsetA,
                                           m_nWhiteOffsetB, static_cast<BEAUTYSHOT_EFFECT_t>(e)));
        m_pRGBImage = m_pGPUBeauty->GetSrcImage()->GetData();
        m_pHSIImage = m_pGPUBeauty->GetCurrentImage()->GetData();
        EnsureFaceBeauty();
        m_pFaceBeauty->UpdateGPUData(m_pRGBImage, m_pHSIImage, m_nStride);
      }
    }
    // The filters can be missing here: with no effect, or with SLIM_CHEEK on a large frame,
    // nothing above makes them.
    if (m_pFaceBeauty) m_pFaceBeauty->ResetCPUMask();
    ZLOGI(kLog, "m_beautyShotEffect = %d, m_strength = %d, m_bUseGPUProcess= %d", effect,
          m_nStrength, int(m_bUseGPUProcess));

    const int count = faces.number_of_faces;
    // The colour steps work on shared images and WriteBack brings their result back to YUV, so it
    // comes after the last of them in each case.
    switch (effect) {
      case BEAUTYSHOT_EFFECT_FULL_MAKEUP:
        Whiten(BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING);
        WhitenTeeth();
        BrightenEyes();
        Smooth(count, m_nSelector);
        RemoveShine();
        WriteBack();
        // Slimming is given the Y and UV planes, so it has to wait until WriteBack has converted
        // the colour steps' result.
        SlimCheeks();
        break;
      case BEAUTYSHOT_EFFECT_SLIM_CHEEK:
      case BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING: SlimCheeks(); break;
      case BEAUTYSHOT_EFFECT_WHITENING_V3:
        Whiten(BEAUTYSHOT_EFFECT_WHITENING_V3);
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_WHITENING_V4:
        Whiten(BEAUTYSHOT_EFFECT_WHITENING_V4);
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_TEETH_WHITENING:
        WhitenTeeth();
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_ANTI_SHINE:
        RemoveShine();
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_EYE_BRIGHTENING:
        BrightenEyes();
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING:
      case BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING_2:
        Whiten(BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING);
        Smooth(count, m_nSelector);
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_SMOOTHING:
      // ProcessFrame sends FRAME_SMOOTHING to RunYuvPath, so this label is met through
      // glowtalkImage_HSI.
      case BEAUTYSHOT_EFFECT_FRAME_SMOOTHING:
        Smooth(count, m_nSelector);
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_WHITENING_EYE_SMOOTHING_ANTI_SHINE:
        Whiten(BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING);
        BrightenEyes();
        Smooth(count, m_nSelector);
        RemoveShine();
        WriteBack();
        break;
      case BEAUTYSHOT_EFFECT_WHITENING_13:
      case BEAUTYSHOT_EFFECT_WHITENING_14:
        Whiten(BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING);
        WriteBack();
        break;
      default: break;
    }
    EndOfFrame();
  }
  ZLOGI(kLog, "Total Auto Make-Up Process Time = %d", CFaceProcess::GetTickCount() - start);
  ZLOGI(kLog, "glowtalkImage - ");
  // Outside the face block, so that frames without faces are rectified too.
  Rectify();
}

void ZelFaceEngine::Rectify() {
  // Only an explicit 0 stops the rectification here. An unset property is an empty optional, which
  // does not equal 0, so the decision then falls to m_bUndistort.
  if (base::PropertyInt("persist.debug.undistort.disable") == 0) {
    ZLOGD(kLog, "Disable perspective rectification");
    return;
  }
  if (!m_bUndistort) return;
  unsigned char* Y = m_pFrame;
  unsigned char* UV = ChromaPlane();
  // A local object keeps this pass apart from m_pGPUBeauty, which the face path may have dropped
  // by now or which glowtalk may be keeping.
  GPUBeautyFace rectifier;
  GPUBeautyFace* g = &rectifier;
  Note(g->Init(m_nWidth, m_nHeight, m_nWidth, m_nHeight, nullptr, false));
  // A non-zero m_nRadial asks for the radial pass alone. Otherwise the same pass runs and the
  // perspective one follows it when the degree is not 0.
  if (m_nRadial != 0) {
    Note(g->RadialRectification(Y, UV, m_nFd, m_nUndistortParam));
  } else {
    const int camera = base::PropertyInt("persist.debug.undistort.camera").value_or(0);
    // A non-zero property overrides the degree from setUndistortEvent: property 5 with a stored
    // degree of 10 gives 5, and property 0 gives 10.
    const int degree = camera != 0 ? camera : m_nUndistortDegree;
    ZLOGD(kLog, "undistort degree %d", degree);
    Note(g->RadialRectification(Y, UV, m_nFd, m_nUndistortParam));
    if (degree != 0) Note(g->Rectification(Y, UV, degree, m_nFd));
  }
  g->DeInit();
}

void ZelFaceEngine::CheekSlimmerProcessLarge() try {
  SlimCheeks();
} EXPORT_GUARD_VOID()

void ZelFaceEngine::SlimCheeks() {
  unsigned char* Y = m_pFrame;
  unsigned char* UV = ChromaPlane();
  // With GPU processing off, the slimming brings its own GPU object and drops it before returning.
  // With it on, the object is left for EndOfFrame to tear down.
  if (!m_bUseGPUProcess) NewGPUBeauty();
  if (IsLarge(m_nWidth, m_nHeight)) {
    if (!m_pGPUBeauty) NewGPUBeauty();
    Note(m_pGPUBeauty->InitCapture(Y, UV, m_nWidth, m_nHeight, nullptr, false));
    Note(m_pGPUBeauty->FaceProcessLarge(Y, UV, m_nWidth, m_nHeight, m_nFd, faces.faces,
                                        faces.number_of_faces, m_nGPUFaceMode));
    if (!m_bUseGPUProcess) {
      m_pGPUBeauty->DeInitCapture();
      m_pGPUBeauty.reset();
    }
    return;
  }
  if (!m_bUseGPUProcess) Note(m_pGPUBeauty->Init(m_nWidth, m_nHeight, m_nWidth, m_nHeight, nullptr, false));
  if (!m_pGPUBeauty) NewGPUBeauty();
  Note(m_pGPUBeauty->FaceProcessMultiface(Y, UV, m_nGPUFaceMode, faces.faces, faces.number_of_faces,
                                          m_nFd));
  if (!m_bUseGPUProcess) {
    m_pGPUBeauty->DeInit();
    m_pGPUBeauty.reset();
  }
}

void ZelFaceEngine::CheekSlimmer() try {
  unsigned char* Y = m_pFrame;
  unsigned char* UV = ChromaPlane();
  if (m_pGPUBeauty) {
    Note(m_pGPUBeauty->FaceProcessMultiface(Y, UV, m_nGPUFaceMode, faces.faces, faces.number_of_faces,
                                            m_nFd));
    return;
  }
  SetUpKeptGPUBeauty(nullptr, false);
} EXPORT_GUARD_VOID()

void ZelFaceEngine::glowtalk(unsigned char* frame, camera_frame_metadata* meta, int width,
                             int height, int fd) try {
  if (!AcceptFrame(frame, width, height, "glowtalk")) return;
  // Has to be worked out before the previous size is overwritten.
  m_bSizeChanged = width != m_nPrevWidth || height != m_nPrevHeight;
  m_nPrevWidth = width;
  m_nPrevHeight = height;
  m_pFrame = frame;
  m_nWidth = width;
  m_nHeight = height;
  m_nFd = fd;
  // Unlike RunFacePath, this path keeps its GPU object and filters from frame to frame, so the
  // size check decides whether they can be used again.
  DropWhatDoesNotFit();
  m_pFaceProcess->GetFaceInfo(frame, width, height, &faces, meta, m_bRefine, true);
  if (meta && meta->number_of_faces > 0 && m_pSavedFaces) {
    // Metadata without faces skips the copy, so the saved list then stays that of an earlier
    // frame.
    m_nSavedFaceCount = faces.number_of_faces;
    std::memcpy(m_pSavedFaces.get(), faces.faces, sizeof(FACE_INFO_t) * size_t(m_nSavedFaceCount));
  }
  if (faces.number_of_faces <= 0) return;
  const int effect = m_beautyShotEffect;
  unsigned char* Y = frame;
  unsigned char* UV = frame + size_t(width) * height;
  // The last test reuses a kept GPU object and sets one up only if there is none. If the set-up
  // fails the block is skipped, m_pGPUBeauty stays null and the steps below fall to the CPU
  // filters.
  if (m_bUseGPUProcess && effect != BEAUTYSHOT_EFFECT_NONE && effect != BEAUTYSHOT_EFFECT_SLIM_CHEEK &&
      effect != BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING &&
      (m_pGPUBeauty || SetUpKeptGPUBeauty(&m_nStride, m_bUseGPUProcess))) {
    Note(m_pGPUBeauty->LoadPreviewFrameBuffer(frame));
    Note(m_pGPUBeauty->ConvertYUV());
    Note(m_pGPUBeauty->DoFaceWhitening(faces.faces, faces.number_of_faces, m_nWhiteOffsetA,
                                       m_nWhiteOffsetB,
                                       static_cast<BEAUTYSHOT_EFFECT_t>(effect == BEAUTYSHOT_EFFECT_FULL_MAKEUP ? BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING : effect)));
    m_pRGBImage = m_pGPUBeauty->GetSrcImage()->GetData();
    m_pHSIImage = m_pGPUBeauty->GetCurrentImage()->GetData();
    EnsureFaceBeauty();
    m_pFaceBeauty->UpdateGPUData(m_pRGBImage, m_pHSIImage, m_nStride);
  }
  if (m_pFaceBeauty) m_pFaceBeauty->ResetCPUMask();
  const int count = faces.number_of_faces;
  auto slim = [&] {
    if (m_pGPUBeauty) {
      Note(m_pGPUBeauty->FaceProcessMultiface(Y, UV, m_nGPUFaceMode, faces.faces, count, fd));
    } else {
      SetUpKeptGPUBeauty(nullptr, false);
    }
  };
  switch (effect) {
    case BEAUTYSHOT_EFFECT_FULL_MAKEUP:
      // The step order differs from RunFacePath, which removes shine after the smoothing.
      RemoveShine();
      Whiten(BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING);
      WhitenTeeth();
      BrightenEyes();
      Smooth(count, m_nSelector);
      WriteBack();
      slim();
      break;
    case BEAUTYSHOT_EFFECT_WHITENING_V3:
    case BEAUTYSHOT_EFFECT_WHITENING_V4:
    case BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING:
      // Returns at once while a GPU object is live, as the block above has then whitened the frame
      // already.
      Whiten(effect);
      WriteBack();
      break;
    case BEAUTYSHOT_EFFECT_TEETH_WHITENING:
      WhitenTeeth();
      WriteBack();
      break;
    case BEAUTYSHOT_EFFECT_ANTI_SHINE:
      RemoveShine();
      WriteBack();
      break;
    case BEAUTYSHOT_EFFECT_EYE_BRIGHTENING:
      BrightenEyes();
      WriteBack();
      break;
    case BEAUTYSHOT_EFFECT_SMOOTHING:
      Smooth(count, m_nSelector);
      WriteBack();
      break;
    default:
      // Through the >=, effects numbered above SLIM_CHEEK_GPU_WHITENING that have no case of their
      // own are slimmed as well.
      if (effect == BEAUTYSHOT_EFFECT_SLIM_CHEEK ||
          effect >= BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING)
        slim();
      break;
  }
  // Makes the same exceptions as EndOfFrame, since slimming gets the planes itself, but leaves the
  // GPU object alive for the next frame.
  if (m_pGPUBeauty && effect != BEAUTYSHOT_EFFECT_SLIM_CHEEK_GPU_WHITENING &&
      effect != BEAUTYSHOT_EFFECT_FULL_MAKEUP && effect != BEAUTYSHOT_EFFECT_SLIM_CHEEK)
    Note(m_pGPUBeauty->CopyMemYUVfromSrcTexture(Y, UV, fd));
} EXPORT_GUARD_VOID()

int ZelFaceEngine::calFaceLumAverage(unsigned char* frame, camera_frame_metadata* meta, int index,
                                     int width, int height, int* out) try {
  if (!m_pFaceProcess) m_pFaceProcess = std::make_unique<CFaceProcess>();
  return m_pFaceProcess->calFaceLumAverage(frame, meta, index, width, height, out);
} EXPORT_GUARD(0)

const fpf_rect* ZelFaceEngine::getStableArea() const {
  // Null until Segment has made the segmenter, so callers have to test the result.
  return m_pHumanSegment ? m_pHumanSegment->getStableArea() : nullptr;
}

// Answers 1 if the sensor file names one of two sensors, and 0 otherwise, also when the file
// cannot be opened. Camera 1 has a directory of its own; any other number reads the android_camera
// one.
int ZelFaceEngine::checkSensorDistortion(int camera) try {
  const std::string path =
      platform::RootPath(camera == 1 ? "/sys/android_camera2/sensor" : "/sys/android_camera/sensor");
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 0;
  // One byte more than fread may fill: n is at most 100, so the terminator at text[n] fits.
  char text[101] = {};
  const size_t n = std::fread(text, 1, 100, f);
  std::fclose(f);
  text[n] = '\0';
  const char* p;
  // The name is the word after the first space, so "0 ov2722" and " ov2722" both give "ov2722"; a
  // text without a space answers 0.
  if (text[0] == ' ') {
    p = text + 1;
  } else {
    p = std::strchr(text, ' ');
    if (!p) return 0;
    ++p;
  }
  // Zeroed, so that if sscanf finds no word the name is empty and matches neither sensor; %11s
  // leaves room for the terminator.
  char name[12] = {};
  std::sscanf(p, "%11s", name);
  return (std::strcmp(name, "ar0260") == 0 || std::strcmp(name, "ov2722") == 0) ? 1 : 0;
} EXPORT_GUARD(0)

void ZelFaceEngine::setUndistortEvent(int degree, int radial, int parameter, bool enable) {
  // A degree out of range becomes 0, not the nearest limit: 20 gives 0, not 15.
  m_nUndistortDegree = (degree >= -15 && degree <= 15) ? degree : 0;
  // The unsigned cast tests both ends at once: -1 turns into a value far above 360 and so gives 0.
  m_nRadial = static_cast<unsigned>(radial) <= 360u ? radial : 0;
  m_nUndistortParam = parameter;
  m_bUndistort = enable;
}

void* ZelFaceEngine::deInitialize() {
  // The GPU object goes together with the pointers to its images. The face detector and the
  // segmenter stay, and a later frame makes the dropped filters again when it needs them.
  m_pGPUBeauty.reset();
  m_pRGBImage = m_pHSIImage = nullptr;
  m_pFaceBeauty.reset();
  m_bBeautyEnabled = false;
  return nullptr;
}

}  // namespace android
