// The URL parser. The first byte picks the shape of the text:
//   letter  "http://" authority [path] ["?" queries] ["#" fragment]
//   '/'     path ["?" queries] ["#" fragment]
//   '?'     queries ["#" fragment]
//   '#'     fragment
// authority = [user ":" [password] "@"] host [":" port]; host = labels of
// name characters joined by single dots; user and password = name
// characters; port = digits, 1 to 65535. The path runs to '?' or '#' and
// holds no control bytes. queries = name "=" value *("&" name "=" value),
// names of name characters, '.', '~' and '%', values any bytes but '&' and
// '#', both stored decoded. fragment = name characters.
//
// Query names take the bytes piUrlEncode writes, so a URL whose query names
// hold a dot, a space or a slash (the log upload's user-data keys) parses
// again from its own text; name characters alone would refuse it.
//
// A byte that does not fit refuses the whole text. The end of the text never
// does: each part is stored when the byte after it is seen, so a text that
// stops inside a part keeps only the parts before it.
#include <string>

#include "http/url_impl.h"

namespace nspi {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool EndsPart(unsigned char c) { return c == '/' || c == '?' || c == '#'; }
bool IsQueryNameByte(unsigned char c) { return piIsUrlNameChar(c) || c == '.' || c == '~' || c == '%'; }

class cUrlParser {
 public:
  cUrlParser(const char* text, unsigned length, cUrl& url)
      : mpText(reinterpret_cast<const unsigned char*>(text)), mluLength(length), mluPos(0), mUrl(url) {}

  // False when the text is refused.
  bool Parse() {
    if (mluLength == 0) return true;
    const unsigned char first = mpText[0];
    if (IsAsciiLetter(first)) return ParseAbsolute();
    if (first == '/') return ParsePath();
    if (first == '?') return ParseQueries();
    if (first == '#') return ParseFragment();
    return false;
  }

 private:
  bool AtEnd() const { return mluPos >= mluLength; }
  unsigned char Peek() const { return mpText[mluPos]; }
  std::string Take(unsigned start) const {
    return std::string(reinterpret_cast<const char*>(mpText) + start, mluPos - start);
  }

  // Continues after the authority: the end, a path, queries or a fragment.
  bool ParseRest() {
    if (AtEnd()) return true;
    switch (Peek()) {
      case '/': return ParsePath();
      case '?': return ParseQueries();
      case '#': return ParseFragment();
      default: return false;
    }
  }

  bool ParseAbsolute() {
    const unsigned start = mluPos;
    while (!AtEnd() && IsAsciiLetter(Peek())) ++mluPos;
    if (AtEnd()) return true;
    if (Peek() != ':') return false;
    const std::string scheme = Take(start);
    if (!IsHttp(scheme)) return false;
    mUrl.SetScheme(scheme.c_str());
    ++mluPos;
    for (int slash = 0; slash < 2; ++slash, ++mluPos) {
      if (AtEnd()) return true;
      if (Peek() != '/') return false;
    }
    return ParseAuthority();
  }

  static bool IsHttp(const std::string& scheme) {
    return scheme.size() == 4 && (scheme[0] | 0x20) == 'h' && (scheme[1] | 0x20) == 't' &&
           (scheme[2] | 0x20) == 't' && (scheme[3] | 0x20) == 'p';
  }

  // Reads labels of name characters joined by single dots into `host`.
  // False on a dot that does not sit between two name characters; a host
  // cut short after a dot is marked incomplete.
  bool ReadHost(std::string& host, bool& dotted, bool& complete) {
    const unsigned start = mluPos;
    dotted = false;
    complete = true;
    if (AtEnd()) {
      complete = false;
      return true;
    }
    if (!piIsUrlNameChar(Peek())) return false;
    while (!AtEnd()) {
      const unsigned char c = Peek();
      if (piIsUrlNameChar(c)) {
        ++mluPos;
      } else if (c == '.') {
        ++mluPos;
        dotted = true;
        if (AtEnd()) {
          complete = false;
          break;
        }
        if (!piIsUrlNameChar(Peek())) return false;
      } else {
        break;
      }
    }
    host = Take(start);
    return true;
  }

