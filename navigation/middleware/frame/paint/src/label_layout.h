// The one- and two-line layout of a point's name: the name copied into the
// 128-byte label buffer (a longer name is cut after its last whole character
// that fits), then one line when it is short (below 15 units, a full-width
// mark counting one and every other byte two) or one of the two names kept on
// one line, else two lines split near the middle at an even byte position.
#pragma once

#include <stdint.h>

#include "guidemid/midtext.h"

namespace midpaint {

struct LabelLine {
  int32_t first;   // byte offset in the label
  int32_t length;  // bytes
  int32_t left, top, right, bottom;
};

struct LabelLayout {
  char text[kMidTextBufferSize];
  int32_t length;
  int32_t lineCount;  // 0 for an empty name
  LabelLine lines[2];
};

// Copies at most kMidTextBufferSize - 1 bytes of the name, never half a
// two-byte character; the bytes copied.
int32_t CopyLabel(const char* name, char (&label)[kMidTextBufferSize]);
// The lines of the name anchored at (x, y) with glyphs gw x gh.
LabelLayout LayOutLabel(const char* name, int32_t x, int32_t y, int32_t gw, int32_t gh);

}  // namespace midpaint
