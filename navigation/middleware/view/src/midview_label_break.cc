// Names broken at blanks: see guidemid/midview_label_break.h.
#include "guidemid/midview_label_break.h"

#include "guidemid/midtext.h"

namespace {

constexpr uint8_t kBreakLeadBit = 0x80;
constexpr int32_t kDigitsPerLine = 7;

int64_t BreakLimit() { return int64_t(kDigitsPerLine) * MidText_AdvanceOf('0') + MidText_AdvanceOf(' '); }

// The bytes of the character at i: two for a lead byte with a second byte.
int32_t BreakCharBytes(const char* text, int32_t i, int32_t length) {
  return (uint8_t(text[i]) & kBreakLeadBit) != 0 && i + 1 < length && text[i + 1] != '\0' ? 2 : 1;
}

// The advance of the characters from first up to end.
int64_t BreakWidth(const char* text, int32_t first, int32_t end, int32_t length) {
  int64_t width = 0;
  for (int32_t k = first; k < end; k += BreakCharBytes(text, k, length)) width += MidText_AdvanceOf(uint8_t(text[k]));
  return width;
}

}  // namespace

extern "C" int32_t MidView_BreakLabel(const char* text, int32_t length, int32_t* starts, int32_t* lengths) {
  if (text == nullptr || starts == nullptr || lengths == nullptr || length <= 0 || text[0] == '\0') return 0;
  const int64_t limit = BreakLimit();
  int32_t lines = 0;
  int32_t start = 0;
  int32_t blank = -1;  // the last blank on the current line
  int64_t width = 0;   // of the current line up to byte i
  int32_t i = 0;
  while (i < length && text[i] != '\0') {
    const uint8_t byte = uint8_t(text[i]);
    if (byte == ' ' && lines < kMidLabelBreakLines - 1) {
      if (blank >= 0 && width > limit) {
        starts[lines] = start;
        lengths[lines] = blank - start;
        ++lines;
        start = blank + 1;
        width = BreakWidth(text, start, i, length);
      }
      blank = i;
    }
    width += MidText_AdvanceOf(byte);
    i += BreakCharBytes(text, i, length);
  }
  starts[lines] = start;
  lengths[lines] = i - start;
  return lines + 1;
}
