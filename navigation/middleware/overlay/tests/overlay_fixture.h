// The overlay tests' world: a started map engine looking at Beijing from
// scale level 8 on a 320 x 240 screen, an open view over an RGB565 frame
// bitmap (white, theme class 41 widths 4 inner and 8 outer at every level),
// the cairo canvas bound to it, the blits pointed at it, parameters set
// through the real registry (put back to 0 afterwards) and the GPS fix of
// QZMID_GetGpsInfo and the position source scripted.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "draw3d_testing/gles_frame.h"
#include "guidemid/midparam.h"
#include "guidemid/midtheme.h"
#include "mapwriter/icon_pack.h"
#include "mapwriter/respack.h"
#include "guidemid/midview.h"
#include "raster_canvas.h"
#include "registry_fixture.h"

namespace overlaytest {

inline constexpr int32_t kFrameWidth = 320;
inline constexpr int32_t kFrameHeight = 240;
inline constexpr int32_t kCenterX = 116397000;
inline constexpr int32_t kCenterY = 39909000;
inline constexpr int32_t kInnerWidth = 4;
inline constexpr int32_t kOuterWidth = 8;
inline constexpr uint16_t kBackground = 0xFFFF;

// The picture's pixel at (x, y) is the colour, within 8 a channel.
void ExpectRgb(const draw3d_testing::Picture& picture, int x, int y, int red, int green, int blue);

// The valid byte QZMID_GetGpsInfo reports.
int8_t& GpsValid();
// The position source the overlays read as parameter 0x800 (the registry
// mirrors it to the positioning module, a recording double here).
int32_t& PositionSource();

class OverlayTest : public StartedEngine {
 protected:
  void SetUp() override;
  void TearDown() override;
  void SetParam(MidParamId id, int32_t value);
  // Every pixel of the frame back to the background.
  void ClearFrame();
  // The frame's pixels of the colour.
  int32_t Count(uint16_t colour) const;
  // The screen point of a map point on the main map, as the engine draws it.
  MidRasterPoint Screen(int32_t x, int32_t y);
  // The drawing engine on the program's Mesa pbuffer (draw3d_testing's
  // SharedGlesFrame must have answered true), with the GL flag set; its
  // building textures, when given, hold the road icons.
  bool StartDrawingEngine(const mapwriter::PackEntryData& roadIcons = {});
  void StopDrawingEngine();
  // The decoder state, the pack written from `pack` and opened, and the
  // view's picture records; closed again by ClosePack.
  void OpenPack(const mapwriter::IconPack& pack);
  void ClosePack();

  rastertest::Canvas565 frame_{kFrameWidth, kFrameHeight, 0, kBackground};
  MidBitmap bitmap_{};
  MidViewState* view_ = nullptr;
  MidThemeData theme_{};
  tagMEKMAPOBJECT* main_ = nullptr;

 private:
  std::vector<std::pair<MidParamId, int32_t>> saved_;  // each parameter's value before the test set it
};

}  // namespace overlaytest
