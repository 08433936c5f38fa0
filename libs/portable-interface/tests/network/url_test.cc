/*
 * Checks URL parsing, writing, editing, building and percent-coding against tables of exact texts.
 * A text goes through Parse into a URL object, whose parts are compared one by one and whose
 * ToString text is then parsed a second time. Refused input shows as a null pointer, while
 * rejected arguments show through piGetErrno or through "piAssert" lines caught by a LogCapture.
 * Since the errno value outlives a call, a test clears it before the call it wants to judge.
 */
#include <android/log.h>

#include <string>

#include <gtest/gtest.h>

#include "pi/network/Url.h"
#include "pi/required/Diagnostics.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Passes pointer and length, so a text with a zero byte inside reaches the parser whole instead of
// ending there.
cSmartPtr<iUrl> Parse(const std::string& text) {
  return piCreateUrl(text.data(), static_cast<unsigned>(text.size()));
}

// Flattens the queries into "key=value;" in stored order, so one comparison covers names, decoded
// values, order and count: "?x=1&y=%41" gives "x=1;y=A;".
std::string Queries(const iUrl& url) {
  std::string text;
  for (unsigned i = 0; i < url.GetQueryCount(); ++i) {
    text += std::string(url.GetQueryKey(i).c_str()) + "=" + url.GetQueryValue(i).c_str() + ";";
  }
  return text;
}

// Each row holds the input, the expected parts and the text written back. Port 80 is what a
// missing port becomes, and it is left out when written. A repeated name keeps its last value, so
// "a=1&a=2&b=3" gives "a=2;b=3;". A plus sign is no space: "a+b%20c%2" decodes to "a+b c%2", where
// the unfinished "%2" stays literal, and is written as "a%2Bb%20c%252".
TEST(Url, ParsesTheWorkedExamples) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* user;
    const char* pass;
    const char* host;
    int port;
    const char* path;
    // In the format of Queries, with values already decoded.
    const char* queries;
    const char* fragment;
    const char* written;  // ToString
  } cases[] = {
      {"http://10.1.2.3:8080/a/b?x=1&y=%41#top", "http", "", "", "10.1.2.3", 8080, "/a/b", "x=1;y=A;", "top",
       "http://10.1.2.3:8080/a/b?x=1&y=A#top"},
      {"http://box:8080", "http", "", "", "box", 8080, "/", "", "", "http://box:8080/"},
      {"http://u:p@box/", "http", "u", "p", "box", 80, "/", "", "", "http://u:p@box/"},
      {"HTTP://u:@box:81", "HTTP", "u", "", "box", 81, "/", "", "", "HTTP://u:@box:81/"},
      {"/only/path", "http", "", "", "", 80, "/only/path", "", "", "http:///only/path"},
      {"?a=1", "http", "", "", "", 80, "/", "a=1;", "", "http:///?a=1"},
      {"#frag", "http", "", "", "", 80, "/", "", "frag", "http:///#frag"},
      {"http://box/?a=1&a=2&b=3", "http", "", "", "box", 80, "/", "a=2;b=3;", "", "http://box/?a=2&b=3"},
      {"http://box/?a=&b=x", "http", "", "", "box", 80, "/", "a=;b=x;", "", "http://box/?a=&b=x"},
      {"http://box/#a-b_1", "http", "", "", "box", 80, "/", "", "a-b_1", "http://box/#a-b_1"},
      {"http://box/?q=a+b%20c%2", "http", "", "", "box", 80, "/", "q=a+b c%2;", "",
       "http://box/?q=a%2Bb%20c%252"},
      {"/a b/\xC3\xA9", "http", "", "", "", 80, "/a b/\xC3\xA9", "", "", "http:///a%20b/%C3%A9"},
      // Cut short: what was stored before the cut stays.
      {"http://", "http", "", "", "", 80, "/", "", "", "http:///"},
      {"http://box:", "http", "", "", "box", 80, "/", "", "", "http://box/"},
      {"http://box.", "http", "", "", "", 80, "/", "", "", "http:///"},
      {"http://box/?a", "http", "", "", "box", 80, "/", "", "", "http://box/"},
      {"http://box/p?", "http", "", "", "box", 80, "/p", "", "", "http://box/p"},
      {"http://box/p?a=1&", "http", "", "", "box", 80, "/p", "a=1;", "", "http://box/p?a=1"},
      {"", "http", "", "", "", 80, "/", "", "", "http:///"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cSmartPtr<iUrl> url = Parse(c.text);
    // Even the empty text and the texts cut short must give an object, not null.
    ASSERT_FALSE(url.IsNull());
    EXPECT_STREQ(url->GetScheme().c_str(), c.scheme);
    EXPECT_STREQ(url->GetUser().c_str(), c.user);
    EXPECT_STREQ(url->GetPass().c_str(), c.pass);
    EXPECT_STREQ(url->GetHost().c_str(), c.host);
    EXPECT_EQ(url->GetPort(), c.port);
    EXPECT_STREQ(url->GetPath().c_str(), c.path);
    EXPECT_EQ(Queries(*url), c.queries);
    EXPECT_STREQ(url->GetFragment().c_str(), c.fragment);
    EXPECT_STREQ(url->ToString().c_str(), c.written);
    // What ToString writes parses back to the same URL.
    if (url->GetHost().Empty()) continue;
    cSmartPtr<iUrl> again = Parse(url->ToString().c_str());
    ASSERT_FALSE(again.IsNull());
    EXPECT_STREQ(again->ToString().c_str(), c.written);
    EXPECT_EQ(Queries(*again), c.queries);
  }
}

