// Messages (an id, two Var arguments and an optional sender) and the
// thread-safe first-in first-out message queue. Every queue operation holds
// the queue's recursive mutex for its whole duration, so several threads may
// post while one drains. A message is not locked: its sender and arguments
// are set before it is queued and only read afterwards.
//
// PeekMessage lends the newest message (the tail, not the one PopMessage
// answers next), kept alive for the calling thread until its next peek even
// when another thread pops it; PopMessage hands the oldest over to the caller. SendMessage
// takes and releases the mutex and queues nothing.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/Var.h"

namespace nspi {

class PI_PUBLIC iMessage : public iRefObject {
 public:
  virtual unsigned GetId() const = 0;
  virtual Var GetArg1() const = 0;
  virtual Var GetArg2() const = 0;
  // Retains the new sender (null allowed) and releases the old one.
  virtual void SetSender(iRefObject* sender) = 0;
  // Lent.
  virtual iRefObject* GetSender() const = 0;
  // Same id and arguments, no sender; count 0.
  virtual iMessage* Clone() const = 0;
};

class PI_PUBLIC iMessageQueue : public iRefObject {
 public:
  virtual bool Empty() const = 0;
  virtual void SendMessage(iRefObject* sender, unsigned id, const Var& first, const Var& second) = 0;
  virtual void PostMessage(iRefObject* sender, unsigned id, const Var& first, const Var& second) = 0;
  virtual iMessage* PopMessage() = 0;
  virtual iMessage* PeekMessage() = 0;
  virtual void Clear() = 0;
};

// A new message with copies of both arguments and no sender, count 0.
PI_PUBLIC iMessage* piCreateMessage(unsigned id, const Var& first, const Var& second);
// A new empty queue, count 0; null when its mutex cannot be made.
PI_PUBLIC iMessageQueue* piCreateMessageQueue();
// The newest message of `queue` with a reference of the caller's own, taken
// while the queue's lock is held: it stays alive whatever other threads pop
// until the caller lets it go. Null when the queue is empty. What hands a
// peeked message on (a wrapper for Java) takes it this way.
PI_PUBLIC cSmartPtr<iMessage> piPeekMessageHeld(iMessageQueue* queue);

}  // namespace nspi
