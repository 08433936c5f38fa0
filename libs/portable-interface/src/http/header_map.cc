// The header map: values under the ASCII-lower-cased name, and the names in
// the letter case of their first setting, both in the order of first setting.
#include <strings.h>

#include <new>
#include <string>

#include "pi/network/HttpLexer.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

cStringUTF8 LowerAscii(const char* name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return cStringUTF8(lower.c_str());
}

}  // namespace

void cHttpHeaderMap::Set(const char* pszName, const char* pszValue) {
  piAssertInvalidArgument(pszName != NULL);
  piAssertInvalidArgument(pszValue != NULL);
  const cStringUTF8 key = LowerAscii(pszName);
  if (!mValues.Has(key)) {
    cSmartPtr<cList<cStringUTF8>::Node> node(new (std::nothrow) cList<cStringUTF8>::Node(pszName));
    piAssert(!node.IsNull());
    mNames.Push(node);
  }
  mValues.Put(key, pszValue);
}

cStringUTF8 cHttpHeaderMap::Get(const char* pszName) const {
  piAssertInvalidArgument(pszName != NULL, cStringUTF8());
  return mValues.Get(LowerAscii(pszName), cStringUTF8());
}

bool cHttpHeaderMap::Has(const char* pszName) const {
  piAssertInvalidArgument(pszName != NULL, false);
  return mValues.Has(LowerAscii(pszName));
}

void cHttpHeaderMap::Remove(const char* pszName) {
  piAssertInvalidArgument(pszName != NULL);
  mValues.Remove(LowerAscii(pszName));
  cList<cStringUTF8>::Node* end = mNames.GetHead();
  for (cList<cStringUTF8>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
    if (strcasecmp(node->mValue.c_str(), pszName) == 0) {
      mNames.Remove(node);
      return;
    }
  }
}

cStringUTF8 cHttpHeaderMap::GetName(unsigned i) const {
  piAssert(i < GetCount(), cStringUTF8());
  return mNames.Get(i)->mValue;
}

unsigned cHttpHeaderMap::GetCount() const { return mValues.GetKeyList().Size(); }

void cHttpHeaderMap::Clear() {
  mNames.Clear();
  mValues.Clear();
}

}  // namespace nspi
