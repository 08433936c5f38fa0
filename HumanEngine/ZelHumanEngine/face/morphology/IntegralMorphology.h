// Square-window morphology of 0/255 byte masks, the window (2r + 1 pixels a
// side, centred) clipped to the image, at a cost that hardly depends on r.
// Shared by the face engine and the depth segmentation, which link the same
// objects. src and dst may be the same buffer; a null buffer does nothing.
#pragma once

namespace integralmorph {

// Erosion: dst is 255 where src is non-zero and every pixel of the window is
// 255, else 0. With r < 1 src is copied. False when working memory could not
// be had (dst is then unchanged).
bool ErodeByIntegralProjection(const unsigned char* src, unsigned char* dst, int w, int h, int r);
// Dilation: dst starts as src; a 0 pixel becomes 255 when any pixel of its
// window is non-zero. With r < 1 src is copied.
bool DilateByIntegralProjection(const unsigned char* src, unsigned char* dst, int w, int h, int r);

// The summed-area table of src (32-bit entries formed in unsigned arithmetic:
// an entry may wrap on very large masks, every window sum stays exact), and
// the same operations over columns x0..x1 and rows y0..y1 (inclusive) of a
// caller's table.
void CalculateSummedTable(const unsigned char* src, int* table, int w, int h);
void ErodeOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table, int w, int h, int r, int x0,
                        int x1, int y0, int y1);
void DilateOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table, int w, int h, int r, int x0,
                         int x1, int y0, int y1);

}  // namespace integralmorph
