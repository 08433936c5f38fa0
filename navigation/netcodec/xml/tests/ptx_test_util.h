// What the XML tests share: a parsed tree owned by the test, and its entries.
#pragma once

#include <memory>
#include <string>

#include "guidenet/ptx.h"

// Gives the tests trees that delete themselves, plus short ways to read their entries and write
// them out. Parse wraps the parser's root, which is null after a failed parse.
struct PtxTreeDeleter {
  void operator()(PtxElement* root) const { PtxDeleteRoot(root); }
};
using PtxTree = std::unique_ptr<PtxElement, PtxTreeDeleter>;

inline PtxTree Parse(const std::string& text, PtxResults* results = nullptr) {
  return PtxTree(PtxParseXML(text.c_str(), results));
}

inline PtxElement* ChildElement(const PtxElement* element, int index) {
  // The kind is checked before the cast, since data points to a different type for each kind.
  if (index >= element->nodeCount || element->nodes[index].kind != PTX_NODE_ELEMENT) return nullptr;
  return static_cast<PtxElement*>(element->nodes[index].data);
}

inline std::string TextOf(const PtxElement* element, int index) {
  if (index >= element->nodeCount || element->nodes[index].kind != PTX_NODE_TEXT) return "<not text>";
  return static_cast<PtxText*>(element->nodes[index].data)->text;
}

inline std::string Compact(PtxElement* element) {
  // The writer's text belongs to the caller, hence the free after copying.
  char* text = PtxCreateXMLString(element, 0, nullptr);
  std::string out = text != nullptr ? text : "<null>";
  std::free(text);
  return out;
}
