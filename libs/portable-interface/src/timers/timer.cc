// cTimer: a due list kept in ascending due time (so Update looks only at
// the due prefix) and a map from id to record. Records are re-inserted in new
// list nodes, so a node unlinked during a walk only ever leads forward.
#include <climits>
#include <new>

#include "clamp/clamp.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/List.h"
#include "pi/required/Map.h"
#include "pi/required/Timer.h"

namespace nspi {

class TimerReg : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  TimerReg(unsigned tag, bool repeat, unsigned long long due, unsigned long long period, iTimerCallback* callback)
      : mdId(0), mluTag(tag), mbRepeat(repeat), mDueMs(due), mPeriodMs(period), mptrCallback(callback) {}

  int mdId;
  unsigned mluTag;
  bool mbRepeat;
  unsigned long long mDueMs;
  unsigned long long mPeriodMs;
  cSmartPtr<iTimerCallback> mptrCallback;
};

class cTimer : public cIRefObjectImpl<iTimer, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  typedef cList<cSmartPtr<TimerReg>>::Node Node;

  cTimer() : mdIdCounter(0), mLastUpdateMs(piGetUpTimeUS() / 1000) {}

  int SetTimeout(unsigned tag, unsigned long long periodMs, iTimerCallback* pCb) override {
    return Register(tag, periodMs, pCb, false);
  }

  int SetInterval(unsigned tag, unsigned long long periodMs, iTimerCallback* pCb) override {
    return Register(tag, periodMs, pCb, true);
  }

  void Clear(int dTimerID) override {
    piAssert(dTimerID > 0);
    mIds.Remove(dTimerID);
    Node* end = mDue.GetHead();
    for (Node* node = end->mptrNext; node != end; node = node->mptrNext) {
      if (node->mValue->mdId == dTimerID) {
        mDue.Remove(node);
        break;
      }
    }
  }

  void Update(unsigned long long nowUs) override {
    const unsigned long long nowMs = nowUs / 1000;
    Node* end = mDue.GetHead();
    cSmartPtr<Node> node = end->mptrNext;
    while (node != end) {
      cSmartPtr<Node> next = node->mptrNext;
      cSmartPtr<TimerReg> reg = node->mValue;
      if (reg->mDueMs > nowMs) break;
      // A node cleared by an earlier callback of this walk is already
      // unlinked and its timer gone from the map: it must not fire.
      if (mIds.Get(reg->mdId, nullptr) == reg) {
        mDue.Remove(node);
        if (reg->mbRepeat) {
          reg->mDueMs = clamp::AddSaturate(nowMs, reg->mPeriodMs);
          InsertByDue(reg);
        } else {
          mIds.Remove(reg->mdId);
        }
        reg->mptrCallback->OnTimer(reg->mluTag, nowUs);
      }
      node = next;
    }
    mLastUpdateMs = nowMs;
  }

 private:
  int Register(unsigned tag, unsigned long long periodMs, iTimerCallback* pCb, bool repeat) {
    piAssert(pCb != NULL, -1);
    // A period near 2^64 ms is due never, not at once.
    cSmartPtr<TimerReg> reg(
        new (std::nothrow) TimerReg(tag, repeat, clamp::AddSaturate(mLastUpdateMs, periodMs), periodMs, pCb));
    piAssert(!reg.IsNull(), -1);
    reg->mdId = NextId();
    InsertByDue(reg);
    mIds.Put(reg->mdId, reg);
    return reg->mdId;
  }

  // Ids count up from 1; past INT_MAX they start again at 1, passing over
  // those still registered, so an id never names two timers.
  int NextId() {
    do {
      mdIdCounter = mdIdCounter == INT_MAX ? 1 : mdIdCounter + 1;
    } while (mIds.Has(mdIdCounter));
    return mdIdCounter;
  }

  // In front of the first record due at the same time or later, so equal
  // due times fire newest first.
  void InsertByDue(TimerReg* reg) {
    cSmartPtr<Node> fresh(new (std::nothrow) Node(reg));
    piAssert(!fresh.IsNull());
    Node* end = mDue.GetHead();
    Node* node = end->mptrNext;
    while (node != end && node->mValue->mDueMs < reg->mDueMs) node = node->mptrNext;
    mDue.Insert(node, fresh);
  }

  cList<cSmartPtr<TimerReg>> mDue;
  cMap<int, cSmartPtr<TimerReg>> mIds;
  int mdIdCounter;
  unsigned long long mLastUpdateMs;
};

iTimer* piCreateTimer() { return new (std::nothrow) cTimer(); }

}  // namespace nspi
