// Answer reading: import, result element, code mapping, field getters,
// entities, numbers, phone numbers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/qz_common.h"
#include "qz_test_hooks.h"

namespace {

// Holds one accessor that the tests import into repeatedly. Its members start zeroed, which is the
// state the first import gets.
class Answer : public ::testing::Test {
 protected:
  // This also runs after a failed import, when root is null.
  void TearDown() override { ReleaseXmlFileAccessor(&accessor_); }
  bool Import(const std::string& text, char* error = nullptr) {
    return T_ImportXMLData(&ops_, &accessor_, text.data(), static_cast<int>(text.size()), error) == 1;
  }
  // The first top-level node, taken to be an element. Fetch it again after an import, because the
  // old tree is replaced; an import must have succeeded before root is followed.
  PtxElement* First() { return static_cast<PtxElement*>(accessor_.root->nodes[0].data); }
  XmlAccessorOps ops_{};
  XmlFileAccessor accessor_{};
};

TEST_F(Answer, ImportReplacesTheTreeAndReportsErrors) {
  ASSERT_TRUE(Import("<a>1</a>"));
  PtxElement* first = accessor_.root;
  ASSERT_TRUE(Import("<b>2</b>"));
  EXPECT_STREQ(First()->name, "b");
  (void)first;
  char error[XML_ERROR_TEXT_SIZE] = "";
  // The quote is never closed, so the import fails with a text for the caller, and the tree of the
  // previous import is gone as well.
  EXPECT_FALSE(Import("<a \"open", error));
  EXPECT_STREQ(error, "Unmatched quote");
  EXPECT_EQ(accessor_.root, nullptr);
}

TEST_F(Answer, ResultElement) {
  ASSERT_TRUE(Import("<answer><result>OK</result><code>12.7</code><message>done</message><code>3</code></answer>"));
  char result[QZ_RESULT_TEXT_SIZE] = "";
  char message[QZ_MESSAGE_TEXT_SIZE] = "";
  // The fraction is dropped, 12.7 giving 12, and reading ends at the message, so the later code 3
  // does not count.
  EXPECT_EQ(QZ_GetXMLResult(First(), result, message), 12);
  EXPECT_STREQ(result, "OK");
  EXPECT_STREQ(message, "done");
  // The null message output removes that stopping point, and the second code replaces the first.
  EXPECT_EQ(QZ_GetXMLResult(First(), result, nullptr), 3) << "without a message output reading goes on";

  ASSERT_TRUE(Import("<answer><message>m</message><code>9</code></answer>"));
  // The code stands behind the message here and is not reached, which leaves 0.
  EXPECT_EQ(QZ_GetXMLResult(First(), result, message), 0) << "reading stops at the message";
  // Codes past 32 bits are held at the end of the range.
  const struct {
    // The second text is above INT32_MAX and is held there; -12.9 is cut towards zero to -12, not
    // rounded down to -13.
    const char* text;
    int code;
  } codes[] = {{"2147483647", INT32_MAX}, {"9999999999", INT32_MAX}, {"-12.9", -12}};
  for (const auto& c : codes) {
    ASSERT_TRUE(Import(std::string("<answer><code>") + c.text + "</code></answer>"));
    EXPECT_EQ(QZ_GetXMLResult(First(), result, nullptr), c.code) << c.text;
  }
  const std::string longResult = "<answer><result>" + std::string(100, 'x') + "</result></answer>";
  ASSERT_TRUE(Import(longResult));
  QZ_GetXMLResult(First(), result, nullptr);
  // The 100 characters are cut to the size of the result buffer less its terminator.
  EXPECT_EQ(std::string(result), std::string(QZ_RESULT_TEXT_SIZE - 1, 'x'));
}

TEST(QzCodes, ServiceCodesAndResultTexts) {
  // The index is the service's code and the entry the code expected back: 1 gives 0, while 5, 6
  // and 7 share 2.
  const int facade[] = {7, 0, 1, 8, 9, 2, 2, 2, 7, 3, 7, 6, 1, 5};
  for (int code = 0; code < 14; ++code) EXPECT_EQ(T_CheckResult(code), facade[code]) << code;
  // 14 and -1 lie just outside the table on either side and get the same answer as code 0.
  EXPECT_EQ(T_CheckResult(14), 7);
  EXPECT_EQ(T_CheckResult(-1), 7);
  // "OKAY" counting as OK shows that the whole text need not match. Unlisted and empty texts give
  // 1.
  const std::pair<const char*, int> texts[] = {{"OK", 0},          {"OKAY", 0},         {"NOLOGIN", 6},
                                               {"PARAMS_ERROR", 8}, {"UNKNOWN_ERROR", 7}, {"NOTFOUND", 30},
                                               {"SEARCH_ERROR", 31}, {"FAIL", 1},          {"", 1}};
  for (const auto& [text, code] : texts) EXPECT_EQ(T_VASCheckResult(text), code) << text;
}

TEST_F(Answer, FieldGetters) {
  // The nodes hold the attributes first, in order, and then the content: 0 to 3 are x, y, z and q,
  // 4 is the text, 5 the CDATA section and 6 the element e.
  ASSERT_TRUE(Import("<a x=\"\" y=\"v&amp;w\" z=plain q=\"1\">t&lt;1&#65;<![CDATA[c&gt;]]><e/></a>"));
  PtxElement* a = First();
  char out[16];
  // Turns a null result into a visible text, since building a std::string from a null pointer is
  // undefined.
  const auto get = [&](int index) {
    const char* got = T_GetFieldData(out, sizeof out, &a->nodes[index]);
    return got != nullptr ? std::string(got) : std::string("<null>");
  };
  EXPECT_EQ(get(0), "<null>") << "two double quotes are no value";
  EXPECT_EQ(get(1), "v&w");
  EXPECT_EQ(get(2), "plain");
  EXPECT_EQ(get(3), "1");
  EXPECT_EQ(get(4), "t<1A");
  // Entities are decoded inside a CDATA section too, unlike in standard XML.
  EXPECT_EQ(get(5), "c>");
  EXPECT_EQ(get(6), "<null>") << "an element is no field";
  // With a size of 4, three characters and the terminator remain. The result is "t<1" and not
  // "t&l", so the entity is decoded before the cut.
  EXPECT_EQ(T_GetFieldData(out, 4, &a->nodes[4]), out);
  EXPECT_STREQ(out, "t<1") << "cut to size - 1";
  EXPECT_EQ(T_GetFieldData(out, sizeof out, nullptr), nullptr);

  char* copy = nullptr;
  // This getter allocates the copy and returns its length; the caller releases it with free.
  EXPECT_EQ(T_GetFieldDataEx(&copy, &a->nodes[1]), 3);
  EXPECT_STREQ(copy, "v&w");
  std::free(copy);
  // A field without a value gives 0 and sets the pointer to null, so the pointer freed above does
  // not linger.
  EXPECT_EQ(T_GetFieldDataEx(&copy, &a->nodes[0]), 0);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(Answer, GbkFieldGetters) {
  ASSERT_TRUE(Import("<a n=\"\xE4\xB8\xAD&amp;\">\xE6\x96\x87</a>"));
  char out[16];
  EXPECT_STREQ(T_GetFieldData_GBK(out, sizeof out, &First()->nodes[1]), "\xE6\x96\x87") << "copied without the hook";
  // The flags choose the MD5 hook and the conversion hooks. The conversions are installed after
  // the first check, which needs them absent.
  qztest::Hooks hooks(false, true);
  // The three UTF-8 bytes become two GBK bytes, and the entity behind them is decoded in the same
  // call.
  EXPECT_STREQ(T_GetFieldData_GBK(out, sizeof out, &First()->nodes[0]), "\xD6\xD0&");
  char* copy = nullptr;
  EXPECT_EQ(T_GetFieldDataEx_GBK(&copy, &First()->nodes[1]), 2);
  EXPECT_STREQ(copy, "\xCE\xC4");
  std::free(copy);
}

TEST(QzEntities, DecodedInPlace) {
  // Numeric references from 1 to 255 become one byte; 0, 256 and an empty number stay as written.
  // A replacement is read again together with what follows: "&amp;lt;" turns into "&lt;" and then
  // "<". Unknown names and names without a semicolon are left alone, and "&#+7;" is accepted while
  // "&#-5;" is not.
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"&#65;", "A"},
      {"x&#0;y&#;z&#1234;", "x&#0;y&#;z&#1234;"},
      {"&#255;&#256;", "\xFF&#256;"},
      {"&amp;lt;", "<"},
      {"&amp;#65;", "A"},
      {"&amp;amp;", "&"},
      {"&lt;&gt;&quot;&apos;&nbsp;&iexcl;", "<>\"' ?"},
      {"&cent;&yen;&times;&brkbar;", "\xA1\xE9\xA3\xA4\xA1\xC1|"},
      {"&foo; &lt &toolongname; &&lt;", "&foo; &lt &toolongname; &<"},
      {"a&#97;&#x;", "aa&#x;"},
      {"&#-5;&#+7;", "&#-5;\x07"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    // Decoding writes into the text itself, hence the copy of the input. The result is the number
    // of bytes by which the text shrank: "&#65;" to "A" gives 4.
    const int removed = T_WebElementParse(text.data());
    EXPECT_EQ(std::string(text.c_str()), c.out) << c.in;
    EXPECT_EQ(removed, static_cast<int>(c.in.size() - c.out.size())) << c.in;
  }
}

TEST(QzNumbers, ServiceNumberReaders) {
  EXPECT_EQ(Myatof(" -12.5x"), -12.5);
  EXPECT_EQ(Myatof("a"), 0.0);
  // The second point does not end the number: 2 weighs 0.1 and 3 weighs 0.01. The products are
  // formed in float and summed in double, so the expected value must be built in the same way to
  // compare equal.
  const double expected = 1.0 + static_cast<double>(2.0f * 0.1f) + static_cast<double>(3.0f * (0.1f * 0.1f));
  EXPECT_EQ(Myatof("1.2.3"), expected) << "single-precision weights";
  EXPECT_NEAR(Myatof("116.397128"), 116.397128, 1e-6);
  // A plus sign is not skipped, so the digit loop stops at once and the value is 0.
  EXPECT_EQ(Myatol("+5"), 0);
  EXPECT_EQ(Myatol("  -42z"), -42);
  EXPECT_EQ(Myatol(""), 0);
}

TEST(QzTelNum, PhoneNumberAnswers) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The statuses separate the stages of reading: 2 for empty input, 3 for malformed XML, 4 for
  // another root element or a missing XML declaration, and 5 for an OK answer without a number. A
  // result other than OK gives its own code, such as 6 for NOLOGIN.
  struct Case {
    std::string answer;
    int status;
    const char* number;
  } cases[] = {
      {head + "<hotel><result>OK</result><number><item>010-88</item></number></hotel>", 0, "010-88"},
      {head + "<auth><result>NOLOGIN</result></auth>", 6, ""},
      {head + "<hotel><result>FAIL</result></hotel>", 1, ""},
      {head + "<hotel><result>OK</result><number></number></hotel>", 5, ""},
      {head + "<other/>", 4, ""},
      {"<hotel><result>OK</result></hotel>", 4, ""},
      {head + "<hotel></x>", 3, ""},
      {"", 2, ""},
  };
  for (const Case& c : cases) {
    char number[QZ_TEL_NUMBER_SIZE] = "";
    char error[XML_ERROR_TEXT_SIZE] = "";
    EXPECT_EQ(QZ_GetTelNumParse(c.answer.c_str(), static_cast<int>(c.answer.size()), number, error), c.status)
        << c.answer;
    EXPECT_STREQ(number, c.number) << c.answer;
  }
}

}  // namespace
