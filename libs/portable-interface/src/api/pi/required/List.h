// cList<T>: a doubly linked ring of reference-counted nodes around a sentinel.
// The first element is the sentinel's next node, the last its previous node;
// the list is empty when the sentinel's next node is the sentinel itself.
// Links are smart pointers in both directions, so a node stays alive while a
// neighbour, the sentinel or a caller holds it; a removed node keeps its own
// two links, so a cursor standing on it can still move on. The ring is broken
// explicitly on Clear and destruction. Not synchronised: its owner
// serialises access.
#pragma once

#include <utility>

#include "pi/required/Diagnostics.h"
#include "pi/required/RefObject.h"

namespace nspi {

template <class T>
class PI_PUBLIC cListNode : public virtual cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cListNode() : mValue() {}
  explicit cListNode(T const& value) : mValue(value) {}

  cSmartPtr<cListNode> mptrPrev;
  cSmartPtr<cListNode> mptrNext;
  T mValue;
};

template <class T>
class PI_PUBLIC cList : public virtual cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  typedef cListNode<T> Node;

  cList() : mptrHead(new Node()) {
    mptrHead->mptrPrev = mptrHead;
    mptrHead->mptrNext = mptrHead;
  }
  // Nodes are shared through their links: a list is never copied wholesale.
  cList(const cList&) = delete;
  cList& operator=(const cList&) = delete;

  ~cList() override {
    Clear();
    mptrHead->mptrPrev = nullptr;
    mptrHead->mptrNext = nullptr;
  }

  // Links pNode in front of pPos. The links that pass from pPos and its
  // predecessor to pNode are moved, so only pNode's count changes.
  virtual void Insert(Node* pPos, Node* pNode) {
    piAssert(pPos != NULL);
    piAssert(pNode != NULL);
    Node* prev = pPos->mptrPrev;
    pNode->mptrPrev = std::move(pPos->mptrPrev);
    pNode->mptrNext = std::move(prev->mptrNext);
    prev->mptrNext = pNode;
    pPos->mptrPrev = pNode;
  }

  // Unlinks pPos from its neighbours; pPos keeps its own links.
  virtual void Remove(Node* pPos) {
    piAssert(pPos != NULL);
    piAssert(pPos != GetHead());
    Node* prev = pPos->mptrPrev;
    Node* next = pPos->mptrNext;
    if (!prev || !next) return;  // not linked
    cSmartPtr<Node> keep(pPos);
    prev->mptrNext = next;
    next->mptrPrev = prev;
  }

  virtual void Unshift(Node* pNode) {
    piAssert(pNode != NULL);
    Insert(mptrHead->mptrNext, pNode);
  }

  // Unlinks the first element and hands it over (count taken off); null when empty.
  virtual Node* Shift() { return Take(mptrHead->mptrNext); }

  virtual void Push(Node* pNode) {
    piAssert(pNode != NULL);
    Insert(mptrHead, pNode);
  }

  // Unlinks the last element and hands it over; null when empty.
  virtual Node* Pop() { return Take(mptrHead->mptrPrev); }

  // The last element, lent; null when empty.
  virtual Node* Peek() const { return IsEmpty() ? nullptr : static_cast<Node*>(mptrHead->mptrPrev); }

  virtual unsigned Size() const {
    unsigned count = 0;
    for (Node* node = mptrHead->mptrNext; node != GetHead(); node = node->mptrNext) ++count;
    return count;
  }

  // The element at position i from the first, lent; null when i is not below the size.
  virtual Node* Get(unsigned i) const {
    for (Node* node = mptrHead->mptrNext; node != GetHead(); node = node->mptrNext) {
      if (i-- == 0) return node;
    }
    return nullptr;
  }

  // Every node leaves with both links cleared, first to last; the sentinel's
  // links to the first and the last are taken over rather than counted.
  virtual void Clear() {
    if (IsEmpty()) return;
    Node* head = mptrHead;
    cSmartPtr<Node> node = std::move(head->mptrNext);
    cSmartPtr<Node> last = std::move(head->mptrPrev);
    head->mptrNext = head;
    head->mptrPrev = head;
    while (static_cast<Node*>(node) != head) {
      cSmartPtr<Node> next = std::move(node->mptrNext);
      node->mptrPrev = nullptr;
      node = std::move(next);
    }
  }

  virtual bool Equal(Node const*) const { return false; }

  virtual Node* GetHead() const { return mptrHead; }

 private:
  bool IsEmpty() const { return static_cast<Node*>(mptrHead->mptrNext) == GetHead(); }

  Node* Take(Node* pNode) {
    if (IsEmpty()) return nullptr;
    cSmartPtr<Node> node(pNode);
    Remove(node);
    return node.PtrAndSetNull();
  }

  cSmartPtr<Node> mptrHead;
};

}  // namespace nspi
