// The map's GB2312 texts: a byte with its top bit set starts a two-byte
// character, other bytes are ASCII. Full-width marks are the ideographic
// space A1 A1 and the full-width ASCII characters (lead byte A3).
#pragma once

#include <stdint.h>

inline constexpr int32_t kMidTextBufferSize = 128;
inline constexpr int32_t kMidTextLines = 3;
inline constexpr int32_t kMidTextAsciiCount = 128;
inline constexpr int32_t kMidTextCellWidth = 1024;  // advance of one character cell

extern "C" {

// Characters up to the terminator; 0 for null.
int32_t MidText_CountChars(const char* text);
// Pairs of the source while fewer than length bytes are taken: A1 A1 gives a
// space, a pair led by A3 its ASCII byte (second - 0x80), any other pair is
// copied. The bytes written (at most length); 0 for null or length <= 0.
int32_t MidText_ToHalfWidth(char* destination, const char* source, int32_t length);
int32_t MidText_CountFullWidthMarks(const char* text, int32_t length);
// Splits a text into at most three lines of (right - left) / charWidth
// characters: lines at bytes 0, 128 and 256 of the 384-byte output, their
// character counts in lengths, the longest line's excess over a line in
// *overflow. A line keeps at most 127 bytes and is terminated. 1-3 lines; 0
// for a null text, lengths or output, or a character width below 1.
int32_t MidText_SplitLines3(const char* text, int32_t charWidth, int32_t unused1, int32_t left, int32_t unused2,
                            int32_t right, int32_t unused3, char* output, int32_t* overflow, int32_t* lengths);
// 1 when the first 127 bytes of the text are wider than cells character
// cells (a two-byte character byte counts a cell, ASCII its advance width).
int32_t MidText_IsWiderThan(const char* text, int32_t cells);
// The drawing engine's 128 ASCII advance widths (1024 a cell); null clears.
void MidText_SetAdvanceWidths(const int32_t* widths);
// The advance of one byte: its ASCII width, a whole cell for a byte of a
// two-byte character.
int32_t MidText_AdvanceOf(uint8_t byte);

// Draws a text into a 16-bit frame through the drawing engine's text
// layout, its full-width marks made half-width first. The text is taken up
// to 127 bytes and the length given is cut to that. The engine's result; 0
// for a null text.
int32_t MidView_DrawTextToFrame(uint16_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t stride,
                                uint16_t colour, const char* text, int32_t length, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, int32_t flags, int32_t charWidth, int32_t charHeight,
                                int32_t wrapMode, int32_t angle);

// {west, north, east, south} of count x, y pairs; nothing for fewer than 2
// points or null.
void MidGeo_GetBoundingBox(const int32_t* points, int32_t count, int32_t* box);

}  // extern "C"
