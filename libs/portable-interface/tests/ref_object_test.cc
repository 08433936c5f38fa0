/*
 * Pins down the reference-counting rules of cIRefObjectImpl and cSmartPtr, first on one thread and
 * then on eight. Objects start at count 0, smart pointers add and drop references, and destructors
 * bump one shared counter that the tests compare with the expected number of deaths. The fixture
 * zeroes that counter before each test, so the numbers are per test.
 */
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/RefObject.h"

namespace nspi {
namespace {

// Atomic because the last Release, and with it the destructor, may run on any of the worker
// threads.
std::atomic<int> g_destroyed{0};

class Probe : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  ~Probe() override { ++g_destroyed; }
  // Lets one probe own another, for the test where releasing the parent would take the child
  // along.
  cSmartPtr<Probe> mptrChild;
};

class RefObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { g_destroyed = 0; }
};

TEST_F(RefObjectTest, CountStartsAtZeroAndReleaseDestroysAtOne) {
  Probe* probe = new Probe;
  EXPECT_EQ(probe->GetRefCount(), 0);
  EXPECT_EQ(probe->Retain(), 1);
  EXPECT_EQ(probe->Retain(), 2);
  // Release returns the count from before the drop, so 1 means that this call destroyed the
  // object. After that the pointer dangles, which is why only the global counter is read.
  EXPECT_EQ(probe->Release(), 2);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(probe->Release(), 1);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefObjectTest, ReduceHandsOverWithoutDestroying) {
  Probe* probe = new Probe;
  probe->Retain();
  // Reduce also returns the earlier count, but at zero it leaves the object alive and without an
  // owner; someone must take it or it leaks.
  EXPECT_EQ(probe->Reduce(), 1);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(probe->GetRefCount(), 0);
  cSmartPtr<Probe> owner(probe);  // the caller takes the handed-over object
  EXPECT_EQ(probe->GetRefCount(), 1);
}

