#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/List.h"
#include "pi/required/Message.h"
#include "pi/required/Thread.h"

namespace nspi {

class cMessage : public cIRefObjectImpl<iMessage, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cMessage(unsigned id, const Var& first, const Var& second) : mluId(id), mFirst(first), mSecond(second) {}

  unsigned GetId() const override { return mluId; }
  Var GetArg1() const override { return mFirst; }
  Var GetArg2() const override { return mSecond; }
  void SetSender(iRefObject* sender) override { mptrSender = sender; }
  iRefObject* GetSender() const override { return mptrSender; }
  iMessage* Clone() const override { return piCreateMessage(mluId, mFirst, mSecond); }

 private:
  unsigned mluId;
  Var mFirst;
  Var mSecond;
  cSmartPtr<iRefObject> mptrSender;
};

iMessage* piCreateMessage(unsigned id, const Var& first, const Var& second) {
  return new (std::nothrow) cMessage(id, first, second);
}

class cMessageQueue : public cIRefObjectImpl<iMessageQueue, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  typedef cList<cSmartPtr<iMessage>>::Node Node;

  ~cMessageQueue() override {
    if (!mptrLock.IsNull()) Clear();
  }

  bool Init() {
    mptrLock = piCreateThreadMutex();
    piAssert(!mptrLock.IsNull(), false);
    return true;
  }

  bool Empty() const override {
    cMutexLock lock(mptrLock);
    return mMessages.Peek() == nullptr;
  }

  // Its effect is not settled: it queues nothing (see the header).
  void SendMessage(iRefObject*, unsigned, const Var&, const Var&) override { cMutexLock lock(mptrLock); }

  // A pop hands the node and its message over without a count of their own,
  // so once the lock is let go the queue must hold their only references: a
  // reference the poster dropped later could free a message the consumer has
  // just taken.
  void PostMessage(iRefObject* sender, unsigned id, const Var& first, const Var& second) override {
    cSmartPtr<Node> node;
    {
      cSmartPtr<iMessage> message(piCreateMessage(id, first, second));
      piAssert(!message.IsNull());
      message->SetSender(sender);
      node = new (std::nothrow) Node(message);
      piAssert(!node.IsNull());
    }
    cMutexLock lock(mptrLock);
    mMessages.Push(node);
    node = nullptr;
  }

  iMessage* PopMessage() override {
    cMutexLock lock(mptrLock);
    cSmartPtr<Node> node(mMessages.Shift());
    if (node.IsNull()) return nullptr;
    cSmartPtr<iMessage> message = node->mValue;
    node->mValue = nullptr;
    return message.PtrAndSetNull();
  }

  // The message is lent, yet another thread may pop and release it as soon
  // as the lock is let go: each thread keeps a reference, taken under the
  // lock, to the last message it peeked until its next peek.
  iMessage* PeekMessage() override {
    thread_local cSmartPtr<iMessage> lent;
    lent = PeekHeld();
    return lent;
  }

  // The newest message with a reference of the caller's own, taken under
  // the lock.
  cSmartPtr<iMessage> PeekHeld() {
    cMutexLock lock(mptrLock);
    Node* newest = mMessages.Peek();
    return newest ? newest->mValue : cSmartPtr<iMessage>();
  }

  void Clear() override {
    cMutexLock lock(mptrLock);
    mMessages.Clear();
  }

 private:
  cSmartPtr<iThreadMutex> mptrLock;
  cList<cSmartPtr<iMessage>> mMessages;
};

cSmartPtr<iMessage> piPeekMessageHeld(iMessageQueue* queue) {
  piAssert(queue != NULL, cSmartPtr<iMessage>());
  if (cMessageQueue* own = dynamic_cast<cMessageQueue*>(queue)) return own->PeekHeld();
  // A queue of the other copy of the runtime: its peek keeps the message
  // for this thread until the thread's next peek, long enough to retain it.
  return cSmartPtr<iMessage>(queue->PeekMessage());
}

iMessageQueue* piCreateMessageQueue() {
  cSmartPtr<cMessageQueue> queue(new (std::nothrow) cMessageQueue());
  if (queue.IsNull() || !queue->Init()) return nullptr;
  return queue.PtrAndSetNull();
}

}  // namespace nspi
