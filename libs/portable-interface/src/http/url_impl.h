// The URL value behind iUrl, shared by the parser and the builder.
#pragma once

#include "pi/network/Url.h"
#include "pi/required/Map.h"

namespace nspi {

typedef cMap<cStringUTF8, cStringUTF8> cUrlQueries;

// A letter, a digit, '-' or '_': what names, labels and fragments are made of.
inline bool piIsUrlNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The inline text setters store a part as given and take null as empty. Encoding waits until
// GetURL or ToString builds the text, so the getters return the stored form.
class cUrl : public cIRefObjectImpl<iUrl, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cUrl();

  cStringUTF8 GetScheme() const override { return mstrScheme; }
  void SetScheme(const char* text) override { mstrScheme = text ? text : ""; }
  cStringUTF8 GetUser() const override { return mstrUser; }
  void SetUser(const char* text) override { mstrUser = text ? text : ""; }
  cStringUTF8 GetPass() const override { return mstrPass; }
  void SetPass(const char* text) override { mstrPass = text ? text : ""; }
  cStringUTF8 GetHost() const override { return mstrHost; }
  void SetHost(const char* text) override { mstrHost = text ? text : ""; }
  int GetPort() const override { return mdPort; }
  // The accepted range is 1 to kUrlMaxPort; 0 does not stand for the default port.
  void SetPort(int dPort) override;
  cStringUTF8 GetPath() const override { return mstrPath; }
  // Replaces the path outright, whereas the builder's SetPath may append to it.
  void SetPath(const char* text) override { mstrPath = text ? text : ""; }
  cStringUTF8 GetFragment() const override { return mstrFragment; }
  void SetFragment(const char* text) override { mstrFragment = text ? text : ""; }
  cStringUTF8 GetURL() const override;
  unsigned GetQueryCount() const override;
  bool HasQuery(const char* pszKey) const override;
  // Puts scheme, credentials, host and port before GetURL's text. A port equal to kUrlDefaultPort
  // is left out, and both ':' and '@' are written when either user or password is set.
  cStringUTF8 ToString() const override;
  // Indices run from 0 to GetQueryCount() - 1 in key list order, so an index is good only until
  // the queries change.
  cStringUTF8 GetQueryKey(unsigned index) const override;
  cStringUTF8 GetQuery(const char* pszKey) const override;
  // Finds the key at the index first, then looks up its value by that key.
  cStringUTF8 GetQueryValue(unsigned index) const override;
  void SetQuery(const char* pszName, const char* pszValue) override;
  void RemoveQuery(const char* pszName) override;
  iUrl* Clone() const override;

  // Copies the queries in their order.
  void SetQueries(const cUrlQueries& queries) { mQueries = queries; }

 private:
  cStringUTF8 mstrScheme;
  cStringUTF8 mstrPass;
  cStringUTF8 mstrUser;
  cStringUTF8 mstrHost;
  int mdPort;
  cStringUTF8 mstrPath;
  cStringUTF8 mstrFragment;
  cUrlQueries mQueries;
};

}  // namespace nspi