TEST_F(RefObjectTest, SmartPointerCopiesAssignmentsAndHandOver) {
  {
    cSmartPtr<Probe> a(new Probe);
    cSmartPtr<Probe> b(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    b = a;  // its own pointee: no change
    EXPECT_EQ(a->GetRefCount(), 2);
    b = nullptr;
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_TRUE(b.IsNull());

    Probe* handed = a.PtrAndSetNull();
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(handed->GetRefCount(), 0);
    EXPECT_EQ(g_destroyed, 0);
    // Taking the raw pointer back brings the count from 0 to 1, so the end of the scope destroys
    // the probe.
    a = handed;
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefObjectTest, MovingASmartPointerHandsItsReferenceOver) {
  cSmartPtr<Probe> a(new Probe);
  cSmartPtr<Probe> b(std::move(a));
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(b->GetRefCount(), 1);
  cSmartPtr<Probe> c(new Probe);
  // A second holder makes the count 2 before the move, so a move that added or lost a reference
  // would show as 3 or 1.
  cSmartPtr<Probe> alsoB(b);
  c = std::move(b);  // the old pointee goes, the moved one keeps its count
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(c->GetRefCount(), 2);
  alsoB = std::move(c);  // the same pointee: one reference fewer
  EXPECT_EQ(alsoB->GetRefCount(), 1);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefObjectTest, AssigningAnObjectKeptAliveOnlyByTheOldOneIsSafe) {
  cSmartPtr<Probe> holder(new Probe);
  holder->mptrChild = new Probe;
  cSmartPtr<Probe> ptr(holder);
  holder = nullptr;
  // The right-hand side lives inside the object this assignment releases. The child must be
  // retained before the parent goes; in the other order the parent's destructor would drop the
  // child's only reference and ptr would hold a dead object. The one death counted is the
  // parent's.
  ptr = ptr->mptrChild;  // the child outlives its last holder being released
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(ptr->GetRefCount(), 1);
}

// An object with two interface bases has one count, whichever base it is reached through.
class iFirst : public iRefObject {
 public:
  virtual int First() = 0;
};
class iSecond : public iRefObject {
 public:
  virtual int Second() = 0;
};
// Holds a separate iRefObject base for each interface, yet both must lead to the same count.
class cBoth : public cIRefObjectImpl<iFirst, iSecond, iPlaceHolder2, iPlaceHolder3> {
 public:
  ~cBoth() override { ++g_destroyed; }
  int First() override { return 1; }
  int Second() override { return 2; }
};

// Interfaces deriving virtually from iRefObject share one iRefObject base.
class iLeft : public virtual iRefObject {
 public:
  virtual int Left() = 0;
};
class iRight : public virtual iRefObject {
 public:
  virtual int Right() = 0;
};
class cVirtualBoth : public cIRefObjectImpl<iLeft, iRight, iPlaceHolder2, iPlaceHolder3> {
 public:
  ~cVirtualBoth() override { ++g_destroyed; }
  int Left() override { return 1; }
  int Right() override { return 2; }
};

TEST_F(RefObjectTest, ObjectWithSeveralInterfacesIsDestroyedOnce) {
  cBoth* both = new cBoth;
  iFirst* first = both;
  iSecond* second = both;
  EXPECT_EQ(first->Retain(), 1);
  EXPECT_EQ(second->Retain(), 2);
  // Crosses from one interface to the other at run time. The cast to iRefObject starts from first
  // because a cBoth pointer has more than one such base and the conversion would be ambiguous.
  EXPECT_EQ(dynamic_cast<iSecond*>(static_cast<iRefObject*>(first)), second);
  EXPECT_EQ(first->Release(), 2);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(second->Release(), 1);
  EXPECT_EQ(g_destroyed, 1);

  cVirtualBoth* virtualBoth = new cVirtualBoth;
  iRefObject* root = static_cast<iLeft*>(virtualBoth);
  // A static_cast cannot go down from a virtual base, so dynamic_cast is needed here. The smart
  // pointer takes the first reference, and left then makes it 2, as seen through root.
  cSmartPtr<iRight> right(dynamic_cast<iRight*>(root));
  {
    cSmartPtr<iLeft> left(virtualBoth);
    EXPECT_EQ(root->GetRefCount(), 2);
  }
  EXPECT_EQ(right->Right(), 2);
  right = nullptr;
  EXPECT_EQ(g_destroyed, 2);
}

// The factory convention: count 0 on hand-over, destroyed when Init fails.
Probe* CreateProbe(bool initSucceeds) {
  // The local smart pointer holds count 1, so the early return destroys the probe. On success
  // PtrAndSetNull brings the count back to 0 without destroying.
  cSmartPtr<Probe> ptr(new Probe);
  if (!initSucceeds) return nullptr;
  return ptr.PtrAndSetNull();
}

TEST_F(RefObjectTest, CountZeroFactoryHandsOverToTheFirstSmartPointer) {
  EXPECT_EQ(CreateProbe(false), nullptr);
  EXPECT_EQ(g_destroyed, 1);
  {
    cSmartPtr<Probe> owner(CreateProbe(true));
    EXPECT_EQ(owner->GetRefCount(), 1);
  }
  EXPECT_EQ(g_destroyed, 2);
}

constexpr int kThreads = 8;
constexpr int kRounds = 20000;

// Odd threads copy smart pointers and even ones call Retain and Release directly, so both ways
// compete for one count. The owner keeps its reference throughout, so the count cannot reach zero
// early, and a lost update would leave something other than 1.
TEST_F(RefObjectTest, EightThreadsTakingAndDroppingReferences) {
  cSmartPtr<Probe> owner(new Probe);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&owner, t] {
      for (int i = 0; i < kRounds; ++i) {
        if (t % 2) {
          cSmartPtr<Probe> copy(owner);
          cSmartPtr<Probe> second = copy;
        } else {
          owner->Retain();
          owner->Release();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(owner->GetRefCount(), 1);
  EXPECT_EQ(g_destroyed, 0);
  owner = nullptr;
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefObjectTest, EightThreadsReleasingTheLastReferencesDestroyExactlyOnce) {
  for (int trial = 0; trial < 50; ++trial) {
    // Reset by hand, since the fixture does it once per test and each of the 50 trials expects
    // exactly one death.
    g_destroyed = 0;
    Probe* probe = new Probe;
    // Takes 800 references, 100 for each thread to drop, with no owner left over, so the last
    // Release happens inside some worker.
    for (int i = 0; i < kThreads * 100; ++i) probe->Retain();
    std::atomic<int> reportedLast{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([probe, &reportedLast] {
        for (int i = 0; i < 100; ++i) {
          // The returned value is the one thing to look at here: the probe may be gone as soon as
          // Release is back.
          if (probe->Release() == 1) ++reportedLast;
        }
      });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(g_destroyed, 1);
    ASSERT_EQ(reportedLast, 1);
  }
}

TEST_F(RefObjectTest, EightThreadsReducingNeverDestroy) {
  Probe* probe = new Probe;
  for (int i = 0; i < kThreads * 1000; ++i) probe->Retain();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([probe] {
      for (int i = 0; i < 1000; ++i) probe->Reduce();
    });
  }
  for (auto& thread : threads) thread.join();
  // All 8000 references are gone, yet the probe must still be alive for the count to be read.
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(probe->GetRefCount(), 0);
  // Adopts the ownerless probe so that it is destroyed at the end of the test.
  cSmartPtr<Probe> owner(probe);
}

}  // namespace
}  // namespace nspi
