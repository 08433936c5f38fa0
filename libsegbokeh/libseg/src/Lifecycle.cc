// Construction, destruction and init: four worker threads in two joined
// pairs (resize for faces | the rest; raw histogram | face detection).
// The banded cvResize/cvSmooth must be declared before OpenCV's own.
#include "cvext/BandedCv.h"

#include <opencv2/imgproc/imgproc_c.h>
#include <cvbridge/cvbridge.h>
#include <platform/root_path.h>
#include <pthread.h>
#include <threadguard/threadguard.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SegCommon.h"
#include <ownedimage/OwnedImage.h>

// Shared by all engines in the process, whereas m_useFaceFlow belongs to one. CheckROInFaceReg
// sets both, so this one shows the latest check of any engine.
std::atomic<int> g_Use_Face_Flow{0};

namespace {

using seg::Log;

constexpr const char* kVersion = "Fill hole-ver 3.1.h";
constexpr int kRoiMarker = 255;
// TransferRawDepthMap uses the raw value 0 to 1023 as the row number, so a colour table with fewer
// rows would be read past its end.
constexpr int kColourIndexRows = 1024;

// Both preparation steps go through this test before they touch the source image. It does not look
// at the row stride or at how much data there is.
bool IsBgrImage(const IplImage* image) {
  return image && image->depth == IPL_DEPTH_8U && image->nChannels == 3 && image->width > 0 && image->height > 0 &&
         image->imageData;
}

// Memory comes from calloc, so it must go back through free, and T has to be a type for which all
// zero bytes are a valid value.
template <class T>
T* AllocZeroed(size_t count) {
  // A count of 0 still asks for one element, so that a null result means failure and not an empty
  // request.
  return static_cast<T*>(calloc(count ? count : 1, sizeof(T)));
}

// Runs one init method for a worker thread. The result starts at -1, so a step that throws before
// returning counts as failed; an exception must not leave a thread's start routine, as that would
// end the process.
int RunInitStep(const char* tag, int (CObjectSegment::*step)(seg_input_data_t*), void* arg) {
  auto* args = static_cast<seg::InitArgs*>(arg);
  int result = -1;
  threadguard::RunCatching(tag, [&] { result = (args->engine->*step)(args->input); });
  return result;
}

// Starts two workers and joins them in start order; their exit values.
void RunPair(void* (*first)(void*), void* (*second)(void*), seg::InitArgs* args, void** exitFirst,
             void** exitSecond) {
  // `args` lives on the caller's stack. That works because both workers are finished before this
  // function returns.
  pthread_t threads[2];
  // The second worker is started before a failed first one is made up for on this thread, so the
  // two jobs may still overlap. They must never depend on each other's results.
  const bool started[2] = {pthread_create(&threads[0], nullptr, first, args) == 0,
                           pthread_create(&threads[1], nullptr, second, args) == 0};
  // A worker that could not be started runs here instead.
  *exitFirst = started[0] ? nullptr : first(args);
  *exitSecond = started[1] ? nullptr : second(args);
  // A thread id is defined only when its creation succeeded, hence the check. The join also stores
  // the worker's return value over the null set above.
  if (started[0]) pthread_join(threads[0], exitFirst);
  if (started[1]) pthread_join(threads[1], exitSecond);
}

// Null stands for success and any failure becomes the same non-null value; init tests for non-null
// only.
void* ExitValue(int result) { return result == 0 ? nullptr : reinterpret_cast<void*>(static_cast<intptr_t>(-1)); }

}  // namespace

