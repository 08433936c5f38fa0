// The writer's two forms, and its output read back into the same tree.
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/ptx.h"
#include "ptx_test_util.h"

namespace {

// Checks the writer by exact output, by measured size, and by parsing what it wrote and comparing
// the trees. Formatted and Compact give its two forms as strings, and ExpectSameTree walks two
// trees side by side. The round trip works because values are stored with their quotes and the
// reader drops the blanks that formatting puts around texts.
std::string Formatted(PtxElement* element, int* length) {
  char* text = PtxCreateXMLString(element, 1, length);
  std::string out = text;
  std::free(text);
  return out;
}

TEST(PtxWrite, CompactAndFormatted) {
  PtxTree one = Parse("<item id=\"3\"/>");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Compact(one.get()), "<item id=\"3\"/>");

  PtxTree root = Parse("<?xml version=\"1.0\"?><ats a=1 b><n>t</n><e/><![CDATA[x<y]]></ats>");
  ASSERT_NE(root, nullptr);
  // The declaration flag is not written: a declaration comes out as an element.
  EXPECT_EQ(Compact(root.get()), "<xml version=\"1.0\"><ats a=1 b><n>t</n><e/><![CDATA[x<y]]></ats></xml>");
  int length = 0;
  std::string formatted = Formatted(root.get(), &length);
  EXPECT_EQ(formatted,
            "<xml version=\"1.0\">\n"
            "\t<ats a=1 b>\n"
            "\t\t<n>\n"
            "\t\t\tt\n"
            "\t\t</n>\n"
            "\t\t<e/>\n"
            "\t\t<![CDATA[x<y]]>\n"
            "\t</ats>\n"
            "</xml>\n");
  // The reported length counts the characters without the terminating zero.
  EXPECT_EQ(length, static_cast<int>(formatted.size()));
}

TEST(PtxWrite, MeasureThenWriteAgree) {
  PtxTree root = Parse("<a x='1'><b>text</b><c/></a>");
  ASSERT_NE(root, nullptr);
  for (int indent : {-1, 0, 2}) {
    // A null buffer only measures; the second call with the same indent must then write exactly
    // that many characters.
    int needed = PtxCreateXMLStringR(root.get(), nullptr, indent);
    // The extra '#' is a guard: it survives only if the call writes neither an extra character nor
    // a terminating zero.
    std::string buffer(static_cast<size_t>(needed) + 1, '#');
    EXPECT_EQ(PtxCreateXMLStringR(root.get(), &buffer[0], indent), needed);
    EXPECT_EQ(buffer.back(), '#');  // nothing past what was measured
  }
}

// Structure of two trees: names, kinds, values, in order.
void ExpectSameTree(const PtxElement* a, const PtxElement* b) {
  // Equal counts are required before the loop, which indexes both arrays by a's count. A fatal
  // failure leaves only this call, so an outer call goes on with its next entry.
  ASSERT_EQ(a->nodeCount, b->nodeCount);
  EXPECT_STREQ(a->name, b->name);
  for (int i = 0; i < a->nodeCount; ++i) {
    // Both kinds must agree before the casts below, as the kind tells what data points to.
    ASSERT_EQ(a->nodes[i].kind, b->nodes[i].kind) << i;
    switch (a->nodes[i].kind) {
      case PTX_NODE_ELEMENT:
        ExpectSameTree(static_cast<PtxElement*>(a->nodes[i].data), static_cast<PtxElement*>(b->nodes[i].data));
        break;
      case PTX_NODE_ATTRIBUTE: {
        auto* x = static_cast<PtxAttribute*>(a->nodes[i].data);
        auto* y = static_cast<PtxAttribute*>(b->nodes[i].data);
        EXPECT_STREQ(x->name, y->name);
        // An attribute without a value holds null, and EXPECT_STREQ accepts two nulls but not a
        // null against an empty text.
        EXPECT_STREQ(x->value, y->value);
        break;
      }
      case PTX_NODE_TEXT:
        EXPECT_STREQ(static_cast<PtxText*>(a->nodes[i].data)->text, static_cast<PtxText*>(b->nodes[i].data)->text);
        break;
      case PTX_NODE_CLEAR:
        EXPECT_STREQ(static_cast<PtxClear*>(a->nodes[i].data)->value, static_cast<PtxClear*>(b->nodes[i].data)->value);
        EXPECT_STREQ(static_cast<PtxClear*>(a->nodes[i].data)->openTag,
                     static_cast<PtxClear*>(b->nodes[i].data)->openTag);
        break;
    }
  }
}

TEST(PtxWrite, OutputReadsBackIntoTheSameTree) {
  const char* answers[] = {
      ("<ats><r code=\"0\" msg='ok'><list><i n=1>first item</i><i n=2>second</i></list>"
       "<!-- note --><d><![CDATA[a<b & c]]></d><flag on/></r></ats>"),
      "<a><b><c><d>deep text</d></c></b><e x=\"1\" y=\"2\"/></a><z>tail</z>",
      // Unquoted names and values that end in '/', before content or a short close.
      "<a href=x/ >text</a><b c/ >t</b><e f=g/ /><?xml v=1/?><r>s</r>",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    PtxTree original = Parse(answer);
    ASSERT_NE(original, nullptr);
    // Format 1 puts each text on its own indented line, so this pass also relies on the reader
    // cutting those blanks off again.
    for (int format : {0, 1}) {
      char* text = PtxCreateXMLString(original.get(), format, nullptr);
      PtxTree reread = Parse(text);
      // Freeing the text before the comparison is fine, since Parse read from its own string copy
      // and the tree does not point into this buffer.
      std::free(text);
      ASSERT_NE(reread, nullptr);
      ExpectSameTree(original.get(), reread.get());
    }
  }
}

TEST(PtxWrite, BuiltTreeReadsBack) {
  PtxTree root(PtxCreateRoot());
  // The call returns the last element of the path, so despite its name the variable holds user,
  // and the attribute and text go there.
  PtxElement* request = PtxCreateElements(root.get(), "request/user");
  ASSERT_NE(request, nullptr);
  // The quotes are part of the value: the writer puts it out as stored and adds none.
  PtxAddAttribute(request, PtxStrdup("id", 0), PtxStrdup("\"42\"", 0), PTX_GROW_BY);
  PtxAddText(request, PtxStrdup("name", 0), PTX_GROW_BY);
  EXPECT_EQ(Compact(root.get()), "<request><user id=\"42\">name</user></request>");
  PtxTree reread = Parse(Compact(root.get()));
  ASSERT_NE(reread, nullptr);
  ExpectSameTree(root.get(), reread.get());
}

}  // namespace
