/*
 * Builds a theme in memory and points a view at it and at a caller's pixels. The Palette setters
 * write colours into the raw set and widths into the class table, repeated for every level;
 * Install links both to the view and Fill derives its colour table. FrameWorld separately hangs
 * the bitmap, raster context and canvas on the view, and Close takes them off again.
 */
#include "frametest/frame_world.h"

#include "guidemid/midcanvas.h"
#include "guidemid/midraster.h"

namespace frametest {
namespace {

constexpr int32_t kSetHeadSize = 2 * kMidThemeSetNameSize;
constexpr int32_t kHalves = 2;  // day and night

// Calls write with every level's entry of a colour slot in one half.
template <typename Write>
void ForEachLevel(std::vector<uint8_t>* set, int32_t themeClass, int32_t slot, int32_t half, Write write) {
  for (int32_t level = 0; level < kMidThemeLevels; ++level) {
    // Levels follow one another inside a half, each with all its slots at four bytes: slot 1 of
    // level 2 is entry 2 * kMidThemeColourSlots + 1.
    write(set->data() + kSetHeadSize + themeClass * kMidThemeClassRecordSize + half * kMidThemeHalfSize +
          (level * kMidThemeColourSlots + slot) * 4);
  }
}

// Calls write with each day and night, every-level entry of a colour slot.
template <typename Write>
void ForEachEntry(std::vector<uint8_t>* set, int32_t themeClass, int32_t slot, Write write) {
  for (int32_t half = 0; half < kHalves; ++half) ForEachLevel(set, themeClass, slot, half, write);
}

// Bytes 1 to 4 hold blue, green, red and alpha, so 0xC0A060 becomes 60 A0 C0 FF in hex. Byte 0 is
// left alone because it is the alpha of the slot before.
void WriteRgb(uint8_t* entry, uint32_t rgb) {
  entry[1] = uint8_t(rgb);
  entry[2] = uint8_t(rgb >> 8);
  entry[3] = uint8_t(rgb >> 16);
  entry[4] = 255;
}

}  // namespace

Palette::Palette() : set_(kMidThemeSetSize, 0) {}

void Palette::SetColour(int32_t themeClass, int32_t slot, uint32_t rgb) {
  ForEachEntry(&set_, themeClass, slot, [rgb](uint8_t* entry) { WriteRgb(entry, rgb); });
}

void Palette::SetHalfColour(int32_t themeClass, int32_t slot, int32_t half, uint32_t rgb) {
  ForEachLevel(&set_, themeClass, slot, half, [rgb](uint8_t* entry) { WriteRgb(entry, rgb); });
}

void Palette::SetAlpha(int32_t themeClass, int32_t slot, uint8_t alpha) {
  ForEachEntry(&set_, themeClass, slot, [alpha](uint8_t* entry) { entry[4] = alpha; });
}

void Palette::SetByte(int32_t themeClass, int32_t slot, int8_t value) {
  for (int32_t level = 0; level < kMidThemeLevels; ++level) {
    theme_.classTable[(themeClass * kMidThemeLevels + level) * kMidThemeClassBytes + slot] = value;
  }
}

void Palette::SetClass(int32_t themeClass, uint32_t inner, uint32_t outer, int32_t innerWidth, int32_t outerWidth) {
  SetColour(themeClass, 0, inner);
  SetColour(themeClass, 1, outer);
  SetByte(themeClass, 0, int8_t(innerWidth));
  SetByte(themeClass, 1, int8_t(outerWidth));
}

int32_t Palette::Install(MidViewState* view) {
  theme_.set = set_.data();
  view->theme = &theme_;
  return Fill(view, 0);
}

// The setters do not touch the view's colour table, so colours changed after Install need another
// Fill to reach it.
int32_t Palette::Fill(MidViewState* view, int32_t night) {
  return midtheme::FillColourTable(&theme_, night, view->colorTable);
}

int32_t FrameWorld::Open(MidViewState* view, uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  view_ = view;
  bitmap_ = MidBitmap{0, width, height, 2, stride, 16, 0, pixels, 0};
  view->frameBitmap = &bitmap_;
  // A return of 0 undoes nothing: the view keeps its pointer to bitmap_ until Close.
  if (MidRaster_AllocLineBuffer() != 1) return 0;
  context_ = MidRaster_CreateContext();
  if (context_ == nullptr) return 0;
  view->rasterContext = context_;
  view->rasterState = context_->state;
  if (MidCanvas_Create() != 1) return 0;
  return MidCanvas_Bind(width, height, stride, pixels) == 1 ? 1 : 0;
}

void FrameWorld::Close() {
  MidCanvas_Destroy();
  if (view_ != nullptr) {
    // The view lets go of the context and its state before the context is destroyed, so it is not
    // left with dangling pointers.
    view_->rasterState = nullptr;
    view_->rasterContext = nullptr;
    view_->frameBitmap = nullptr;
  }
  MidRaster_DestroyContext(&context_);
  MidRaster_FreeLineBuffer();
  view_ = nullptr;
}

}  // namespace frametest
