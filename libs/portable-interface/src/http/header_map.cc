// The header map: values under the ASCII-lower-cased name, and the names in
// the letter case of their first setting, both in the order of first setting.
#include <string.h>
#include <strings.h>

#include <new>
#include <string>

#include "pi/network/HttpLexer.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

constexpr size_t kShortName = 64;

// The key and value texts a lookup or a store is working with, one pair per
// thread and kept from call to call, so that a header costs only the copies
// the map keeps.
struct Scratch {
  cStringUTF8 key;
  cStringUTF8 value;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

// `into` := the zero-terminated `text` of `length` bytes, as cStringUTF8(text)
// would hold it (bytes that form no character only come in whole that way).
const cStringUTF8& Assign(cStringUTF8& into, const char* text, size_t length) {
  into.Clear();
  if (length > 0 && (!into.AppendArray(text, static_cast<unsigned>(length)) || into.BufferSize() != length))
    into = cStringUTF8(text);
  return into;
}

// The name with ASCII letters lower-cased; short names are lowered on the stack.
const cStringUTF8& LowerAscii(const char* name, cStringUTF8& into) {
  const size_t length = strlen(name);
  char shortName[kShortName];
  std::string longName;
  char* lower = shortName;
  if (length >= kShortName) {
    longName.resize(length);
    lower = &longName[0];
  }
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lower[length] = '\0';
  return Assign(into, lower, length);
}

// The lowered name, or null when memory was too short to copy it whole (it
// would name another header, the empty name's).
const cStringUTF8* LowerKey(const char* name, cStringUTF8& into) {
  const cStringUTF8& key = LowerAscii(name, into);
  return piIsWholeCopy(key, name) ? &key : nullptr;
}
const cStringUTF8* LowerKey(const char* name) { return LowerKey(name, ThreadScratch().key); }

}  // namespace

void cHttpHeaderMap::Set(const char* pszName, const char* pszValue) {
  piAssertInvalidArgument(pszName != NULL);
  piAssertInvalidArgument(pszValue != NULL);
  Scratch& scratch = ThreadScratch();
  // A new name lands at the end of the map's key list; a known one keeps its place.
  const cList<cStringUTF8>::Node* lastKey = mValues.GetKeyList().Peek();
  const cStringUTF8* key = LowerKey(pszName, scratch.key);
  if (!key) return;
  mValues.Put(*key, Assign(scratch.value, pszValue, strlen(pszValue)));
  if (mValues.GetKeyList().Peek() == lastKey) return;
  cSmartPtr<cList<cStringUTF8>::Node> node(new (std::nothrow) cList<cStringUTF8>::Node(pszName));
  piAssert(!node.IsNull());
  mNames.Push(node);
}

cStringUTF8 cHttpHeaderMap::Get(const char* pszName) const {
  piAssertInvalidArgument(pszName != NULL, cStringUTF8());
  const cStringUTF8* key = LowerKey(pszName);
  return key ? mValues.Get(*key, cStringUTF8()) : cStringUTF8();
}

bool cHttpHeaderMap::Has(const char* pszName) const {
  piAssertInvalidArgument(pszName != NULL, false);
  const cStringUTF8* key = LowerKey(pszName);
  return key && mValues.Has(*key);
}

void cHttpHeaderMap::Remove(const char* pszName) {
  piAssertInvalidArgument(pszName != NULL);
  const cStringUTF8* key = LowerKey(pszName);
  if (!key) return;
  mValues.Remove(*key);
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
