// The point label layout: see label_layout.h.
#include "label_layout.h"

#include <cstring>

namespace midpaint {

namespace {

// Copies a point's name into a bounded buffer, measures it in units and places it as one or two
// lines centred on x. The layout routine works on the copy alone, so line offsets and lengths are
// byte positions in the layout's own text. An empty or null name gives a layout with no lines.
constexpr int32_t kOneLineUnits = 15;
constexpr uint8_t kLeadBit = 0x80;

// The two names that stay on one line, as GBK bytes: "黄岩岛(民主礁)" and
// "后海湾(深圳港)".
constexpr char kOneLineNames[2][15] = {"\xbb\xc6\xd1\xd2\xb5\xba(\xc3\xf1\xd6\xf7\xbd\xb8)",
                                       "\xba\xf3\xba\xa3\xcd\xe5(\xc9\xee\xdb\xda\xb8\xdb)"};

bool KeptOnOneLine(const char* label) {
  for (const char* name : kOneLineNames) {
    if (std::strcmp(label, name) == 0) return true;
  }
  return false;
}

LabelLine Line(int32_t first, int32_t length, int32_t left, int32_t width, int32_t top, int32_t gh) {
  return LabelLine{first, length, left, top, left + width, top + gh};
}

}  // namespace

int32_t CopyLabel(const char* name, char (&label)[kMidTextBufferSize]) {
  int32_t length = 0;
  if (name != nullptr) {
    while (length < kMidTextBufferSize - 1) {
      const uint8_t byte = uint8_t(name[length]);
      if (byte == 0) break;
      // A lead byte just before the terminator counts as a single byte, so the walk never steps
      // over the end of the name.
      const int32_t size = (byte & kLeadBit) != 0 && name[length + 1] != '\0' ? 2 : 1;
      // With 126 bytes taken, a two-byte character would need 128 and is dropped whole, leaving
      // room for the terminator.
      if (length + size > kMidTextBufferSize - 1) break;
      length += size;
    }
    std::memcpy(label, name, size_t(length));
  }
  label[length] = '\0';
  return length;
}

LabelLayout LayOutLabel(const char* name, int32_t x, int32_t y, int32_t gw, int32_t gh) {
  LabelLayout layout{};
  const int32_t n = CopyLabel(name, layout.text);
  layout.length = n;
  if (n == 0) return layout;
  const int32_t marks = MidText_CountFullWidthMarks(layout.text, n);
  // Without marks, 7 bytes make 14 units and stay on one line, while 8 make 16 and are split.
  if ((n - marks) * 2 + marks < kOneLineUnits || KeptOnOneLine(layout.text)) {
    const int32_t left = n < 2 ? x - gw / 2 : x - gw * n / 2;
    layout.lines[0] = Line(0, n, left, n < 2 ? gw : gw * n, y, gh);
    layout.lineCount = 1;
    return layout;
  }
  int32_t h = n / 2;
  const int32_t firstWidth = 2 * h - MidText_CountFullWidthMarks(layout.text, h);
  const int32_t secondWidth = 2 * (n - h) - MidText_CountFullWidthMarks(layout.text + h, n - h);
  // A narrower second line takes bytes from the first: widths 12 and 8 move the split back by (12
  // + 1 - 8) / 2 = 2.
  if (secondWidth < firstWidth) h -= (firstWidth + 1 - secondWidth) / 2;
  // Ten bytes without marks start at 5 and split as 4 and 6.
  h = h > 0 ? h & ~1 : 0;  // an even byte position
  layout.lines[0] = Line(0, h, x - (h * gw + 1) / 2, h * gw, y, gh);
  layout.lines[1] = Line(h, n - h, x - ((n - h) * gw + 1) / 2, (n - h) * gw, y + gh, gh);
  layout.lineCount = 2;
  return layout;
}

}  // namespace midpaint
