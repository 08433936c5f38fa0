// cThread: the object the owner holds, and the run state the started thread
// holds. The thread body uses only the run state (alive flag, events,
// runnable) and keeps a reference to it until it ends, so the owner may
// release the thread object while the thread still runs. A finished thread
// is joined by the next Start or by destruction; one still running when the
// object is destroyed is detached and ends on its own.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "pi/required/Diagnostics.h"
#include "threads/thread_mutex.h"

namespace nspi {
namespace {

constexpr unsigned long long kStartWaitMs = 60000;
constexpr unsigned long long kRestartStopWaitMs = 4294967295ull;
constexpr unsigned long long kDestroyStopWaitMs = 3000;
constexpr int kFixedPriority = 4;

std::atomic<piThreadEndHook> g_ThreadEndHook{nullptr};

}  // namespace

// What the running thread shares with its thread object.
class cThreadRun : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  std::atomic<unsigned> mluAlive{0};
  cSmartPtr<iThreadEvent> mptrEvWait;  // fired by the thread once it runs
  cSmartPtr<iThreadEvent> mptrEvQuit;  // fired by the thread when its runnable has returned
  cSmartPtr<iThreadRunnable> mptrJob;
};

namespace {

void* ThreadBody(void* argument) {
  // The reference Start took for this thread is ours now.
  cRefObject* raw = static_cast<cRefObject*>(argument);
  piAssert(raw != NULL, nullptr);
  cThreadRun* run = static_cast<cThreadRun*>(raw);
  cSmartPtr<cThreadRun> keep(run);
  run->Reduce();

  run->mluAlive.fetch_add(1);
  run->mptrEvWait->Fire();
  try {
    run->mptrJob->Run();
  } catch (...) {
    piPrintConsole(eLogLevel_Error, "thread runnable threw; the thread ends");
  }
  run->mluAlive.store(0, std::memory_order_seq_cst);
  if (const piThreadEndHook hook = g_ThreadEndHook.load()) hook();
  run->mptrJob = nullptr;
  run->mptrEvQuit->Fire();
  return nullptr;
}

}  // namespace

class cThread : public cIRefObjectImpl<iThread, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  explicit cThread(const char* name) : mName(name ? name : ""), mHandle(), mbJoinable(false) {}

  ~cThread() override {
    if (mptrRun.IsNull()) return;  // Init failed: nothing ever ran
    // A thread destroying its own object cannot end while it waits for
    // itself: it is detached at once.
    const bool onOwnThread = mbJoinable && pthread_equal(mHandle, pthread_self());
    if (!onOwnThread) Stop(kDestroyStopWaitMs);
    Reclaim(onOwnThread || mptrRun->mluAlive.load() != 0);
  }

  bool Init() {
    mptrLock = piCreateThreadMutex();
    piAssert(!mptrLock.IsNull(), false);
    mptrRun = new (std::nothrow) cThreadRun();
    piAssert(!mptrRun.IsNull(), false);
    mptrRun->mptrEvQuit = piCreateThreadEvent();
    piAssert(!mptrRun->mptrEvQuit.IsNull(), false);
    mptrRun->mptrEvWait = piCreateThreadEvent();
    piAssert(!mptrRun->mptrEvWait.IsNull(), false);
    return true;
  }

  bool IsAlive() override { return mptrRun->mluAlive.load() != 0; }

  bool Start(iThreadRunnable* pJob) override {
    piAssert(pJob != NULL, false);
    if (!Stop(kRestartStopWaitMs)) return false;
    cMutexLock lock(mptrLock);
    Reclaim(false);
    // Signals left from the previous run would end the next waits early.
    mptrRun->mptrEvWait->Reset();
    mptrRun->mptrEvQuit->Reset();
    mptrRun->mptrJob = pJob;
    mptrRun->Retain();  // the thread's reference, taken over by ThreadBody
    const int result = pthread_create(&mHandle, nullptr, ThreadBody, static_cast<cRefObject*>(mptrRun));
    if (result != 0) {
      mptrRun->mptrJob = nullptr;
      mptrRun->Release();
      piSetErrno(static_cast<unsigned>(result));
      return false;
    }
    mbJoinable = true;
    mptrRun->mptrEvWait->TimedWait(kStartWaitMs);
    return true;
  }

  bool Stop(unsigned long long timeoutMs) override {
    if (!IsAlive()) return true;
    mptrRun->mptrEvWait->Fire();
    if (IsAlive() && !mptrRun->mptrEvQuit->TimedWait(timeoutMs)) {
      cMutexLock lock(mptrLock);
      piAssert(false, false);
    }
    return true;
  }

  cStringUTF8 GetName() override { return mName; }
  unsigned long long GetAffinity() override { return 0; }
  bool SetAffinity(unsigned long long) override { return false; }
  bool SetPriority(int) override { return false; }
  int GetPriority() override { return kFixedPriority; }

 private:
  // Joins the last thread, or detaches it when it may still run.
  void Reclaim(bool detach) {
    if (!mbJoinable) return;
    if (detach) {
      pthread_detach(mHandle);
    } else {
      pthread_join(mHandle, nullptr);
    }
    mbJoinable = false;
  }

  cStringUTF8 mName;
  cSmartPtr<cThreadRun> mptrRun;
  cSmartPtr<iThreadMutex> mptrLock;
  pthread_t mHandle;
  bool mbJoinable;
};

iThread* piCreateThread(const char* name) {
  cSmartPtr<cThread> thread(new (std::nothrow) cThread(name));
  if (thread.IsNull() || !thread->Init()) return nullptr;
  return thread.PtrAndSetNull();
}

void piSetThreadEndHook(piThreadEndHook hook) { g_ThreadEndHook.store(hook); }

long long piGetThreadId() { return static_cast<long long>(syscall(SYS_gettid)); }

}  // namespace nspi
