// The probe answers' root "response": its type attribute, its children's
// texts and its status.
#include "prb_answer.h"

#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/prb_upload.h"
#include "guidenet/prb_xml.h"

namespace {

// Finds the "type" attribute and child texts under the answer's root and turns them into values
// for the parsers. ReadStatus goes through ChildText, which reaches a child by way of
// PRB_GetPCDStatus and ChildEntry and copies its text out, so the results outlive the tree.
constexpr size_t kStatusTextMax = 10;

PtxNode* ChildEntry(XmlFileAccessor* accessor, XmlAccessorOps* ops, const char* name) {
  if (accessor == nullptr || ops == nullptr || ops->findPath == nullptr || name == nullptr) return nullptr;
  return ops->findPath(accessor, "%r%t", "response", name);
}

}  // namespace

namespace prb {

bool ChildText(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* name, char* out, size_t size) {
  PtxNode* node = PRB_GetPCDStatus(accessor, ops, name);
  if (node == nullptr) return false;
  // Cleared first because PRB_GetFieldData leaves the output as it was for a null value.
  out[0] = '\0';
  return PRB_GetFieldData(out, static_cast<int>(size), node) != nullptr;
}

int32_t ReadStatus(XmlAccessorOps* ops, XmlFileAccessor* accessor) {
  // One character more than the limit fits, so an overlong text shows: 11 characters or more
  // arrive as 11 and fail the test, where a smaller buffer would cut them to a plausible number.
  char text[kStatusTextMax + 2] = "";
  if (!ChildText(ops, accessor, "status", text, sizeof text)) return -1;
  if (std::strlen(text) > kStatusTextMax) return PRB_STATUS_NOT_PARSED;
  return PRB_atol(text);
}

void Unquoted(const char* value, char* out, size_t size) {
  size_t length = std::strlen(value);
  if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
    ++value;
    length -= 2;
  }
  // The size has to be at least 1, as size - 1 would wrap at 0.
  if (length >= size) length = size - 1;
  std::memcpy(out, value, length);
  out[length] = '\0';
}

}  // namespace prb

extern "C" {

PtxNode* PRB_GetPcdType(XmlFileAccessor* accessor, XmlAccessorOps* ops) try {
  if (accessor == nullptr || ops == nullptr || ops->rootElement == nullptr) return nullptr;
  PtxNode* root = ops->rootElement("response", accessor);
  if (root == nullptr) return nullptr;
  return ops->attributeByName("type", static_cast<PtxElement*>(root->data));
} EXPORT_GUARD(nullptr)

PtxNode* PRB_GetPCDStatus(XmlFileAccessor* accessor, XmlAccessorOps* ops, const char* name) try {
  return ChildEntry(accessor, ops, name);
} EXPORT_GUARD(nullptr)

PtxNode* PRB_GetPcdLogon(XmlFileAccessor* accessor, XmlAccessorOps* ops, const char* name) try {
  return ChildEntry(accessor, ops, name);
} EXPORT_GUARD(nullptr)

}  // extern "C"
