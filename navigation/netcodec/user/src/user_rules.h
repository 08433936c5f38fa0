// What the account-side services (account, POI search, notices, social,
// archive) add to the service rules: result-text tables, the form writer of
// the builders that take a buffer length, signatures over several fields,
// folder lists, places and attribute numbers. Their readers take the answer
// frame of vas::Answer with Rules::kSigned (the named element only) or
// Rules::kSignedOrAuth (else "auth") and map result() with their own table.
// Internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "guidenet/qz_common.h"
#include "guidenet/user_place.h"
#include "vas_rules.h"

namespace user {

// Field widths several services share.
inline constexpr int kWordMax = 16;  // fixed words such as "all", "True", "display"
inline constexpr int kSubjectMax = 512;
inline constexpr int kBodyMax = 1024;

// A key and its value through QZ_CombineUrlString; the characters written.
inline size_t Pair(char* output, const char* key, const char* value, int limit) {
  return static_cast<size_t>(QZ_CombineUrlString(key, value, limit, output));
}
// A GBK value as UTF-8, percent-encoded, through QZ_CombineGbkString_GET.
inline size_t Encoded(char* output, const char* name, const char* value, int limit) {
  return static_cast<size_t>(QZ_CombineGbkString_GET(name, value, limit, output));
}

inline bool OneOrTwo(int32_t value) { return value == 1 || value == 2; }

// The common parameters of a request: its header and its output buffer.
inline QZCommonParam CommonParam(const QZCommonHeader& header, char* buffer) {
  return vas::CommonParam(header, buffer);
}
template <typename Request>
QZCommonParam CommonParam(const Request& request) {
  return CommonParam(request.common, request.buffer);
}

struct ResultCode {
  const char* text;
  int code;
};

// The code of the result text in the table (exact, case-sensitive), else `other`.
template <size_t N>
int MapResult(const char* result, const ResultCode (&table)[N], int other = QZ_OTHER_RESULT) {
  for (const ResultCode& entry : table) {
    if (std::strcmp(result, entry.text) == 0) return entry.code;
  }
  return other;
}

inline bool Contains(const char* text, const char* word) { return std::strstr(text, word) != nullptr; }

// Writes a request whose text must stay within `size` bytes and within the
// `room` its family's header names: query pieces and form fields are
// appended while they fit; a piece that does not fit is cut and marks the
// request as overflowed. The room bounds it too because a host sizes its
// buffer by the header and may pass a larger length than it has (a field
// full of GBK characters is nine characters a byte once encoded, far past
// the room); the text then ends at the room with the answer of a field that
// did not fit.
class FormWriter {
 public:
  FormWriter(char* output, int size, size_t room)
      : output_(output), size_(size <= 0 ? 0 : static_cast<size_t>(size) < room ? static_cast<size_t>(size) : room) {}

  // Appends what a query writer (the vas:: or QZ_Combine* functions) writes.
  template <typename Write>
  void Query(Write write) {
    char piece[kPieceMax];
    piece[0] = '\0';
    const size_t length = write(piece);
    Append(piece, length);
  }
  void Text(const char* text) { Append(text, std::strlen(text)); }
  // '&', name, '=' and the value as UTF-8 (at most limit bytes of GBK).
  void Form(const char* name, const char* value, int limit);
  // Terminates the text; its length, or -1 when a piece did not fit.
  int Finish();

 private:
  static constexpr size_t kPieceMax = 8192;
  void Append(const char* text, size_t length);

  char* output_;
  size_t size_;
  size_t at_ = 0;
  bool overflow_ = false;
};

// Collects the fields a request signs (each read with its bound) and appends
// "&sign=" with their digest; the signing text is wiped afterwards.
class Signature {
 public:
  Signature() { text_[0] = '\0'; }
  ~Signature();
  Signature(const Signature&) = delete;
  Signature& operator=(const Signature&) = delete;
  Signature& Add(const char* field, size_t limit);
  // The characters appended at output; none when signing is not possible.
  size_t AppendTo(char* output);

 private:
  static constexpr size_t kTextMax = 1024;
  char text_[kTextMax + 1];
  size_t at_ = 0;
};

// The number a single folder flag is sent as (1 "1", 2 "2", 8 "3", 4 "4");
// 0 for anything else.
int FolderNumber(int32_t flag);

// The folder numbers of a set of folder flags (1 "1", 2 "2", 8 "3", 4 "4";
// 16 all) joined by ','; false when no flag is set.
bool FolderList(int32_t flags, char (&list)[16]);

// The decimal value of an element's attribute, quotes dropped; `none` when
// the attribute is missing.
int AttributeNumber(PtxElement* element, const char* name, int none);

// The first character of the element's text ('\0' without one).
char FirstCharacter(PtxElement* element);

// Reads the element into the place when it names one of its fields; whether it did.
bool ReadPlaceField(PtxElement* element, SpacePlace* place);

// Appends key and the decimal value.
size_t Number(char* output, const char* key, int32_t value);

// A decimal of the element's text, values below 1 stored as 0.
inline int CountOf(PtxElement* element) {
  const int value = vas::DecimalInt(element, 0);
  return value < 1 ? 0 : value;
}

}  // namespace user
