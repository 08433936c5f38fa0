// The accessor's operations over parsed answers.
#include <string>

#include "gtest/gtest.h"
#include "guidenet/xml_accessor.h"

namespace {

// Drives the accessor through its operations table and the exported path walk, over small answers
// loaded from strings. A test first loads a text, then looks up the declaration, the root element,
// single entries or repeated children. The nodes and elements returned point into the accessor's
// tree, so they are used only until the next load or release. Iterators are shared between
// accessors, which makes the release after each test matter to the next one.
const char kHotel[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hotel id=\"7\"><result>OK</result><number><item>010-1234</item></number>"
    "<p>one</p><q/><p>two</p><p>three</p></hotel>";

class AccessorTest : public ::testing::Test {
 protected:
  void SetUp() override { InitXmlFileAccessor(&ops_, &accessor_); }
  // This also runs after a test that has released the accessor itself, so a second release must do
  // no harm.
  void TearDown() override { ReleaseXmlFileAccessor(&accessor_); }
  bool Load(const std::string& text) { return ops_.load(text.data(), static_cast<int>(text.size()), &accessor_) == 1; }
  PtxElement* Root(const char* name) {
    // The operation returns the entry in its parent's array; the element is that entry's data.
    PtxNode* node = ops_.rootElement(name, &accessor_);
    return node != nullptr ? static_cast<PtxElement*>(node->data) : nullptr;
  }
  static std::string Text(const PtxNode* node) {
    if (node == nullptr || node->kind != PTX_NODE_TEXT) return "<no text>";
    return static_cast<PtxText*>(node->data)->text;
  }
  XmlAccessorOps ops_{};
  XmlFileAccessor accessor_{};
};

TEST_F(AccessorTest, DeclarationRootElementAndPaths) {
  ASSERT_TRUE(Load(kHotel));
  char version[XML_DECLARATION_VALUE_SIZE];
  char encoding[XML_DECLARATION_VALUE_SIZE];
  ASSERT_NE(ops_.declaration(version, encoding, &accessor_), nullptr);
  EXPECT_STREQ(version, "\"1.0\"") << "values as stored, quotes included";
  EXPECT_STREQ(encoding, "\"UTF-8\"");
  PtxElement* hotel = Root("hotel");
  ASSERT_NE(hotel, nullptr);
  EXPECT_EQ(ops_.rootElement("hotel", &accessor_), accessor_.rootElement) << "cached";
  // hotel is already cached at this point, so the cache must be checked against the name and not
  // simply returned.
  EXPECT_EQ(Root("hote"), nullptr) << "exact names";

  // One name is taken per format letter: r picks the root element hotel, n steps to its child
  // number, and t goes to item and gives its text.
  EXPECT_EQ(Text(_FindTreeNode(&accessor_, "%r%n%t", "hotel", "number", "item")), "010-1234");
  EXPECT_EQ(Text(ops_.findPath(&accessor_, "%r%t", "hotel", "result")), "OK");
  EXPECT_EQ(Text(_FindTreeNode(&accessor_, "%r%t%n", "hotel", "result", "x")), "OK") << "text ends the walk";
  PtxNode* id = _FindTreeNode(&accessor_, "%r%a", "hotel", "id");
  ASSERT_NE(id, nullptr);
  EXPECT_STREQ(static_cast<PtxAttribute*>(id->data)->value, "\"7\"");
  EXPECT_EQ(_FindTreeNode(&accessor_, "%r%n%t", "hotel", "missing", "item"), nullptr);
  EXPECT_EQ(_FindTreeNode(&accessor_, "%r%t", "hotel", "q"), nullptr) << "an element without entries";
  EXPECT_EQ(_FindTreeNode(&accessor_, "%r%a%n", "hotel", "id", "x"), nullptr) << "no step below an attribute";
}

TEST_F(AccessorTest, NoDeclarationNoRootElement) {
  ASSERT_TRUE(Load("<hotel><result>OK</result></hotel>"));
  EXPECT_EQ(ops_.declaration(nullptr, nullptr, &accessor_), nullptr);
  // The tree does hold a hotel element, but the root element is looked up through the declaration,
  // which this text lacks.
  EXPECT_EQ(Root("hotel"), nullptr);
  ASSERT_TRUE(Load("<?xml version?><hotel/>"));
  EXPECT_EQ(Root("hotel"), nullptr) << "the declaration's last attribute has no value";
}

TEST_F(AccessorTest, ChildIterators) {
  ASSERT_TRUE(Load(kHotel));
  PtxElement* hotel = Root("hotel");
  int id = 0;
  std::string texts;
  // Only the id is passed on to nextChild, so the name and position live in the iterator. The q
  // between the first two p elements is skipped.
  for (PtxElement* p = ops_.firstChild("p", hotel, &id); p != nullptr; p = ops_.nextChild(id)) {
    texts += static_cast<PtxText*>(p->nodes[0].data)->text;
    texts += ' ';
  }
  EXPECT_EQ(texts, "one two three ");
  EXPECT_EQ(ops_.nextChild(id), nullptr) << "freed at the end";
  EXPECT_EQ(ops_.firstChild("none", hotel, &id), nullptr);

  int ids[XML_ITERATOR_COUNT];
  // All slots must be free here: the finished walk gave its slot back and the failed search for
  // "none" kept none. Ids then run upwards from the first.
  for (int i = 0; i < XML_ITERATOR_COUNT; ++i) {
    ASSERT_NE(ops_.firstChild("p", hotel, &ids[i]), nullptr) << i;
    EXPECT_EQ(ids[i], XML_ITERATOR_FIRST_ID + i);
  }
  EXPECT_EQ(ops_.firstChild("p", hotel, &id), nullptr) << "a 16th iterator is refused";
  ReleaseXmlFileAccessor(&accessor_);
  EXPECT_EQ(accessor_.root, nullptr);
  EXPECT_EQ(ops_.nextChild(ids[0]), nullptr) << "released with the accessor";
}

TEST_F(AccessorTest, EntryLookups) {
  ASSERT_TRUE(Load("<a x=1 y><b>t</b><x>elem</x></a>"));
  // The entries of a are 0: attribute x, 1: attribute y, 2: element b, 3: element x.
  PtxElement* a = static_cast<PtxElement*>(accessor_.root->nodes[0].data);
  PtxNode* x = ops_.childByName("x", a);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->kind, PTX_NODE_ATTRIBUTE) << "the first of that name, attribute or element";
  // The name is matched first and the kind checked afterwards: the first x is the attribute at 0,
  // so the element x at 3 is not reached.
  EXPECT_EQ(ops_.childByNameAndKind("x", a, PTX_NODE_ELEMENT), nullptr);
  EXPECT_EQ(ops_.childByNameAndKind("b", a, PTX_NODE_ELEMENT)->kind, PTX_NODE_ELEMENT);
  // A null name matches the first entry, whatever it is called.
  EXPECT_EQ(ops_.childByName(nullptr, a), &a->nodes[0]);
  EXPECT_EQ(ops_.attributeByName("b", a), nullptr);
  EXPECT_EQ(static_cast<PtxAttribute*>(ops_.attributeByName("y", a)->data)->value, nullptr);
  // Four entries make 0 to 3 the valid indexes; 4 and -1 on either side answer null.
  EXPECT_EQ(ops_.nodeByIndex(a, 3), &a->nodes[3]);
  EXPECT_EQ(ops_.nodeByIndex(a, 4), nullptr);
  EXPECT_EQ(ops_.nodeByIndex(a, -1), nullptr);
}

TEST_F(AccessorTest, ParseErrors) {
  // Parsing stops at </b>, which does not match the open a, so the later stray </c> plays no part.
  EXPECT_FALSE(Load("<a></b></a>x</c>"));
  EXPECT_EQ(accessor_.root, nullptr);
  char text[XML_ERROR_TEXT_SIZE];
  EXPECT_EQ(ops_.lastError(text), PTX_UNMATCHED_END_TAG);
  EXPECT_STREQ(text, "Unmatched end tag");
  // The error outlives the failed load and has to be cleared explicitly; after that the code is 0
  // with its own text.
  ops_.clearError();
  EXPECT_EQ(ops_.lastError(text), 0);
  EXPECT_STREQ(text, "No error");
}

}  // namespace
