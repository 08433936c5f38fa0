// The bus module's accessor. Its parser record forwards to the codec's one
// parser; what the module owns is the record and its child iterators.
#include "guidenet/rds_xml.h"

#include "exportguard/export_guard.h"
#include "guidenet/xml_accessor_impl.h"

namespace {

// Each of these four adapters takes the record as a trailing argument to fit the table's signature
// and ignores it.
void FreeTree(PtxElement* root, RdsPtxParserOps*) { PtxDeleteRoot(root); }
const char* ErrorText(int code, RdsPtxParserOps*) { return PtxGetError(code); }
// This goes through Rds_PtxEnumNodes, so a null element or index gives null instead of reaching
// PtxEnumNodes.
PtxNode* NextEntry(PtxElement* element, int* index, RdsPtxParserOps*) { return Rds_PtxEnumNodes(element, index); }
PtxElement* Parse(const char* text, PtxResults* results, RdsPtxParserOps*) { return PtxParseXML(text, results); }

// Each call reads g_PtxXmlOper when it runs, so a replaced entry takes effect at once, and the
// record must be filled before the first call.
struct BusModule {
  static PtxElement* Parse(const char* text, PtxResults* results) {
    return g_PtxXmlOper.parse(text, results, &g_PtxXmlOper);
  }
  static void FreeTree(PtxElement* root) { g_PtxXmlOper.freeTree(root, &g_PtxXmlOper); }
  static PtxNode* NextEntry(PtxElement* element, int* index) {
    return g_PtxXmlOper.nextEntry(element, index, &g_PtxXmlOper);
  }
  static const char* ErrorText(int code) { return g_PtxXmlOper.errorText(code, &g_PtxXmlOper); }
  static xmlaccess::ChildIterators& Iterators() {
    // Built on first use, and one instance serves each user of BusModule.
    static xmlaccess::ChildIterators iterators;
    return iterators;
  }
};

using BusAccessor = xmlaccess::Accessor<BusModule>;

}  // namespace

extern "C" {

// Starts zeroed; a null freeTree marks the record as not filled yet.
RdsPtxParserOps g_PtxXmlOper = {};
XmlAccessorOps g_xmlOper = {};

void Rds_InitPtxXmlParser(RdsPtxParserOps* ops) try {
  if (ops == nullptr) return;
  ops->freeTree = FreeTree;
  ops->errorText = ErrorText;
  ops->nextEntry = NextEntry;
  ops->parse = Parse;
} EXPORT_GUARD_VOID()

RdsPtxParserOps* RdsInitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor) try {
  BusAccessor::Init(ops, accessor);
  Rds_InitPtxXmlParser(&g_PtxXmlOper);
  return &g_PtxXmlOper;
} EXPORT_GUARD(nullptr)

void RdsReleaseXmlFileAccessor(XmlFileAccessor* accessor) try {
  // A release may come before any init, when the parser pointers are still null. Filling only then
  // leaves a record that is already set up unchanged.
  if (g_PtxXmlOper.freeTree == nullptr) Rds_InitPtxXmlParser(&g_PtxXmlOper);
  BusAccessor::Release(accessor);
} EXPORT_GUARD_VOID()

PtxNode* Rds_PtxEnumNodes(PtxElement* element, int* index) try {
  if (element == nullptr || index == nullptr) return nullptr;
  return PtxEnumNodes(element, index);
} EXPORT_GUARD(nullptr)

}  // extern "C"
