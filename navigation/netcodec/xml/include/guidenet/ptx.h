// The tolerant XML tree of the online service answers: a parser that reads
// an answer into a tree of elements, the tree's editing and lookup
// functions, and a writer that turns a tree back into text.
//
// The parser is forgiving in the manner of HTML readers: an element left
// open ends at the end of the data, and a start tag named like the open
// element closes it and opens a sibling. It decodes no entities and converts
// no character sets; attribute values keep their quotes. Every text held by
// the tree is owned by it (allocated with malloc) and freed with it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define PTX_API __attribute__((visibility("default")))

enum PtxNodeKind {
  PTX_NODE_EMPTY = 0,  // a deleted entry
  PTX_NODE_ATTRIBUTE = 1,
  PTX_NODE_ELEMENT = 2,
  PTX_NODE_TEXT = 3,
  PTX_NODE_CLEAR = 4,  // CDATA, comments and the like, kept verbatim
};

enum PtxError {
  PTX_NO_ERROR = 0,
  PTX_NO_XML_DATA = 1,              // also: memory ran out while building the tree
  PTX_FIRST_TOKEN_NOT_START = 2,
  PTX_MISSING_START_TAG_NAME = 3,
  PTX_MISSING_END_TAG_NAME = 4,
  PTX_UNMATCHED_QUOTE = 5,
  PTX_UNMATCHED_END_TAG = 6,
  PTX_UNEXPECTED_TOKEN = 7,
  PTX_INVALID_TAG = 8,              // elements nested deeper than PTX_MAX_DEPTH
  PTX_NO_ELEMENTS = 9,
};

// Elements nested deeper than this are refused, so that a hostile answer
// cannot exhaust the stack of the recursive parser.
#define PTX_MAX_DEPTH 256

// Entry arrays of elements built by the parser grow by this many entries.
#define PTX_GROW_BY 5

struct PtxNode;

typedef struct PtxElement {
  char* name;  // null for the root
  int nodeCount;
  int nodeCapacity;
  int isDeclaration;  // 1 when opened by "<?"
  struct PtxNode* nodes;
  struct PtxElement* parent;
} PtxElement;

typedef struct PtxNode {
  int kind;    // PtxNodeKind
  void* data;  // PtxAttribute, PtxElement, PtxText or PtxClear
} PtxNode;

typedef struct PtxAttribute {
  char* name;
  char* value;  // as written, quotes included; null without '='
} PtxAttribute;

typedef struct PtxText {
  char* text;
} PtxText;

typedef struct PtxClearTag {
  const char* open;
  const char* close;
} PtxClearTag;

typedef struct PtxClear {
  const char* openTag;   // points into the clear-tag table
  char* value;           // null when empty
  const char* closeTag;  // points into the clear-tag table
} PtxClear;

// Where parsing stopped. line and column (both from 1) are filled on error only.
typedef struct PtxResults {
  int error;  // PtxError
  int line;
  int column;
} PtxResults;

// The result of the last parse of the process.
PTX_API extern PtxResults g_Results;

// Parses NUL-terminated text. Returns the nameless root, or null on error
// (nothing of the tree is left). Fills results when given.
PTX_API PtxElement* PtxParseXML(const char* text, PtxResults* results);

// The text of element, allocated with malloc (the caller frees it), with tabs
// and newlines when format is nonzero; *length (when given) gets its length.
// Null when memory runs out.
PTX_API char* PtxCreateXMLString(PtxElement* element, int format, int* length);
// Writes element into output (null: measures only), indented by indent tabs
// (-1: compact); returns the bytes written or needed, -1 when over 2 GiB.
PTX_API int PtxCreateXMLStringR(PtxElement* element, char* output, int indent);

// path: names separated by '/'; a segment matches a child element whose name
// starts with it. Null when nothing matches or the path is empty.
PTX_API PtxElement* PtxFindElement(PtxElement* element, const char* path);
// As PtxFindElement, appending each missing element; null when memory runs out.
PTX_API PtxElement* PtxCreateElements(PtxElement* element, const char* path);
// The first attribute whose name starts with name.
PTX_API PtxAttribute* PtxFindAttribute(PtxElement* element, const char* name);

// The next entry (element, attribute) at or after *index, moving *index past
// it; null at the end.
PTX_API PtxNode* PtxEnumNodes(PtxElement* element, int* index);
PTX_API PtxElement* PtxEnumElements(PtxElement* element, int* index);
PTX_API PtxAttribute* PtxEnumAttributes(PtxElement* element, int* index);

// Append an entry that takes ownership of the given malloc'd texts, growing
// the entry array by growBy entries when full. Return the new record, or null
// when memory runs out (the texts are then freed).
PTX_API PtxElement* PtxAddElement(PtxElement* parent, char* name, int growBy);
PTX_API PtxAttribute* PtxAddAttribute(PtxElement* element, char* name, char* value, int growBy);
PTX_API PtxText* PtxAddText(PtxElement* element, char* text, int growBy);
PTX_API PtxClear* PtxAddClear(PtxElement* element, char* value, const PtxClearTag* tag, int growBy);
PTX_API PtxClear* PtxAddCData(PtxElement* element, char* value, int growBy);

// Free an entry's record recursively (the entry becomes empty), an element's
// entries and name, or a whole tree with its root.
PTX_API void PtxDeleteNode(PtxNode* node);
PTX_API void PtxDeleteElement(PtxElement* element);
PTX_API void PtxDeleteRoot(PtxElement* root);

// A nameless root; null when memory runs out.
PTX_API PtxElement* PtxCreateRoot(void);
PTX_API void PtxInitElement(PtxElement* element, PtxElement* parent);
// A malloc'd copy of the first length bytes of text (the whole text with 0).
PTX_API char* PtxStrdup(const char* text, int length);
// The text of an error code; "Unknown" for codes outside the table.
PTX_API const char* PtxGetError(int code);
// The clear-tag table, in search order, ended by an entry of nulls.
PTX_API const PtxClearTag* PtxGetClearTags(void);
// Fills results' line and column for the position offset of text.
PTX_API void PtxCountLinesAndColumns(const char* text, int offset, PtxResults* results);

#ifdef __cplusplus
}
#endif