  // Digits up to the next part or the end, kept as the port.
  bool ParsePort() {
    const unsigned start = mluPos;
    long port = 0;
    while (!AtEnd() && IsAsciiDigit(Peek())) {
      port = port * 10 + (Peek() - '0');
      if (port > kUrlMaxPort) return false;
      ++mluPos;
    }
    if (!AtEnd() && !EndsPart(Peek())) return false;
    if (mluPos == start) return AtEnd();
    if (port == 0) return false;
    mUrl.SetPort(static_cast<int>(port));
    return ParseRest();
  }

  bool ParseAuthority() {
    std::string first;
    bool dotted = false;
    bool complete = true;
    if (!ReadHost(first, dotted, complete)) return false;
    if (!complete) return true;
    if (first.empty()) return true;
    if (AtEnd() || EndsPart(Peek())) {
      mUrl.SetHost(first.c_str());
      return ParseRest();
    }
    if (Peek() != ':') return false;
    mUrl.SetHost(first.c_str());
    ++mluPos;
    if (dotted) return ParsePort();
    // "name:" opens either a port or a password: an '@' after the name
    // characters decides.
    const unsigned start = mluPos;
    while (!AtEnd() && piIsUrlNameChar(Peek())) ++mluPos;
    if (AtEnd() || Peek() != '@') {
      mluPos = start;
      return ParsePort();
    }
    mUrl.SetHost("");
    mUrl.SetUser(first.c_str());
    mUrl.SetPass(Take(start).c_str());
    ++mluPos;
    std::string host;
    if (!ReadHost(host, dotted, complete)) return false;
    if (!complete || host.empty()) return true;
    mUrl.SetHost(host.c_str());
    if (AtEnd() || EndsPart(Peek())) return ParseRest();
    if (Peek() != ':') return false;
    ++mluPos;
    return ParsePort();
  }

  bool ParsePath() {
    const unsigned start = mluPos;
    while (!AtEnd() && Peek() != '?' && Peek() != '#') {
      const unsigned char c = Peek();
      if (c < 0x20 || c == 0x7F) return false;
      ++mluPos;
    }
    mUrl.SetPath(Take(start).c_str());
    return ParseRest();
  }

  bool ParseQueries() {
    ++mluPos;  // '?'
    while (!AtEnd()) {
      const unsigned nameStart = mluPos;
      if (!IsQueryNameByte(Peek())) return false;
      while (!AtEnd() && IsQueryNameByte(Peek())) ++mluPos;
      if (AtEnd()) return true;
      if (Peek() != '=') return false;
      const std::string encodedName = Take(nameStart);
      const cStringUTF8 name = piUrlDecode(encodedName.data(), static_cast<unsigned>(encodedName.size()));
      ++mluPos;
      const unsigned valueStart = mluPos;
      while (!AtEnd() && Peek() != '&' && Peek() != '#') ++mluPos;
      const std::string value = Take(valueStart);
      const cStringUTF8 decoded =
          value.empty() ? cStringUTF8() : piUrlDecode(value.data(), static_cast<unsigned>(value.size()));
      mUrl.SetQuery(name.c_str(), decoded.c_str());
      if (AtEnd()) return true;
      if (Peek() == '#') return ParseFragment();
      ++mluPos;  // '&'
    }
    return true;
  }

  bool ParseFragment() {
    ++mluPos;  // '#'
    const unsigned start = mluPos;
    while (!AtEnd()) {
      if (!piIsUrlNameChar(Peek())) return false;
      ++mluPos;
    }
    mUrl.SetFragment(Take(start).c_str());
    return true;
  }

  const unsigned char* mpText;
  unsigned mluLength;
  unsigned mluPos;
  cUrl& mUrl;
};

}  // namespace

iUrl* piCreateUrl(const char* text, unsigned length) {
  cSmartPtr<cUrl> url(new (std::nothrow) cUrl());
  if (url.IsNull()) return nullptr;
  if (length > 0 && !text) return nullptr;
  cUrlParser parser(text, length, *url);
  if (!parser.Parse()) return nullptr;
  return url.PtrAndSetNull();
}

}  // namespace nspi
