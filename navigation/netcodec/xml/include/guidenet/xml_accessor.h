// The accessor through which the service families read a parsed answer: the
// tree, a cached root-element entry and the owned copy of the parsed text,
// with twelve operations offered as a table of function pointers.
//
// Entries are handed out as PtxNode (kind and record); an element entry's
// record is its PtxElement. Child iterators (first/next child by name) come
// from a process-wide table of 15, ids 1000 to 1014. No locks: callers
// serialise.
#pragma once

#include "guidenet/ptx.h"

#ifdef __cplusplus
extern "C" {
#endif

#define XML_ACCESSOR_API __attribute__((visibility("default")))

#define XML_ITERATOR_COUNT 15
#define XML_ITERATOR_FIRST_ID 1000
// Outputs of the declaration operation and of the last-error operation.
#define XML_DECLARATION_VALUE_SIZE 64
#define XML_ERROR_TEXT_SIZE 32

typedef struct XmlFileAccessor {
  PtxElement* root;      // the parsed document (nameless root)
  PtxNode* rootElement;  // the last root element found
  char* text;            // owned, NUL-terminated copy of the parsed text
} XmlFileAccessor;

typedef struct XmlAccessorOps {
  // Parses length bytes of text (kept as the accessor's copy); 1 or 0.
  int (*load)(const char* text, int length, XmlFileAccessor* accessor);
  // The document's declaration ("<?xml ...") when it is the first entry and
  // its last attribute has a value; copies "version" and "encoding" (each
  // XML_DECLARATION_VALUE_SIZE bytes) when the outputs are given.
  PtxElement* (*declaration)(char* version, char* encoding, XmlFileAccessor* accessor);
  // The declaration's child element of exactly that name (cached); a
  // document without a declaration has none.
  PtxNode* (*rootElement)(const char* name, XmlFileAccessor* accessor);
  // The first child element of exactly that name, with an iterator id for
  // the next ones; null (and no iterator held) when there is none or all 15
  // iterators are taken.
  PtxElement* (*firstChild)(const char* name, PtxElement* element, int* id);
  // The iterator's next match; at the end the iterator is freed and null returned.
  PtxElement* (*nextChild)(int id);
  // Walks format letters, each taking one name from the arguments: 'r' the
  // root element, 'n' a child element, 'a' an attribute, 't' a child
  // element whose first entry is the result (returned at once when it is
  // text); other letters are skipped. Null when a step finds nothing.
  PtxNode* (*findPath)(XmlFileAccessor* accessor, const char* format, ...);
  // The first child element or attribute of exactly that name (the first
  // entry with a null name); the second form also checks the entry's kind.
  PtxNode* (*childByName)(const char* name, PtxElement* element);
  PtxNode* (*childByNameAndKind)(const char* name, PtxElement* element, int kind);
  // The first attribute of exactly that name (the first entry with a null name).
  PtxNode* (*attributeByName)(const char* name, PtxElement* element);
  PtxNode* (*nodeByIndex)(PtxElement* element, int index);
  // Copies the last parse error's text (XML_ERROR_TEXT_SIZE bytes); returns its code.
  int (*lastError)(char* text);
  void (*clearError)(void);
} XmlAccessorOps;

// Clears the accessor, fills the table and clears g_Results.
XML_ACCESSOR_API void InitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor);
// Frees the tree and the text copy, clears the accessor, frees all 15 iterators.
XML_ACCESSOR_API void ReleaseXmlFileAccessor(XmlFileAccessor* accessor);
// The path lookup of the table, callable directly.
XML_ACCESSOR_API PtxNode* _FindTreeNode(XmlFileAccessor* accessor, const char* format, ...);

#ifdef __cplusplus
}
#endif
