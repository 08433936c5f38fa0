// Line breaking of English labels at blanks by the drawing engine's advance
// widths: a line may run to L2 = 7 x w(0) + w(' ') before the blank ahead of
// the one that passes it becomes a break, and a last line longer than L1 =
// 7 x w(0) breaks at the last blank.
#include <cstdint>

#include "guidemid/midoverlay_draw.h"
#include "guidemid/midtext.h"

namespace {

constexpr int32_t kMaxBreaks = 3;
constexpr int32_t kLineWidthChars = 7;

struct Blank {
  int32_t index = -1;
  int64_t widthBefore = 0;  // of the text before the blank
};

}  // namespace

extern "C" {

void MidText_BreakLines(const char* text, int32_t length, int32_t* breaks, int32_t* lengths) {
  if (text == nullptr || breaks == nullptr || lengths == nullptr || length < 0) return;
  const int64_t firstLimit = int64_t{kLineWidthChars} * MidText_AdvanceOf(0);
  const int64_t blankLimit = firstLimit + MidText_AdvanceOf(' ');
  int32_t count = 0;
  int64_t width = 0;
  int64_t lineStart = 0;
  Blank last;
  for (int32_t i = 0; i < length && text[i] != '\0'; ++i) {
    if (text[i] == ' ') {
      if (last.index >= 0 && width - lineStart > blankLimit && count < kMaxBreaks) {
        breaks[++count] = last.index + 1;
        lineStart = last.widthBefore;
      }
      last = Blank{i, width};
    }
    width += MidText_AdvanceOf(uint8_t(text[i]));
  }
  // The last blank is never a break yet: each break is the blank before
  // the one that found it.
  if (width - lineStart > firstLimit && count < kMaxBreaks && last.index >= 0) {
    breaks[++count] = last.index + 1;
  }
  lengths[0] = length;
  lengths[1] = 0;
  lengths[2] = 0;
  if (count >= 1) {
    lengths[0] = breaks[1] - 1;
    lengths[1] = length - breaks[1];
  }
  if (count >= 2) {
    lengths[1] = breaks[2] - breaks[1] - 1;
    lengths[2] = length - breaks[2];
  }
}

}  // extern "C"
