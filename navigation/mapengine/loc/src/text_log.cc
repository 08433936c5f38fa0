/*
 * Collects log records in a fixed buffer until Drain takes them out. AppendRecord closes a record
 * with a check field and passes it to Append, which writes an @LST marker in place of a record
 * that doesn't fit. length_ counts the bytes held, and Drain frees room from the front.
 */
#include "loc/text_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace loc {
namespace {

constexpr char kDropped[] = "@LST\n";
constexpr char kFull[] = "\n@LST\n";
constexpr int32_t kDroppedLength = sizeof kDropped - 1;
constexpr int32_t kFullLength = sizeof kFull - 1;
// The longest record text any writer makes, with room to spare.
constexpr int32_t kRecordTextLimit = 512;
constexpr int32_t kCheckFieldLength = 4;  // "!", two digits, "\n"

}  // namespace

void TextLog::Append(const char* text, int32_t n) {
  if (text == nullptr || n <= 0) return;
  if (n <= kCapacity - length_) {
    std::memcpy(buffer_ + length_, text, n);
    length_ += n;
  } else if (length_ <= kCapacity - kFullLength) {
    // The marker is shorter than the free space, so a later short record may still fit behind it.
    std::memcpy(buffer_ + length_, kDropped, kDroppedLength);
    length_ += kDroppedLength;
  } else {
    // Fewer than 6 bytes are free, so the marker overwrites the tail; its leading newline ends the
    // text it cuts.
    std::memcpy(buffer_ + kCapacity - kFullLength, kFull, kFullLength);
    length_ = kCapacity;
  }
}

// XOR from index 1, which skips the leading @: "@A " gives 0x41 ^ 0x20 = 0x61, logged as !61.
uint8_t RecordCheck(const char* text, int32_t n) {
  uint8_t check = 0;
  for (int32_t i = 1; i < n; ++i) check ^= static_cast<uint8_t>(text[i]);
  return check;
}

int32_t TextLog::AppendRecord(const char* text, int32_t n) {
  if (text == nullptr || n <= 0 || n > kRecordTextLimit) return 0;
  char record[kRecordTextLimit + kCheckFieldLength + 1];
  std::memcpy(record, text, n);
  std::snprintf(record + n, kCheckFieldLength + 1, "!%02X\n", RecordCheck(text, n));
  Append(record, n + kCheckFieldLength);
  return n + kCheckFieldLength;
}

int32_t TextLog::AppendFormatted(const char* format, ...) {
  char text[kRecordTextLimit + 1];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf reports the untruncated length, so text over the limit is dropped whole.
  if (n <= 0 || n > kRecordTextLimit) return 0;
  return AppendRecord(text, n);
}

int32_t TextLog::Drain(char* out, int32_t length) {
  if (out == nullptr || length <= 0 || length_ == 0) return 0;
  // A short read may split a record; the rest moves to the front for the next call.
  if (length < length_) {
    std::memcpy(out, buffer_, length);
    std::memmove(buffer_, buffer_ + length, length_ - length);
    length_ -= length;
    return length;
  }
  const int32_t n = length_;
  std::memcpy(out, buffer_, n);
  length_ = 0;
  return n;
}

void AppendHeaderRecords(TextLog& log, const tagMEKVERSION& v) {
  log.AppendFormatted("@HAD N Quorvel Log File ");
  log.AppendFormatted("@HAD V 0.1 ");
  log.AppendFormatted("@HAD E %d.%d.%04d.%04d ", v.first, v.second, v.third, v.fourth);
}

}  // namespace loc
