// The tree of the XML reader: entries, their growth, lookup and deletion.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/ptx.h"

namespace {

// The tokenizer walks this table from the top until it meets the null open and takes the first
// entry that matches byte for byte, so the null pair must stay last. PtxAddCData relies on the
// CDATA pair being entry 0.
const PtxClearTag kClearTags[] = {
    {"<![CDATA[", "]]>"}, {"<PRE>", "</PRE>"}, {"<Script>", "</Script>"},
    {"<!--", "-->"},      {"<!DOCTYPE", ">"},  {nullptr, nullptr},
};

// Indexed by the error code itself, so the order here must follow the values of the PTX_ error
// codes.
const char* const kErrorTexts[] = {
    "No error",         "No XML data",         "First token not start tag", "Missing start tag name",
    "Missing end tag name", "Unmatched quote", "Unmatched end tag",         "Unexpected token found",
    "Invalid tag found",    "No elements found",
};

// Compares prefixLength bytes at most, so a longer text also matches: the prefix "City" accepts
// "CityID". A null text, such as the root's name, matches nothing.
bool StartsWith(const char* text, const char* prefix, size_t prefixLength) {
  return text != nullptr && std::strncmp(text, prefix, prefixLength) == 0;
}

// A free entry at the end of element's array; null when memory runs out. A
// full array grows by growBy entries, or by half its size once that is more,
// so a long run of siblings (a 1 MB answer has thousands) is not quadratic.
PtxNode* NewEntry(PtxElement* element, int growBy) {
  // With growBy 5 the capacity goes 0, 5, 10, 15, 22, 33: from 15 on, half the size (7) exceeds 5
  // and becomes the step.
  if (element->nodeCount >= element->nodeCapacity) {
    int step = growBy < 1 ? 1 : growBy;
    if (element->nodeCapacity / 2 > step) step = element->nodeCapacity / 2;
    // Tested before the addition, since the sum itself could overflow int.
    if (element->nodeCapacity > INT_MAX - step) return nullptr;
    const int capacity = element->nodeCapacity + step;
    auto* nodes = static_cast<PtxNode*>(std::realloc(element->nodes, sizeof(PtxNode) * static_cast<size_t>(capacity)));
    // A failed realloc leaves the old block alone and element still points to it, so the existing
    // entries stay usable.
    if (nodes == nullptr) return nullptr;
    std::memset(nodes + element->nodeCount, 0, sizeof(PtxNode) * static_cast<size_t>(capacity - element->nodeCount));
    // The array may have moved: a PtxNode pointer taken earlier is now stale, while the records
    // that the nodes point to keep their addresses.
    element->nodes = nodes;
    element->nodeCapacity = capacity;
  }
  return &element->nodes[element->nodeCount];
}

// Appends an entry of kind over record; frees record and returns false when
// the array cannot grow.
bool Attach(PtxElement* element, int kind, void* record, int growBy) {
  PtxNode* node = NewEntry(element, growBy);
  // On this path record still belongs to the caller: each PtxAdd function releases it after a
  // false return, so freeing it here would free it twice.
  if (node == nullptr) return false;
  node->kind = kind;
  node->data = record;
  ++element->nodeCount;
  return true;
}

}  // namespace

extern "C" {

// PtxParseXML overwrites this with its outcome on success as well as on error, so it describes the
// latest parse.
PtxResults g_Results;

PtxElement* PtxCreateRoot(void) try {
  auto* root = static_cast<PtxElement*>(std::malloc(sizeof(PtxElement)));
  // The null name marks the root: the parser lets no end tag close it, and the writer prints its
  // content without a tag.
  if (root != nullptr) PtxInitElement(root, nullptr);
  return root;
} EXPORT_GUARD(nullptr)

void PtxInitElement(PtxElement* element, PtxElement* parent) try {
  // Overwrites without freeing, so element must be fresh memory or have had its nodes and name
  // released first, as PtxDeleteElement does.
  std::memset(element, 0, sizeof *element);
  element->parent = parent;
} EXPORT_GUARD_VOID()

char* PtxStrdup(const char* text, int length) try {
  // A positive length is an upper limit, cut short by an earlier terminator; zero or less means
  // the whole string. From "abc/def", length 3 gives "abc", but length 0 gives all seven bytes.
  size_t size = length > 0 ? static_cast<size_t>(length) : std::strlen(text);
  if (length > 0) size = strnlen(text, size);
  auto* copy = static_cast<char*>(std::malloc(size + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, size);
  copy[size] = '\0';
  return copy;
} EXPORT_GUARD(nullptr)

const char* PtxGetError(int code) try {
  if (code < 0 || code >= static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0])) return "Unknown";
  return kErrorTexts[code];
} EXPORT_GUARD(nullptr)

