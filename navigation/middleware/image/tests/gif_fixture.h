// GIF pictures written for the tests with giflib, and giflib's own reading of
// them (DGifSlurp) composed onto an RGB565 canvas by the decoder's rules:
// the first image at its place, clipped to the screen; with transparency a
// pixel whose RGB565 colour equals the transparent colour's is not drawn;
// disposal 2 first fills the canvas with the transparent colour.
#pragma once

#include <cstdint>
#include <vector>

namespace giftest {

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<uint8_t> indices;      // width x height, rows top-down
  std::vector<uint32_t> localTable;  // 0xRRGGBB, a power of two entries; empty: none
  bool control = false;              // a graphic control extension before the image
  bool otherExtensions = false;      // plain-text, application (two sub-blocks) and comment extensions first
  int disposal = 0;
  int transparentIndex = -1;         // -1: no transparency
};

struct Options {
  int screenWidth = 0, screenHeight = 0;
  std::vector<uint32_t> globalTable;  // 0xRRGGBB, a power of two entries; empty: none
  bool gif89 = true;
  std::vector<Frame> frames;
};

std::vector<uint8_t> Encode(const Options& options);

// giflib's reading composed as above; false when giflib refuses the data.
bool ReferenceDecode(const std::vector<uint8_t>& gif, int* width, int* height, std::vector<uint16_t>* canvas);

}  // namespace giftest
