// GB2312 text helpers of the view: see guidemid/midtext.h.
#include "guidemid/midtext.h"

#include <algorithm>
#include <cstring>

#include "draw3d/qre.h"

namespace {

// Measures, converts and splits GB2312 text, and hands it to the renderer. A byte with the top bit
// set starts a two-byte character; counting and splitting share that rule, so their character
// counts agree. Width checks rely on a shared table of advances that has to be set first, since it
// starts as zeros.
constexpr uint8_t kTopBit = 0x80;
constexpr uint8_t kMarkLead = 0xA1;
constexpr uint8_t kFullWidthAsciiLead = 0xA3;
constexpr int32_t kLineBytes = kMidTextBufferSize;

int32_t g_advanceWidths[kMidTextAsciiCount];

int32_t CharBytes(uint8_t lead) { return (lead & kTopBit) != 0 ? 2 : 1; }

// Copies up to chars characters from text into a 128-byte line, whole
// characters only, at most 127 bytes; returns where the text goes on.
const char* CopyLine(const char* text, int32_t chars, char* line, int32_t* bytesTaken) {
  int32_t used = 0;
  int32_t taken = 0;
  for (int32_t c = 0; c < chars && text[taken] != '\0'; ++c) {
    const int32_t size = CharBytes(uint8_t(text[taken]));
    // Counting a lead byte before the terminator as one byte keeps the walk from stepping over the
    // end of the text.
    const int32_t available = text[taken + 1] == '\0' ? 1 : size;  // a lead byte at the very end
    if (used + available < kLineBytes) {
      std::memcpy(line + used, text + taken, size_t(available));
      used += available;
    }
    // Advances even when the character did not fit the line, so the next line still starts at the
    // right character and the byte count covers the dropped ones.
    taken += available;
  }
  line[used] = '\0';
  *bytesTaken = taken;
  return text + taken;
}

}  // namespace

extern "C" {

int32_t MidText_CountChars(const char* text) {
  if (text == nullptr) return 0;
  int32_t count = 0;
  for (size_t i = 0; text[i] != '\0'; ++count) {
    i += text[i + 1] == '\0' ? 1 : size_t(CharBytes(uint8_t(text[i])));
  }
  return count;
}

// Works on byte pairs and writes no terminator. A pair gives one or two bytes, so destination
// needs at most length bytes.
int32_t MidText_ToHalfWidth(char* destination, const char* source, int32_t length) {
  if (destination == nullptr || source == nullptr || length <= 0) return 0;
  int32_t written = 0;
  for (int32_t i = 0; i < length; i += 2) {
    const uint8_t first = uint8_t(source[i]);
    if (i + 1 >= length) {  // an odd length leaves one byte
      destination[written++] = char(first);
      break;
    }
    const uint8_t second = uint8_t(source[i + 1]);
    if (first == kMarkLead && second == kMarkLead) {
      destination[written++] = ' ';
    } else if (first == kFullWidthAsciiLead) {
      // Full-width ASCII is the plain code with the top bit set in the second byte: 0xA3 0xC1
      // becomes 0x41, 'A'.
      destination[written++] = char(second - 0x80);
    } else {
      destination[written++] = char(first);
      destination[written++] = char(second);
    }
  }
  return written;
}

int32_t MidText_CountFullWidthMarks(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return 0;
  int32_t marks = 0;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t byte = uint8_t(text[i]);
    // The look at the following byte stays inside length, so a lone 0xA1 at the end is not
    // counted.
    if (byte == kFullWidthAsciiLead || (byte == kMarkLead && i + 1 < length && uint8_t(text[i + 1]) == kMarkLead)) {
      ++marks;
    }
  }
  return marks;
}

