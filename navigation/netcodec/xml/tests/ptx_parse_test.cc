// The reader on well-formed, forgiving, malformed and deeply nested answers.
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/ptx.h"
#include "ptx_test_util.h"

namespace {

TEST(PtxParse, ElementsAttributesTextAndClearSections) {
  PtxResults results{-1, -1, -1};
  PtxTree root = Parse(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ats code=\"0\" flag>\n"
      "  <item id='7'>  a  b  </item>\n"
      "  <note><![CDATA[x<y]]></note>\n"
      "  <!-- a comment -->\n"
      "  <empty/>\n"
      "</ats>\n",
      &results);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(results.error, PTX_NO_ERROR);
  EXPECT_EQ(g_Results.error, PTX_NO_ERROR);
  EXPECT_EQ(root->name, nullptr);
  ASSERT_EQ(root->nodeCount, 1);

  PtxElement* declaration = ChildElement(root.get(), 0);
  ASSERT_NE(declaration, nullptr);
  EXPECT_STREQ(declaration->name, "xml");
  EXPECT_EQ(declaration->isDeclaration, 1);
  PtxAttribute* encoding = PtxFindAttribute(declaration, "encoding");
  ASSERT_NE(encoding, nullptr);
  EXPECT_STREQ(encoding->value, "\"UTF-8\"");  // quotes kept, the '?' is not an attribute

  // An undeclared end leaves the document inside the declaration element.
  PtxElement* ats = PtxFindElement(declaration, "ats");
  ASSERT_NE(ats, nullptr);
  EXPECT_EQ(ats->isDeclaration, 0);
  EXPECT_EQ(ats->parent, declaration);
  PtxAttribute* code = PtxFindAttribute(ats, "code");
  ASSERT_NE(code, nullptr);
  EXPECT_STREQ(code->value, "\"0\"");
  PtxAttribute* flag = PtxFindAttribute(ats, "flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->value, nullptr);

  PtxElement* item = PtxFindElement(ats, "item");
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(PtxFindAttribute(item, "id")->value, "'7'");
  EXPECT_EQ(TextOf(item, 1), "a  b");  // leading blanks skipped, trailing cut, inner kept

  PtxElement* note = PtxFindElement(ats, "note");
  ASSERT_NE(note, nullptr);
  ASSERT_EQ(note->nodeCount, 1);
  ASSERT_EQ(note->nodes[0].kind, PTX_NODE_CLEAR);
  auto* cdata = static_cast<PtxClear*>(note->nodes[0].data);
  EXPECT_STREQ(cdata->value, "x<y");
  EXPECT_STREQ(cdata->openTag, "<![CDATA[");
  EXPECT_STREQ(cdata->closeTag, "]]>");

  int index = 0;
  int comments = 0;
  while (PtxNode* node = PtxEnumNodes(ats, &index)) {
    if (node->kind == PTX_NODE_CLEAR && std::string(static_cast<PtxClear*>(node->data)->openTag) == "<!--") {
      EXPECT_STREQ(static_cast<PtxClear*>(node->data)->value, " a comment ");
      ++comments;
    }
  }
  EXPECT_EQ(comments, 1);
  PtxElement* empty = PtxFindElement(ats, "empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->nodeCount, 0);
}

TEST(PtxParse, ForgivingStructure) {
  // a is never closed: it ends at the end of the data, holding b.
  PtxTree open = Parse("<a><b>x</b>");
  ASSERT_NE(open, nullptr);
  PtxElement* a = ChildElement(open.get(), 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(PtxFindElement(a, "b"), nullptr);
  EXPECT_EQ(TextOf(PtxFindElement(a, "b"), 0), "x");

  // A start tag named like the open element closes it and opens a sibling.
  PtxTree siblings = Parse("<p>one<p>two</p>");
  ASSERT_NE(siblings, nullptr);
  ASSERT_EQ(siblings->nodeCount, 2);
  EXPECT_STREQ(ChildElement(siblings.get(), 0)->name, "p");
  EXPECT_EQ(TextOf(ChildElement(siblings.get(), 0), 0), "one");
  EXPECT_STREQ(ChildElement(siblings.get(), 1)->name, "p");
  EXPECT_EQ(TextOf(ChildElement(siblings.get(), 1), 0), "two");

  // Only a start tag whose name is directly followed by '>' opens a sibling.
  PtxTree nested = Parse("<p><p x=1>in</p></p>");
  ASSERT_NE(nested, nullptr);
  ASSERT_EQ(nested->nodeCount, 1);
  PtxElement* inner = PtxFindElement(ChildElement(nested.get(), 0), "p");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(TextOf(inner, 1), "in");

  // Siblings inside a parent, the parent closed after them.
  PtxTree list = Parse("<l><i>1<i>2<i>3</i></l><z/>");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->nodeCount, 2);
  EXPECT_EQ(ChildElement(list.get(), 0)->nodeCount, 3);
  EXPECT_STREQ(ChildElement(list.get(), 1)->name, "z");

  // An end tag of an outer element closes the inner one on its way.
  PtxTree outer = Parse("<o><i>t</o><n/>");
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->nodeCount, 2);
  EXPECT_STREQ(ChildElement(outer.get(), 1)->name, "n");
}

// Services name the fields of a record after the record (<City><CityID>,
// <friend><friend_id>): a name that only begins with the open element's
// name is a child, by its start tag and by its end tag.
TEST(PtxParse, NamesAreComparedWhole) {
  PtxTree cities = Parse(
      "<l><City><CityID>1</CityID><CityName>a</CityName></City>"
      "<City><CityID>2</CityID></City></l>");
  ASSERT_NE(cities, nullptr);
  PtxElement* l = ChildElement(cities.get(), 0);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->nodeCount, 2);
  for (int i = 0; i < 2; ++i) {
    PtxElement* city = ChildElement(l, i);
    ASSERT_NE(city, nullptr);
    EXPECT_STREQ(city->name, "City");
    PtxElement* id = ChildElement(city, 0);
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id->name, "CityID");
    EXPECT_EQ(TextOf(id, 0), std::to_string(i + 1));
  }
  EXPECT_EQ(ChildElement(l, 0)->nodeCount, 2);

