// Number parsing, text conversion and the pointer sort.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "guidemid/midsys.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at text (1 to 3), or 0 when it is none of
// those or the text ends.
int SequenceLength(const unsigned char* text) {
  if (text[0] == 0) return 0;
  if (text[0] < 0x80) return 1;
  if ((text[0] & 0xE0) == 0xC0) return IsContinuation(text[1]) ? 2 : 0;
  if ((text[0] & 0xF0) == 0xE0) return IsContinuation(text[1]) && IsContinuation(text[2]) ? 3 : 0;
  return 0;
}

uint16_t DecodeSequence(const unsigned char* text, int length) {
  switch (length) {
    case 1: return text[0];
    case 2: return static_cast<uint16_t>((text[0] & 0x1F) << 6 | (text[1] & 0x3F));
    default: return static_cast<uint16_t>((text[0] & 0x0F) << 12 | (text[1] & 0x3F) << 6 | (text[2] & 0x3F));
  }
}

}  // namespace

extern "C" {

int32_t MidSys_Atoi(const char* text) { return text == nullptr ? 0 : std::atoi(text); }
int32_t MidSys_AtoiText(const char* text) { return MidSys_Atoi(text); }

double MidSys_Atof(const char* text) {
  if (text == nullptr) return 0.0;
  double sign = 1.0;
  if (*text == '+' || *text == '-') sign = *text++ == '-' ? -1.0 : 1.0;
  double value = 0.0;
  for (; IsDigit(*text); ++text) value = value * 10.0 + (*text - '0');
  if (*text == '.') {
    // Each further place is weighted by the single-precision 0.1, so the
    // weights drift slightly from exact powers of ten, as stored values
    // were always read.
    const double step = static_cast<double>(0.1f);
    double weight = 0.1;
    for (++text; IsDigit(*text); ++text) {
      value += (*text - '0') * weight;
      weight *= step;
    }
  }
  return value * sign;
}

int32_t MidSys_Utf8ToUcs2(uint16_t* out, int32_t length, const char* text) {
  if (text == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  int32_t count = 0;
  for (const unsigned char* p = bytes; int sequence = SequenceLength(p); p += sequence) ++count;
  if (out == nullptr || length <= 0) return count;
  int32_t converted = std::min(length, count);
  const unsigned char* p = bytes;
  for (int32_t i = 0; i < converted; ++i) {
    int sequence = SequenceLength(p);
    out[i] = DecodeSequence(p, sequence);
    p += sequence;
  }
  return converted;
}

int32_t MidSys_SortPointers(void** entries, uint32_t count, MidSysCompare compare) {
  if (entries == nullptr || count == 0 || compare == nullptr) return kMidSortRefused;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    uint32_t choice = i;
    for (uint32_t j = i + 1; j < count; ++j) {
      if (compare(entries[choice], entries[j]) >= 0) choice = j;
    }
    std::swap(entries[i], entries[choice]);
  }
  return kMidSortDone;
}

}  // extern "C"
