// Stateless pixel, region and morphology helpers shared by the beautification
// filters: single-pixel NV21 reads and colour conversion, skin and highlight
// predicates, four-point ellipse tests, the exposure curve and small binary
// morphology. Frames are NV21 with the chroma pair of (x, y) at
// width × (height + y/2) + (x/2) × 2, V first; odd widths are refused.
#pragma once

#include "base/Export.h"

HP_API_BEGIN

// Whether (px, py) lies inside the ellipse with axes P1-P2 and P3-P4.
bool check_value(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

namespace facepixel {

// The same test with the ellipse radius widened by `margin` pixels.
bool isInsideEllipse(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                     int y4, int margin);
// Whether a region label of the HSI working image belongs to a face region
// kind: 0 any labelled pixel, 1..4 the label bands of the region kinds.
bool IsLabelOfRegionKind(int label, int kind);

// False (outputs untouched) outside the frame, for a null frame or an odd width.
bool GetYUV(const unsigned char* frame, int x, int y, int width, int height, int* Y, int* U, int* V);
bool YUV2RGB(const unsigned char* frame, int x, int y, int width, int height, int* R, int* G, int* B);

// Hue in degrees 0..359, saturation and intensity 0..255.
bool isSkin_perHSI(int hue, int saturation, int intensity);
bool isOverexposed(int R, int G, int B);
bool isSkin(int R, int G, int B, int hue, int saturation, int intensity);
bool isShining(float S, float I, float meanS, float devS, float meanI, float devI);

// Exposure curve 255 / (1 + e^(-0.85x)) and its inverse for 8-bit values.
int EC(float x);
float InvertEC(int v);

// 3 × 3 and 1 × 3 binary morphology of a width × height byte mask, written
// only for x0 < x < x0 + w and y0 < y < y0 + h inside 1..width-2 × 1..height-2.
// `in` and `out` may be the same buffer.
void Erosion(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height);
void ErosionH(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height);
void Dilation(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height);
void DilationH(const unsigned char* in, int x0, int y0, int w, int h, unsigned char* out, int width, int height);

// 5 × 5 morphology of bool grids given as row pointers; the two-pixel border
// is left as it was.
void Erosion2D(bool** in, bool** out, int rows, int cols);
void Dilation2D(bool** in, bool** out, int rows, int cols);

}  // namespace facepixel

HP_API_END