  // The repeated sibling left open still closes its predecessor, and the
  // prefix-named children stay inside each.
  PtxTree open = Parse("<l><friend><friend_id>1</friend_id><friend><friend_id>2</friend_id></l>");
  ASSERT_NE(open, nullptr);
  PtxElement* list = ChildElement(open.get(), 0);
  ASSERT_EQ(list->nodeCount, 2);
  EXPECT_EQ(TextOf(ChildElement(ChildElement(list, 1), 0), 0), "2");

  // <r><result> holds a child.
  PtxTree result = Parse("<r><result>true</result></r>");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->nodeCount, 1);
  EXPECT_EQ(TextOf(ChildElement(ChildElement(result.get(), 0), 0), 0), "true");
}

struct Malformed {
  const char* text;
  int error;
  int line;
  int column;
};

TEST(PtxParse, MalformedAnswersAreRefusedWithWhereTheyStopped) {
  const Malformed cases[] = {
      {"<a></b>", PTX_UNMATCHED_END_TAG, 1, 4},
      {"<ab>t</abc>", PTX_UNMATCHED_END_TAG, 1, 6},
      {"<City><Name>x</CityID></City>", PTX_UNMATCHED_END_TAG, 1, 14},
      {"</a>", PTX_UNMATCHED_END_TAG, 1, 1},
      {"<a>\n  <!-- never closed", PTX_UNMATCHED_END_TAG, 2, 3},
      {"<![CDATA[x", PTX_UNMATCHED_END_TAG, 1, 1},
      {"<a b=\"1>", PTX_UNMATCHED_QUOTE, 1, 6},
      {"x 'y", PTX_UNMATCHED_QUOTE, 1, 3},
      {"< >", PTX_MISSING_START_TAG_NAME, 1, 1},
      {"<a>\n<?=", PTX_MISSING_START_TAG_NAME, 2, 1},
      {"<a>\n <?" "?>", PTX_MISSING_START_TAG_NAME, 2, 2},
      {"<a></>", PTX_MISSING_END_TAG_NAME, 1, 4},
      {"<a></a", PTX_MISSING_END_TAG_NAME, 1, 4},
      {"<a b=>", PTX_UNEXPECTED_TOKEN, 1, 6},
      {"<a =1>", PTX_UNEXPECTED_TOKEN, 1, 4},
      {"<a b", PTX_UNEXPECTED_TOKEN, 1, 5},
      {"<a>x>", PTX_UNEXPECTED_TOKEN, 1, 5},
      {"<a>/></a>", PTX_UNEXPECTED_TOKEN, 1, 4},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.text);
    PtxResults results{};
    EXPECT_EQ(Parse(c.text, &results), nullptr);
    EXPECT_EQ(results.error, c.error);
    EXPECT_EQ(results.line, c.line);
    EXPECT_EQ(results.column, c.column);
    EXPECT_EQ(g_Results.error, c.error);
  }
}

