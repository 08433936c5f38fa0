// The positioning text log: at most 32768 bytes of records in memory, drained
// by the middleware. A record is its text (ending in one space), "!", two
// upper-case hexadecimal digits of the exclusive-or of the text's bytes after
// the first, and "\n". The buffer holds no terminating zero. Records are never
// split: one that does not fit leaves "@LST\n" while room remains, and a full
// log ends in "\n@LST\n".
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_version_records.h"

namespace loc {

class TextLog {
 public:
  static constexpr int32_t kCapacity = 32768;

  // Appends n bytes, or the overflow mark; nothing for n <= 0 or no text.
  void Append(const char* text, int32_t n);
  // Appends text (which ends in a space), its check field and the line feed;
  // returns the record's length, 0 when it could not be made.
  int32_t AppendRecord(const char* text, int32_t n);
  // printf-style record text, then as AppendRecord.
  int32_t AppendFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Moves up to length bytes to out (no terminating zero); the rest moves to
  // the front. 0 for no out, length <= 0 or an empty log.
  int32_t Drain(char* out, int32_t length);
  void Empty() { length_ = 0; }

  int32_t length() const { return length_; }
  const char* data() const { return buffer_; }

 private:
  char buffer_[kCapacity];
  int32_t length_ = 0;
};

// The check of a record text: exclusive-or of its bytes after the first.
uint8_t RecordCheck(const char* text, int32_t n);

// The three header records that open a log, the third naming the engine version.
void AppendHeaderRecords(TextLog& log, const tagMEKVERSION& engineVersion);

}  // namespace loc
