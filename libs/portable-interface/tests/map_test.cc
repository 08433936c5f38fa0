/*
 * Compares cMap with std::map while keys are put, replaced and removed, and inspects its nodes
 * directly. The map is held to two structures at once: a left-leaning red-black tree for lookup
 * and a key list that remembers insertion order. CheckSubtree verifies the tree and collects its
 * keys, KeyOrder reads the list, and MatchesReference joins both with the values and a height
 * limit. The later tests cover replacement, string keys, extreme integers and copying on small
 * maps.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/String.h"
#include "pi/required/Types.h"

namespace nspi {
namespace {

typedef cMap<int, int> IntMap;
typedef IntMap::Node Node;

template <class K, class V>
std::vector<K> KeyOrder(const cMap<K, V>& map) {
  std::vector<K> out;
  const cList<K>& keys = map.GetKeyList();
  // The list is a ring whose head carries no key: the walk starts behind it and stops on coming
  // back to it, so an empty list gives an empty vector.
  for (const cListNode<K>* n = keys.GetHead()->mptrNext; n != keys.GetHead(); n = n->mptrNext) out.push_back(n->mValue);
  return out;
}

// A missing child counts as black.
bool IsRed(const Node* n) { return n && n->mColor == eMapColor_Red; }

// Checks the left-leaning red-black shape below `node`; returns its black
// height, or -1 after recording a failure.
int CheckSubtree(const Node* node, bool isRoot, const int* low, const int* high, std::vector<int>* inorder,
                 std::string* failure) {
  if (!node) return 0;
  // The bounds are strict, so a duplicate key fails too; a null bound means that side is open.
  if ((low && node->mKey <= *low) || (high && node->mKey >= *high)) {
    *failure = "keys out of order at " + std::to_string(node->mKey);
    return -1;
  }
  if (IsRed(node->mptrRight)) {
    *failure = "red right link at " + std::to_string(node->mKey);
    return -1;
  }
  // Only the root may be red with a red left child: it is never recoloured black.
  if (!isRoot && IsRed(node) && IsRed(node->mptrLeft)) {
    *failure = "two red links in a row at " + std::to_string(node->mKey);
    return -1;
  }
  const int left = CheckSubtree(node->mptrLeft, false, low, &node->mKey, inorder, failure);
  if (left < 0) return -1;
  // Added between the two descents, which leaves the keys in ascending order.
  inorder->push_back(node->mKey);
  const int right = CheckSubtree(node->mptrRight, false, &node->mKey, high, inorder, failure);
  if (right < 0) return -1;
  if (left != right) {
    *failure = "black heights differ at " + std::to_string(node->mKey);
    return -1;
  }
  // Red nodes add nothing: a black node with one red leaf on its left has height 1, as both sides
  // return 0.
  return left + (IsRed(node) ? 0 : 1);
}

int Height(const Node* node) { return node ? 1 + std::max(Height(node->mptrLeft), Height(node->mptrRight)) : 0; }

::testing::AssertionResult MatchesReference(const IntMap& map, const std::map<int, int>& reference,
                                            const std::vector<int>& insertionOrder) {
  std::string failure;
  std::vector<int> inorder;
  if (CheckSubtree(map.GetRoot(), true, nullptr, nullptr, &inorder, &failure) < 0) {
    return ::testing::AssertionFailure() << failure;
  }
  std::vector<int> expectedKeys;
  // INT_MIN serves as the answer for a missing key; no test here that compares with a reference
  // stores it as a value, so an absent key cannot pass for a match.
  for (const auto& entry : reference) {
    expectedKeys.push_back(entry.first);
    if (map.Get(entry.first, INT_MIN) != entry.second) {
      return ::testing::AssertionFailure() << "value of " << entry.first;
    }
  }
  // The loop above looks up only the keys expected; this also catches keys the tree should no
  // longer hold.
  if (inorder != expectedKeys) return ::testing::AssertionFailure() << "tree keys differ from std::map";
  if (KeyOrder(map) != insertionOrder) return ::testing::AssertionFailure() << "insertion order lost";
  // A left-leaning tree of n keys is at most 2 * log2(n + 1) high, and the extra 1 allows for a
  // red root over a red left child. For 1023 keys that is 21.
  const double bound = 2 * std::log2(double(reference.size()) + 1) + 1;
  if (Height(map.GetRoot()) > bound) return ::testing::AssertionFailure() << "height " << Height(map.GetRoot());
  return ::testing::AssertionSuccess();
}

TEST(Map, RandomSequenceKeepsTheTreeBalancedAndAgreesWithStdMap) {
  std::mt19937 random(20260);
  // Eight keys bring constant replacement and removal, 2000 keys a larger tree.
  for (int range : {8, 64, 2000}) {
    IntMap map;
    std::map<int, int> reference;
    std::vector<int> insertionOrder;
    std::uniform_int_distribution<int> key(0, range - 1);
    for (int step = 0; step < 4000; ++step) {
      const int k = key(random);
      const bool put = random() % 3 != 0;
      if (put) {
        const int value = int(random() % 1000);
        // Asked before the reference is written, since reference[k] would create the key. Only a
        // new key joins the end of the order.
        if (!reference.count(k)) insertionOrder.push_back(k);
        reference[k] = value;
        map.Put(k, value);
      } else {
        // The key may be absent. Remove is called on the map all the same and must then change
        // nothing.
        if (reference.erase(k)) insertionOrder.erase(std::find(insertionOrder.begin(), insertionOrder.end(), k));
        map.Remove(k);
      }
      ASSERT_EQ(map.Has(k), put) << "step " << step;
      ASSERT_TRUE(MatchesReference(map, reference, insertionOrder)) << "range " << range << " step " << step;
    }
  }
}

TEST(Map, AscendingAndDescendingRunsStayBalanced) {
  IntMap up, down;
  std::map<int, int> reference;
  std::vector<int> upOrder, downOrder;
  for (int i = 0; i < 1024; ++i) {
    up.Put(i, i);
    down.Put(-i, i);
    upOrder.push_back(i);
  }
  for (int i = 0; i < 1024; ++i) reference[i] = i;
  EXPECT_TRUE(MatchesReference(up, reference, upOrder));
  // Takes out every even key, leaving 512 odd ones whose order must be unchanged.
  for (int i = 0; i < 1024; i += 2) {
    up.Remove(i);
    reference.erase(i);
    upOrder.erase(std::find(upOrder.begin(), upOrder.end(), i));
  }
  EXPECT_TRUE(MatchesReference(up, reference, upOrder));
  // 1024 keys need a little over 10 levels at best, taken as 11 here, giving a limit of 23; a tree
  // that degenerated into a chain would be 1024 high.
  EXPECT_LE(Height(down.GetRoot()), 2 * 11 + 1);
}

TEST(Map, ReplacingKeepsTheKeyInPlaceAndPuttingAgainAfterRemoveMovesItToTheEnd) {
  cMap<cStringUTF8, int> map;
  map.Put("b", 1);
  map.Put("a", 2);
  map.Put("c", 3);
  map.Put("b", 4);
  EXPECT_EQ(KeyOrder(map), (std::vector<cStringUTF8>{"b", "a", "c"}));
  EXPECT_EQ(map.Get("b", 0), 4);
  map.Remove("b");
  map.Remove("missing");
  EXPECT_FALSE(map.Has("b"));
  EXPECT_EQ(map.Get("b", -1), -1);
  map.Put("b", 5);
  EXPECT_EQ(KeyOrder(map), (std::vector<cStringUTF8>{"a", "c", "b"}));
}

TEST(Map, StringKeysAreCaseSensitive) {
  cMap<cStringUTF8, int> map;
  map.Put("Key", 1);
  map.Put("key", 2);
  EXPECT_EQ(map.Get("Key", 0), 1);
  EXPECT_EQ(map.Get("key", 0), 2);
  EXPECT_EQ(map.GetKeyList().Size(), 2u);
}

TEST(Map, IntegerKeysFarApartCompareWithoutOverflow) {
  IntMap map;
  // Comparing by subtraction would overflow here, as INT_MIN - INT_MAX does not fit an int, and
  // could send a key down the wrong side.
  map.Put(INT_MAX, 1);
  map.Put(INT_MIN, 2);
  map.Put(0, 3);
  EXPECT_EQ(map.Get(INT_MAX, 0), 1);
  EXPECT_EQ(map.Get(INT_MIN, 0), 2);
  EXPECT_EQ(map.Get(0, 0), 3);
}

TEST(Map, AssignmentCopiesInInsertionOrderAndSelfAssignmentChangesNothing) {
  IntMap a;
  for (int k : {5, 1, 9, 3}) a.Put(k, k * 10);
  const IntMap& self = a;
  // Source and target are one object: a copy that emptied its target first would lose all four
  // keys.
  a = self;
  EXPECT_EQ(KeyOrder(a), (std::vector<int>{5, 1, 9, 3}));
  IntMap b;
  // Gives b a key that a lacks, so the assignment must replace the contents and not merge them.
  b.Put(7, 70);
  b = a;
  EXPECT_EQ(KeyOrder(b), (std::vector<int>{5, 1, 9, 3}));
  EXPECT_EQ(b.Get(9, 0), 90);
  EXPECT_FALSE(b.Has(7));
  IntMap c(a);
  // Cleared after c was copied from it, so c shows that a copy has nodes of its own.
  a.Clear();
  EXPECT_EQ(a.GetRoot(), nullptr);
  EXPECT_EQ(a.GetKeyList().Size(), 0u);
  EXPECT_EQ(c.Get(3, 0), 30);
}

}  // namespace
}  // namespace nspi