TEST(PtxParse, EmptyAndBlankDataGiveAnEmptyRoot) {
  for (const char* text : {"", " \t\r\n"}) {
    PtxResults results{-1, -1, -1};
    PtxTree root = Parse(text, &results);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->nodeCount, 0);
    EXPECT_EQ(results.error, PTX_NO_ERROR);
  }
}

// depth elements one inside the other, each named unlike its parent.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e" + std::to_string(i) + ">";
  text += "deep";
  for (int i = depth - 1; i >= 0; --i) text += "</e" + std::to_string(i) + ">";
  return text;
}

TEST(PtxParse, NestingIsCapped) {
  PtxTree deepest = Parse(Nested(PTX_MAX_DEPTH));
  ASSERT_NE(deepest, nullptr);
  const PtxElement* element = deepest.get();
  int depth = 0;
  while (const PtxElement* child = ChildElement(element, 0)) {
    element = child;
    ++depth;
  }
  EXPECT_EQ(depth, PTX_MAX_DEPTH);
  EXPECT_EQ(TextOf(element, 0), "deep");

  PtxResults results{};
  EXPECT_EQ(Parse(Nested(PTX_MAX_DEPTH + 1), &results), nullptr);
  EXPECT_EQ(results.error, PTX_INVALID_TAG);
  EXPECT_EQ(results.column, static_cast<int>(Nested(PTX_MAX_DEPTH + 1).find("<e256>")) + 1);

  // Far beyond the cap, and never closed: refused, not a stack overflow.
  std::string hostile;
  for (int i = 0; i < 100000; ++i) hostile += "<x" + std::to_string(i) + ">";
  EXPECT_EQ(Parse(hostile, &results), nullptr);
  EXPECT_EQ(results.error, PTX_INVALID_TAG);
}

TEST(PtxParse, LongSiblingRunsNeedNoRecursion) {
  std::string text = "<r>";
  for (int i = 0; i < 5000; ++i) text += "<i>" + std::to_string(i);
  text += "</r>";
  PtxTree root = Parse(text);
  ASSERT_NE(root, nullptr);
  PtxElement* r = ChildElement(root.get(), 0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->nodeCount, 5000);
  EXPECT_EQ(TextOf(ChildElement(r, 4999), 0), "4999");
}

TEST(PtxParse, ErrorTexts) {
  EXPECT_STREQ(PtxGetError(0), "No error");
  EXPECT_STREQ(PtxGetError(6), "Unmatched end tag");
  EXPECT_STREQ(PtxGetError(9), "No elements found");
  EXPECT_STREQ(PtxGetError(10), "Unknown");
  EXPECT_STREQ(PtxGetError(-1), "Unknown");
}

}  // namespace
