// The hardware decode path: both JPEGs decoded by the hardware decoder into
// NV12, turned, cut, scaled and widened into the planes by worker case 1 (one
// worker per picture, side by side), and later the colour image made from the
// kept main picture by worker case 3.
#include <ownedimage/OwnedImage.h>

#include <chrono>
#include <cstring>

#include "engine/LightDualLens.h"
#include "hwdecode/HwJpegDecoder.h"
#include "servicelog/ServiceLog.h"

namespace android {

using depthmap::ServiceLog;

namespace {

using Clock = std::chrono::steady_clock;

// "YCBCRLP_H1V1"; the decoder delivers it as NV12, and every buffer below is
// sized for that.
constexpr int32_t kHwFormatIndex = 7;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// NV12 or I420 bytes of a w x h picture.
int32_t PictureBytes(int w, int h) { return int32_t(int64_t(w) * h * 3 / 2); }

// One decoder buffer for the length of the decode.
struct ScopedBuffer {
  dec_buffer_t record{};
  ScopedBuffer() = default;
  ScopedBuffer(const ScopedBuffer&) = delete;
  ScopedBuffer& operator=(const ScopedBuffer&) = delete;
  ~ScopedBuffer() { buffer_deallocate(&record); }
  uint8_t* bytes() const { return static_cast<uint8_t*>(record.vaddr); }
  bool Allocate(int32_t size) {
    record.size = size;
    return size > 0 && buffer_allocate(&record) != nullptr;
  }
  bool Load(const uint8_t* data, int32_t size) {
    if (data == nullptr || !Allocate(size)) return false;
    std::memcpy(record.vaddr, data, size_t(size));
    return true;
  }
};

// Joins a worker when the step that started it ends, however it ends.
struct ScopedWorker {
  LightDualLens* engine;
  int handle = -1;
  ~ScopedWorker() { engine->stopThread(handle); }
};

}  // namespace

void HwBufferDeleter::operator()(dec_buffer_t* buffer) const {
  buffer_deallocate(buffer);
  delete buffer;
}

bool LightDualLens::tryHwDecode() {
  const auto started = Clock::now();
  ZLOGI(ServiceLog(), "DEcode main img now!! ImageInfo (W/H) -> (%d/%d)/(%d/%d)", mMainExifWidth, mMainExifHeight,
        mSubExifWidth, mSubExifHeight);
  if (!mHybrid || !mMainPlanes || !mSubPlanes || mWidth == 0 || mHeight == 0) return false;

  // Declared before the workers, so every worker is joined before its
  // buffers go.
  ScopedBuffer mainOutput, subOutput, subTurned;
  HwBufferPtr turnedMain;
  tagThreadParamStr mainParam{}, subParam{};
  ScopedWorker mainWorker{this}, subWorker{this};

  dec_request_t mainRequest{kHwFormatIndex, mMainExifWidth, mMainExifHeight, 0, nullptr, &mainOutput.record};
  {
    ScopedBuffer mainInput;
    if (!mainInput.Load(mHybrid->mainData, mHybrid->mainSize) ||
        !mainOutput.Allocate(PictureBytes(mMainExifWidth, mMainExifHeight))) {
      ZLOGE(ServiceLog(), "tryHwDecode: no buffers for the main image");
      return false;
    }
    mainRequest.input = &mainInput.record;
    if (zELdecode(&mainRequest) != 0) {
      ZLOGE(ServiceLog(), "tryHwDecode: main image decode failed");
      return false;
    }
  }
  ZLOGI(ServiceLog(), "tryHwDecode: MainDecode Done %.3f ms", Ms(started));
  ZLOGI(ServiceLog(), "RotationType %d", int(mRotationType));
  mMainDecodeWidth = uint16_t(mainRequest.width);
  mMainDecodeHeight = uint16_t(mainRequest.height);
  mResolutionUnsupported = !findMatchResSet(mainRequest.width, mainRequest.height);
  if (mResolutionUnsupported) return false;

  mDecodeFailed = false;
  turnedMain.reset(new dec_buffer_t{});
  turnedMain->size = PictureBytes(mainRequest.width, mainRequest.height);
  if (buffer_allocate(turnedMain.get()) == nullptr) return false;
  mainParam = {this, kWorkerRotation, int32_t(mRotationType), mainOutput.bytes(),
               static_cast<uint8_t*>(turnedMain->vaddr), mMainPlanes.get(), mainRequest.width, mainRequest.height,
               0, 0, false};
  mainWorker.handle = startThread(&mainParam);
  if (mainWorker.handle < 0) threadFuncCase2(&mainParam);  // no thread to be had: convert here

  ZLOGI(ServiceLog(), "DEcode sub img now!!");
  const auto subStarted = Clock::now();
  dec_request_t subRequest{kHwFormatIndex, mSubExifWidth, mSubExifHeight, 0, nullptr, &subOutput.record};
  bool subDecoded = false;
  {
    ScopedBuffer subInput;
    if (subInput.Load(mHybrid->subData, mHybrid->subSize) &&
        subOutput.Allocate(PictureBytes(mSubExifWidth, mSubExifHeight))) {
      subRequest.input = &subInput.record;
      subDecoded = zELdecode(&subRequest) == 0;
    }
  }
  ZLOGI(ServiceLog(), "tryHwDecode: SubDecode Done %.3f ms", Ms(subStarted));
  ZLOGI(ServiceLog(), "Rotate sub img now!!");
  if (subDecoded && subTurned.Allocate(PictureBytes(subRequest.width, subRequest.height))) {
    subParam = {this, kWorkerRotation, int32_t(mRotationType), subOutput.bytes(), subTurned.bytes(),
                mSubPlanes.get(), subRequest.width, subRequest.height, 0, 0, true};
    subWorker.handle = startThread(&subParam);
    if (subWorker.handle < 0) threadFuncCase2(&subParam);
  } else {
    ZLOGE(ServiceLog(), "tryHwDecode: secondary image decode failed");
    subDecoded = false;
  }

  stopThread(mainWorker.handle);
  stopThread(subWorker.handle);
  const bool converted = subDecoded && !mDecodeFailed;
  ZLOGI(ServiceLog(), "tryHwDecode: Main/Sub Decoding done!! %.3f ms", Ms(started));
  if (!converted) {
    mDecodeFailed = false;  // the software path may still run
    return false;
  }
  // The workers left each picture's size as its turned 16:9 frame.
  mMainWidth = uint16_t(mainParam.srcWidth);
  mMainHeight = uint16_t(mainParam.srcHeight);
  mSubWidth = uint16_t(subParam.srcWidth);
  mSubHeight = uint16_t(subParam.srcHeight);
  mHwMainBuffer = std::move(turnedMain);
  return true;
}

int LightDualLens::startColorConversion() {
  {
    Mutex::Autolock lock(mStateLock);
    if (mMainColorReady) return -1;
  }
  if (!mHwMainBuffer) return -1;
  mMainImage.reset(ownedimage::CreateImage(cvSize(mMainWidth, mMainHeight), IPL_DEPTH_8U, 3));
  if (!mMainImage) return -1;
  mColorParam = {this, kWorkerColorConvert, int32_t(mRotationType), static_cast<uint8_t*>(mHwMainBuffer->vaddr),
                 reinterpret_cast<uint8_t*>(mMainImage->imageData), nullptr, mMainWidth, mMainHeight, mMainWidth,
                 mMainHeight, false};
  const int worker = startThread(&mColorParam);
  if (worker < 0) threadFuncCase4(&mColorParam);
  return worker;
}

}  // namespace android
