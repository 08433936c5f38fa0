// The XML tree when memory runs out: each call of the table runs again and
// again with its k-th block refused (k = 0, 1, ...), once with that block
// only and once with every block from it on, until it completes. A call
// either succeeds with its whole result or answers its failure with nothing
// of its own left behind (the texts handed to an adding call are freed too);
// LeakSanitizer checks that after each call's sweep.
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "guidenet/ptx.h"
#include "ptx_test_util.h"

namespace {

using failalloc::SweepCall;

// A declaration holding a list whose entries outgrow one step of the entry
// array: two attributes, five elements with text, a CDATA section and a
// comment.
constexpr char kAnswer[] =
    "<?xml version=\"1.0\"?><list a=1 b><i>1</i><i>2</i><i>3</i><i>4</i><i>5</i><![CDATA[x<y]]><!-- c --></list>";
// The same written back compact: the declaration as an element.
constexpr char kAnswerWritten[] =
    "<xml version=\"1.0\"><list a=1 b><i>1</i><i>2</i><i>3</i><i>4</i><i>5</i><![CDATA[x<y]]><!-- c --></list></xml>";

constexpr int kAdded = 0;
constexpr int kNotAdded = 1;

// What one sweep attempt made, deleted by the call's restore.
PtxElement* g_root = nullptr;
// The texts an adding call takes over (freed by it when it answers null).
char* g_first = nullptr;
char* g_second = nullptr;
std::string g_written;

void DeleteTree() {
  PtxDeleteRoot(g_root);
  g_root = nullptr;
}

// A root whose entry array is full (one growth step of texts), and the
// text the next adding call takes over.
void FullRootAndText() {
  g_root = PtxCreateRoot();
  ASSERT_NE(g_root, nullptr);
  for (int i = 0; i < PTX_GROW_BY; ++i) ASSERT_NE(PtxAddText(g_root, PtxStrdup("t", 0), PTX_GROW_BY), nullptr);
  ASSERT_EQ(g_root->nodeCount, g_root->nodeCapacity);
  g_first = PtxStrdup("name", 0);
  ASSERT_NE(g_first, nullptr);
}

// The same with a second text, an attribute's value.
void FullRootAndTwoTexts() {
  FullRootAndText();
  g_second = PtxStrdup("\"value\"", 0);
  ASSERT_NE(g_second, nullptr);
}

// The added entry is the root's last, of the kind asked for.
bool LastEntryIs(int kind) {
  return g_root->nodeCount == PTX_GROW_BY + 1 && g_root->nodes[PTX_GROW_BY].kind == kind;
}

int Answer(const void* made) { return made != nullptr ? kAdded : kNotAdded; }

const std::vector<SweepCall>& Calls() {
  static const std::vector<SweepCall> calls = {
      {"PtxParseXML", [] {},
       [] {
         PtxResults results{};
         g_root = PtxParseXML(kAnswer, &results);
         return g_root != nullptr ? PTX_NO_ERROR : results.error;
       },
       PTX_NO_ERROR, {PTX_NO_XML_DATA}, DeleteTree, [] { return Compact(g_root) == kAnswerWritten; }},
      {"PtxCreateXMLString", [] { g_root = PtxParseXML(kAnswer, nullptr); },
       [] {
         char* text = PtxCreateXMLString(g_root, 0, nullptr);
         g_written = text != nullptr ? text : "";
         const int answer = Answer(text);
         std::free(text);
         return answer;
       },
       kAdded, {kNotAdded}, DeleteTree, [] { return g_written == kAnswerWritten; }},
      {"PtxCreateElements", [] { g_root = PtxParseXML("<a><b/></a>", nullptr); },
       [] { return Answer(PtxCreateElements(g_root, "a/b/c/d")); }, kAdded, {kNotAdded}, DeleteTree,
       [] { return Compact(g_root) == "<a><b><c><d/></c></b></a>"; }},
      {"PtxAddElement", FullRootAndText, [] { return Answer(PtxAddElement(g_root, g_first, PTX_GROW_BY)); }, kAdded,
       {kNotAdded}, DeleteTree, [] { return LastEntryIs(PTX_NODE_ELEMENT); }},
      {"PtxAddAttribute", FullRootAndTwoTexts,
       [] { return Answer(PtxAddAttribute(g_root, g_first, g_second, PTX_GROW_BY)); }, kAdded, {kNotAdded},
       DeleteTree, [] { return LastEntryIs(PTX_NODE_ATTRIBUTE); }},
      {"PtxAddText", FullRootAndText, [] { return Answer(PtxAddText(g_root, g_first, PTX_GROW_BY)); }, kAdded,
       {kNotAdded}, DeleteTree, [] { return LastEntryIs(PTX_NODE_TEXT); }},
      {"PtxAddCData", FullRootAndText, [] { return Answer(PtxAddCData(g_root, g_first, PTX_GROW_BY)); }, kAdded,
       {kNotAdded}, DeleteTree, [] { return LastEntryIs(PTX_NODE_CLEAR); }},
      {"PtxStrdup", [] {},
       [] {
         char* copy = PtxStrdup("abcdef", 3);
         g_written = copy != nullptr ? copy : "";
         const int answer = Answer(copy);
         std::free(copy);
         return answer;
       },
       kAdded, {kNotAdded}, [] {}, [] { return g_written == "abc"; }},
      {"PtxCreateRoot", [] {}, [] { return Answer(g_root = PtxCreateRoot()); }, kAdded, {kNotAdded}, DeleteTree,
       [] { return g_root->nodeCount == 0 && g_root->name == nullptr; }},
  };
  return calls;
}

class PtxMemory : public ::testing::TestWithParam<failalloc::SweepPart> {};

TEST_P(PtxMemory, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Parts, PtxMemory, ::testing::ValuesIn(failalloc::SweepParts(Calls().size())),
                         failalloc::SweepPartName);

// An entry array at the largest count an int holds cannot grow: each adding
// call answers null and frees the texts it was handed, with no sum past int.
TEST(PtxMemoryLimits, AnArrayAtTheIntLimitTakesNoEntry) {
  PtxElement full{};
  full.nodeCount = INT_MAX;
  full.nodeCapacity = INT_MAX;
  const std::vector<std::pair<const char*, void*>> cases = {
      {"element", PtxAddElement(&full, PtxStrdup("e", 0), PTX_GROW_BY)},
      {"attribute", PtxAddAttribute(&full, PtxStrdup("a", 0), PtxStrdup("1", 0), PTX_GROW_BY)},
      {"text", PtxAddText(&full, PtxStrdup("t", 0), PTX_GROW_BY)},
      {"cdata", PtxAddCData(&full, PtxStrdup("c", 0), PTX_GROW_BY)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, nullptr) << c.first;
  EXPECT_EQ(full.nodes, nullptr);
  failalloc::ExpectNothingLeft("the adding calls at the int limit");
}

}  // namespace
