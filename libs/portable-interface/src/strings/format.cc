// printf-style formatting into the runtime's strings. Both formatters keep
// at most 4095 units; a sequence cut at that point stays as invalid units.
#include <stdio.h>

#include <vector>

#include "strings/string_ops.h"

namespace nspi {
namespace {

constexpr size_t kFormatBufferUnits = 4096;
constexpr unsigned kMaxFormattedUnits = kFormatBufferUnits - 1;
// A UTF-8 text of this many bytes holds at least 4095 UTF-16 units' worth of
// characters, so converting it cannot come up short of the cut.
constexpr size_t kWideFormatBufferBytes = 4 * kFormatBufferUnits;

}  // namespace

cStringUTF8 piFormatVUTF8(const char* format, va_list args) {
  char buffer[kFormatBufferUnits];
  if (vsnprintf(buffer, sizeof buffer, format, args) < 0) {
    piPrintConsole(eLogLevel_Error, "format out of memory.");
    return cStringUTF8();
  }
  return cStringUTF8(buffer);
}

cStringUTF8 piFormatUTF8(const char* format, ...) {
  va_list args;
  va_start(args, format);
  cStringUTF8 out = piFormatVUTF8(format, args);
  va_end(args);
  return out;
}

cStringUTF16 piFormatVUTF16(const unsigned short* format, va_list args) {
  if (!format || !format[0]) return cStringUTF16();
  const cStringUTF8 narrowFormat = piUTF16ToUTF8(format, static_cast<unsigned>(StringOps<cStringUTF16>::UnitLength(format)));
  std::vector<char> buffer(kWideFormatBufferBytes);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int length = vsnprintf(buffer.data(), buffer.size(), narrowFormat.c_str(), args);
#pragma GCC diagnostic pop
  if (length <= 0) return cStringUTF16();
  const size_t kept = static_cast<size_t>(length) < buffer.size() ? static_cast<size_t>(length) : buffer.size() - 1;
  cStringUTF16 wide = piUTF8ToUTF16(buffer.data(), static_cast<unsigned>(kept));
  if (wide.BufferSize() / 2 <= kMaxFormattedUnits) return wide;
  cStringUTF16 cut;
  cut.AppendArray(wide.c_str(), kMaxFormattedUnits);
  return cut;
}

cStringUTF16 piFormatUTF16(const unsigned short* format, ...) {
  va_list args;
  va_start(args, format);
  cStringUTF16 out = piFormatVUTF16(format, args);
  va_end(args);
  return out;
}

}  // namespace nspi
