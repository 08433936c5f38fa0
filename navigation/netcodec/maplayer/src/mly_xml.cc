// The map-layer module's accessor (its parser record forwards to the codec's
// one parser; the module owns the record and its 15 child iterators), the
// answer import with its tag-entity repair, and the module's small writers.
#include <cstdlib>
#include <cstring>
#include <string>

#include "exportguard/export_guard.h"
#include "guidenet/mly_layer.h"
#include "guidenet/qz_common.h"
#include "guidenet/xml_accessor_impl.h"
#include "mly_text.h"

namespace {

PtxParserOps g_mlyParser = {};

struct MapLayerModule {
  static PtxElement* Parse(const char* text, PtxResults* results) { return g_mlyParser.parse(text, results); }
  static void FreeTree(PtxElement* root) { g_mlyParser.freeTree(root); }
  static PtxNode* NextEntry(PtxElement* element, int* index) { return g_mlyParser.nextEntry(element, index); }
  static const char* ErrorText(int code) { return g_mlyParser.errorText(code); }
  static xmlaccess::ChildIterators& Iterators() {
    static xmlaccess::ChildIterators iterators;
    return iterators;
  }
};

using MapLayerAccessor = xmlaccess::Accessor<MapLayerModule>;

constexpr char kRepairFailed[] = "Special Characters Transformation fail";

struct Entity {
  const char* name;
  const char* replacement;
};

// One left-to-right pass over text[0, length): occurrences of the entity are
// replaced while `replace` accepts them; the first one it refuses ends the
// pass when `stopAtRefused`. Returns whether anything was replaced.
template <typename Accept>
bool EntityPass(std::string* text, const Entity& entity, bool stopAtRefused, Accept replace) {
  const size_t nameLength = std::strlen(entity.name);
  std::string out;
  out.reserve(text->size());
  bool replaced = false;
  size_t at = 0;
  for (;;) {
    const size_t found = text->find(entity.name, at);
    if (found == std::string::npos) break;
    out.append(*text, at, found - at);
    const char before = out.empty() ? '\0' : out.back();
    const char after = found + nameLength < text->size() ? (*text)[found + nameLength] : '\0';
    if (!replace(before, after)) {
      if (stopAtRefused) {
        at = found;
        break;
      }
      out.append(entity.name);
    } else {
      out.append(entity.replacement);
      replaced = true;
    }
    at = found + nameLength;
  }
  out.append(*text, at, std::string::npos);
  text->swap(out);
  return replaced;
}

// Runs the passes over text (size bytes, NUL-terminated within them) and
// writes the result back; 1, or 0 without a text. The text is only written
// once every pass is done, so work memory that cannot be had (the export
// answers 0) leaves it as it was.
template <size_t N, typename Accept>
int RunPasses(char* text, int size, int* length, const Entity (&entities)[N], bool stopAtRefused, Accept replace) {
  if (text == nullptr || size < 0) return 0;
  std::string work(text, strnlen(text, static_cast<size_t>(size)));
  bool replaced = false;
  for (const Entity& entity : entities) replaced = EntityPass(&work, entity, stopAtRefused, replace) || replaced;
  // Replacements never lengthen the text.
  std::memcpy(text, work.c_str(), work.size() + 1);
  if (length != nullptr) *length = replaced ? static_cast<int>(work.size()) : size;
  return 1;
}

}  // namespace

namespace mly {

std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">";
}

size_t ElementText(PtxElement* element, char* output, size_t size) {
  output[0] = '\0';
  if (element == nullptr || element->nodeCount < 1 || size == 0) return 0;
  const PtxNode& first = element->nodes[0];
  const char* value = nullptr;
  if (first.kind == PTX_NODE_TEXT) {
    value = static_cast<const PtxText*>(first.data)->text;
  } else if (first.kind == PTX_NODE_ATTRIBUTE) {
    value = static_cast<const PtxAttribute*>(first.data)->value;
  }
  if (value == nullptr) return 0;
  size_t length = std::strlen(value);
  if (first.kind == PTX_NODE_ATTRIBUTE && value[0] == '"') {
    ++value;
    length = length >= 2 ? length - 2 : 0;
  }
  if (length > size - 1) length = size - 1;
  std::memcpy(output, value, length);
  output[length] = '\0';
  return length;
}

}  // namespace mly