TEST(Url, RefusesTextsThatDoNotFit) {
  const char* refused[] = {
      "box:8080",             "http://u@box/",       "http://box/?a&b=1",    "http://box/#a.b",
      "http:///x",            "http://a..b/",        "http://.a/",           "http://a.:80/",
      "http://a.b:x/",        "http://box:abc/",     "http://box:/",         "http://box:0/",
      "http://box:65536/",    "http://box:99999999999999999999/",            "https://box/",
      "ftp://box/",           "h2://box/",           "http:/box",            "http://box/?&a=1",
      "http://box/?=1",       "http://box/?#x",      "http://u:p@box@x/",    "http://box/a\rb",
      "http://box/a\nHost: x", "http://box/\x7F",    "1http://box/",         " http://box/",
      "http://box\\x/",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Parse(text).IsNull());
  }
  EXPECT_TRUE(Parse(std::string("http://box/a\0b", 14)).IsNull());
}

TEST(Url, RequestTargetCarriesNothingThatBreaksARequestLine) {
  cSmartPtr<iUrl> url = Parse("http://box/");
  // The setters accept raw line breaks; the encoding shows in GetURL. Were CR and LF written as
  // they are, "X: y" would start a header line of its own in a request.
  url->SetPath("/a b\r\nX: y");
  url->SetQuery("n m", "v\r\n");
  url->SetFragment("f g");
  EXPECT_STREQ(url->GetURL().c_str(), "/a%20b%0D%0AX:%20y?n%20m=v%0D%0A#f%20g");
  // An escape already in the path stays "%20" and does not become "%2520", whereas a percent sign
  // in a query name or value is written as "%25".
  url->SetPath("/already%20encoded;p=1");
  url->RemoveQuery("n m");
  // A null fragment removes the "#" as well as the text after it.
  url->SetFragment(nullptr);
  EXPECT_STREQ(url->GetURL().c_str(), "/already%20encoded;p=1");
}

// Query names with bytes outside the name characters are written encoded and
// read back decoded, so a URL's own text always parses again.
TEST(Url, QueryNamesOfAnyBytesParseAgainFromTheirText) {
  cSmartPtr<iUrl> url = Parse("http://box/r");
  url->SetQuery("app.version", "1.2");
  url->SetQuery("user name", "a b");
  url->SetQuery("x/y~z", "1");
  url->SetQuery("100%", "%");
  const cStringUTF8 text = url->ToString();
  EXPECT_STREQ(text.c_str(), "http://box/r?app.version=1.2&user%20name=a%20b&x%2Fy~z=1&100%25=%25");
  cSmartPtr<iUrl> again = Parse(text.c_str());
  ASSERT_FALSE(again.IsNull());
  EXPECT_EQ(Queries(*again), "app.version=1.2;user name=a b;x/y~z=1;100%=%;");
}

