// The dual-lens library's depth engine as the depth map service uses it: it
// resamples the service's disparity map to the filled map's size, fills its
// holes, makes a small matting record, reports faces, a bokeh mode and a depth
// map mode, and proposes a focus point.
//
// Buffers (owned by the caller):
//   depth      kSourceWidth x kSourceHeight 16-bit samples (low 10 bits, 1023 = hole)
//   validMap   kSourceWidth x kSourceHeight bytes; non-zero marks an unreliable sample
//   filledMap  mWidth x mHeight 16-bit samples, written by start()
//   mask       int32 count N, then N entries of three uint16 (x, y, depth) in the
//              filled map; room for mWidth x mHeight entries
// Faces are scripted by tests (ScriptFaces); the stand-in finds none itself.
#pragma once

#include <utils/RefBase.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace android {

// One face rectangle as the library reports it (20 bytes).
struct DualLensFace {
  int32_t x, y, width, height, depth;
};

struct DualLensFaceInfo {
  int32_t count = 0;
  DualLensFace* faces = nullptr;  // the engine's, valid while it lives
};

class SegmentEngine : public virtual RefBase {
 public:
  static constexpr int kSourceWidth = 1280;
  static constexpr int kSourceHeight = 720;
  static constexpr int kMaxMaskEntries = 4096;
  // Depth map mode values of the bokeh engine.
  static constexpr int32_t kDmMode856x480 = 2;

  static sp<SegmentEngine> Create(void** mainImage, uint8_t* depthSde1, uint8_t* depth, uint8_t* filledMap,
                                  uint8_t* mask, uint8_t* validMap);

  int _init();
  void setFocus(int left, int top, int x, int y, bool touch);
  // 0 when the filled map and the mask were written.
  int start();
  std::pair<int32_t, int32_t> getFocusCenter() const;

  // Set by the caller before start().
  bool mPortrait = false;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  // Read by the caller after start().
  DualLensFaceInfo mFaceInfo;
  uint8_t mMode = 0;
  int32_t mDmMode = kDmMode856x480;

  // Test hooks: faces, mode and depth map mode that engines made from now on report.
  static void ScriptFaces(const std::vector<DualLensFace>& faces);
  static void ScriptModes(uint8_t mode, int32_t dmMode);

 private:
  SegmentEngine() = default;

  uint8_t* mDepth = nullptr;
  uint8_t* mFilled = nullptr;
  uint8_t* mMask = nullptr;
  uint8_t* mValid = nullptr;
  int mFocusX = -1, mFocusY = -1;
  std::vector<DualLensFace> mFaces;
  std::pair<int32_t, int32_t> mFocusCenter{-1, -1};
};

}  // namespace android
