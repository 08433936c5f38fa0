// The URL builder: collects the parts, then makes a URL of them.
#include <new>

#include "http/url_impl.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

// Each setter keeps its part in a member until Build copies them all into a new cUrl. Setters of
// different parts may therefore be called in any order.
class cUrlBuilder : public cIRefObjectImpl<iUrlBuilder, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cUrlBuilder() : mdPort(kUrlDefaultPort), mstrPath("/") {}

  void SetScheme(const char* pszScheme) override {
    piAssert(pszScheme != NULL);
    mstrScheme = pszScheme;
  }
  void SetUser(const char* text) override { mstrUser = text ? text : ""; }
  void SetPass(const char* text) override { mstrPass = text ? text : ""; }
  void SetHost(const char* pszHost) override {
    piAssert(pszHost != NULL);
    mstrHost = pszHost;
  }
  void SetPort(int dPort) override {
    piAssert(dPort > 0);
    piAssert(dPort <= kUrlMaxPort);
    mdPort = dPort;
  }
  void SetPath(const char* text) override {
    if (!text) {
      mstrPath = "/";
    } else if (text[0] == '/') {
      mstrPath = text;
    } else {
      // A text without a leading slash is joined to the path already held, with no separator put
      // in: from "/", "a/" gives "/a/" and then "b" gives "/a/b".
      mstrPath += text;
    }
  }
  void SetFragment(const char* text) override { mstrFragment = text ? text : ""; }
  void SetQuery(const char* pszName, const char* pszValue) override {
    piAssert(pszName != NULL);
    piAssert(pszValue != NULL);
    const cStringUTF8 name(pszName);
    // A name that fails piIsWholeCopy is dropped without a report, and the queries stay as they
    // were.
    if (piIsWholeCopy(name, pszName)) mQueries.Put(name, pszValue);
  }

  // Leaves the builder's parts unchanged, so it can build again. A fresh builder already has a
  // port and a path, but scheme and host must be set first. The result is null when one of them is
  // missing or memory runs out.
  iUrl* Build() override {
    piAssert(mdPort > 0, nullptr);
    piAssert(!mstrScheme.Empty(), nullptr);
    piAssert(!mstrHost.Empty(), nullptr);
    cUrl* url = new (std::nothrow) cUrl();
    if (!url) return nullptr;
    url->SetScheme(mstrScheme.c_str());
    url->SetUser(mstrUser.c_str());
    url->SetPass(mstrPass.c_str());
    url->SetHost(mstrHost.c_str());
    url->SetPort(mdPort);
    url->SetPath(mstrPath.c_str());
    url->SetFragment(mstrFragment.c_str());
    url->SetQueries(mQueries);
    return url;
  }

  void Reset() override {
    mdPort = 0;
    mstrScheme.Clear();
    mstrUser.Clear();
    mstrPass.Clear();
    mstrHost.Clear();
    mstrFragment.Clear();
    mQueries.Clear();
  }

 private:
  int mdPort;
  cStringUTF8 mstrPath;
  cStringUTF8 mstrScheme;
  cStringUTF8 mstrUser;
  cStringUTF8 mstrPass;
  cStringUTF8 mstrHost;
  cStringUTF8 mstrFragment;
  cUrlQueries mQueries;
};

}  // namespace

iUrlBuilder* piCreateUrlBuilder() { return new (std::nothrow) cUrlBuilder(); }

}  // namespace nspi