extern "C" {

XmlAccessorOps g_XmlOper = {};
XmlFileAccessor g_XmlData = {};

void Mly_InitPtxXmlParser(PtxParserOps* ops) try {
  if (ops == nullptr) return;
  ops->freeTree = PtxDeleteRoot;
  ops->errorText = PtxGetError;
  ops->nextEntry = PtxEnumNodes;
  ops->parse = PtxParseXML;
} EXPORT_GUARD_VOID()

void MlyInitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor) try {
  MapLayerAccessor::Init(ops, accessor);
  Mly_InitPtxXmlParser(&g_mlyParser);
} EXPORT_GUARD_VOID()

void MlyReleaseXmlFileAccessor(XmlFileAccessor* accessor) try {
  if (g_mlyParser.freeTree == nullptr) Mly_InitPtxXmlParser(&g_mlyParser);
  MapLayerAccessor::Release(accessor);
} EXPORT_GUARD_VOID()

int MLY_ImportXMLData(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* answer, int length,
                      char* message) try {
  if (ops == nullptr || accessor == nullptr || answer == nullptr || length <= 0) return 0;
  if (ops->load == nullptr) MlyInitXmlFileAccessor(ops, accessor);
  MlyReleaseXmlFileAccessor(accessor);
  // The repair runs on a copy: the caller's answer stays as it was.
  auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  int repaired = 0;
  if (copy != nullptr) {
    std::memcpy(copy, answer, static_cast<size_t>(length));
    copy[length] = '\0';
    if (Mly_XmlLabelEntityRecover(copy, length, &repaired) != 1) {
      std::free(copy);
      copy = nullptr;
    }
  }
  if (copy == nullptr) {
    if (message != nullptr) std::memcpy(message, kRepairFailed, sizeof kRepairFailed);
    return 0;
  }
  const int loaded = ops->load(copy, static_cast<int>(strnlen(copy, static_cast<size_t>(repaired))), accessor);
  std::free(copy);
  if (loaded != 1 && message != nullptr) ops->lastError(message);
  return loaded;
} EXPORT_GUARD(0)

int Mly_XmlLabelEntityRecover(char* text, int size, int* length) try {
  constexpr Entity kTagEntities[] = {{"&lt;", "<"}, {"&gt;", ">"}};
  // Only entities that stand next to a tag are taken for escaped tags.
  return RunPasses(text, size, length, kTagEntities, true,
                   [](char before, char after) { return after == '<' || before == '>'; });
} EXPORT_GUARD(0)

int Mly_PublicEntityParse(char* text, int size, int* length) try {
  // "&quot;" becomes two double quotes, as the service's texts expect.
  constexpr Entity kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&apos;", "'"}, {"&quot;", "\"\""}};
  return RunPasses(text, size, length, kEntities, false, [](char, char) { return true; });
} EXPORT_GUARD(0)

int MLY_CombineUrlString(const char* key, const char* value, int limit, char* output) try {
  return QZ_CombineUrlString(key, value, limit, output);
} EXPORT_GUARD(0)

int MlyCombXmlString(const char* name, const char* value, char* output) try {
  if (name == nullptr || output == nullptr) return 0;
  const std::string element = mly::Element(name, value != nullptr ? value : "");
  std::memcpy(output, element.c_str(), element.size() + 1);
  return static_cast<int>(element.size());
} EXPORT_GUARD(0)

int32_t MlyMyatol(const char* text) try { return Myatol(text); } EXPORT_GUARD(0)

}  // extern "C"