// A set on a known name replaces the value in its place, and a new name goes to the end, hence
// "a=3;b=2;c=4;". Names are case-sensitive.
TEST(Url, QueriesSettersAndClones) {
  platform::LogCapture log;
  cSmartPtr<iUrl> url = Parse("http://box/?a=1&b=2");
  EXPECT_TRUE(url->HasQuery("a"));
  EXPECT_FALSE(url->HasQuery("A"));
  EXPECT_STREQ(url->GetQuery("b").c_str(), "2");
  // A missing name reads as an empty text, the same as a query written "a=", so only HasQuery can
  // tell the two apart.
  EXPECT_STREQ(url->GetQuery("c").c_str(), "");
  url->SetQuery("a", "3");
  url->SetQuery("c", "4");
  EXPECT_EQ(Queries(*url), "a=3;b=2;c=4;");
  url->RemoveQuery("a");
  EXPECT_EQ(Queries(*url), "b=2;c=4;");

  piClearErrno();
  // Two queries are left, with indexes 0 and 1, so 2 is the first index out of range.
  EXPECT_STREQ(url->GetQueryKey(2).c_str(), "");
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "piAssert", "index < GetQueryCount()"));
  // Without this second clearing, the error left by GetQueryKey would satisfy the next check
  // whatever GetQuery did.
  piClearErrno();
  EXPECT_STREQ(url->GetQuery(nullptr).c_str(), "");
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
  // A null name or a null value is logged and changes nothing, which the count of 2 below
  // confirms.
  url->SetQuery(nullptr, "x");
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "pszName != NULL"));
  url->SetQuery("x", nullptr);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "pszValue != NULL"));
  EXPECT_EQ(url->GetQueryCount(), 2u);

  // Both values are out of range and are ignored, so the port stays at the 80 it got from parsing.
  url->SetPort(0);
  url->SetPort(70000);
  EXPECT_EQ(url->GetPort(), 80);
  // The scheme setter takes "https" although the parser refuses such texts, and it leaves the port
  // at 80. That is why no port appears in the next text, while 443, set later, is written out.
  url->SetScheme("https");
  url->SetUser("u");
  url->SetHost(nullptr);
  EXPECT_STREQ(url->ToString().c_str(), "https://u:@/?b=2&c=4");
  url->SetHost("h");
  url->SetPort(443);

  cSmartPtr<iUrl> copy(url->Clone());
  // Changing the original after cloning shows that the copy has queries of its own: it still
  // writes "b=2".
  url->SetQuery("b", "changed");
  EXPECT_STREQ(copy->ToString().c_str(), "https://u:@h:443/?b=2&c=4");
}

// Build gives null and logs the failed condition until scheme, host and a positive port are
// present. A new builder already has a usable port, so the first URL needs no SetPort.
TEST(UrlBuilder, BuildsOnlyWithPortSchemeAndHost) {
  platform::LogCapture log;
  cSmartPtr<iUrlBuilder> builder(piCreateUrlBuilder());
  builder->SetHost("box");
  EXPECT_TRUE(cSmartPtr<iUrl>(builder->Build()).IsNull());
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "!mstrScheme.Empty()"));
  builder->SetScheme("http");
  // A path without a leading slash is appended to what is there, so "x" and "y" make "/xy"; "/p"
  // further down starts afresh.
  builder->SetPath("x");
  builder->SetPath("y");
  builder->SetQuery("k", "v w");
  builder->SetFragment("f");
  cSmartPtr<iUrl> url(builder->Build());
  ASSERT_FALSE(url.IsNull());
  EXPECT_STREQ(url->ToString().c_str(), "http://box/xy?k=v%20w#f");
  builder->SetPath("/p");
  // A port that is not positive is logged and the earlier one kept, so the next Build still
  // succeeds.
  builder->SetPort(-1);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "dPort > 0"));
  EXPECT_STREQ(cSmartPtr<iUrl>(builder->Build())->GetURL().c_str(), "/p?k=v%20w#f");

  // Reset drops the port, the query and the fragment, so SetPort is now required before Build. The
  // path survives, as "/p" in the URL built next shows.
  builder->Reset();
  builder->SetScheme("http");
  builder->SetHost("box");
  EXPECT_TRUE(cSmartPtr<iUrl>(builder->Build()).IsNull());
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "mdPort > 0"));
  builder->SetPort(8080);
  EXPECT_STREQ(cSmartPtr<iUrl>(builder->Build())->ToString().c_str(), "http://box:8080/p");
  builder->SetPath(nullptr);
  // A null host is logged and "box" stays, unlike SetHost on a URL, where null empties the host. A
  // null path does clear, and is written as "/".
  builder->SetHost(nullptr);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "pszHost != NULL"));
  EXPECT_STREQ(cSmartPtr<iUrl>(builder->Build())->ToString().c_str(), "http://box:8080/");
}

