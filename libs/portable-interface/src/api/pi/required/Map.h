// cMap<K, V>: an ordered map over a left-leaning red-black tree (the 2-3
// variant: colours flip on the way up) that also keeps a list of its keys in
// the order they were first inserted. Replacing a value keeps the key's place
// in that list; removing a key and putting it again moves it to the end.
//
// Keys are ordered by the sign of `a - b` (strcmp for cStringUTF8), integral
// keys by plain comparison, which cannot overflow. Lookups are logarithmic;
// removing a key also walks the key list. Not synchronised: its owner
// serialises access.
#pragma once

#include <new>
#include <utility>
#include <type_traits>

#include "pi/required/Diagnostics.h"
#include "pi/required/List.h"
#include "pi/required/RefObject.h"

namespace nspi {

enum { eMapColor_Red = 0, eMapColor_Black = 1 };

template <class K, class V>
class PI_PUBLIC cMapTreeNode : public virtual cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cMapTreeNode(K const& key, V const& value) : mColor(eMapColor_Red), mKey(key), mValue(value) {}

  cSmartPtr<cMapTreeNode> mptrLeft;
  cSmartPtr<cMapTreeNode> mptrRight;
  int mColor;
  K mKey;
  V mValue;
};

template <class K, class V>
class PI_PUBLIC cMap : public virtual cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  typedef cMapTreeNode<K, V> Node;
  typedef cSmartPtr<Node> NodePtr;

  cMap() {}
  cMap(const cMap& other) : cMap() { *this = other; }
  ~cMap() override { ClearLinks(mptrRoot); }

  // Copies the other map's entries in its insertion order.
  cMap& operator=(const cMap& other) {
    if (this == &other) return *this;
    Clear();
    const typename cList<K>::Node* end = other.mKeys.GetHead();
    for (const typename cList<K>::Node* key = end->mptrNext; key != end; key = key->mptrNext) {
      Put(key->mValue, other.Get(key->mValue, V()));
    }
    return *this;
  }

  void Put(K const& key, V const& value) { mptrRoot = Insert(std::move(mptrRoot), key, value); }

  V Get(K const& key, V const& dflt) const {
    const Node* node = Find(key);
    return node ? node->mValue : dflt;
  }

  bool Has(K const& key) const { return Find(key) != nullptr; }

  void Remove(K const& key) {
    if (Has(key)) mptrRoot = Delete(std::move(mptrRoot), key);
  }

  void Clear() {
    ClearLinks(mptrRoot);
    mptrRoot = nullptr;
    mKeys.Clear();
  }

  // The keys in first-insertion order: how callers walk a map.
  const cList<K>& GetKeyList() const { return mKeys; }

  // The tree's root, lent; null when empty.
  Node* GetRoot() const { return mptrRoot; }

 private:
  static int Compare(K const& a, K const& b) {
    if constexpr (std::is_arithmetic<K>::value) {
      return (a > b) - (a < b);
    } else {
      const int difference = a - b;
      return (difference > 0) - (difference < 0);
    }
  }

  static bool IsRed(const Node* node) { return node && node->mColor == eMapColor_Red; }
  static Node* LeftOf(const Node* node) { return node ? static_cast<Node*>(node->mptrLeft) : nullptr; }

  static void Invert(Node* node) {
    if (node) node->mColor = node->mColor == eMapColor_Red ? eMapColor_Black : eMapColor_Red;
  }

  static void ColorFlip(Node* node) {
    Invert(node);
    Invert(node->mptrLeft);
    Invert(node->mptrRight);
  }

  // The rotated-up node takes the old top's colour; the old top turns red.
  // Links are moved, not copied: a rotation changes no reference count.
  static NodePtr RotateLeft(NodePtr h) {
    NodePtr x = std::move(h->mptrRight);
    x->mColor = h->mColor;
    h->mColor = eMapColor_Red;
    h->mptrRight = std::move(x->mptrLeft);
    x->mptrLeft = std::move(h);
    return x;
  }

  static NodePtr RotateRight(NodePtr h) {
    NodePtr x = std::move(h->mptrLeft);
    x->mColor = h->mColor;
    h->mColor = eMapColor_Red;
    h->mptrLeft = std::move(x->mptrRight);
    x->mptrRight = std::move(h);
    return x;
  }

  static NodePtr FixUp(NodePtr h) {
    if (IsRed(h->mptrRight)) h = RotateLeft(std::move(h));
    if (IsRed(h->mptrLeft) && IsRed(LeftOf(h->mptrLeft))) h = RotateRight(std::move(h));
    if (IsRed(h->mptrLeft) && IsRed(h->mptrRight)) ColorFlip(h);
    return h;
  }

  static NodePtr MoveRedLeft(NodePtr h) {
    ColorFlip(h);
    if (h->mptrRight && IsRed(LeftOf(h->mptrRight))) {
      h->mptrRight = RotateRight(std::move(h->mptrRight));
      h = RotateLeft(std::move(h));
      ColorFlip(h);
    }
    return h;
  }

  static NodePtr MoveRedRight(NodePtr h) {
    ColorFlip(h);
    if (IsRed(LeftOf(h->mptrLeft))) {
      h = RotateRight(std::move(h));
      ColorFlip(h);
    }
    return h;
  }

  const Node* Find(K const& key) const {
    const Node* node = mptrRoot;
    while (node) {
      const int order = Compare(key, node->mKey);
      if (order == 0) return node;
      node = order < 0 ? node->mptrLeft : node->mptrRight;
    }
    return nullptr;
  }

  // A new tree node whose key is also in the key list; null, with nothing
  // added, when memory is short for either or for a whole copy of the key (a
  // key copied short, an empty text, would sit out of order in the tree).
  NodePtr CreateNewNode(K const& key, V const& value) {
    NodePtr node = new (std::nothrow) Node(key, value);
    piAssert(!node.IsNull() && Compare(node->mKey, key) == 0, nullptr);
    cSmartPtr<typename cList<K>::Node> keyNode = new (std::nothrow) typename cList<K>::Node(key);
    piAssert(!keyNode.IsNull() && Compare(keyNode->mValue, key) == 0, nullptr);
    mKeys.Push(keyNode);
    return node;
  }

  // Takes the key out of the key list and clears the links of the tree node
  // that leaves the tree.
  void RemoveFromList(K const& key, Node* pPos) {
    piAssert(pPos != NULL);
    typename cList<K>::Node* end = mKeys.GetHead();
    for (typename cList<K>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
      if (node->mValue == key) {
        mKeys.Remove(node);
        break;
      }
    }
    pPos->mptrLeft = nullptr;
    pPos->mptrRight = nullptr;
    pPos->mColor = eMapColor_Red;
  }

  NodePtr Insert(NodePtr h, K const& key, V const& value) {
    if (h.IsNull()) return CreateNewNode(key, value);
    const int order = Compare(key, h->mKey);
    if (order == 0) {
      h->mValue = value;
    } else if (order < 0) {
      h->mptrLeft = Insert(std::move(h->mptrLeft), key, value);
    } else {
      h->mptrRight = Insert(std::move(h->mptrRight), key, value);
    }
    return FixUp(std::move(h));
  }

  static Node* Min(Node* node) {
    while (node->mptrLeft) node = node->mptrLeft;
    return node;
  }

  static NodePtr DeleteMin(NodePtr h) {
    if (h->mptrLeft.IsNull()) return nullptr;
    if (!IsRed(h->mptrLeft) && !IsRed(LeftOf(h->mptrLeft))) h = MoveRedLeft(std::move(h));
    h->mptrLeft = DeleteMin(std::move(h->mptrLeft));
    return FixUp(std::move(h));
  }

  // Only called for a key the tree holds.
  NodePtr Delete(NodePtr h, K const& key) {
    const int order = Compare(key, h->mKey);
    if (order < 0) {
      if (!IsRed(h->mptrLeft) && !IsRed(LeftOf(h->mptrLeft))) h = MoveRedLeft(std::move(h));
      h->mptrLeft = Delete(std::move(h->mptrLeft), key);
    } else {
      if (IsRed(h->mptrLeft)) h = RotateRight(std::move(h));
      if (order == 0 && h->mptrRight.IsNull()) {
        RemoveFromList(key, h);
        return nullptr;
      }
      if (!IsRed(h->mptrRight) && !IsRed(LeftOf(h->mptrRight))) h = MoveRedRight(std::move(h));
      if (Compare(key, h->mKey) == 0) {
        NodePtr successor = Min(h->mptrRight);
        const K deleted = h->mKey;
        h->mKey = successor->mKey;
        h->mValue = successor->mValue;
        h->mptrRight = DeleteMin(std::move(h->mptrRight));
        RemoveFromList(deleted, successor);
      } else {
        h->mptrRight = Delete(std::move(h->mptrRight), key);
      }
    }
    return FixUp(std::move(h));
  }

  static void ClearLinks(Node* node) {
    if (!node) return;
    ClearLinks(node->mptrLeft);
    ClearLinks(node->mptrRight);
    node->mptrLeft = nullptr;
    node->mptrRight = nullptr;
  }

  NodePtr mptrRoot;
  cList<K> mKeys;
};

}  // namespace nspi
