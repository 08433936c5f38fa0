// Field getters: the text of an entry, with quotes of attribute values
// removed, character sets converted (GBK forms) and entities decoded.
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_field_memory.h"
#include "qz_text.h"

namespace {

thread_local unsigned long tFieldsWithoutMemory = 0;

// The entry's stored text and whether it is an attribute value; null for
// other kinds and for no text.
const char* StoredText(const PtxNode* node, bool* attribute) {
  *attribute = false;
  if (node == nullptr || node->data == nullptr) return nullptr;
  switch (node->kind) {
    case PTX_NODE_TEXT: return static_cast<const PtxText*>(node->data)->text;
    case PTX_NODE_CLEAR: return static_cast<const PtxClear*>(node->data)->value;
    case PTX_NODE_ATTRIBUTE:
      *attribute = true;
      return static_cast<const PtxAttribute*>(node->data)->value;
    default: return nullptr;
  }
}

// [begin, end) of an attribute value without its quotes: one that begins
// with a double quote loses its first and last character (so two double
// quotes are an empty value, which counts as none).
void Unquote(const char* value, const char** begin, size_t* length) {
  size_t size = std::strlen(value);
  if (value[0] == '"') {
    ++value;
    size = size >= 2 ? size - 2 : 0;
  }
  *begin = value;
  *length = size;
}

// The field as plain text into a malloc'd buffer (null when none): quotes
// removed, converted to GBK when asked, entities decoded.
char* FieldText(const PtxNode* node, bool toGbk) {
  bool attribute = false;
  const char* stored = StoredText(node, &attribute);
  if (stored == nullptr || *stored == '\0') return nullptr;
  const char* begin = stored;
  size_t length = std::strlen(stored);
  if (attribute) Unquote(stored, &begin, &length);
  auto* plain = static_cast<char*>(std::malloc(length + 1));
  if (plain == nullptr) {
    qz::FieldRanOutOfMemory();
    return nullptr;
  }
  std::memcpy(plain, begin, length);
  plain[length] = '\0';
  if (toGbk && g_CodeTransToGbk != nullptr) {
    // GBK never takes more bytes than the UTF-8 it comes from.
    auto* gbk = static_cast<char*>(std::malloc(length + 1));
    if (gbk == nullptr) qz::FieldRanOutOfMemory();
    const size_t converted = gbk != nullptr ? qz::Convert(g_CodeTransToGbk, plain, gbk, length + 1) : 0;
    std::free(plain);
    if (converted == 0) {
      std::free(gbk);
      return nullptr;
    }
    plain = gbk;
  }
  T_WebElementParse(plain);
  if (*plain == '\0') {
    std::free(plain);
    return nullptr;
  }
  return plain;
}

char* CopyOut(char* output, int outputSize, const PtxNode* node, bool toGbk) {
  if (output == nullptr || outputSize <= 0) return nullptr;
  char* text = FieldText(node, toGbk);
  if (text == nullptr) return nullptr;
  qz::CopyBounded(text, static_cast<size_t>(outputSize) - 1, output, static_cast<size_t>(outputSize));
  std::free(text);
  return output;
}

int HandOut(char** output, const PtxNode* node, bool toGbk) {
  if (output == nullptr) return 0;
  *output = FieldText(node, toGbk);
  return *output != nullptr ? static_cast<int>(std::strlen(*output)) : 0;
}

}  // namespace

namespace qz {

void FieldRanOutOfMemory() { ++tFieldsWithoutMemory; }
FieldMemoryWatch::FieldMemoryWatch() : start_(tFieldsWithoutMemory) {}
bool FieldMemoryWatch::ranOut() const { return tFieldsWithoutMemory != start_; }

}  // namespace qz

extern "C" {

char* T_GetFieldData(char* output, int outputSize, PtxNode* node) try {
  return CopyOut(output, outputSize, node, false);
} EXPORT_GUARD(nullptr)
int T_GetFieldDataEx(char** output, PtxNode* node) try { return HandOut(output, node, false); } EXPORT_GUARD(0)
char* T_GetFieldData_GBK(char* output, int outputSize, PtxNode* node) try {
  return CopyOut(output, outputSize, node, true);
} EXPORT_GUARD(nullptr)
int T_GetFieldDataEx_GBK(char** output, PtxNode* node) try { return HandOut(output, node, true); } EXPORT_GUARD(0)

}  // extern "C"