const PtxClearTag* PtxGetClearTags(void) try { return kClearTags; } EXPORT_GUARD(nullptr)

void PtxCountLinesAndColumns(const char* text, int offset, PtxResults* results) try {
  results->line = 1;
  results->column = 1;
  for (int i = 0; i < offset && text[i] != '\0'; ++i) {
    if (text[i] == '\n') {
      ++results->line;
      results->column = 1;
    } else {
      ++results->column;
    }
  }
} EXPORT_GUARD_VOID()

PtxElement* PtxAddElement(PtxElement* parent, char* name, int growBy) try {
  // name is consumed whatever the result: it ends up in the element or is freed, so the caller
  // must not free it after a null return.
  auto* element = static_cast<PtxElement*>(std::malloc(sizeof(PtxElement)));
  if (element == nullptr) {
    std::free(name);
    return nullptr;
  }
  PtxInitElement(element, parent);
  element->name = name;
  if (!Attach(parent, PTX_NODE_ELEMENT, element, growBy)) {
    // Releases name together with the element; parent has no entry for it at this point.
    PtxDeleteRoot(element);
    return nullptr;
  }
  return element;
} EXPORT_GUARD(nullptr)

PtxAttribute* PtxAddAttribute(PtxElement* element, char* name, char* value, int growBy) try {
  auto* attribute = static_cast<PtxAttribute*>(std::malloc(sizeof(PtxAttribute)));
  if (attribute != nullptr) {
    attribute->name = name;
    attribute->value = value;
    if (Attach(element, PTX_NODE_ATTRIBUTE, attribute, growBy)) return attribute;
    std::free(attribute);
  }
  // Both strings are consumed on failure too, which is why the parser drops its pending name after
  // the call. value may be null, for an attribute without one.
  std::free(name);
  std::free(value);
  return nullptr;
} EXPORT_GUARD(nullptr)

PtxText* PtxAddText(PtxElement* element, char* text, int growBy) try {
  auto* record = static_cast<PtxText*>(std::malloc(sizeof(PtxText)));
  if (record != nullptr) {
    record->text = text;
    if (Attach(element, PTX_NODE_TEXT, record, growBy)) return record;
    std::free(record);
  }
  std::free(text);
  return nullptr;
} EXPORT_GUARD(nullptr)

PtxClear* PtxAddClear(PtxElement* element, char* value, const PtxClearTag* tag, int growBy) try {
  auto* clear = static_cast<PtxClear*>(std::malloc(sizeof(PtxClear)));
  if (clear != nullptr) {
    // The tag strings are borrowed, not copied: PtxDeleteNode frees only value, so they must
    // outlive the tree.
    clear->openTag = tag->open;
    clear->closeTag = tag->close;
    clear->value = value;
    if (Attach(element, PTX_NODE_CLEAR, clear, growBy)) return clear;
    std::free(clear);
  }
  std::free(value);
  return nullptr;
} EXPORT_GUARD(nullptr)

PtxClear* PtxAddCData(PtxElement* element, char* value, int growBy) try {
  return PtxAddClear(element, value, &kClearTags[0], growBy);
} EXPORT_GUARD(nullptr)

