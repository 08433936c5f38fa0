/*
 * Tests cList, a ring of reference-counted nodes closed by a sentinel that GetHead() returns. The
 * helpers walk the ring both ways, so a link set in only one direction is noticed. Reference
 * counts are checked as well, because nodes may be held by the list, by their neighbours and by
 * callers at once. Pop and Shift hand a node over with no owner, which Take then becomes.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Types.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

typedef cList<std::string> List;
typedef List::Node Node;

std::vector<std::string> Forward(const List& list) {
  std::vector<std::string> out;
  // The sentinel holds no element: the walk starts behind it and stops on coming back to it. In an
  // empty list it is its own neighbour, so the loop does not run.
  for (Node* n = list.GetHead()->mptrNext; n != list.GetHead(); n = n->mptrNext) out.push_back(n->mValue);
  return out;
}

std::vector<std::string> Backward(const List& list) {
  std::vector<std::string> out;
  // Inserting at the front turns the backward walk round, so both helpers can be compared with the
  // same expected list.
  for (Node* n = list.GetHead()->mptrPrev; n != list.GetHead(); n = n->mptrPrev) out.insert(out.begin(), n->mValue);
  return out;
}

// The count is checked before the smart pointer takes the node, as owning it raises the count to
// 1. The node is released on return, after its value has been copied. Null becomes "<null>", so
// the table can expect it.
std::string Take(Node* handedOver) {
  if (!handedOver) return "<null>";
  EXPECT_EQ(handedOver->GetRefCount(), 0);
  cSmartPtr<Node> owner(handedOver);
  return owner->mValue;
}

TEST(List, OperationsAsATable) {
  List list;
  struct Step {
    const char* what;
    std::string taken;
    std::vector<std::string> expected;
  };
  // The new node goes straight to the list, which becomes its holder. The empty string means that
  // the step takes nothing out.
  auto push = [&](const char* v) { list.Push(new Node(v)); return std::string(); };
  auto unshift = [&](const char* v) { list.Unshift(new Node(v)); return std::string(); };
  // The actions share one list, so the rows build on each other. Get(2) in the insert row is B in
  // Z, A, B, and the new node goes in front of it.
  const std::vector<std::pair<std::function<std::string()>, Step>> kSteps = {
      {[&] { return push("A"); }, {"push A", "", {"A"}}},
      {[&] { return push("B"); }, {"push B", "", {"A", "B"}}},
      {[&] { return unshift("Z"); }, {"unshift Z", "", {"Z", "A", "B"}}},
      {[&] { list.Insert(list.Get(2), new Node("M")); return std::string(); }, {"insert before B", "", {"Z", "A", "M", "B"}}},
      {[&] { return list.Peek()->mValue; }, {"peek", "B", {"Z", "A", "M", "B"}}},
      {[&] { return Take(list.Shift()); }, {"shift", "Z", {"A", "M", "B"}}},
      {[&] { return Take(list.Pop()); }, {"pop", "B", {"A", "M"}}},
      {[&] { list.Remove(list.Get(0)); return std::string(); }, {"remove first", "", {"M"}}},
      {[&] { return Take(list.Pop()); }, {"pop last", "M", {}}},
      {[&] { return Take(list.Pop()); }, {"pop empty", "<null>", {}}},
      {[&] { return Take(list.Shift()); }, {"shift empty", "<null>", {}}},
  };
  for (const auto& [action, step] : kSteps) {
    // Calling the action performs the step, so it has to come before the checks on the list.
    EXPECT_EQ(action(), step.taken) << step.what;
    EXPECT_EQ(Forward(list), step.expected) << step.what;
    EXPECT_EQ(Backward(list), step.expected) << step.what;
    EXPECT_EQ(list.Size(), step.expected.size()) << step.what;
  }
  EXPECT_EQ(list.Peek(), nullptr);
  EXPECT_EQ(list.Get(0), nullptr);
}

TEST(List, RemovedNodeStillReachesItsFormerNeighbours) {
  List list;
  for (const char* v : {"a", "b", "c"}) list.Push(new Node(v));
  // Keeps the node alive through Remove. Its own links are left as they were, so a loop that
  // removes its current node can still move on from it.
  cSmartPtr<Node> cursor(list.Get(1));
  list.Remove(cursor);
  EXPECT_EQ(Forward(list), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(cursor->mptrPrev->mValue, "a");
  EXPECT_EQ(cursor->mptrNext->mValue, "c");
  EXPECT_EQ(cursor->GetRefCount(), 1);  // only the cursor holds it now
}

TEST(List, ClearLeavesNodesHeldElsewhereUnlinkedAndTheListUsable) {
  List list;
  for (const char* v : {"a", "b", "c"}) list.Push(new Node(v));
  // Without these two holders the nodes would be freed by Clear and could not be looked at
  // afterwards.
  cSmartPtr<Node> first(list.Get(0)), last(list.Get(2));
  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(list.Peek(), nullptr);
  for (Node* node : {static_cast<Node*>(first), static_cast<Node*>(last)}) {
    // Unlike Remove, Clear empties the links of the nodes, so one held elsewhere does not keep its
    // neighbours alive.
    EXPECT_TRUE(node->mptrPrev.IsNull());
    EXPECT_TRUE(node->mptrNext.IsNull());
    EXPECT_EQ(node->GetRefCount(), 1);
  }
  EXPECT_EQ(list.GetHead()->GetRefCount(), 3);  // the list and its own two links
  list.Push(first);
  list.Unshift(new Node("z"));
  EXPECT_EQ(Forward(list), (std::vector<std::string>{"z", "a"}));
  EXPECT_EQ(Backward(list), (std::vector<std::string>{"z", "a"}));
  EXPECT_EQ(first->GetRefCount(), 3);  // the caller and its two neighbours
}

TEST(List, NullNodesAndPositionsAreRefused) {
  platform::LogCapture capture;
  List list;
  list.Push(nullptr);
  list.Unshift(nullptr);
  list.Insert(list.GetHead(), nullptr);
  // A refused node is not taken over by the list, so the smart pointer is what frees it.
  cSmartPtr<Node> loose(new Node("x"));
  list.Insert(nullptr, loose);
  list.Remove(nullptr);
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_TRUE(capture.Contains("piAssert failed:pNode != NULL, "));
  EXPECT_TRUE(capture.Contains("piAssert failed:pPos != NULL, "));
  EXPECT_FALSE(list.Equal(list.GetHead()));
}

// Destroying a list frees every node, and the ring around the sentinel.
TEST(List, DestructionBreaksTheRing) {
  // Static, because the member functions of a local class cannot use an ordinary local variable.
  static int destroyed;
  destroyed = 0;
  struct Counted {
    Counted() = default;
    Counted(const Counted&) = default;
    Counted& operator=(const Counted&) = default;
    ~Counted() { ++destroyed; }
  };
  {
    cList<Counted> list;
    for (int i = 0; i < 3; ++i) list.Push(new cListNode<Counted>(Counted()));
    // Pushing also destroys the temporary Counted values, so the counter restarts here and shows
    // only what the list's end destroys.
    destroyed = 0;
  }
  EXPECT_EQ(destroyed, 4);  // three values and the sentinel's
}

}  // namespace
}  // namespace nspi