// output is a block of fixed-size lines, kLineBytes apart, each terminated separately. The return
// value is the number of lines the text needs, at most 3.
int32_t MidText_SplitLines3(const char* text, int32_t charWidth, int32_t, int32_t left, int32_t, int32_t right, int32_t,
                            char* output, int32_t* overflow, int32_t* lengths) {
  if (text == nullptr || lengths == nullptr || output == nullptr || charWidth < 1) return 0;
  const int32_t n = MidText_CountChars(text);
  // Characters that fit on one line: 100 units at a width of 24 give 4. A right edge left of the
  // left one gives 0.
  const int32_t p = std::max(0, int32_t((int64_t(right) - left) / charWidth));
  int32_t result = 3;
  if (n <= p) {
    lengths[0] = n, lengths[1] = 0, lengths[2] = 0, result = 1;
  } else if (n <= 2 * p) {
    lengths[0] = p, lengths[1] = n - p, lengths[2] = 0, result = 2;
  } else if (n <= 3 * p) {
    lengths[0] = p, lengths[1] = p, lengths[2] = n - 2 * p;
  } else {
    // Text too long for three lines is spread evenly, the earlier lines taking the remainder. With
    // p = 4 and n = 14, r is 2 and the lines get 5, 5 and 4.
    const int32_t r = n - 3 * p;
    const int32_t q = r / 3;
    lengths[0] = p + q + (r % 3 != 0 ? 1 : 0);
    lengths[1] = p + q + (r % 3 == 2 ? 1 : 0);
    lengths[2] = n - lengths[0] - lengths[1];
  }
  int32_t longest = 0;
  const char* rest = text;
  for (int32_t line = 0; line < kMidTextLines; ++line) {
    int32_t bytes = 0;
    rest = CopyLine(rest, lengths[line], output + line * kLineBytes, &bytes);
    longest = std::max(longest, bytes);
  }
  // The excess is in two-byte cells, so single-byte characters count half: a longest line of 10
  // bytes with p = 4 gives 1. It is negative when the lines have room left.
  if (overflow != nullptr) *overflow = (longest + 1) / 2 - p;
  return result;
}

int32_t MidText_IsWiderThan(const char* text, int32_t cells) {
  if (text == nullptr) return 0;
  char copy[kMidTextBufferSize] = {};
  // The zeroed last byte is left alone and terminates the copy; bytes past the buffer are not
  // measured.
  std::strncpy(copy, text, sizeof copy - 1);
  int64_t width = 0;
  for (const char* c = copy; *c != '\0'; ++c) {
    const uint8_t byte = uint8_t(*c);
    // Added per byte, so a two-byte character normally takes two cells.
    width += MidText_AdvanceOf(byte);
  }
  return width > int64_t(cells) * kMidTextCellWidth ? 1 : 0;
}

int32_t MidText_AdvanceOf(uint8_t byte) {
  return (byte & kTopBit) != 0 ? kMidTextCellWidth : g_advanceWidths[byte];
}

// The values are copied, so the caller's array need not outlive the call. Null puts the widths
// back to zero.
void MidText_SetAdvanceWidths(const int32_t* widths) {
  if (widths == nullptr) {
    std::fill(g_advanceWidths, g_advanceWidths + kMidTextAsciiCount, 0);
  } else {
    std::copy(widths, widths + kMidTextAsciiCount, g_advanceWidths);
  }
}

int32_t MidView_DrawTextToFrame(uint16_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t stride,
                                uint16_t colour, const char* text, int32_t length, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, int32_t flags, int32_t charWidth, int32_t charHeight,
                                int32_t wrapMode, int32_t angle) {
  if (text == nullptr) return 0;
  // Zeroed because the conversion writes no terminator; with length held below the buffer size, at
  // least one zero follows the text.
  char halfWidth[kMidTextBufferSize] = {};
  length = std::clamp(length, 0, kMidTextBufferSize - 1);
  // strnlen looks at no more than length bytes, so the text may lack a terminator within them.
  length = std::min(length, int32_t(strnlen(text, size_t(length))));
  MidText_ToHalfWidth(halfWidth, text, length);
  return QRE_DrawTextGDI(pixels, width, height, bytesPerPixel, stride, colour, halfWidth, length, left, top, right,
                         bottom, flags, charWidth, charHeight, wrapMode, angle);
}

void MidGeo_GetBoundingBox(const int32_t* points, int32_t count, int32_t* box) {
  // A single point is not enough for a box; the caller's values then stay as they were.
  if (points == nullptr || box == nullptr || count < 2) return;
  int32_t west = points[0], east = points[0], south = points[1], north = points[1];
  for (int32_t i = 1; i < count; ++i) {
    west = std::min(west, points[2 * i]);
    east = std::max(east, points[2 * i]);
    south = std::min(south, points[2 * i + 1]);
    north = std::max(north, points[2 * i + 1]);
  }
  // Order is west, north, east, south, with y growing northward.
  box[0] = west, box[1] = north, box[2] = east, box[3] = south;
}

}  // extern "C"
