// Building, finding and deleting entries of a tree.
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/ptx.h"
#include "ptx_test_util.h"

namespace {

// Exercises the calls that build, search and delete entries, on parsed trees and on trees made by
// hand. Texts handed to an adding call come from PtxStrdup, because the tree takes them over and
// frees them with itself. PtxTree deletes the root at the end of a test, so the element pointers
// taken from it are only borrowed.
TEST(PtxTree, PathsFindByPrefixAndCreateWhatIsMissing) {
  PtxTree root = Parse("<answer><result><code>0</code></result><list/></answer>");
  ASSERT_NE(root, nullptr);
  PtxElement* code = PtxFindElement(root.get(), "answer/result/code");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(TextOf(code, 0), "0");
  // Each step matches by prefix, "ans" for answer and "res" for result, and the slash at the end
  // adds no further step.
  EXPECT_EQ(PtxFindElement(root.get(), "ans/res/"), PtxFindElement(root.get(), "answer/result"));
  EXPECT_EQ(PtxFindElement(root.get(), ""), nullptr);
  EXPECT_EQ(PtxFindElement(root.get(), "answer/missing"), nullptr);

  // Only item and name are new here: answer/list is found and reused, which the parent check below
  // confirms.
  PtxElement* made = PtxCreateElements(root.get(), "answer/list/item/name");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "name");
  EXPECT_STREQ(made->parent->name, "item");
  EXPECT_EQ(made->parent->parent, PtxFindElement(root.get(), "answer/list"));
  // Asking again must find the same element rather than add a second one.
  EXPECT_EQ(PtxCreateElements(root.get(), "answer/list/item/name"), made);
}

TEST(PtxTree, EntryArraysGrowByTheStepAndKeepTheirEntries) {
  PtxTree root(PtxCreateRoot());
  ASSERT_NE(root, nullptr);
  PtxElement* list = PtxAddElement(root.get(), PtxStrdup("list", 0), PTX_GROW_BY);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 12; ++i) {
    ASSERT_NE(PtxAddAttribute(list, PtxStrdup(("a" + std::to_string(i)).c_str(), 0), PtxStrdup("v", 0), PTX_GROW_BY),
              nullptr);
    // Capacity is the entry count rounded up to whole steps: at i = PTX_GROW_BY the quotient is 1,
    // so a second step has been added.
    EXPECT_EQ(list->nodeCapacity, (i / PTX_GROW_BY + 1) * PTX_GROW_BY);
  }
  PtxAddText(list, PtxStrdup("text", 0), PTX_GROW_BY);
  PtxAddCData(list, PtxStrdup("c<d", 0), PTX_GROW_BY);
  int index = 0;
  int attributes = 0;
  while (PtxAttribute* attribute = PtxEnumAttributes(list, &index)) {
    EXPECT_EQ(std::string(attribute->name), "a" + std::to_string(attributes));
    ++attributes;
  }
  EXPECT_EQ(attributes, 12);
  // a1 was added before a10 and a11, which match the prefix too, so order decides the answer.
  EXPECT_STREQ(PtxFindAttribute(list, "a1")->name, "a1");  // first whose name starts with "a1"
  EXPECT_EQ(PtxFindAttribute(list, "a12"), nullptr) << "no name starts with it";
  EXPECT_EQ(PtxFindAttribute(list, "b"), nullptr);
  const std::string tail = " a11=v>text<![CDATA[c<d]]></list>";
  std::string written = Compact(list);
  ASSERT_GT(written.size(), tail.size());
  EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
}

TEST(PtxTree, DeletedEntriesAreSkippedByTheWriterAndTheEnumerators) {
  PtxTree root = Parse("<a><b/><c x=1/><d/></a>");
  ASSERT_NE(root, nullptr);
  PtxElement* a = ChildElement(root.get(), 0);
  // Entry 1 is c. Its slot stays in the array marked empty, so whoever walks the array has to
  // check the kind.
  PtxDeleteNode(&a->nodes[1]);
  EXPECT_EQ(a->nodes[1].kind, PTX_NODE_EMPTY);
  EXPECT_EQ(Compact(root.get()), "<a><b/><d/></a>");
  int index = 0;
  EXPECT_STREQ(PtxEnumElements(a, &index)->name, "b");
  EXPECT_STREQ(PtxEnumElements(a, &index)->name, "d");
  EXPECT_EQ(PtxEnumElements(a, &index), nullptr);

  // This empties the element but keeps the element itself, still linked to its parent, so reading
  // it afterwards is valid.
  PtxDeleteElement(a);
  EXPECT_EQ(a->nodeCount, 0);
  EXPECT_EQ(a->name, nullptr);
  EXPECT_EQ(a->parent, root.get());
}

TEST(PtxTree, SupportFunctions) {
  char* part = PtxStrdup("abcdef", 3);
  EXPECT_STREQ(part, "abc");
  std::free(part);
  char* whole = PtxStrdup("abcdef", 0);
  EXPECT_STREQ(whole, "abcdef");
  std::free(whole);
  char* bounded = PtxStrdup("ab", 10);  // never reads past the end of the text
  EXPECT_STREQ(bounded, "ab");
  std::free(bounded);

  const PtxClearTag* tags = PtxGetClearTags();
  const char* opens[] = {"<![CDATA[", "<PRE>", "<Script>", "<!--", "<!DOCTYPE"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(tags[i].open, opens[i]);
  // The table ends with a null open tag, which is what a loop over it stops at.
  EXPECT_EQ(tags[5].open, nullptr);

  PtxResults results{};
  PtxCountLinesAndColumns("ab\ncd\n\nxyz", 9, &results);
  EXPECT_EQ(results.line, 4);
  EXPECT_EQ(results.column, 3);
}

}  // namespace
