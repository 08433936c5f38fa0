/*
 * Holds the table that turns a request's format index into a colour format code, and the lookup
 * from such a code to its chroma factors and bytes per pixel. Both decode routes read the code
 * from the table, and the OpenMAX route sizes its picture buffer with the lookup, so a new format
 * needs a table row as well as a switch case.
 */
#include "hwdecode/HwJpegDecoder.h"

#include <exportguard/export_guard.h>

// Callers name a row by its position, so reordering rows changes what their indices mean: index 1
// gives 21u.
extern "C" const dec_color_format_t kDecColorFormats[kDecColorFormatCount] = {
    {"YCRCBLP_H2V2", 0x7F000300u}, {"YCBCRLP_H2V2", 21u},          {"YCRCBLP_H2V1", 0x7F000301u},
    {"YCBCRLP_H2V1", 24u},         {"YCRCBLP_H1V2", 0x7F000302u},  {"YCBCRLP_H1V2", 0x7F000303u},
    {"YCRCBLP_H1V1", 0x7F000304u}, {"YCBCRLP_H1V1", 0x7F000305u},  {"IYUV_H2V2", 0x7F000306u},
    {"YUV2_H2V2", 19u},            {"IYUV_H2V1", 0x7F000307u},     {"YUV2_H2V1", 22u},
    {"IYUV_H1V2", 0x7F000308u},    {"YUV2_H1V2", 0x7F000309u},     {"IYUV_H1V1", 0x7F00030Au},
    {"YUV2_H1V1", 0x7F00030Bu},
};

extern "C" void omx_dec_get_subsampling_factor(uint32_t format, float* chromaWidth, float* chromaHeight,
                                               float* bytesPerPixel) try {
  // Bytes per pixel is one luma byte plus two chroma samples scaled by both factors: 1 + 2 * 0.5 *
  // 0.5 = 1.5 for H2V2. An unlisted format keeps 1.0 throughout and no error is reported.
  float w = 1.0f, h = 1.0f, bpp = 1.0f;
  switch (format) {
    case 19u: case 21u: case 0x7F000300u: case 0x7F000306u:
      w = 0.5f; h = 0.5f; bpp = 1.5f;
      break;
    case 22u: case 24u: case 0x7F000301u: case 0x7F000307u:
      w = 0.5f; h = 1.0f; bpp = 2.0f;
      break;
    case 0x7F000302u: case 0x7F000303u: case 0x7F000308u: case 0x7F000309u:
      w = 1.0f; h = 0.5f; bpp = 2.0f;
      break;
    case 0x7F000304u: case 0x7F000305u: case 0x7F00030Au: case 0x7F00030Bu:
      w = 1.0f; h = 1.0f; bpp = 3.0f;
      break;
    default:
      break;
  }
  if (chromaWidth) *chromaWidth = w;
  if (chromaHeight) *chromaHeight = h;
  if (bytesPerPixel) *bytesPerPixel = bpp;
} EXPORT_GUARD_VOID()