// The mode picks the working size, 856x480 or 1280x720, and the depth mode picks the raw size,
// 640x360 or 1280x720. Width and height are stored as given and do not affect either. No image
// buffer is made here; that is the job of initInnerRest.
CObjectSegment::CObjectSegment(int width, int height, DM_MODE_t dmMode, SEG_MODE_t segMode, int)
    : CRegionToolkit(segMode == SEG_MODE_856X480 ? 856 : 1280, segMode == SEG_MODE_856X480 ? 480 : 720,
                     seg::Log()),
      m_imgWidth(width),
      m_imgHeight(height),
      m_rawWidth(dmMode != DM_MODE_1280X720 ? 640 : 1280),
      m_rawHeight(dmMode != DM_MODE_1280X720 ? 360 : 720),
      m_segMode(segMode),
      m_dmMode(dmMode) {
  // The depth masks hold 0 or 255: any set byte counts when regions are typed.
  m_maskHitLevel = 0;
  ZLOGI(Log(), "[Dual][seg] Version is %s\n", kVersion);
  // Room for kMaxFaces records is fixed for the life of the object, which is why loops over faces
  // and humans cap their counts at it. A failed allocation does not stop construction; methods
  // that use the lists test the pointer.
  m_faces.faceInfo = AllocZeroed<FACE_INFO_t>(seg::kMaxFaces);
  if (!m_faces.faceInfo) {
    ZLOGE(Log(), "[Dual] allocate m_faces.faceInfo failed\n");
    return;
  }
  m_humanList.humanInfo = AllocZeroed<HUMAN_Info_t>(seg::kMaxFaces);
  if (!m_humanList.humanInfo) ZLOGE(Log(), "[Dual] allocate m_humanList.humanInfo failed\n");
}

// Whatever a preparation left half done is released here too, since free and cvReleaseImage accept
// null pointers. m_mattingMask is not freed because it is the caller's memory.
CObjectSegment::~CObjectSegment() {
  cvReleaseImage(&m_imgRawColor);
  cvReleaseImage(&m_imgFaceColor);
  cvReleaseImage(&m_imgClose);
  cvReleaseImage(&m_imgEdge);
  free(m_imgFilterGray);
  ReleaseRegionList(&m_regionList2);
  free(m_faces.faceInfo);
  free(m_humanList.humanInfo);
  free(m_raw_depth_SDE2);
  free(m_imgFilterGraySDE2);
  free(m_ori_raw_depth_SDE2);
  free(m_validDepthMask);
  ReleaseObjectMasks();
  // The toolkit releases m_regionList, m_imgRegionIdx and its twin.
}

// The first pair must be joined before the second starts, because face detection uses the image
// made by initInnerResize. The second pair runs even after a failure in the first, and nothing is
// returned: failures show in the log and in m_inited.
void CObjectSegment::init(seg_input_data_t* input) {
  seg::InitArgs args{this, input};
  void* exitA = nullptr;
  void* exitB = nullptr;
  RunPair(thFuncInitResize, thFuncInitRest, &args, &exitA, &exitB);
  if (exitA || exitB) ZLOGE(Log(), "[Dual] ERROR: thFuncInit() stops abnormally.");
  void* exitC = nullptr;
  void* exitD = nullptr;
  RunPair(thFuncAnalyzeRawDepthHistogram, thFuncFaceDetection, &args, &exitC, &exitD);
  if (exitD) ZLOGE(Log(), "[Dual] ERROR: thFuncFaceDetection() stops abnormally.");
}

// The same preparation one step after the other on the calling thread, without the histogram and
// face detection. Results are dropped, and an exception goes on to the caller.
void CObjectSegment::initInner(seg_input_data_t* input) {
  initInnerResize(input);
  initInnerRest(input);
}

// May run beside thFuncInitRest because the two write different members: this side just
// m_imgFaceColor, the other side the rest. Both read the source image. Keep new members on one
// side only.
void* CObjectSegment::thFuncInitResize(void* arg) {
  return ExitValue(RunInitStep("seg init resize", &CObjectSegment::initInnerResize, arg));
}

void* CObjectSegment::thFuncInitRest(void* arg) {
  return ExitValue(RunInitStep("seg init rest", &CObjectSegment::initInnerRest, arg));
}

