// Field access of the value blocks and the resolution of configured paths.
#include <cstring>

#include "bytes/bytes.h"
#include "guidemid/midsys.h"
#include "midcfg_record.h"

namespace midcfg {

int32_t ReadI32(const uint8_t* block, size_t offset) {
  int32_t value = 0;
  bytes::Reader reader(block, kMidValueBlockSize);
  if (!reader.seek(offset) || !reader.i32le(&value)) return 0;
  return value;
}

void WriteI32(uint8_t* block, size_t offset, int32_t value) {
  if (offset + 4 > kMidValueBlockSize) return;
  const auto word = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) block[offset + i] = static_cast<uint8_t>(word >> (8 * i));
}

int16_t ReadI16(const uint8_t* block, size_t offset) {
  int16_t value = 0;
  bytes::Reader reader(block, kMidValueBlockSize);
  if (!reader.seek(offset) || !reader.i16le(&value)) return 0;
  return value;
}

void WriteI16(uint8_t* block, size_t offset, int16_t value) {
  if (offset + 2 > kMidValueBlockSize) return;
  const auto half = static_cast<uint16_t>(value);
  block[offset] = static_cast<uint8_t>(half);
  block[offset + 1] = static_cast<uint8_t>(half >> 8);
}

char* TextAt(uint8_t* block, size_t offset) { return reinterpret_cast<char*>(block + offset); }
const char* TextAt(const uint8_t* block, size_t offset) { return reinterpret_cast<const char*>(block + offset); }

void CopyText(char* field, size_t size, const char* text) {
  if (size == 0) return;
  size_t length = text == nullptr ? 0 : strnlen(text, size - 1);
  if (length > 0) std::memmove(field, text, length);
  field[length] = '\0';
}

}  // namespace midcfg

namespace {

bool Join(const char* head, size_t headLength, const char* tail, char* out);

}  // namespace

bool midcfg::JoinPath(const char* head, const char* tail, char* out) { return Join(head, std::strlen(head), tail, out); }

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Joins head (its first headLength bytes) and tail into out; false when the
// result would not fit.
bool Join(const char* head, size_t headLength, const char* tail, char* out) {
  size_t tailLength = std::strlen(tail);
  if (headLength + tailLength >= kMidPathSize) return false;
  char joined[kMidPathSize];
  std::memcpy(joined, head, headLength);
  std::memcpy(joined + headLength, tail, tailLength + 1);
  std::memcpy(out, joined, headLength + tailLength + 1);
  return true;
}

}  // namespace

extern "C" bool MidCfg_ResolvePath(const char* base, const char* path, char* out) {
  if (base == nullptr || path == nullptr || out == nullptr) return false;
  if (path[0] != '.') return true;
  if (path[1] == '/') return Join(base, std::strlen(base), path + 2, out);
  if (path[1] != '.' || path[2] == '.') return true;  // "..." and other dotted names stay

  // Leading groups "..x" with x not a dot climb one folder each; the text
  // after the groups is appended to what is left of base.
  size_t pathLength = std::strlen(path);
  size_t groups = 0;
  size_t at = 0;
  while (at + 1 < pathLength && path[at] == '.' && path[at + 1] == '.' && path[at + 2] != '.') {
    ++groups;
    at += 3;
  }
  const char* tail = path + (at < pathLength ? at : pathLength);

  // Walk base back from its second-last character; each separator climbs one
  // folder. Base is cut after the separator where the count runs out, or is
  // empty when its start is passed first.
  size_t baseLength = std::strlen(base);
  size_t kept = 0;
  for (size_t i = baseLength >= 2 ? baseLength - 1 : 0; i-- > 0;) {
    if (IsSeparator(base[i]) && --groups == 0) {
      kept = i + 1;
      break;
    }
  }
  return Join(base, kept, tail, out);
}
