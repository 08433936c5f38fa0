// LZW decoding of GIF image data. The code table holds for each code its
// last byte (suffix) and the code of the string before it (prefix); a
// string is written by walking the prefixes down to a root code and
// emitting the bytes in reverse from a stack. New entries always point to a
// smaller code, so every walk ends; the table never grows past 4096 codes.
#include "gif_lzw.h"

namespace midgif {
namespace {

constexpr int32_t kMaxCodes = 4096;
constexpr int32_t kMaxCodeBits = 12;
constexpr int32_t kNoCode = -1;

// Data bytes from the image's sub-blocks; once a 0 size byte or a sub-block
// cut by the end of the data is met, no more bytes come.
class SubBlockReader {
 public:
  explicit SubBlockReader(bytes::Reader& reader) : reader_(reader) {}

  bool Next(uint8_t* byte) {
    if (ended_) return false;
    if (left_ == 0) {
      uint8_t size = 0;
      if (!reader_.u8(&size) || size == 0 || reader_.remaining() < size) {
        ended_ = true;
        return false;
      }
      left_ = size;
    }
    --left_;
    return reader_.u8(byte);
  }

 private:
  bytes::Reader& reader_;
  uint32_t left_ = 0;
  bool ended_ = false;
};

// Codes of the current width, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(SubBlockReader& bytes) : bytes_(bytes) {}

  bool Next(int32_t bits, int32_t* code) {
    while (count_ < bits) {
      uint8_t byte = 0;
      if (!bytes_.Next(&byte)) return false;
      buffer_ |= static_cast<uint32_t>(byte) << count_;
      count_ += 8;
    }
    *code = static_cast<int32_t>(buffer_ & ((1u << bits) - 1));
    buffer_ >>= bits;
    count_ -= bits;
    return true;
  }

 private:
  SubBlockReader& bytes_;
  uint32_t buffer_ = 0;
  int32_t count_ = 0;
};

// Places indices in row order, or in the four interlace passes.
class IndexWriter {
 public:
  explicit IndexWriter(IndexImage* image) : image_(image) {}

  void Put(uint8_t index) {
    if (row_ >= image_->height) return;
    if (column_ < image_->keptWidth && row_ < image_->keptHeight) {
      image_->indices[static_cast<int64_t>(row_) * image_->stride + column_] = index;
    }
    if (++column_ < image_->width) return;
    column_ = 0;
    if (!image_->interlaced) {
      ++row_;
      return;
    }
    static constexpr int32_t kStep[] = {8, 8, 4, 2};
    row_ += kStep[pass_];
    while (row_ >= image_->height && pass_ < 3) {
      ++pass_;
      row_ = 16 >> (pass_ + 1);
    }
  }

 private:
  IndexImage* image_;
  int32_t column_ = 0;
  int32_t row_ = 0;
  int32_t pass_ = 0;
};

struct CodeTable {
  uint8_t suffix[kMaxCodes];
  int16_t prefix[kMaxCodes];
  uint8_t stack[kMaxCodes];  // a string's bytes, last first
};

// Writes the string of code and returns its first byte.
uint8_t WriteString(CodeTable& table, int32_t code, int32_t firstFree, IndexWriter& out) {
  int32_t depth = 0;
  while (code >= firstFree) {
    table.stack[depth++] = table.suffix[code];
    code = table.prefix[code];
  }
  const auto first = static_cast<uint8_t>(code);
  out.Put(first);
  while (depth > 0) out.Put(table.stack[--depth]);
  return first;
}

}  // namespace

bool DecodeLzw(bytes::Reader& reader, IndexImage* image) {
  uint8_t minimumBits = 0;
  if (!reader.u8(&minimumBits) || minimumBits < 1 || minimumBits >= kMaxCodeBits) return false;
  const int32_t clear = 1 << minimumBits;
  const int32_t end = clear + 1;
  const int32_t firstFree = clear + 2;
  CodeTable table{};
  for (int32_t code = 0; code < clear; ++code) table.suffix[code] = static_cast<uint8_t>(code);

  SubBlockReader data(reader);
  CodeReader codes(data);
  IndexWriter out(image);
  int32_t bits = minimumBits + 1;
  int32_t next = firstFree;
  int32_t previous = kNoCode;
  for (int32_t code = 0; codes.Next(bits, &code);) {
    if (code == end) return true;
    if (code == clear) {
      bits = minimumBits + 1;
      next = firstFree;
      previous = kNoCode;
      continue;
    }
    if (previous == kNoCode) {
      // The first code after a clear (or at the start) is a single byte. The
      // first free code would be the string being defined, the previous one
      // and its first byte; with no previous string it names nothing, and a
      // higher code is not defined yet: both are refused.
      if (code >= firstFree) return false;
      out.Put(static_cast<uint8_t>(code));
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) return false;
    uint8_t first = 0;
    if (code < next) {
      first = WriteString(table, code, firstFree, out);
    } else {
      // The code being defined now: the previous string and its first byte.
      first = WriteString(table, previous, firstFree, out);
      out.Put(first);
    }
    if (next < kMaxCodes) {
      table.suffix[next] = first;
      table.prefix[next] = static_cast<int16_t>(previous);
      ++next;
      if (next == (1 << bits) && bits < kMaxCodeBits) ++bits;
    }
    previous = code;
  }
  return true;
}

}  // namespace midgif
