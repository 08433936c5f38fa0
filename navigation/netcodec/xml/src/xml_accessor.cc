// The shared accessor of the service answers, over the codec's parser.
#include "guidenet/xml_accessor.h"

#include "exportguard/export_guard.h"
#include "guidenet/xml_accessor_impl.h"

namespace {

// Plugs the parser's calls into the accessor template as static functions and exports the result
// with C linkage. Init fills the operations table and the accessor, WalkPath follows a format over
// the names passed after it, and Release ends the accessor's use. The child iterators are one
// static object, so all accessors share them.
struct SharedModule {
  static PtxElement* Parse(const char* text, PtxResults* results) { return PtxParseXML(text, results); }
  static void FreeTree(PtxElement* root) { PtxDeleteRoot(root); }
  static PtxNode* NextEntry(PtxElement* element, int* index) { return PtxEnumNodes(element, index); }
  static const char* ErrorText(int code) { return PtxGetError(code); }
  static xmlaccess::ChildIterators& Iterators() {
    static xmlaccess::ChildIterators iterators;
    return iterators;
  }
};

using SharedAccessor = xmlaccess::Accessor<SharedModule>;

}  // namespace

extern "C" {

void InitXmlFileAccessor(XmlAccessorOps* ops, XmlFileAccessor* accessor) try {
  SharedAccessor::Init(ops, accessor);
} EXPORT_GUARD_VOID()

void ReleaseXmlFileAccessor(XmlFileAccessor* accessor) try { SharedAccessor::Release(accessor); } EXPORT_GUARD_VOID()

PtxNode* _FindTreeNode(XmlFileAccessor* accessor, const char* format, ...) try {
  va_list names;
  va_start(names, format);
  PtxNode* found = SharedAccessor::WalkPath(accessor, format, names);
  // The node is kept in a local so that va_end runs before the return.
  va_end(names);
  return found;
} EXPORT_GUARD(nullptr)

}  // extern "C"