void* CObjectSegment::thFuncAnalyzeRawDepthHistogram(void* arg) {
  auto* args = static_cast<seg::InitArgs*>(arg);
  threadguard::RunCatching("seg raw histogram", [&] {
    CObjectSegment* engine = args->engine;
    // Kept in the object because the thread's exit value does not carry it;
    // AnalyzeRawDepthHistogram hands it out later. If the analysis throws, the previous value
    // stays.
    engine->m_rawHistResult = engine->AnalyzeRawDepthHistogramInner(
        args->input ? reinterpret_cast<uint8_t*>(args->input->rawDepth) : nullptr, engine->m_rawWidth,
        engine->m_rawHeight);
  });
  return nullptr;
}

void* CObjectSegment::thFuncFaceDetection(void* arg) {
  auto* args = static_cast<seg::InitArgs*>(arg);
  threadguard::RunCatching("seg face detection", [&] { args->engine->runFaceDetectionInner(); });
  return nullptr;
}

// Thread A: the caller's image at the detection size. A missing or unusable
// image leaves no detection image (and so no faces).
int CObjectSegment::initInnerResize(seg_input_data_t* input) {
  if (!input || !IsBgrImage(input->srcImage)) {
    ZLOGE(Log(), "[Dual] srcImage is not an 8-bit BGR image\n");
    return -1;
  }
  // An entry point prepares again after a preparation that stopped half way.
  cvReleaseImage(&m_imgFaceColor);
  m_imgFaceColor = ownedimage::TryCreateImage(cvSize(seg::kFaceWidth, seg::kFaceHeight), IPL_DEPTH_8U, 3);
  if (!m_imgFaceColor) {
    ZLOGE(Log(), "[Dual] malloc m_imgRawColor failed!\n");
    return -1;
  }
  // Both axes are stretched to the fixed detection size, whatever the source proportions are.
  cvResize(input->srcImage, m_imgFaceColor, CV_INTER_LINEAR);
  return 0;
}

// Thread B: working colour, buffers, working depth and the caller's settings.
int CObjectSegment::initInnerRest(seg_input_data_t* input) {
  if (!input || !IsBgrImage(input->srcImage) || !input->rawDepth) {
    ZLOGE(Log(), "[Dual] init input is incomplete\n");
    return -1;
  }
  // Also lowers m_inited, so each early return below leaves the engine marked as not prepared.
  // What was allocated until then stays in its members for the next release or the destructor.
  ReleasePreparedBuffers();
  const size_t pixels = seg::Pixels(m_width, m_height);
  if (!(m_imgRawColor = ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 3))) {
    ZLOGE(Log(), "[Dual] malloc m_imgRawColor failed!\n");
    return -1;
  }
  if (!(m_imgFilterGray = static_cast<uint8_t*>(malloc(pixels)))) {
    ZLOGE(Log(), "[Dual] malloc m_imgFilterGray failed!\n");
    return -1;
  }
  // Labels start at 0, while the malloc buffers around them hold undefined bytes until something
  // writes them.
  if (!(m_imgRegionIdx = AllocZeroed<int>(pixels))) {
    ZLOGE(Log(), "[Dual] allocate buffer failed\n");
    return -1;
  }
  // cvCopy demands equal sizes, so any other source goes through the resize.
  if (input->srcImage->width == m_width && input->srcImage->height == m_height)
    cvCopy(input->srcImage, m_imgRawColor);
  else
    cvResize(input->srcImage, m_imgRawColor, CV_INTER_LINEAR);
  if (!(m_raw_depth_SDE2 = static_cast<uint16_t*>(malloc(pixels * sizeof(uint16_t))))) {
    ZLOGE(Log(), "[Dual] allocate m_raw_depth_SDE2 failed\n");
    return -1;
  }
  // Just reserved here; the transfer below fills m_raw_depth_SDE2 and not this buffer.
  if (!(m_ori_raw_depth_SDE2 = static_cast<uint16_t*>(malloc(pixels * sizeof(uint16_t))))) {
    ZLOGE(Log(), "[Dual] allocate m_ori_raw_depth_SDE2 failed\n");
    return -1;
  }
  // Reads m_rawWidth x m_rawHeight 16-bit words, so the caller's depth must be at least that large
  // for the chosen depth mode.
  TransferRawDepthMap(reinterpret_cast<uint8_t*>(input->rawDepth), nullptr, m_raw_depth_SDE2, m_width, m_height,
                      m_dmMode, nullptr);
  ReleaseRegionList(&m_regionList);
  ReleaseRegionList(&m_regionList2);
  m_ROI.marker = kRoiMarker;
  if (!(m_imgRegionIdx_bkup = AllocZeroed<int>(pixels))) {
    ZLOGE(Log(), "[Dual] allocate m_imgRegionIdx_bkup failed\n");
    return -1;
  }
  if (!(m_imgFilterGraySDE2 = static_cast<uint8_t*>(malloc(pixels)))) {
    ZLOGE(Log(), "[Dual] allocate m_imgFilterGraySDE2 failed\n");
    return -1;
  }
  if (!(m_validDepthMask = static_cast<uint8_t*>(malloc(pixels)))) {
    ZLOGE(Log(), "[Dual] allocate m_validDepthMask failed\n");
    return -1;
  }
  m_inited = true;
  m_mattingMask = input->mattingMask;
  // The caller must supply 6 bytes per working pixel plus 4: at 856x480 that is 2465284 bytes. A
  // missing mask is logged but does not fail the preparation.
  if (m_mattingMask)
    memset(m_mattingMask, 0, 6 * pixels + 4);
  else
    ZLOGE(Log(), "[Dual] m_mattingMask = NULL");
  m_faceAngle = input->faceAngle;
  m_bokehRoiX = m_bokehRoiY = -1;
  if (input->validMap) TransferValidMap(input->validMap);
  // Without the closing and edge images the engine is not prepared either:
  // the next entry point prepares again rather than segmenting without edges.
  if (!(m_imgClose = ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 1))) {
    ZLOGE(Log(), "[Dual] malloc m_imgClose failed!\n");
    m_inited = false;
    return -1;
  }
  // Drops the hole pixels collected for an earlier image.
  Release_1DVectorMemory(m_vecHoleInOriginalROI);
  if (!(m_imgEdge = ownedimage::TryCreateImage(cvSize(m_width, m_height), IPL_DEPTH_8U, 1))) {
    ZLOGE(Log(), "[Dual] malloc m_imgEdge failed!\n");
    m_inited = false;
    return -1;
  }
  return 0;
}

