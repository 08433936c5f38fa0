/*
 * Splits a run of 16-bit units into lines that fit a box and places each line by the alignment
 * flags. BreakLines chooses between one line, word breaking and character breaking; the lines are
 * adjoining slices of the text, held as start and length. LayoutText then drops the lines that the
 * height has no room for, writes full stops into the caller's units, and measures each remaining
 * line to place it.
 */
#include "draw3d/text_layout.h"

#include <algorithm>

#include "clamp/clamp.h"

namespace draw3d {
namespace {

constexpr uint16_t kSpace = 0x20, kTab = 0x09, kCloseParen = 0x29;
constexpr int kLineGap = 2;
constexpr int kLongLine = 253;
constexpr int kEllipsisUnits = 3;

bool IsBreak(uint16_t u) { return u == kSpace || u == kTab || u == kCloseParen; }

// Also settles the length of the line before, so no units fall between lines. Callers make sure
// first that count is below kMaxLayoutLines.
void StartLine(LineLayout* layout, int start) {
  if (layout->count > 0) layout->length[layout->count - 1] = start - layout->start[layout->count - 1];
  layout->start[layout->count] = start;
  layout->length[layout->count] = 0;
  ++layout->count;
}

void FinishLines(LineLayout* layout, int count) {
  layout->length[layout->count - 1] = count - layout->start[layout->count - 1];
}

void BreakWords(const std::vector<uint16_t>& units, int count, int64_t available, const MeasureUnits& measure,
                LineLayout* layout) {
  int lineWidth = 0;
  int i = 0;
  while (i < count) {
    int wordEnd = i;
    while (wordEnd < count && !IsBreak(units[wordEnd])) ++wordEnd;
    int segmentEnd = wordEnd;
    while (segmentEnd < count && IsBreak(units[segmentEnd])) ++segmentEnd;
    // The breaks after a word are left out of the test: with 100 available and 80 used, a word of
    // 20 with a space of 10 stays, and the line grows to 110.
    const int wordWidth = measure(&units[i], wordEnd - i);
    const int segmentWidth = measure(&units[i], segmentEnd - i);
    // On a line still at width 0, a word wider than the box stays whole instead of leaving an
    // empty line behind.
    if (lineWidth > 0 && int64_t{wordWidth} + lineWidth > available) {
      if (layout->count == kMaxLayoutLines) break;
      StartLine(layout, i);
      lineWidth = segmentWidth;
    } else {
      lineWidth += segmentWidth;
    }
    i = segmentEnd;
  }
  FinishLines(layout, layout->count == kMaxLayoutLines ? std::min(count, i) : count);
}

void BreakCharacters(const std::vector<uint16_t>& units, int count, int64_t available, const MeasureUnits& measure,
                     LineLayout* layout) {
  int sum = 0;
  int end = count;
  for (int i = 0; i < count; ++i) {
    const int width = measure(&units[i], 1);
    // Reaching the width exactly already breaks: with 100 available and units 25 wide, a line
    // takes three.
    sum += width;
    // A character alone wider than the line still gets a line of its own.
    if (sum >= available && i > layout->start[layout->count - 1]) {
      if (layout->count == kMaxLayoutLines) {
        end = i;
        break;
      }
      StartLine(layout, i);
      sum = width;
    }
  }
  FinishLines(layout, end);
}

}  // namespace

void BreakLines(const std::vector<uint16_t>& units, int count, int left, int right, int wrapMode, int wordWrap,
                const MeasureUnits& measure, LineLayout* layout) {
  count = std::clamp(count, 0, static_cast<int>(units.size()));
  layout->count = 0;
  // Even an empty text gets one line, which FinishLines needs.
  StartLine(layout, 0);
  const int64_t available = int64_t{right} - left;
  if (measure(units.data(), count) <= available) {
    // The first unit alone decides: a text opening with 0x100 or above is broken by characters
    // even in mode 1.
    FinishLines(layout, count);
  } else if (wrapMode == 1 && count > 0 && units[0] < 0x100) {
    // Word breaking is only asked for together with wordWrap 1; without it
    // the whole text stays one line.
    if (wordWrap == 1) {
      BreakWords(units, count, available, measure, layout);
    } else {
      FinishLines(layout, count);
    }
  } else {
    BreakCharacters(units, count, available, measure, layout);
  }
}

void LayoutText(std::vector<uint16_t>* units, int count, int left, int top, int right, int bottom, int flags,
                int height, int wrapMode, int wordWrap, bool stcMetrics, const MeasureUnits& measure,
                LineLayout* layout) {
  BreakLines(*units, count, left, right, wrapMode, wordWrap, measure, layout);
  const int64_t lineHeight = int64_t{height} + kLineGap;
  // A height of 16 gives lines of 18, so a box 60 high has room for 3. One line is kept however
  // low the box is.
  const int64_t room = lineHeight > 0 ? std::max<int64_t>(1, (int64_t{bottom} - top) / lineHeight) : 1;
  if (layout->count > room) {
    layout->count = static_cast<int32_t>(room);
    const int last = layout->count - 1;
    int& length = layout->length[last];
    if (length > 2) {
      const uint16_t dots[kEllipsisUnits] = {kFullStop, kFullStop, kFullStop};
      const int64_t limit = int64_t{right} - left - measure(dots, kEllipsisUnits);
      const int start = layout->start[last];
      // k units at the end of the line give way to the full stops. With length 10 and k 4, they go
      // to places 6 to 8 and the length becomes 9.
      int k = kEllipsisUnits;
      if (length <= kLongLine) {
        k = 1;
        while (k < length && measure(&(*units)[start], length - k) >= limit) ++k;
      }
      // The full stops may run past the line into the dropped text, never
      // past the units.
      const int at = start + length - k;
      if (at + kEllipsisUnits <= static_cast<int>(units->size())) {
        std::fill(units->begin() + at, units->begin() + at + kEllipsisUnits, kFullStop);
        length = length + kEllipsisUnits - k;
      }
    }
  }
  const int64_t lines = layout->count;
  for (int i = 0; i < lines; ++i) {
    // Measured after the full stops are written, so they count in the alignment.
    const int64_t width = measure(&(*units)[layout->start[i]], layout->length[i]);
    if (flags & kAlignLeft) {
      layout->x[i] = left;
    } else if (flags & kAlignRight) {
      layout->x[i] = clamp::Saturate<int32_t>(right - width);
    } else if (flags & kAlignCentre) {
      layout->x[i] = clamp::Saturate<int32_t>((int64_t{right} + left - width) / 2);
    } else {
      layout->x[i] = left;
    }
    if (flags & kAlignBottom) {
      // Takes out the gap below the last line: with bottom 100, height 16 and two lines, y is 66
      // and 84, and the text ends at 100.
      layout->y[i] = clamp::Saturate<int32_t>(int64_t{bottom} + kLineGap - lineHeight * lines + i * lineHeight);
    } else if (flags & kAlignMiddle) {
      // For two lines of height 16 in a box from 0 to 100, the first y is 33 with STC metrics and
      // 31 without.
      const int edge = stcMetrics ? kLineGap : -kLineGap;
      layout->y[i] = clamp::Saturate<int32_t>(
          (int64_t{top} + bottom + edge + (-kLineGap - int64_t{height}) * lines) / 2 + i * lineHeight);
    } else {
      layout->y[i] = clamp::Saturate<int32_t>(top + i * lineHeight);
    }
  }
}

}  // namespace draw3d
