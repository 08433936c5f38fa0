// The hole-filled 856 x 480 depth map from the dual-lens library and the bokeh
// image rendered from it.
#include "FilledDepth.h"

#include <cutilsplus/Alloc.h>
#include <cvext/MemImage.h>
#include <duallens/SegmentEngine.h>
#include <lz4hc.h>
#include <ownedimage/OwnedImage.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "convert/ImageOps.h"
#include "engine/LightDualLens.h"
#include "photo/DepthBlock.h"
#include "servicelog/ServiceLog.h"
#include "EngineShared.h"

namespace android {

namespace {

using depthmap::kFilledHeight;
using depthmap::kFilledWidth;
using depthmap::ServiceLog;

// 410880 samples, which makes 821760 bytes of 16-bit depth.
constexpr size_t kFilledPixels = size_t(kFilledWidth) * kFilledHeight;
constexpr size_t kFilledBytes = kFilledPixels * sizeof(uint16_t);
constexpr int kStrengthLevel = 20;
constexpr uint8_t kJpegMarker = 0xFF;
constexpr uint8_t kJpegEoi = 0xD9;

uint8_t* Alloc(size_t size, const char* label) {
  return static_cast<uint8_t*>(M_32bitAlignedMalloc(size, kAllocFlags, label));
}

}  // namespace

// Returns the LZ4-compressed map, which the caller must free, and leaves the raw map and the mask
// in the record. After a failure the record may already hold buffers, so the caller has to free
// those in either case.
uint8_t* LightDualLens::getFilledDepthMap(int* length, tagFilledDepthStr* record) {
  if (!length || !record) {
    ZLOGE(ServiceLog(), "No valid input for size of compressed depth map");
    return nullptr;
  }
  *length = 0;
  record->faces.count = 0;
  // Room for the full ten faces is reserved before the engine has found any, and the count stays 0
  // until then.
  record->faces.faces = static_cast<face_rect_t*>(std::calloc(kMaxFilledFaces, sizeof(face_rect_t)));
  if (!record->faces.faces) {
    ZLOGE(ServiceLog(), "Can't malloc for face rect for filled depth map");
    return nullptr;
  }
  MallocPtr<uint8_t> filled(Alloc(kFilledBytes, "Raw depth map data_SDE2FillingHole"));
  MallocPtr<uint8_t> mask(Alloc(kFilledPixels * depthmap::kMaskEntryBytes + 4, "Raw matting mask"));
  // The bound covers data that doesn't compress at all: 824998 bytes for this map.
  const int capacity = LZ4_compressBound(int(kFilledBytes));
  MallocPtr<uint8_t> compressed(Alloc(size_t(capacity), "Raw depth map compressed data_SDE2FillingHole"));
  // One test covers all three allocations; whatever did succeed is freed by its owner on return.
  if (!filled || !mask || !compressed || !mValidMap || !mDepth) return nullptr;

  void* mainImage = mMainImage.get();
  sp<SegmentEngine> engine = SegmentEngine::Create(&mainImage, reinterpret_cast<uint8_t*>(mDepthSde1),
                                                   reinterpret_cast<uint8_t*>(mDepth.get()), filled.get(),
                                                   mask.get(), mValidMap.get());
  if (!engine) return nullptr;
  engine->_init();
  engine->mPortrait = mPortrait;
  engine->mWidth = kFilledWidth;
  engine->mHeight = kFilledHeight;
  // A focus point is passed on only when both coordinates are set. At -1 the engine is left to
  // find its own, which is read back below.
  if (mFocusCenterX >= 0 && mFocusCenterY >= 0) engine->setFocus(-1, -1, mFocusCenterX, mFocusCenterY, false);
  if (engine->start() != 0) return nullptr;

  if (engine->mFaceInfo.count > 0 && engine->mFaceInfo.faces) {
    // The record's array has ten entries, so further faces are dropped.
    record->faces.count = std::min(engine->mFaceInfo.count, kMaxFilledFaces);
    for (int i = 0; i < record->faces.count; ++i) {
      const DualLensFace& f = engine->mFaceInfo.faces[i];
      record->faces.faces[i] = {f.x, f.y, f.width, f.height, f.depth};
    }
    mFacesFound = true;
  } else if (mFocusCenterX == -1 && mFocusCenterY == -1) {
    // Only without faces and without a given focus is the engine's own point taken over. It is
    // kept in the members, where getBokehImg finds it.
    const std::pair<int32_t, int32_t> centre = engine->getFocusCenter();
    mFocusCenterX = centre.first;
    mFocusCenterY = centre.second;
  }
  record->mode = engine->mMode;
  // The buffers hold the 856 x 480 map whatever mode the library reports.
  record->dmMode = DM_MODE_856X480;
  // From here the record owns both buffers, even if the compression below fails.
  record->filledDepth = reinterpret_cast<uint16_t*>(filled.release());
  record->mattingMask = mask.release();
  *length = LZ4_compress_HC(reinterpret_cast<const char*>(record->filledDepth),
                            reinterpret_cast<char*>(compressed.get()), int(kFilledBytes), capacity,
                            LZ4HC_CLEVEL_DEFAULT);
  if (*length <= 0) {
    *length = 0;
    return nullptr;
  }
  return compressed.release();
}

// Needs a record filled by getFilledDepthMap. Returns a JPEG that the caller must free, or null
// with a length of 0.
uint8_t* LightDualLens::getBokehImg(int* length, tagFilledDepthStr* record) {
  if (!length || !record) {
    ZLOGE(ServiceLog(), "No valid input for size of compressed bokeh iplimage");
    return nullptr;
  }
  *length = 0;
  MallocPtr<uint16_t> resampled(reinterpret_cast<uint16_t*>(Alloc(kFilledBytes, "Raw depth map data_SDE2Resize")));
  ZLOGE(ServiceLog(), "mode[%d] DM_Size[%d] face[%d]", record->mode & 0xFF, int(record->dmMode), record->faces.count);
  if (!resampled) {
    ZLOGE(ServiceLog(), "Failed to allocate buffer for resizing");
    return nullptr;
  }
  if (!mDepth || !mMainImage || !record->filledDepth || mWidth == 0 || mHeight == 0) return nullptr;
  // Brings the unfilled depth to the same grid as the filled map, so the renderer gets two maps of
  // equal size.
  depthmap::ResampleNearest(mDepth.get(), mWidth, mHeight, resampled.get(), kFilledWidth, kFilledHeight);

  // The orientation comes from the decoded main picture: for a portrait photo a working size of
  // 1280 x 720 gives an output of 720 x 1280.
  const bool landscape = mMainDecodeWidth >= mMainDecodeHeight;
  ImagePtr output;
  try {
    output.reset(
        ownedimage::CreateImage(landscape ? cvSize(mWidth, mHeight) : cvSize(mHeight, mWidth), IPL_DEPTH_8U, 3));
  } catch (const std::exception&) {
    return nullptr;
  }
  bokeh_input_data_t input{};
  input.pSrcImg = mMainImage.get();
  input.pMaskImg = nullptr;
  input.pMaskDepth = reinterpret_cast<uchar*>(resampled.get());
  input.pDepth = reinterpret_cast<uchar*>(record->filledDepth);
  input.pFaceData = &record->faces;
  // With faces present the focus point is switched off by -1 and the face list is handed over
  // alone.
  const bool faces = record->faces.count != 0;
  input.mFocusX = faces ? -1 : mFocusCenterX;
  input.mFocusY = faces ? -1 : mFocusCenterY;
  input.mDisplayX = mMainWidth;
  input.mDisplayY = mMainHeight;
  input.mIsDebugMode = 0;
  input.nStrengthLevel = kStrengthLevel;
  input.nMode = record->mode & 0xFF;
  input.bLandscape = landscape;
  input.nBokehCurveType = record->bokehType;

  // The nothrow form returns null on failure, which the test below depends on.
  std::unique_ptr<CObjectBokeh> bokeh(new (std::nothrow) CObjectBokeh());
  if (!bokeh) {
    ZLOGE(ServiceLog(), "Failed to allocate necessary bokeh obj");
    return nullptr;
  }
  bokeh->Bokeh_StrengthByPixel(&input, nullptr, nullptr, record->dmMode, output.get());
  // The curve type goes both ways: the record takes back whatever value the renderer leaves in the
  // input.
  record->bokehType = input.nBokehCurveType;
  bokeh.reset();

  // The size of the raw pixels serves as room for the JPEG, 2764800 bytes for 1280 x 720 without
  // row padding.
  const size_t size = size_t(output->imageSize);
  MallocPtr<uint8_t> jpeg(Alloc(size, "Bokeh Image"));
  if (!jpeg) return nullptr;
  // The result is used only as a sign of success; the length is found by the scan below.
  if (cvSaveImageToMem(jpeg.get(), int(size), mImagePath.string(), output.get()) <= 0) return nullptr;
  for (size_t i = 0; i + 1 < size; ++i) {
    // Compressed JPEG data follows each FF byte with a 00, so this pair can't turn up inside it by
    // chance. A marker at bytes 1000 and 1001 gives a length of 1002.
    if (jpeg.get()[i] == kJpegMarker && jpeg.get()[i + 1] == kJpegEoi) {
      *length = int(i + 2);
      return jpeg.release();
    }
  }
  // Without an end marker the length is unknown, so the buffer is freed and the length stays 0.
  ZLOGE(ServiceLog(), "Should not happen, protect it.");
  return nullptr;
}

}  // namespace android
