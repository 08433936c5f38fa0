// URLs: the parsed value iUrl, its builder iUrlBuilder and percent coding.
//
// A URL holds scheme, user name, password, host, port, path, fragment and an
// ordered set of query parameters: names compare byte-wise and keep the
// place of their first setting; values are held decoded. GetURL writes the
// request target (path, queries, fragment) and ToString the whole URL; both
// percent-encode what a request line cannot carry, so a value set here can
// never break the line it is written into.
//
// The parser takes absolute http URLs (scheme "http" in any letter case:
// this runtime has no TLS, so an "https" URL is refused rather than sent in
// clear), and the relative forms "/path...", "?query..." and "#fragment".
// Ports are 1 to 65535. The virtual slot orders below are fixed: never
// reorder.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

constexpr int kUrlDefaultPort = 80;
constexpr int kUrlMaxPort = 65535;

class PI_PUBLIC iUrl : public iRefObject {
 public:
  virtual cStringUTF8 GetScheme() const = 0;
  virtual void SetScheme(const char* text) = 0;
  virtual cStringUTF8 GetUser() const = 0;
  virtual void SetUser(const char* text) = 0;
  virtual cStringUTF8 GetPass() const = 0;
  virtual void SetPass(const char* text) = 0;
  virtual cStringUTF8 GetHost() const = 0;
  virtual void SetHost(const char* text) = 0;
  virtual int GetPort() const = 0;
  // Refuses (reports, keeps the port) a value outside 1 to 65535.
  virtual void SetPort(int dPort) = 0;
  virtual cStringUTF8 GetPath() const = 0;
  virtual void SetPath(const char* text) = 0;
  virtual cStringUTF8 GetFragment() const = 0;
  virtual void SetFragment(const char* text) = 0;
  virtual cStringUTF8 GetURL() const = 0;
  virtual unsigned GetQueryCount() const = 0;
  virtual bool HasQuery(const char* pszKey) const = 0;
  virtual cStringUTF8 ToString() const = 0;
  virtual cStringUTF8 GetQueryKey(unsigned index) const = 0;
  virtual cStringUTF8 GetQuery(const char* pszKey) const = 0;
  virtual cStringUTF8 GetQueryValue(unsigned index) const = 0;
  virtual void SetQuery(const char* pszName, const char* pszValue) = 0;
  virtual void RemoveQuery(const char* pszName) = 0;
  // Count 0.
  virtual iUrl* Clone() const = 0;
};

class PI_PUBLIC iUrlBuilder : public iRefObject {
 public:
  virtual void SetScheme(const char* pszScheme) = 0;
  virtual void SetUser(const char* text) = 0;
  virtual void SetPass(const char* text) = 0;
  virtual void SetHost(const char* pszHost) = 0;
  virtual void SetPort(int dPort) = 0;
  // Null: "/"; a text beginning with '/' replaces the path; any other text
  // is appended to it as it stands.
  virtual void SetPath(const char* text) = 0;
  virtual void SetFragment(const char* text) = 0;
  virtual void SetQuery(const char* pszName, const char* pszValue) = 0;
  // A new URL (count 0), or null when the port, scheme or host is missing.
  virtual iUrl* Build() = 0;
  // Empties everything but the path, and the port: set one before Build.
  virtual void Reset() = 0;
};

// Parses `length` bytes; null when the text is refused. An empty text gives
// the default URL (scheme "http", port 80, path "/").
PI_PUBLIC iUrl* piCreateUrl(const char* text, unsigned length);
PI_PUBLIC iUrlBuilder* piCreateUrlBuilder();

// Letters, digits and "-._~" stay; every other byte becomes %XX (upper case).
PI_PUBLIC cStringUTF8 piUrlEncode(const char* bytes, unsigned length);
// %XX with two hexadecimal digits becomes its byte; every other byte, a '%'
// without two hex digits after it included, stays as it is ('+' too).
PI_PUBLIC cStringUTF8 piUrlDecode(const char* pszValue, unsigned luSize);

}  // namespace nspi