void PtxDeleteNode(PtxNode* node) try {
  switch (node->kind) {
    case PTX_NODE_ATTRIBUTE: {
      auto* attribute = static_cast<PtxAttribute*>(node->data);
      std::free(attribute->name);
      std::free(attribute->value);
      break;
    }
    case PTX_NODE_ELEMENT:
      // Frees what the child holds; the child's own struct is the record freed after the switch.
      PtxDeleteElement(static_cast<PtxElement*>(node->data));
      break;
    case PTX_NODE_TEXT:
      std::free(static_cast<PtxText*>(node->data)->text);
      break;
    case PTX_NODE_CLEAR:
      std::free(static_cast<PtxClear*>(node->data)->value);
      break;
    default:
      break;
  }
  std::free(node->data);
  // The entry stays in the array and nodeCount does not change, so the other entries keep their
  // indexes.
  node->kind = PTX_NODE_EMPTY;
  node->data = nullptr;
} EXPORT_GUARD_VOID()

void PtxDeleteElement(PtxElement* element) try {
  for (int i = 0; i < element->nodeCount; ++i) PtxDeleteNode(&element->nodes[i]);
  std::free(element->nodes);
  std::free(element->name);
  // The struct survives, empty and still linked to its parent, so deleting it a second time finds
  // nothing to free.
  PtxInitElement(element, element->parent);
} EXPORT_GUARD_VOID()

void PtxDeleteRoot(PtxElement* root) try {
  if (root == nullptr) return;
  PtxDeleteElement(root);
  std::free(root);
} EXPORT_GUARD_VOID()

PtxNode* PtxEnumNodes(PtxElement* element, int* index) try {
  if (*index < 0 || *index >= element->nodeCount) return nullptr;
  // The index is left just past the returned entry: start it at 0 and pass it back untouched to go
  // on.
  return &element->nodes[(*index)++];
} EXPORT_GUARD(nullptr)

PtxElement* PtxEnumElements(PtxElement* element, int* index) try {
  while (PtxNode* node = PtxEnumNodes(element, index)) {
    // The index counts entries of every kind: with two attributes before the first child element,
    // it stands at 3 after that child is returned.
    if (node->kind == PTX_NODE_ELEMENT) return static_cast<PtxElement*>(node->data);
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

PtxAttribute* PtxEnumAttributes(PtxElement* element, int* index) try {
  while (PtxNode* node = PtxEnumNodes(element, index)) {
    if (node->kind == PTX_NODE_ATTRIBUTE) return static_cast<PtxAttribute*>(node->data);
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

PtxAttribute* PtxFindAttribute(PtxElement* element, const char* name) try {
  int index = 0;
  while (PtxAttribute* attribute = PtxEnumAttributes(element, &index)) {
    if (StartsWith(attribute->name, name, std::strlen(name))) return attribute;
  }
  return nullptr;
} EXPORT_GUARD(nullptr)

}  // extern "C"

namespace {

// Walks path from element; with create, appends each missing segment.
PtxElement* WalkPath(PtxElement* element, const char* path, bool create) {
  if (path == nullptr || *path == '\0') return nullptr;
  while (*path != '\0') {
    const char* slash = std::strchr(path, '/');
    size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    PtxElement* found = nullptr;
    int index = 0;
    while (PtxElement* child = PtxEnumElements(element, &index)) {
      // The first matching child is taken for good; later ones are not tried if the rest of the
      // path fails beneath it.
      if (StartsWith(child->name, path, length)) {
        found = child;
        break;
      }
    }
    if (found == nullptr) {
      if (!create || length > INT_MAX) return nullptr;
      // PtxStrdup would read a length of 0 as the whole remaining path, so an empty segment is
      // copied from "" instead.
      char* name = length > 0 ? PtxStrdup(path, static_cast<int>(length)) : PtxStrdup("", 0);
      if (name == nullptr) return nullptr;
      found = PtxAddElement(element, name, PTX_GROW_BY);
      if (found == nullptr) return nullptr;
    }
    element = found;
    path += length;
    // Steps over the separator, so "A/B" goes on with "B", and a single trailing slash adds no
    // segment.
    if (*path == '/') ++path;
  }
  return element;
}

}  // namespace

extern "C" PtxElement* PtxFindElement(PtxElement* element, const char* path) try {
  return WalkPath(element, path, false);
} EXPORT_GUARD(nullptr)

extern "C" PtxElement* PtxCreateElements(PtxElement* element, const char* path) try {
  return WalkPath(element, path, true);
} EXPORT_GUARD(nullptr)
