#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Message.h"
#include "pi/required/Table.h"
#include "probe.h"

namespace nspi {
namespace {

using testing_probe::Probe;

// A peeked message popped and released elsewhere stays readable for the
// thread that peeked it.
TEST(MessageQueue, APeekedMessageOutlivesItsPop) {
  cSmartPtr<iMessageQueue> queue(piCreateMessageQueue());
  queue->PostMessage(nullptr, 7, Var("kept"), Var());
  iMessage* peeked = queue->PeekMessage();
  ASSERT_NE(peeked, nullptr);
  std::thread([&] { cSmartPtr<iMessage>(queue->PopMessage()); }).join();
  EXPECT_TRUE(queue->Empty());
  EXPECT_EQ(peeked->GetId(), 7u);
  EXPECT_STREQ(peeked->GetArg1().GetString(nullptr).c_str(), "kept");
}

// A held peek keeps a reference of its own and no other: the message
// outlives a pop and release on another thread and the peeking thread's next
// peek, and goes with the holder's release, even though the thread peeks no
// more (a lent peek would keep it for the thread until its next peek).
TEST(MessageQueue, AHeldPeekLivesExactlyUntilItsHolderLetsGo) {
  cSmartPtr<iMessageQueue> queue(piCreateMessageQueue());
  cSmartPtr<iMessageQueue> empty(piCreateMessageQueue());
  EXPECT_TRUE(piPeekMessageHeld(queue).IsNull());
  for (bool peekAgain : {true, false}) {
    SCOPED_TRACE(peekAgain ? "peeking again" : "peeking no more");
    bool senderGone = false;
    queue->PostMessage(new Probe(&senderGone), 7, Var("kept"), Var());
    cSmartPtr<iMessage> held = piPeekMessageHeld(queue);
    ASSERT_FALSE(held.IsNull());
    std::thread([&] { cSmartPtr<iMessage>(queue->PopMessage()); }).join();
    if (peekAgain) EXPECT_EQ(empty->PeekMessage(), nullptr);
    EXPECT_FALSE(senderGone);
    EXPECT_EQ(held->GetId(), 7u);
    EXPECT_STREQ(held->GetArg1().GetString(nullptr).c_str(), "kept");
    held = nullptr;
    EXPECT_TRUE(senderGone);
  }
}

TEST(MessageQueue, PeekGivesTheNewestAndPopTheOldest) {
  cSmartPtr<iMessageQueue> queue(piCreateMessageQueue());
  ASSERT_FALSE(queue.IsNull());
  EXPECT_TRUE(queue->Empty());
  EXPECT_EQ(queue->PeekMessage(), nullptr);
  EXPECT_EQ(queue->PopMessage(), nullptr);
  queue->PostMessage(nullptr, 1, Var("A"), Var());
  queue->PostMessage(nullptr, 2, Var("B"), Var());
  EXPECT_EQ(queue->PeekMessage()->GetId(), 2u);  // the tail, not the next pop
  cSmartPtr<iMessage> first(queue->PopMessage());
  EXPECT_EQ(first->GetId(), 1u);
  EXPECT_EQ(first->GetRefCount(), 1);  // handed over
  cSmartPtr<iMessage> second(queue->PopMessage());
  EXPECT_STREQ(second->GetArg1().GetString(nullptr).c_str(), "B");
  EXPECT_EQ(queue->PopMessage(), nullptr);

  queue->PostMessage(nullptr, 3, Var(), Var());
  queue->Clear();
  EXPECT_TRUE(queue->Empty());
}

TEST(MessageQueue, SendMessageQueuesNothing) {
  cSmartPtr<iMessageQueue> queue(piCreateMessageQueue());
  queue->SendMessage(nullptr, 1, Var(1), Var(2));
  EXPECT_TRUE(queue->Empty());
}

TEST(Message, ClonesShareArgumentsButNotTheSender) {
  bool senderGone = false;
  cSmartPtr<iTable> table(piCreateTable());
  cSmartPtr<iMessageQueue> queue(piCreateMessageQueue());
  queue->PostMessage(new Probe(&senderGone), 7, Var(static_cast<iTable*>(table)), Var(5));
  EXPECT_EQ(table->GetRefCount(), 2);  // one table, shared with the message
  cSmartPtr<iMessage> message(queue->PopMessage());
  cSmartPtr<iMessage> clone(message->Clone());
  EXPECT_EQ(clone->GetId(), 7u);
  EXPECT_EQ(clone->GetArg1().GetTable(nullptr), table);
  EXPECT_EQ(clone->GetArg2().GetI32(0), 5);
  EXPECT_EQ(clone->GetSender(), nullptr);
  EXPECT_NE(message->GetSender(), nullptr);
  EXPECT_EQ(table->GetRefCount(), 3);
  EXPECT_FALSE(senderGone);
  message = nullptr;  // dropped with its reference on the sender
  EXPECT_TRUE(senderGone);
  clone->SetSender(nullptr);
}

// Four producers post at once while one consumer drains: every message
// arrives once, and each producer's messages arrive in the order posted.
TEST(MessageQueue, FourProducersOneConsumer) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 2000;
  cSmartPtr<iMessageQueue> queue(piCreateMessageQueue());
  std::atomic<int> finishedProducers{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&queue, &finishedProducers, p] {
      for (int n = 0; n < kPerProducer; ++n) queue->PostMessage(nullptr, static_cast<unsigned>(p), Var(n), Var());
      finishedProducers.fetch_add(1);
    });
  }
  std::vector<int> next(kProducers, 0);
  bool inOrder = true;
  // Consume while the producers post; once all of them have finished, one more
  // empty pop means the queue holds nothing more. A lost message then shows as
  // a short count, never as a wait.
  for (;;) {
    const bool allPosted = finishedProducers.load() == kProducers;
    cSmartPtr<iMessage> message(queue->PopMessage());
    if (message.IsNull()) {
      if (allPosted) break;
      std::this_thread::yield();
      continue;
    }
    const unsigned producer = message->GetId();
    ASSERT_LT(producer, static_cast<unsigned>(kProducers));
    inOrder = inOrder && message->GetArg1().GetI32(-1) == next[producer];
    ++next[producer];
  }
  for (std::thread& producer : producers) producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
  EXPECT_TRUE(queue->Empty());
}

}  // namespace
}  // namespace nspi
