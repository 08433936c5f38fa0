// The probe and bus modules' own accessors: the shared accessor's behaviour
// through each module's parser record, with iterators of their own.
#include <string>

#include "gtest/gtest.h"
#include "guidenet/prb_xml.h"
#include "guidenet/qz_common.h"
#include "guidenet/rds_xml.h"

namespace {

// Runs the same small answers through the probe, bus and shared accessors to show that they behave
// alike yet keep separate state. A test imports or loads an answer, walks from the root element to
// child nodes, reads fields, and then releases the accessor. The parser records and the bus
// operation table are globals, so a test that swaps an entry has to put the original functions
// back before it ends.
const char kAnswer[] =
    "<?xml version=\"1.0\"?><probe><p a=\"x&amp;y\">one</p><p>two</p><p>three<![CDATA[a&amp;<b>]]></p></probe>";

TEST(ModuleAccessors, ProbeFieldsComeAsStored) {
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  // The array's size counts its terminating zero, which is not part of the answer, so one is taken
  // off.
  ASSERT_EQ(PRB_ImportXMLData(&ops, &accessor, kAnswer, sizeof kAnswer - 1), 1);
  EXPECT_NE(g_prb_m.parse, nullptr) << "the record is filled on first use";
  PtxNode* root = ops.rootElement("probe", &accessor);
  ASSERT_NE(root, nullptr);
  int id = 0;
  PtxElement* p = ops.firstChild("p", static_cast<PtxElement*>(root->data), &id);
  ASSERT_NE(p, nullptr);
  char out[16] = "untouched";
  EXPECT_STREQ(PRB_GetFieldData(out, sizeof out, ops.attributeByName("a", p)), "\"x&amp;y\"")
      << "quotes kept, no entity decoded";
  EXPECT_STREQ(PRB_GetFieldData(out, 4, ops.nodeByIndex(p, 1)), "one");
  // Three bytes hold two characters and the terminator, so the value is cut rather than refused.
  EXPECT_STREQ(PRB_GetFieldData(out, 3, ops.nodeByIndex(p, 1)), "on");
  // An element node is none of the three kinds the reader copies from, so it takes the default
  // branch and returns null.
  EXPECT_EQ(PRB_GetFieldData(out, sizeof out, root), nullptr) << "an element";
  PtxNode* third = ops.nodeByIndex(static_cast<PtxElement*>(root->data), 2);
  ASSERT_NE(third, nullptr);
  // Index 0 is the text "three"; the clear section follows it as a node of its own at index 1.
  EXPECT_STREQ(PRB_GetFieldData(out, sizeof out, ops.nodeByIndex(static_cast<PtxElement*>(third->data), 1)),
               "a&amp;<b>")
      << "a clear section's value as written";
  PRB_ReleaseXmlFileAccessor(&accessor);
  EXPECT_EQ(accessor.root, nullptr);
  // The id from firstChild outlives the tree as a number only. Release must end its iterator, or
  // this call would walk freed nodes.
  EXPECT_EQ(ops.nextChild(id), nullptr);
  EXPECT_EQ(PRB_ImportXMLData(&ops, &accessor, "<a></b>", 7), 0);
  EXPECT_EQ(g_Results.error, PTX_UNMATCHED_END_TAG) << "errors in the shared result";
}

// Every tree step goes through the module's record: a record whose parse
// refuses makes the module's load fail while the shared accessor loads.
TEST(ModuleAccessors, TreeStepsGoThroughTheRecord) {
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  PRB_InitXmlFileAccessor(&ops, &accessor);
  // The replacement has to come after the init call, which fills every entry of the record.
  g_prb_m.parse = [](const char*, PtxResults*) -> PtxElement* { return nullptr; };
  EXPECT_EQ(ops.load(kAnswer, sizeof kAnswer - 1, &accessor), 0);
  XmlAccessorOps shared{};
  XmlFileAccessor sharedAccessor{};
  EXPECT_EQ(T_ImportXMLData(&shared, &sharedAccessor, kAnswer, sizeof kAnswer - 1, nullptr), 1);
  ReleaseXmlFileAccessor(&sharedAccessor);
  // The record is global and keeps the refusing parse until it is filled again; the load below and
  // later tests need the real one.
  PRB_InitPtxXmlParser(&g_prb_m);
  EXPECT_EQ(ops.load(kAnswer, sizeof kAnswer - 1, &accessor), 1);
  PRB_ReleaseXmlFileAccessor(&accessor);

  int calls = 0;
  // A lambda with captures cannot become a plain function pointer, so the count is reached through
  // a static pointer.
  static int* counter = nullptr;
  counter = &calls;
  RdsInitXmlFileAccessor(&g_xmlOper, &accessor);
  g_PtxXmlOper.nextEntry = [](PtxElement* element, int* index, RdsPtxParserOps* self) {
    EXPECT_EQ(self, &g_PtxXmlOper);
    ++*counter;
    // Forwarding to the real step keeps the load working while its calls are counted.
    return Rds_PtxEnumNodes(element, index);
  };
  ASSERT_EQ(g_xmlOper.load(kAnswer, sizeof kAnswer - 1, &accessor), 1);
  EXPECT_NE(g_xmlOper.rootElement("probe", &accessor), nullptr);
  EXPECT_GT(calls, 0);
  RdsReleaseXmlFileAccessor(&accessor);
  // Puts the plain step back. The counting one writes through a pointer to a local that is gone
  // once the test returns.
  Rds_InitPtxXmlParser(&g_PtxXmlOper);
}

// Both modules' readers compare names whole: fields named after their
// element (<bus><busFrom>) are its children.
TEST(ModuleAccessors, FieldsNamedAfterTheirElementAreChildren) {
  const char answer[] = "<?xml version=\"1.0\"?><bus><busFrom>a</busFrom><busTo>b</busTo></bus>";
  XmlAccessorOps probeOps{};
  XmlFileAccessor probeAccessor{};
  ASSERT_EQ(PRB_ImportXMLData(&probeOps, &probeAccessor, answer, sizeof answer - 1), 1);
  XmlFileAccessor busAccessor{};
  RdsInitXmlFileAccessor(&g_xmlOper, &busAccessor);
  ASSERT_EQ(g_xmlOper.load(answer, sizeof answer - 1, &busAccessor), 1);
  const struct {
    XmlAccessorOps* ops;
    XmlFileAccessor* accessor;
  } modules[] = {{&probeOps, &probeAccessor}, {&g_xmlOper, &busAccessor}};
  for (const auto& module : modules) {
    PtxNode* root = module.ops->rootElement("bus", module.accessor);
    ASSERT_NE(root, nullptr);
    auto* bus = static_cast<PtxElement*>(root->data);
    EXPECT_EQ(bus->nodeCount, 2);
    PtxNode* to = module.ops->childByName("busTo", bus);
    ASSERT_NE(to, nullptr);
    char text[8] = "";
    // The probe's reader serves the bus tree too, because it looks only at the node and not at the
    // accessor it came from.
    EXPECT_STREQ(PRB_GetFieldData(text, sizeof text, module.ops->nodeByIndex(static_cast<PtxElement*>(to->data), 0)),
                 "b");
  }
  PRB_ReleaseXmlFileAccessor(&probeAccessor);
  RdsReleaseXmlFileAccessor(&busAccessor);
}

TEST(ModuleAccessors, EachModuleKeepsItsOwnIterators) {
  XmlAccessorOps shared{};
  XmlAccessorOps probe{};
  XmlFileAccessor sharedAccessor{};
  XmlFileAccessor probeAccessor{};
  XmlFileAccessor busAccessor{};
  ASSERT_EQ(T_ImportXMLData(&shared, &sharedAccessor, kAnswer, sizeof kAnswer - 1, nullptr), 1);
  ASSERT_EQ(PRB_ImportXMLData(&probe, &probeAccessor, kAnswer, sizeof kAnswer - 1), 1);
  RdsInitXmlFileAccessor(&g_xmlOper, &busAccessor);
  ASSERT_EQ(g_xmlOper.load(kAnswer, sizeof kAnswer - 1, &busAccessor), 1);
  const auto first = [](XmlAccessorOps& ops, XmlFileAccessor& accessor, int* id) {
    return ops.firstChild("p", static_cast<PtxElement*>(ops.rootElement("probe", &accessor)->data), id);
  };
  int sharedId = 0;
  int probeId = 0;
  int busId = 0;
  ASSERT_NE(first(shared, sharedAccessor, &sharedId), nullptr);
  ASSERT_NE(first(probe, probeAccessor, &probeId), nullptr);
  ASSERT_NE(first(g_xmlOper, busAccessor, &busId), nullptr);
  // All three iterators are open at once, and in a single table they would need different ids to
  // be told apart. The same first id from each shows three tables.
  EXPECT_EQ(sharedId, 1000);
  EXPECT_EQ(probeId, 1000) << "a table of its own";
  EXPECT_EQ(busId, 1000);
  PRB_ReleaseXmlFileAccessor(&probeAccessor);
  EXPECT_EQ(probe.nextChild(probeId), nullptr);
  EXPECT_NE(shared.nextChild(sharedId), nullptr) << "the shared iterator is untouched";
  EXPECT_NE(g_xmlOper.nextChild(busId), nullptr) << "the bus iterator is untouched";
  ReleaseXmlFileAccessor(&sharedAccessor);
  RdsReleaseXmlFileAccessor(&busAccessor);
}

TEST(ModuleAccessors, ProbeNumbersAndMemory) {
  EXPECT_NEAR(PRB_atof("116.397128"), 116.397128, 1e-12);
  EXPECT_NE(PRB_atof("116.397128"), Myatof("116.397128")) << "double against single-precision weights";
  // The value -1.5 is exact in binary, so plain equality holds here, while the longer fraction
  // above needs a tolerance.
  EXPECT_EQ(PRB_atof(" -1.5"), -1.5);
  EXPECT_EQ(PRB_atol("-17"), -17);
  PrbMemTable table{};
  // A function of its own, with an address other than std::free, lets the check below tell a kept
  // entry from a default one.
  void (*const own)(void*) = [](void* block) { std::free(block); };
  table.release = own;
  PRB_init_mem(&table);
  EXPECT_EQ(table.release, own) << "a given entry is kept";
  // Eight zeroed bytes grow to sixteen. The two defaults share one heap, so the custom release can
  // end with std::free.
  void* block = table.reallocate(table.allocateZeroed(2, 4), 16);
  ASSERT_NE(block, nullptr);
  table.release(block);
  EXPECT_NE(table.allocate, nullptr);
}

}  // namespace