// User name and password reach the built URL as "user:password@"; a null
// text empties its field, and with both empty the part is left out.
TEST(UrlBuilder, UserAndPasswordAndTheirNullTexts) {
  cSmartPtr<iUrlBuilder> builder(piCreateUrlBuilder());
  builder->SetScheme("http");
  builder->SetHost("box");
  builder->SetPort(80);
  builder->SetUser("ann");
  builder->SetPass("pw");
  EXPECT_STREQ(cSmartPtr<iUrl>(builder->Build())->ToString().c_str(), "http://ann:pw@box/");
  // The password goes first to show the state between: a user without a password keeps the colon,
  // "ann:@".
  builder->SetPass(nullptr);
  EXPECT_STREQ(cSmartPtr<iUrl>(builder->Build())->ToString().c_str(), "http://ann:@box/");
  builder->SetUser(nullptr);
  EXPECT_STREQ(cSmartPtr<iUrl>(builder->Build())->ToString().c_str(), "http://box/");
}

TEST(UrlEncoding, EncodesAndDecodes) {
  const struct {
    std::string raw;
    const char* encoded;
  } encodings[] = {
      {"a b", "a%20b"}, {"\n", "%0A"}, {"\xC3\xA9", "%C3%A9"}, {"A-Z.0_9~", "A-Z.0_9~"}, {"a+b&c=d", "a%2Bb%26c%3Dd"},
  };
  // These pairs must hold in both directions; the later table is for decoding alone.
  for (const auto& e : encodings) {
    EXPECT_STREQ(piUrlEncode(e.raw.data(), static_cast<unsigned>(e.raw.size())).c_str(), e.encoded);
    EXPECT_EQ(piUrlDecode(e.encoded, static_cast<unsigned>(strlen(e.encoded))).c_str(), e.raw);
  }
  // With a null text the length 3 must not be used to read anything.
  EXPECT_STREQ(piUrlEncode(nullptr, 3).c_str(), "");
  EXPECT_STREQ(piUrlEncode("abc", 0).c_str(), "");

  const struct {
    const char* encoded;
    const char* raw;
  } decodings[] = {
      {"100%", "100%"}, {"%4", "%4"}, {"%41%4", "A%4"}, {"a+b", "a+b"}, {"%zz", "%zz"}, {"% 1", "% 1"},
      {"%-1", "%-1"},   {"%4g", "%4g"}, {"%c3%a9", "\xC3\xA9"},
  };
  // An escape counts only with two hex digits after the percent sign, in either case; anything
  // else stays as it is, so "%41%4" gives "A%4". The rows "% 1" and "%-1" catch a decoder built on
  // a number parser that accepts blanks or signs.
  for (const auto& d : decodings) {
    SCOPED_TRACE(d.encoded);
    EXPECT_STREQ(piUrlDecode(d.encoded, static_cast<unsigned>(strlen(d.encoded))).c_str(), d.raw);
  }
  // Decoding with length 0 also sets the error, so the empty result alone does not tell the whole
  // outcome.
  piClearErrno();
  EXPECT_STREQ(piUrlDecode("x", 0).c_str(), "");
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
}

}  // namespace
}  // namespace nspi
