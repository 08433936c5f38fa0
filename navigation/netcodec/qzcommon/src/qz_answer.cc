// Answer import, the result element and the mapping of result codes.
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_decimal.h"
#include "qz_text.h"

namespace {

// Loads a service's XML answer into a tree, reads its outcome and maps that outcome to the facade
// codes. Numeric codes go through a table and result words through a prefix search. The phone
// number reader runs the whole path: import, root, result word, number, release. The tree belongs
// to the caller's accessor, so text must be copied out before the release.
constexpr size_t kCodeTextSize = 10;

// T_CheckResult: service codes 0..13 to facade codes; above, 7.
constexpr int kServiceCodes[] = {7, 0, 1, 8, 9, 2, 2, 2, 7, 3, 7, 6, 1, 5};

struct ResultText {
  const char* prefix;
  int code;
};
// Matched as prefixes, so "OK_1" would count as "OK". No entry begins with another, so their order
// is free; a longer form of an entry would have to stand before it.
constexpr ResultText kResultTexts[] = {{"OK", QZ_OK},
                                       {"NOLOGIN", QZ_NOLOGIN},
                                       {"PARAMS_ERROR", QZ_PARAMS_ERROR},
                                       {"UNKNOWN_ERROR", QZ_UNKNOWN_ERROR},
                                       {"NOTFOUND", QZ_NOTFOUND},
                                       {"SEARCH_ERROR", QZ_SEARCH_ERROR}};

// The text of an element's first entry, copied with a bound; false when
// the first entry is no text.
bool FirstText(const PtxElement* element, char* output, size_t size) {
  if (element->nodeCount < 1 || element->nodes[0].kind != PTX_NODE_TEXT) return false;
  // size must be at least 1, or size - 1 wraps round to a huge bound.
  qz::CopyBounded(static_cast<const PtxText*>(element->nodes[0].data)->text, size - 1, output, size);
  return true;
}

bool IsChild(const PtxNode& node, const char* name) {
  if (node.kind != PTX_NODE_ELEMENT) return false;
  const char* own = static_cast<const PtxElement*>(node.data)->name;
  return own != nullptr && std::strcmp(own, name) == 0;
}

}  // namespace

extern "C" {

int T_ImportXMLData(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* answer, int length,
                    char* errorText) try {
  if (ops == nullptr || accessor == nullptr || answer == nullptr || length <= 0) return 0;
  // A null load marks a table not yet set up, so the caller must zero ops before the first call.
  if (ops->load == nullptr) InitXmlFileAccessor(ops, accessor);
  ReleaseXmlFileAccessor(accessor);
  if (ops->load(answer, length, accessor) == 1) return 1;
  if (errorText != nullptr) ops->lastError(errorText);
  return 0;
} EXPORT_GUARD(0)

int QZ_GetXMLResult(PtxElement* element, char* result, char* message) try {
  if (element == nullptr) return 0;
  int code = 0;
  for (int i = 0; i < element->nodeCount; ++i) {
    const PtxNode& node = element->nodes[i];
    if (node.kind != PTX_NODE_ELEMENT) continue;
    const auto* child = static_cast<const PtxElement*>(node.data);
    if (IsChild(node, "result") && result != nullptr) {
      FirstText(child, result, QZ_RESULT_TEXT_SIZE);
    } else if (IsChild(node, "code")) {
      char text[kCodeTextSize + 1];
      // A later "code" child replaces an earlier one. With no readable code the answer is 0, the
      // same as for a code of 0.
      if (FirstText(child, text, sizeof text)) code = clamp::TruncateNanLowest<int32_t>(Myatof(text));
    } else if (IsChild(node, "message") && message != nullptr) {
      FirstText(child, message, QZ_MESSAGE_TEXT_SIZE);
      break;
    }
  }
  return code;
} EXPORT_GUARD(0)

int T_CheckResult(int code) try {
  if (code < 0 || code >= static_cast<int>(sizeof kServiceCodes / sizeof kServiceCodes[0])) return QZ_UNKNOWN_ERROR;
  // Service code 1 is the success (QZ_OK), while 0 maps to QZ_UNKNOWN_ERROR; 5, 6 and 7 all become
  // QZ_NO_ANSWER.
  return kServiceCodes[code];
} EXPORT_GUARD(QZ_UNKNOWN_ERROR)

int T_VASCheckResult(const char* result) try {
  if (result == nullptr) return QZ_OTHER_RESULT;
  for (const ResultText& known : kResultTexts) {
    if (std::strncmp(result, known.prefix, std::strlen(known.prefix)) == 0) return known.code;
  }
  return QZ_OTHER_RESULT;
} EXPORT_GUARD(QZ_OTHER_RESULT)

int QZ_GetTelNumParse(const char* answer, int length, char* number, char* errorText) try {
  if (answer == nullptr || length <= 0 || number == nullptr) return QZ_NO_ANSWER;
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  if (T_ImportXMLData(&ops, &accessor, answer, length, errorText) != 1) {
    ReleaseXmlFileAccessor(&accessor);
    return QZ_NOT_WELL_FORMED;
  }
  int status = QZ_OK;
  PtxNode* root = ops.rootElement("hotel", &accessor);
  if (root == nullptr) root = ops.rootElement("auth", &accessor);
  if (root == nullptr) {
    status = QZ_NO_ROOT;
  } else {
    // Starts empty, so an answer without a result text matches neither word below and ends as
    // QZ_OTHER_RESULT.
    char result[QZ_RESULT_TEXT_SIZE] = "";
    QZ_GetXMLResult(static_cast<PtxElement*>(root->data), result, nullptr);
    // The whole word must match here, unlike the prefix search of T_VASCheckResult.
    if (std::strcmp(result, "OK") != 0) {
      status = std::strcmp(result, "NOLOGIN") == 0 ? QZ_NOLOGIN : QZ_OTHER_RESULT;
    } else {
      PtxNode* item = ops.findPath(&accessor, "%r%n%t", "hotel", "number", "item");
      if (item == nullptr || T_GetFieldData(number, QZ_TEL_NUMBER_SIZE, item) == nullptr) status = QZ_NO_CONTENT;
    }
  }
  // The number already sits in the caller's buffer, so the tree that held it can go.
  ReleaseXmlFileAccessor(&accessor);
  return status;
} EXPORT_GUARD(QZ_NO_CONTENT)

}  // extern "C"
