// The parser operation records through which a service module with an
// accessor of its own reaches the XML parser.
#pragma once

#include "guidenet/ptx.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PtxParserOps {
  void (*freeTree)(PtxElement* root);
  const char* (*errorText)(int code);
  PtxNode* (*nextEntry)(PtxElement* element, int* index);  // null at the end
  PtxElement* (*parse)(const char* text, PtxResults* results);
} PtxParserOps;

// The bus module's form: every call also receives the record itself.
typedef struct RdsPtxParserOps {
  void (*freeTree)(PtxElement* root, struct RdsPtxParserOps* self);
  const char* (*errorText)(int code, struct RdsPtxParserOps* self);
  PtxNode* (*nextEntry)(PtxElement* element, int* index, struct RdsPtxParserOps* self);
  PtxElement* (*parse)(const char* text, PtxResults* results, struct RdsPtxParserOps* self);
} RdsPtxParserOps;

#ifdef __cplusplus
}
#endif