// What thread B makes. The entry points prepare again when an earlier
// preparation stopped half way, so whatever it left goes first.
void CObjectSegment::ReleasePreparedBuffers() {
  // m_imgFaceColor is left alone on purpose: in init the other worker may be replacing it at this
  // very moment.
  m_inited = false;
  cvReleaseImage(&m_imgRawColor);
  cvReleaseImage(&m_imgClose);
  cvReleaseImage(&m_imgEdge);
  // Each pointer is set to null after its free, because a preparation that fails soon afterwards
  // would otherwise have it freed again. cvReleaseImage does this by itself.
  for (uint8_t** buffer : {&m_imgFilterGray, &m_imgFilterGraySDE2, &m_validDepthMask}) {
    free(*buffer);
    *buffer = nullptr;
  }
  for (uint16_t** depth : {&m_raw_depth_SDE2, &m_ori_raw_depth_SDE2}) {
    free(*depth);
    *depth = nullptr;
  }
  for (int** labels : {&m_imgRegionIdx, &m_imgRegionIdx_bkup}) {
    free(*labels);
    *labels = nullptr;
  }
}

// Segmentation reads the whole 16-bit raw word: 1023 - v; a word above 1023 is
// not a depth and becomes a hole (0).
void CObjectSegment::TransferRawDepthMap(uint8_t* raw, uint8_t*, uint16_t* out, int outW, int outH, DM_MODE_t,
                                         IplImage* debugImage) {
  if (!raw || !out || outW <= 0 || outH <= 0) return;
  // Nearest-neighbour sampling: output position times ratio, cut to an int. From 640 to 856
  // columns, output column 855 gives 639.25 and reads raw column 639; the min below guards against
  // float rounding past the end.
  const float rowRatio = static_cast<float>(m_rawHeight) / static_cast<float>(outH);
  const float colRatio = static_cast<float>(m_rawWidth) / static_cast<float>(outW);
  IplImage* colourIndex = nullptr;
  if (debugImage) {
    // The colour table matters to the debug picture alone. If it cannot be used it is released,
    // which sets the pointer to null, and the depth is converted all the same.
    colourIndex = cvLoadImage(platform::RootPath("/data/ColorIndex.bmp").c_str(), CV_LOAD_IMAGE_COLOR);
    if (!colourIndex || colourIndex->height < kColourIndexRows || colourIndex->nChannels != 3) {
      ZLOGE(Log(), "[Dual] load file failed!\n\n");
      cvReleaseImage(&colourIndex);
    }
  }
  const bool colour = colourIndex && debugImage->nChannels == 3 && debugImage->width >= outW &&
                      debugImage->height >= outH;
  for (int i = 0; i < outH; ++i) {
    const int row = std::min(static_cast<int>(static_cast<float>(i) * rowRatio), m_rawHeight - 1);
    for (int j = 0; j < outW; ++j) {
      const int col = std::min(static_cast<int>(static_cast<float>(j) * colRatio), m_rawWidth - 1);
      // Each raw word takes two bytes, low byte first, so the reading does not depend on the
      // machine's byte order or on the buffer's alignment.
      const size_t at = 2 * (static_cast<size_t>(row) * m_rawWidth + col);
      const int v = raw[at] | raw[at + 1] << 8;
      // The scale is turned round: raw 0 becomes 1023 and raw 1000 becomes 23. Raw 1023 becomes 0
      // and so reads as a hole as well.
      out[static_cast<size_t>(i) * outW + j] = static_cast<uint16_t>(v > seg::kMaxDepth ? 0 : seg::kMaxDepth - v);
      if (colour && v <= seg::kMaxDepth) {
        // Row v of the table supplies the colour, taken from its first pixel.
        const auto* index = reinterpret_cast<const uint8_t*>(colourIndex->imageData) + v * colourIndex->widthStep;
        uint8_t* pixel = reinterpret_cast<uint8_t*>(debugImage->imageData) + i * debugImage->widthStep + 3 * j;
        std::copy_n(index, 3, pixel);
      }
    }
  }
  cvReleaseImage(&colourIndex);
}

