/*
 * Builds the opening of a request query and turns the XML answer into plain fields. The writers
 * append at the given output position and report the characters written, so callers add the
 * results up to find the next position; WriteCodeList instead adds to the caller's length. On the
 * way back an Answer is constructed and checked first, since the field readers work on elements
 * inside the tree its accessor holds. Text that is to outlive the Answer is copied into arrays or
 * into memory the caller owns.
 */
#include "vas_rules.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clamp/clamp.h"
#include "guidenet/qz_decimal.h"
#include "guidenet/qz_sign.h"
#include "guidenet/qznet.h"

namespace vas {
namespace {

constexpr int kPrefixFieldMax = 10;
constexpr const char kDefaultLanguage[] = "zh-cn";
constexpr size_t kDecimalMax = 15;
constexpr size_t kCodeListMax = 511;
constexpr size_t kShortTextMax = 19;
constexpr size_t kWideDecimalMax = 127;
constexpr double kMicroDegrees = 1000000.0;

}  // namespace

size_t WriteShortPrefix(char* output, const QZCommonParam& common, PrefixParts parts) {
  size_t at = 0;
  const bool hasLanguage = strnlen(common.language, sizeof common.language) > 0;
  at += static_cast<size_t>(QZ_CombineUrlString("language", hasLanguage ? common.language : kDefaultLanguage,
                                                kPrefixFieldMax, output + at));
  if (parts != PrefixParts::kOut) {
    at += static_cast<size_t>(QZ_CombineUrlString("&from", common.from, kPrefixFieldMax, output + at));
  }
  if (parts != PrefixParts::kFrom) {
    at += static_cast<size_t>(QZ_CombineUrlString("&out", common.output, kPrefixFieldMax, output + at));
  }
  return at;
}

bool WriteCodeList(char* output, const char* codes, int count, size_t* length) {
  char list[kCodeListMax + 1];
  size_t at = 0;
  for (int i = 0; codes != nullptr && i < count; ++i) {
    const char* code = codes + static_cast<size_t>(i) * 6;
    const size_t codeLength = strnlen(code, 6);
    // Counts the comma and the code before writing either. Six-character codes take 7 each after
    // the first, so 73 of them make 510 characters and fit, while a 74th would need 517 and
    // refuses the list.
    if (at + (i > 0 ? 1 : 0) + codeLength > kCodeListMax) return false;
    if (i > 0) list[at++] = ',';
    std::memcpy(list + at, code, codeLength);
    at += codeLength;
  }
  list[at] = '\0';
  *length += static_cast<size_t>(QZ_CombineUrlString("&code", list, static_cast<int>(at), output));
  return true;
}

Answer::Answer(const char* answer, int length, const char* rootName, char* message, Rules rules) {
  // Leaves the member defaults in place: QZ_NO_ANSWER, a null root and nothing to read on.
  if (answer == nullptr || length <= 0) return;
  char error[XML_ERROR_TEXT_SIZE] = "";
  if (T_ImportXMLData(&ops_, &accessor_, answer, length, error) != 1) {
    if (message != nullptr) std::memcpy(message, error, sizeof error);
    status_ = QZ_NOT_WELL_FORMED;
    return;
  }
  PtxNode* node = ops_.rootElement(rootName, &accessor_);
  if (node == nullptr && rules != Rules::kSigned) node = ops_.rootElement("auth", &accessor_);
  if (node == nullptr) {
    status_ = QZ_NO_ROOT;
    return;
  }
  root_ = static_cast<PtxElement*>(node->data);
  code_ = QZ_GetXMLResult(root_, result_, message);
  if (rules == Rules::kValueAdded) {
    status_ = T_VASCheckResult(result_);
    readOn_ = status_ == QZ_OK;
  } else {
    status_ = T_CheckResult(code_);
    // Reading on depends on the text alone, while status_ comes from the numeric code, so the two
    // can disagree.
    readOn_ = std::strcmp(result_, "true") == 0;
  }
}

void FormatDegrees(int32_t value, char (&text)[32]) {
  // A float keeps 24 significant bits, so large values are rounded before the division: 116397429
  // becomes 116397432 and prints as "116.397432".
  std::snprintf(text, sizeof text, "%f", static_cast<double>(static_cast<float>(value)) / kMicroDegrees);
}

size_t DegreeText(char* output, const char* key, int32_t value) {
  char text[32];
  FormatDegrees(value, text);
  return static_cast<size_t>(QZ_CombineUrlString(key, text, static_cast<int>(sizeof text), output));
}

size_t AppendSignature(char* output, const char* fields) {
  char digest[QZ_SIGN_DIGEST_SIZE];
  if (!qz::Sign(qz::SigningFamily::kServices, fields, digest)) return 0;
  return static_cast<size_t>(QZ_CombineUrlString("&sign", digest, QZ_SIGN_DIGEST_SIZE, output));
}

Answer::~Answer() { ReleaseXmlFileAccessor(&accessor_); }

PtxElement* ElementNamed(PtxNode* node, const char* name) {
  if (node == nullptr || node->kind != PTX_NODE_ELEMENT) return nullptr;
  auto* element = static_cast<PtxElement*>(node->data);
  return element->name != nullptr && std::strcmp(element->name, name) == 0 ? element : nullptr;
}

// The old text is freed first, so the new one must not be the pointer already in the slot.
void Own(char** slot, char* text) {
  qznet_free(*slot);
  *slot = text;
}

char* Owned(PtxElement* element) {
  char* copy = nullptr;
  if (element->nodeCount > 0) T_GetFieldDataEx(&copy, &element->nodes[0]);
  return copy;
}

double DecimalFloat(PtxElement* element, size_t width) {
  char text[kWideDecimalMax + 1] = "";
  if (width > kWideDecimalMax) width = kWideDecimalMax;
  if (element->nodeCount > 0) T_GetFieldData(text, static_cast<int>(width) + 1, &element->nodes[0]);
  return Myatof(text);
}

int DecimalInt(PtxElement* element, int none, size_t width) {
  char text[kShortTextMax + 1] = "";
  if (width > kShortTextMax) width = kShortTextMax;
  if (element->nodeCount > 0) T_GetFieldData(text, static_cast<int>(width) + 1, &element->nodes[0]);
  if (text[0] == '\0') return none;
  // strtol sets errno when the number overflows; restoring it keeps that from reaching the caller.
  // Where long is wider than int, the two limits below do the saturating: "3000000000" gives
  // 2147483647.
  const int saved = errno;
  long value = std::strtol(text, nullptr, 10);
  errno = saved;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

char* OwnedGbk(PtxElement* element) {
  char* copy = nullptr;
  if (element->nodeCount > 0) T_GetFieldDataEx_GBK(&copy, &element->nodes[0]);
  return copy;
}

void ShortText(PtxElement* element, char (&text)[20]) {
  // Copied leaves the array untouched when the element has no entries, so it is made an empty
  // string beforehand.
  text[0] = '\0';
  Copied(element, text);
}

int Degrees(PtxElement* element) {
  char text[kShortTextMax + 1];
  ShortText(element, text);
  return DegreesOf(text);
}

int DegreesOf(const char* text) {
  // At most kShortTextMax characters of the text are read.
  char bounded[kShortTextMax + 1];
  const size_t length = strnlen(text, kShortTextMax);
  std::memcpy(bounded, text, length);
  bounded[length] = '\0';
  // Digits past the sixth decimal are cut, not rounded: "1.2345678" gives 1234567.
  return clamp::TruncateNanLowest<int32_t>(Myatof(bounded) * kMicroDegrees);
}

size_t PositiveNumber(char* output, const char* key, int32_t value) {
  if (value < 1) return 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return static_cast<size_t>(QZ_CombineUrlString(key, text, static_cast<int>(sizeof text), output));
}

size_t StartRequest(char* output, const char* path, const QZCommonParam& common, PrefixParts parts) {
  const size_t length = std::strlen(path);
  std::memcpy(output, path, length);
  return length + WriteShortPrefix(output + length, common, parts);
}

int Exchange(PtxElement* element, int width) {
  char text[kDecimalMax + 1] = "";
  // The width is not held to the size of text here, so callers must pass at most kDecimalMax.
  if (element->nodeCount == 0 || T_GetFieldData(text, width + 1, &element->nodes[0]) == nullptr) return 0;
  if (std::strcmp(text, "sh") == 0) return 1;
  if (std::strcmp(text, "sz") == 0) return 2;
  return 3;
}

void* ListArray(const PtxElement* list, size_t recordSize) {
  // Entries of every kind are counted, so the array has room for at least as many records as the
  // list has elements.
  if (list->nodeCount <= 0) return nullptr;
  return qznet_calloc(static_cast<size_t>(list->nodeCount), recordSize);
}

}  // namespace vas
