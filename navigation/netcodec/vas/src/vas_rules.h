// What the value-added services share: the short query prefix, the answer
// parse frame (import, root or "auth", result text), the list rule and the
// field readers. Internal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "guidenet/qz_common.h"
#include "guidenet/qz_field_memory.h"

namespace vas {

// Which pairs a short prefix carries after "language=".
enum class PrefixParts {
  kFromAndOut,  // "&from=", "&out="
  kFrom,        // "&from=" only
  kOut,         // "&out=" only
};

// The common parameters of a record that carries the header fields (from,
// language, output, channel, compress) and writes into buffer.
template <typename Header>
QZCommonParam CommonParam(const Header& header, char* buffer) {
  QZCommonParam param{};
  std::memcpy(param.from, header.from, sizeof param.from);
  std::memcpy(param.language, header.language, sizeof param.language);
  std::memcpy(param.output, header.output, sizeof param.output);
  std::memcpy(param.channel, header.channel, sizeof param.channel);
  param.compress = header.compress;
  param.buffer = buffer;
  return param;
}

// "language=" (or "zh-cn"), then the parts ("&from=", "&out=", each left out
// when empty) after the path's '?'; the characters written.
size_t WriteShortPrefix(char* output, const QZCommonParam& common, PrefixParts parts = PrefixParts::kFromAndOut);

// Appends "&code=" and the codes (6 bytes each, back to back) joined by ','
// into *length characters; false (nothing appended) when the list would pass
// its 511 characters, as a code cut short would ask for another stock.
bool WriteCodeList(char* output, const char* codes, int count, size_t* length);

// How an answer's result is judged.
enum class Rules {
  kValueAdded,  // root or "auth"; the result text by T_VASCheckResult
  kSigned,      // the root only; the numeric code by T_CheckResult, read on
                // when the result text is "true"
  kSignedOrAuth,  // as kSigned, with "auth" when the root is missing
};

// An answer loaded and checked up to its result: readOn() when its content
// is to be read, status() the result code. The accessor is released with
// the object.
class Answer {
 public:
  Answer(const char* answer, int length, const char* rootName, char* message, Rules rules = Rules::kValueAdded);
  ~Answer();
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  int status() const { return status_; }
  bool readOn() const { return readOn_; }
  // Null when the answer was missing, not well-formed or had neither element
  // (status() then says which).
  PtxElement* root() const { return root_; }
  // The result text as read (empty when there is none) and the numeric code.
  const char* result() const { return result_; }
  int code() const { return code_; }
  // The accessor that holds the answer, for readers that walk it by path.
  XmlAccessorOps* ops() { return &ops_; }
  XmlFileAccessor* accessor() { return &accessor_; }

 private:
  XmlAccessorOps ops_{};
  XmlFileAccessor accessor_{};
  PtxElement* root_ = nullptr;
  int status_ = QZ_NO_ANSWER;
  bool readOn_ = false;
  char result_[QZ_RESULT_TEXT_SIZE] = "";
  int code_ = 0;
};

// "%f" of a coordinate (1e-6 degree) taken through single precision, as the
// services read it.
void FormatDegrees(int32_t value, char (&text)[32]);
// Appends key and the degree text.
size_t DegreeText(char* output, const char* key, int32_t value);
// Appends "&sign=" and the digest of fields and the services' signing
// constant; nothing when signing is not possible.
size_t AppendSignature(char* output, const char* fields);

// Whether an entry is an element of that name; the element.
PtxElement* ElementNamed(PtxNode* node, const char* name);
// Whether an element is named exactly so.
inline bool Named(const PtxElement* element, const char* name) {
  return element->name != nullptr && std::strcmp(element->name, name) == 0;
}
// Replaces an owned text (the old one is freed).
void Own(char** slot, char* text);

// Field readers over an element's first entry; each leaves the field as it
// was when there is no text.
template <size_t N>
void Copied(PtxElement* element, char (&field)[N]) {
  if (element->nodeCount > 0) T_GetFieldData(field, static_cast<int>(N), &element->nodes[0]);
}
template <size_t N>
void Gbk(PtxElement* element, char (&field)[N]) {
  if (element->nodeCount > 0) T_GetFieldData_GBK(field, static_cast<int>(N), &element->nodes[0]);
}
// An owned copy, null when there is no text.
char* Owned(PtxElement* element);
// The text (at most `width` characters, 15 by default, 127 at most) as
// Myatof reads it; 0 without text.
double DecimalFloat(PtxElement* element, size_t width = 15);
// The text (at most `width` characters, 15 by default) as atoi reads it
// (saturating); `none` without text.
int DecimalInt(PtxElement* element, int none, size_t width = 15);
// An owned GBK copy, null when there is no text.
char* OwnedGbk(PtxElement* element);
// Appends key and the decimal value when it is at least 1.
size_t PositiveNumber(char* output, const char* key, int32_t value);
// The path and the short prefix; the characters written.
size_t StartRequest(char* output, const char* path, const QZCommonParam& common,
                    PrefixParts parts = PrefixParts::kFromAndOut);
// Myatof of the text (at most 19 characters) x 1,000,000, truncated and held
// within int32.
int Degrees(PtxElement* element);
// The same for a text.
int DegreesOf(const char* text);
// The text (at most 19 characters) into a buffer of 20; empty without text.
void ShortText(PtxElement* element, char (&text)[20]);
// "sh" 1, "sz" 2, any other text 3 (at most `width` characters read); 0 without text.
int Exchange(PtxElement* element, int width);

// The list rule: an array of as many zeroed records as the list element has
// entries; null when memory runs out (or the list has no entries).
void* ListArray(const PtxElement* list, size_t recordSize);

}  // namespace vas
