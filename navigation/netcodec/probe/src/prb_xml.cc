// The probe module's accessor and field readers. Its parser record forwards
// to the codec's one parser; what the module owns is the record and its
// child iterators.
#include "guidenet/prb_xml.h"

#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_decimal.h"
#include "guidenet/xml_accessor_impl.h"

namespace {

// Binds the shared accessor template to one record of parser functions, g_prb_m, which is read
// again at each call, so an entry replaced at run time takes effect on the next tree step. Import
// sets up an accessor table that has no load entry, releases the accessor's earlier tree and then
// loads the answer through that record. The record must be filled before a tree is parsed or
// freed. Field readers work on a node alone and copy its value into the caller's buffer.
struct ProbeModule {
  static PtxElement* Parse(const char* text, PtxResults* results) { return g_prb_m.parse(text, results); }
  static void FreeTree(PtxElement* root) { g_prb_m.freeTree(root); }
  static PtxNode* NextEntry(PtxElement* element, int* index) { return g_prb_m.nextEntry(element, index); }
  static const char* ErrorText(int code) { return g_prb_m.errorText(code); }
  static xmlaccess::ChildIterators& Iterators() {
    static xmlaccess::ChildIterators iterators;
    return iterators;
  }
};

using ProbeAccessor = xmlaccess::Accessor<ProbeModule>;

}  // namespace

extern "C" {

PtxParserOps g_prb_m = {};

void PRB_InitPtxXmlParser(PtxParserOps* ops) try {
  if (ops == nullptr) return;
  ops->freeTree = PtxDeleteRoot;
  ops->errorText = PtxGetError;
  ops->nextEntry = PtxEnumNodes;
  ops->parse = PtxParseXML;
} EXPORT_GUARD_VOID()

PtxParserOps* PRB_InitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor) try {
  ProbeAccessor::Init(ops, accessor);
  PRB_InitPtxXmlParser(&g_prb_m);
  return &g_prb_m;
} EXPORT_GUARD(nullptr)

void PRB_ReleaseXmlFileAccessor(XmlFileAccessor* accessor) try {
  // Release may come before any init. The tree is freed through the record, so an empty record is
  // filled first; otherwise the free step would call a null pointer.
  if (g_prb_m.freeTree == nullptr) PRB_InitPtxXmlParser(&g_prb_m);
  ProbeAccessor::Release(accessor);
} EXPORT_GUARD_VOID()

int PRB_ImportXMLData(XmlAccessorOps* ops, XmlFileAccessor* accessor, const char* answer, int length) try {
  if (ops == nullptr || accessor == nullptr || answer == nullptr || length <= 0) return 0;
  // A missing load entry marks first use. A table that already has one leaves g_prb_m alone, so
  // entries the caller replaced survive repeated imports.
  if (ops->load == nullptr) PRB_InitXmlFileAccessor(ops, accessor);
  PRB_ReleaseXmlFileAccessor(accessor);
  return ops->load(answer, length, accessor);
} EXPORT_GUARD(0)

char* PRB_GetFieldData(char* output, int outputSize, PtxNode* node) try {
  if (output == nullptr || outputSize <= 0 || node == nullptr || node->data == nullptr) return nullptr;
  const char* value = nullptr;
  switch (node->kind) {
    case PTX_NODE_TEXT: value = static_cast<PtxText*>(node->data)->text; break;
    case PTX_NODE_ATTRIBUTE: value = static_cast<PtxAttribute*>(node->data)->value; break;
    case PTX_NODE_CLEAR: value = static_cast<PtxClear*>(node->data)->value; break;
    default: return nullptr;
  }
  if (value == nullptr) return nullptr;
  // One byte is held back for the terminator: with outputSize 3 the value "one" gives length 2 and
  // the output "on". The bound also stops the scan of a long value early.
  const size_t length = strnlen(value, static_cast<size_t>(outputSize) - 1);
  std::memcpy(output, value, length);
  output[length] = '\0';
  return output;
} EXPORT_GUARD(nullptr)

// Fraction weights in double precision, as the probe platform's reader has them.
double PRB_atof(const char* text) try { return qz::ReadDecimal<double>(text); } EXPORT_GUARD(0.0)
int32_t PRB_atol(const char* text) try { return Myatol(text); } EXPORT_GUARD(0)

void PRB_init_mem(PrbMemTable* table) try {
  if (table == nullptr) return;
  // Entries are filled one by one, so a caller who supplies only release must accept blocks that
  // come from malloc, calloc or realloc.
  if (table->allocate == nullptr) table->allocate = std::malloc;
  if (table->allocateZeroed == nullptr) table->allocateZeroed = std::calloc;
  if (table->reallocate == nullptr) table->reallocate = std::realloc;
  if (table->release == nullptr) table->release = std::free;
} EXPORT_GUARD_VOID()

}  // extern "C"
