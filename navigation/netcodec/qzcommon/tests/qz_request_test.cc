// Request writers: common parameters, URL, GET and POST pairs, XML fields.
#include <string>

#include "gtest/gtest.h"
#include "guidenet/qz_common.h"
#include "qz_test_hooks.h"

namespace {

// Fills a fixed text field as a caller does: NUL-padded, no terminator when full.
template <size_t N>
void Fill(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  // Text longer than the field is cut to N bytes.
  std::memcpy(field, text, std::min(std::strlen(text), N));
}

// Builds one parameter string from plain texts. An empty text leaves its field zeroed, which is
// how a caller leaves it unset.
std::string Params(const char* from, const char* language, const char* output, const char* channel, int compress) {
  QZCommonParam param{};
  Fill(param.from, from);
  Fill(param.language, language);
  Fill(param.output, output);
  Fill(param.channel, channel);
  param.compress = compress;
  // 64 bytes are for the path and the rest for the parameters, as QZ_CombineParamString does not
  // check the size.
  char buffer[64 + QZ_COMMON_PARAMS_MAX];
  std::memset(buffer, 0, sizeof buffer);
  param.buffer = buffer;
  const int length = QZ_CombineParamString("/svc/x", param);
  // The returned length must agree with the position of the terminator.
  EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

TEST(QzRequest, CommonParameters) {
  // The unset language and channel take their defaults, while the unset output is left out.
  EXPECT_EQ(Params("nav", "", "", "", 0), "/svc/x?language=zh_CN&from=nav&channel=quorvel_navigation&compress=false");
  EXPECT_EQ(Params("a", "en", "xml", "store7", 1), "/svc/x?language=en&from=a&output=xml&channel=store7&compress=ture");
  // Escaping '&' and '=' keeps a value from starting a parameter of its own. A compress value of 2
  // counts as off.
  EXPECT_EQ(Params("a b", "", "x&y=1", "", 2), "/svc/x?language=zh_CN&from=a%20b&output=x%26y%3D1"
                                              "&channel=quorvel_navigation&compress=false");
  QZCommonParam full{};
  std::memset(full.from, 'f', sizeof full.from);  // no terminator: read with its bound
  std::memset(full.language, 'l', sizeof full.language);
  char buffer[64 + QZ_COMMON_PARAMS_MAX] = {};
  full.buffer = buffer;
  QZ_CombineParamString("/p", full);
  EXPECT_STREQ(buffer, "/p?language=llllllllll&from=ffffffffff&channel=quorvel_navigation&compress=false");
}

TEST(QzRequest, UrlAndGetPairs) {
  char out[QZ_URL_PAIR_MAX] = {};
  // Five bytes of "&key=" and nine of "v%26x%20y" make 14; the separator is part of the key given.
  EXPECT_EQ(QZ_CombineUrlString("&key", "v&x y", 5, out), 14);
  EXPECT_STREQ(out, "&key=v%26x%20y");
  std::memset(out, 0, sizeof out);
  EXPECT_EQ(QZ_CombineUrlString("?k", "abcdef", 3, out), 6);
  EXPECT_STREQ(out, "?k=abc") << "at most the length given";
  EXPECT_EQ(QZ_CombineUrlString("?k", "", 3, out), 0);
  std::memset(out, 0, sizeof out);
  // Commas, colons, slashes and '@' stay readable, while space, '+', '#' and '%' are escaped.
  QZ_CombineUrlString("&code", "600000,000001 a:b/c@d+e#f%g", 100, out);
  EXPECT_STREQ(out, "&code=600000,000001%20a:b/c@d%2Be%23f%25g") << "what cannot end a value stays";
  const std::string long_value(600, 'z');
  std::memset(out, 0, sizeof out);
  // The given length of 600 is capped at 511, behind the three bytes of "?k=".
  EXPECT_EQ(QZ_CombineUrlString("?k", long_value.c_str(), 600, out), 3 + 511);

  const char chinese[] = "\xD6\xD0\xCE\xC4";  // GBK
  std::memset(out, 0, sizeof out);
  // Four bytes become four escapes of three characters, behind the six of "&name=".
  EXPECT_EQ(QZ_CombineGbkString_GET("name", chinese, 4, out), 12 + 6) << "without the hook the bytes as they are";
  EXPECT_STREQ(out, "&name=%D6%D0%CE%C4");
  qztest::Hooks hooks(false, true);
  std::memset(out, 0, sizeof out);
  // The two characters now take three UTF-8 bytes each, so six escapes are expected where there
  // were four.
  QZ_CombineGbkString_GET("name", chinese, 4, out);
  EXPECT_STREQ(out, "&name=%E4%B8%AD%E6%96%87");
  EXPECT_EQ(QZ_CombineGbkString_GET("name", "", 4, out), 0);
}

TEST(QzRequest, PostPairsAreBoundedAndEncoded) {
  qztest::Hooks hooks(false, true);
  char out[32];
  // The filler makes writes past the result visible; out[8] is checked for it below.
  std::memset(out, '#', sizeof out);
  int overflow = 0;
  EXPECT_EQ(QZ_CombineGbkString_POST("k", "a=b&c", 5, out, 32, &overflow), 3 + 9);
  EXPECT_EQ(std::string(out, 12), "&k=a%3Db%26c");
  EXPECT_EQ(overflow, 0);
  std::memset(out, '#', sizeof out);
  // Three bytes of head, four characters and the terminator fill the room of 8 exactly.
  EXPECT_EQ(QZ_CombineGbkString_POST("k", "abcdefgh", 8, out, 8, &overflow), 7) << "bounded by the room";
  EXPECT_EQ(std::string(out, 8), std::string("&k=abcd\0", 8));
  EXPECT_EQ(out[8], '#');
  // Ampersand, eight letters and '=' need 10 bytes, so the name alone exceeds the room and sets
  // the flag.
  EXPECT_EQ(QZ_CombineGbkString_POST("longname", "v", 1, out, 8, &overflow), 0);
  EXPECT_EQ(overflow, 1);
}

TEST(QzRequest, XmlFieldsAreEscaped) {
  char out[64];
  int overflow = 0;
  // The value grows from 7 to 27 characters, and the two tags add 3 and 4.
  EXPECT_EQ(QZ_CombineXML(0, "t", "a<b>&\"'", 7, out, sizeof out, &overflow), 34);
  EXPECT_STREQ(out, "<t>a&lt;b&gt;&amp;&quot;&apos;</t>");
  QZ_CombineXML(0, "t", "x]]>y", 5, out, sizeof out, &overflow);
  EXPECT_STREQ(out, "<t>x]]&gt;y</t>") << "no CDATA section can be closed";
  std::memset(out, '#', sizeof out);
  // The tags take 7 of the 12 bytes. Of the 5 left, "ab" uses two, and "&amp;" would not leave a
  // byte for the terminator, so reading stops there.
  QZ_CombineXML(0, "t", "ab&cd", 5, out, 12, &overflow);
  EXPECT_STREQ(out, "<t>ab</t>") << "an escape that does not fit is left out whole";
  EXPECT_EQ(out[11], '#');
  EXPECT_EQ(overflow, 0);
  // The tags alone take 6 + 7 = 13 bytes, which leaves none for the terminator.
  EXPECT_EQ(QZ_CombineXML(0, "name", "v", 1, out, 13, &overflow), 0);
  EXPECT_EQ(overflow, 1);
  qztest::Hooks hooks(false, true);
  // Converting needs both the argument 1 and the hook installed just above.
  QZ_CombineXML(1, "t", "\xD6\xD0", 2, out, sizeof out, &overflow);
  EXPECT_STREQ(out, "<t>\xE4\xB8\xAD</t>");
}

TEST(QzRequest, PercentEncodingOfChineseWords) {
  char out[64];
  // Seven input bytes: four alphanumerics stay, and the space, B1 and '_' take three characters
  // each, 4 + 9 = 13.
  EXPECT_EQ(T_EnCodeChineseWord("a b\xB1_Z9", out), 13);
  EXPECT_STREQ(out, "a%20b%B1%5FZ9");
}

}  // namespace
