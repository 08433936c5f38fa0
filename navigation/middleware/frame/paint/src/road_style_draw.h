// The drawing calls the road and area style shares: the raster library's
// polylines and fills on a draw target in palette or fixed colours, the
// rounded-joint lines of map mode 2 and the frame's current level and mode.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_view_objects.h"

namespace roadstyle {

inline constexpr int32_t kSlotInner = 0;
inline constexpr int32_t kSlotOuter = 1;

// What one call of a painter draws with.
struct Frame {
  MidBitmap* target;
  int32_t level;   // parameter 0x403
  bool threeD;     // map mode 2
  int32_t elevation;  // parameter 0x402
};
// The frame bitmap with the level and mode; a null target without one.
Frame CurrentFrame(MidBitmap* target);

// Map mode 2 takes 4 off a width, never below 3.
int32_t Shrunk(const Frame& frame, int32_t width);
// A fixed blue, green, red colour as a raster colour word (0x00RRGGBB),
// through the view's grey conversion when asked.
uint32_t FixedColour(uint8_t blue, uint8_t green, uint8_t red, bool grey);
uint32_t Word(uint16_t rgb565);

void Wide(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t colour);
void Wide(const Frame& frame, const int32_t* points, int32_t count, int32_t width, uint32_t colour);
void Thick(const Frame& frame, const int32_t* points, int32_t count, int32_t width, uint32_t colour);
void ThickTwoTone(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t first, uint32_t second);
void Shadow(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t colour);
void AntiAliased(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t colour);
void AntiAliasedBlend(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint32_t first,
                      uint32_t second);
// Map mode 2's rounded joints: the border pass and the filled body.
void Round(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint16_t colour);
void RoundFilled(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint16_t colour);
// The filled body in map mode 2, else a wide line.
void Body(const Frame& frame, const tagMEKLINEOBJECT& line, int32_t width, uint16_t colour);
// The canvas in the class's line style: a dashed stroke and a plain one.
void CanvasDashed(const tagMEKLINEOBJECT& line, int32_t themeClass, int32_t width, double on, double off);
void CanvasTranslucent(const tagMEKLINEOBJECT& line, int32_t themeClass, int32_t width);

inline bool Drawable(const tagMEKLINEOBJECT& line) { return line.points != nullptr && line.pointCount >= 2; }

}  // namespace roadstyle
