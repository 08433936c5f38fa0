// The probe upload module's own XML accessor: the operations of the shared
// accessor, reaching the parser only through the module's parser record
// g_prb_m, with child iterators of its own. Parse errors are recorded in the
// shared g_Results.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidenet/ptx_parser_ops.h"
#include "guidenet/xml_accessor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PRB_API __attribute__((visibility("default")))

PRB_API extern PtxParserOps g_prb_m;

// The module's memory functions; a null entry is filled with the C library's.
typedef struct PrbMemTable {
  void* (*allocate)(size_t size);
  void* (*allocateZeroed)(size_t count, size_t size);
  void* (*reallocate)(void* block, size_t size);
  void (*release)(void* block);
} PrbMemTable;

// Clears the accessor, fills the table, clears g_Results and fills g_prb_m;
// returns g_prb_m.
PRB_API PtxParserOps* PRB_InitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor);
// Frees the tree and text, clears the accessor and the module's 15 iterators.
PRB_API void PRB_ReleaseXmlFileAccessor(XmlFileAccessor* accessor);
// Sets the table up on first use, releases any previous tree, loads; 1 or 0.
PRB_API int PRB_ImportXMLData(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* answer, int length);
// The stored text of a text entry or the value of an attribute or clear entry,
// as stored (quotes kept, no entity decoding), cut to size - 1; null for other
// kinds and for a null value (output then left as it was).
PRB_API char* PRB_GetFieldData(char* output, int outputSize, PtxNode* node);
// As Myatof with fraction weights in double precision.
PRB_API double PRB_atof(const char* text);
PRB_API int32_t PRB_atol(const char* text);
PRB_API void PRB_init_mem(PrbMemTable* table);
PRB_API void PRB_InitPtxXmlParser(PtxParserOps* ops);

#ifdef __cplusplus
}
#endif
