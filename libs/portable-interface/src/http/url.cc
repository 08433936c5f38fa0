// The URL value and its text forms. GetURL is the request target an HTTP
// request sends: path bytes that a request line cannot carry (controls,
// spaces, bytes above 127, quotes and the like) are percent-encoded, '%'
// itself is left alone so that an encoded path stays as it is, and query
// names and the fragment pass through piUrlEncode, which leaves the names
// the parser accepts unchanged.
#include <new>
#include <string>

#include "http/byte_text.h"
#include "http/url_impl.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

bool IsPathByte(unsigned char c) {
  if (piIsUrlNameChar(c)) return true;
  switch (c) {
    case '.': case '~': case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
    case '+': case ',': case ';': case '=': case ':': case '@': case '/': case '%':
      return true;
    default:
      return false;
  }
}

void AppendPercent(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

void AppendEncoded(std::string& out, const cStringUTF8& text) {
  const cStringUTF8 encoded = piUrlEncode(text.c_str(), text.BufferSize());
  out.append(encoded.c_str(), encoded.BufferSize());
}

}  // namespace

cUrl::cUrl() : mstrScheme("http"), mdPort(kUrlDefaultPort), mstrPath("/") {}

void cUrl::SetPort(int dPort) {
  piAssert(dPort > 0 && dPort <= kUrlMaxPort);
  mdPort = dPort;
}

cStringUTF8 cUrl::GetURL() const {
  std::string out;
  const char* path = mstrPath.c_str();
  for (unsigned i = 0; i < mstrPath.BufferSize(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsPathByte(c)) {
      out += static_cast<char>(c);
    } else {
      AppendPercent(out, c);
    }
  }
  const cList<cStringUTF8>::Node* end = mQueries.GetKeyList().GetHead();
  for (const cList<cStringUTF8>::Node* key = end->mptrNext; key != end; key = key->mptrNext) {
    out += key == end->mptrNext ? '?' : '&';
    AppendEncoded(out, key->mValue);
    out += '=';
    AppendEncoded(out, mQueries.Get(key->mValue, cStringUTF8()));
  }
  if (!mstrFragment.Empty()) {
    out += '#';
    AppendEncoded(out, mstrFragment);
  }
  return piBytesToText(out);
}

cStringUTF8 cUrl::ToString() const {
  cStringUTF8 text = mstrScheme;
  text += "://";
  if (!mstrUser.Empty() || !mstrPass.Empty()) text += mstrUser + ":" + mstrPass + "@";
  text += mstrHost;
  if (mdPort != kUrlDefaultPort) text += piFormatUTF8(":%d", mdPort);
  text += GetURL();
  return text;
}

unsigned cUrl::GetQueryCount() const { return mQueries.GetKeyList().Size(); }

bool cUrl::HasQuery(const char* pszKey) const { return pszKey && mQueries.Has(pszKey); }

cStringUTF8 cUrl::GetQueryKey(unsigned index) const {
  piAssertInvalidArgument(index < GetQueryCount(), cStringUTF8());
  return mQueries.GetKeyList().Get(index)->mValue;
}

cStringUTF8 cUrl::GetQuery(const char* pszKey) const {
  piAssertInvalidArgument(pszKey != NULL, cStringUTF8());
  return mQueries.Get(pszKey, cStringUTF8());
}

cStringUTF8 cUrl::GetQueryValue(unsigned index) const {
  piAssertInvalidArgument(index < GetQueryCount(), cStringUTF8());
  return mQueries.Get(mQueries.GetKeyList().Get(index)->mValue, cStringUTF8());
}

void cUrl::SetQuery(const char* pszName, const char* pszValue) {
  piAssert(pszName != NULL);
  piAssert(pszValue != NULL);
  mQueries.Put(pszName, pszValue);
}

void cUrl::RemoveQuery(const char* pszName) {
  piAssert(pszName != NULL);
  mQueries.Remove(pszName);
}

iUrl* cUrl::Clone() const { return new (std::nothrow) cUrl(*this); }

}  // namespace nspi