// The meaning flips: 0 in the caller's map becomes 255 in m_validDepthMask, anything else 0. The
// map has one byte per raw pixel.
void CObjectSegment::TransferValidMap(uint8_t* validMap) {
  if (!validMap || !m_validDepthMask) return;
  memset(m_validDepthMask, 0, seg::Pixels(m_width, m_height));
  for (int i = 0; i < m_height; ++i) {
    // Integer scaling stays below the raw size without a clamp: row 479 of 480 with 360 raw rows
    // gives 359.
    const int row = i * m_rawHeight / m_height;
    for (int j = 0; j < m_width; ++j) {
      const int col = j * m_rawWidth / m_width;
      if (validMap[static_cast<size_t>(row) * m_rawWidth + col] == 0)
        m_validDepthMask[static_cast<size_t>(i) * m_width + j] = 255;
    }
  }
}

// Ignores its arguments and returns what the histogram worker stored, so it is meaningful after
// init has joined that worker.
int CObjectSegment::AnalyzeRawDepthHistogram(uint8_t*, int, int) { return m_rawHistResult; }

// Swapping with an empty temporary gives the memory back, whereas clear() would keep the capacity.
void CObjectSegment::Release_1DVectorMemory(std::vector<CvPoint>& v) { std::vector<CvPoint>().swap(v); }
void CObjectSegment::Release_1DVectorMemory(std::vector<int>& v) { std::vector<int>().swap(v); }
void CObjectSegment::Release_2DVectorMemory(std::vector<int>* array, int n) {
  // Empties each vector; the array itself stays with its owner. A null array is accepted.
  for (int i = 0; array && i < n; ++i) Release_1DVectorMemory(array[i]);
}
