// The filter set's own forms of the shared pixel helpers: the same tests on
// the object's frame size and working images.
#include "face/beauty/CFaceBeauty.h"
#include "face/util/PixelHelpers.h"

// Forwards pixel tests, colour conversions and morphology to the shared facepixel functions,
// adding what the object knows. The label test and one path of the RGB conversion read the
// object's working images, and the plane filters pass on its stored frame size, so these need the
// size and images set up beforehand. The rest hand their arguments through unchanged.
bool CFaceBeauty::isInsideEllipse(int px, int py, int x1, int y1, int x2, int y2, int x3, int y3,
                                  int x4, int y4, int margin) {
  return facepixel::isInsideEllipse(px, py, x1, y1, x2, y2, x3, y3, x4, y4, margin);
}

bool CFaceBeauty::isInsideEllipseWithType(int x, int y, int kind) {
  // The image and the bounds are checked before HSIAt is called, so a missing image or an outside
  // point is simply false.
  if (!HasHSI() || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return false;
  return facepixel::IsLabelOfRegionKind(HSIAt(x, y)[3], kind);
}

bool CFaceBeauty::GetYUV(unsigned char* frame, int x, int y, int width, int height, int& Y, int& U,
                         int& V) {
  return facepixel::GetYUV(frame, x, y, width, height, &Y, &U, &V);
}

bool CFaceBeauty::YUV2RGB(unsigned char* frame, int x, int y, int width, int height, int& R, int& G,
                          int& B) {
  // With GPU data the RGB image answers and the frame, width and height arguments are ignored;
  // bounds come from the stored size. On false the outputs are left unwritten.
  if (m_bGPUData && m_pRGBImage != nullptr) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return false;
    // The stride counts pixels of 4 bytes: x = 5, y = 2 and a stride of 640 give byte 5140.
    const unsigned char* px = m_pRGBImage + (static_cast<size_t>(y) * m_nGPUStride + x) * 4;
    R = px[0], G = px[1], B = px[2];
    return true;
  }
  return facepixel::YUV2RGB(frame, x, y, width, height, &R, &G, &B);
}

bool CFaceBeauty::isSkin_perHSI(int hue, int saturation, int intensity) {
  return facepixel::isSkin_perHSI(hue, saturation, intensity);
}

bool CFaceBeauty::isOverexposed(int R, int G, int B) { return facepixel::isOverexposed(R, G, B); }

bool CFaceBeauty::isSkin(int R, int G, int B, int hue, int saturation, int intensity) {
  return facepixel::isSkin(R, G, B, hue, saturation, intensity);
}

bool CFaceBeauty::isShining(float S, float I, float meanS, float devS, float meanI, float devI) {
  return facepixel::isShining(S, I, meanS, devS, meanI, devI);
}

int CFaceBeauty::EC(float x) { return facepixel::EC(x); }

float CFaceBeauty::InvertEC(int v) { return facepixel::InvertEC(v); }

// The stored frame size goes along with the rectangle, so it must match the plane passed in.
void CFaceBeauty::Erosion(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out) {
  facepixel::Erosion(in, x0, y0, w, h, out, m_nWidth, m_nHeight);
}

void CFaceBeauty::ErosionH(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out) {
  facepixel::ErosionH(in, x0, y0, w, h, out, m_nWidth, m_nHeight);
}

void CFaceBeauty::Dilation(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out) {
  facepixel::Dilation(in, x0, y0, w, h, out, m_nWidth, m_nHeight);
}

void CFaceBeauty::DilationH(unsigned char* in, int x0, int y0, int w, int h, unsigned char* out) {
  facepixel::DilationH(in, x0, y0, w, h, out, m_nWidth, m_nHeight);
}

// Takes its dimensions from the arguments alone, independent of the stored frame size.
void CFaceBeauty::Erosion2D(bool** in, bool** out, int rows, int cols) {
  facepixel::Erosion2D(in, out, rows, cols);
}

void CFaceBeauty::Dilation2D(bool** in, bool** out, int rows, int cols) {
  facepixel::Dilation2D(in, out, rows, cols);
}
