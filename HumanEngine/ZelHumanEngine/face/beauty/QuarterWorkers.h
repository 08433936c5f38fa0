// The four quarter workers of the whole-frame filters: the plane is split at
// column width/2 and row height/2 (top-left, top-right, bottom-left,
// bottom-right; every pixel in exactly one quarter) and each quarter gets a
// record with its margins. Rows are `width` bytes apart.
#pragma once

namespace beauty {

struct QuarterRecord {
  int width;   // plane width, also the row stride
  int height;  // plane height
  int left, right, top, bottom;  // margins: the quarter is what they leave
  unsigned char* first;          // the quarter's first pixel in the plane
};

struct BrightRecord {
  QuarterRecord quarter;
  const unsigned char* table;  // new value of every luma value
};

struct BlendRecord {
  QuarterRecord quarter;
  const unsigned char* filteredFirst;  // the quarter's first pixel in the filtered plane
  int k;                               // blend factor, out of 256
  const int* blendTable;               // 512 entries: (k x (d - 256)) >> 8
};

// Fills the four quarter records of a width x height plane at `plane`.
void SplitIntoQuarters(unsigned char* plane, int width, int height, QuarterRecord out[4]);

}  // namespace beauty
