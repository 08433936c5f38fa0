// The middleware's picture record and the operations that make new pictures
// from one (scaled, rotated, widened, resampled) and draw them into the blit
// target. Pictures are RGB565, 2 bytes per pixel, rows top-down; an optional
// alpha plane holds one byte per pixel (0 transparent, 1-30 weight a/32, 31
// and above opaque). Pixel or alpha data whose size differs from the plain
// size are run-length coded: pixel runs are little-endian u16 pairs (colour,
// count), alpha runs byte pairs (value, count), in row order across row ends;
// a count of 0 or 1 is one pixel. No locking: the blit target is
// process-wide, and the host serialises its calls into the middleware.
#pragma once

#include <stdint.h>

struct MidImageRegion {
  int32_t values[4];
};

struct MidImage {
  uint32_t id;            // icon id of a pack picture, else 0
  int32_t bytesPerPixel;  // 2
  int32_t stride;         // bytes per row: 2 x width
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;   // 16
  int32_t pixelSize;      // bytes of pixels; other than 2 x width x height: run-length coded
  int32_t alphaSize;      // bytes of alpha; other than width x height: run-length coded
  uint16_t* pixels;
  uint8_t* alpha;         // null without an alpha plane
  int32_t regionCount;
  MidImageRegion* regions;
};

// Pictures are at most this wide and high, so that every size and every
// 16.16 coordinate of the transforms fits 32 bits.
inline constexpr int32_t kMidImageMaxSide = 16384;
// Every decoder refuses a picture of more pixels than the pixel budget
// before it allocates anything for it, so a few bytes of header cannot cost
// hundreds of MiB. The default is what the largest screen needs.
inline constexpr int64_t kMidImageDefaultPixelBudget = int64_t{4096} * 4096;
inline constexpr uint8_t kMidAlphaOpaque = 31;
inline constexpr int32_t kMidBlitModeDraw = 1;

extern "C" {

// Sets the pixel budget (a value below 1 restores the default) and returns
// the one it replaces. Process-wide; safe to call from any thread.
int64_t MidImg_SetPixelBudget(int64_t pixels);
// 1 when a width x height picture (sides 1 to kMidImageMaxSide) is within
// the pixel budget, else 0.
int32_t MidImg_WithinPixelBudget(int64_t width, int64_t height);

// A zero-filled width x height picture (sides 1 to kMidImageMaxSide), with a
// zero alpha plane only when the template has one; bits per pixel from the
// template (16 without one). Null when a side is out of range or memory runs
// out (nothing left allocated). Release with MidImg_Destroy, then MidSys_Free.
MidImage* MidImg_New(int32_t width, int32_t height, const MidImage* templateImage);
// The source resampled bilinearly to width x height; null for a null or
// empty source or a side out of range.
MidImage* MidImg_NewScaled(const MidImage* source, int32_t width, int32_t height);
// The source rotated by whole degrees on a canvas just large enough; corners
// outside the source are transparent with an alpha plane, black without.
MidImage* MidImg_NewRotated(const MidImage* source, int32_t degrees);
// Widens the picture in place by count columns that repeat the count columns
// ending at column position. 0, picture unchanged, for a null, run-length
// coded or too wide picture, position outside 0..width, count outside
// 0..position, or no memory; else 1.
int32_t MidImg_StretchMiddle(MidImage* image, int32_t position, int32_t count);
// Nearest-neighbour resampling of plain data into new buffers (alpha only
// when the source has it; *outAlpha null otherwise); with mirror set each
// row is stored right to left. 1, or 0 with nothing allocated for a size
// that is not positive or too large, or no memory. The caller frees the new
// buffers with MidSys_Free.
int32_t MidImg_ResampleNearest(const uint16_t* pixels, const uint8_t* alpha, int32_t sourceWidth,
                               int32_t sourceHeight, int32_t width, int32_t height, int32_t mirror,
                               uint16_t** outPixels, uint8_t** outAlpha);
// Frees pixels and alpha and clears both pointers. Null is allowed.
void MidImg_FreeImageBuffers(MidImage* image);
// Decodes a pack picture's run-length pixels and alpha (the image owns its
// buffers, as MidImg_LoadIconImage fills them) into plain planes of width x
// height values, in place; plain planes stay as they are. 1, or 0 when
// memory runs out (a plane that could not be made is then null).
int32_t MidImg_MakePlain(MidImage* image);
// Frees pixels, alpha and (when counted) regions and zero-fills the record,
// which itself is not freed. Null is allowed.
void MidImg_Destroy(MidImage* image);

// Cosine and sine of whole degrees in 16.16 fixed point, from the tables.
int32_t MidImg_CosDeg(int32_t degrees);
int32_t MidImg_SinDeg(int32_t degrees);
// Bilinear sample at 16.16 coordinates: the alpha (0-255; 255 for every
// neighbour of a picture without alpha plane), the RGB565 colour in *out.
// Neighbours outside the picture count as transparent black.
int32_t MidImg_SampleBilinear(const MidImage* image, int32_t x, int32_t y, uint16_t* out);

// Points the blits at a 16-bit target of width x height pixels. 1.
int32_t MidImg_SetBlitTarget(int32_t width, int32_t height, uint16_t* pixels);
// Draws the width x height window at (sourceX, sourceY) of the picture (0:
// the whole width or height) with its top-left corner at target (x, y),
// clipped to the picture and the target; negative source offsets shift the
// window into the picture. Alpha 0 leaves the target, 31 and above copies,
// between them blends. Run-length data are walked no further than the data
// and the picture hold. Mode is kMidBlitModeDraw.
void MidImg_BlitImage(const MidImage* image, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                      int32_t sourceY, int32_t mode);

}  // extern "C"
