// cLogFacade and the free functions of nslog.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

#include "log/LogFacade.h"
#include "log/LogTesting.h"
#include "log_files.h"

namespace nslog {
namespace {

using nspi::cMutexLock;
using nspi::cSmartPtr;
using nspi::cStringUTF8;
using nspi::iLog;
using nspi::iMessage;
using nspi::iMessageQueue;
using nspi::iTable;
using nspi::iThread;
using nspi::iThreadEvent;
using nspi::iThreadMutex;

constexpr unsigned kReportMessageId = 1;
constexpr int kDefaultLevel = nspi::eLogLevel_System;
constexpr int kFlushBatch = 4096;
constexpr unsigned long long kCycleUs = 100000;
constexpr unsigned long long kStopWaitMs = 3000;
constexpr char kThreadName[] = "Log Thread";
constexpr long long kShortestReportLimitMs = 1000;
// Reports go nowhere until "report.cgi" names the endpoint of the log
// upload service.
constexpr char kBuiltInReportUrl[] = "";

std::atomic<logWallClock> g_WallClock{nullptr};
std::atomic<logUploadFunction> g_UploadFunction{nullptr};

time_t WallClockNow() {
  const logWallClock clock = g_WallClock.load();
  return clock ? clock() : time(nullptr);
}

LogUploadResult Upload(const LogUploadJob& job) {
  const logUploadFunction upload = g_UploadFunction.load();
  return upload ? upload(job) : logUploadReports(job);
}

// What the Log Thread uses, taken once when it starts: the facade may let go
// of its own references while the thread still runs.
struct LogThreadContext {
  cSmartPtr<iLog> log;
  cSmartPtr<iMessageQueue> queue;
  cSmartPtr<iThreadEvent> wake;
  cSmartPtr<iThreadMutex> userDataLock;
  cSmartPtr<iTable> userData;
  cStringUTF8 logFolder;
  cStringUTF8 sendingFolder;
  cStringUTF8 reportUrl;
  unsigned long long reportLimitMs;
};

}  // namespace

class cLogFacade : public nspi::cIRefObjectImpl<iLogFacade, nspi::iThreadRunnable, nspi::iPlaceHolder2,
                                                nspi::iPlaceHolder3> {
 public:
  ~cLogFacade() override { Stop(); }

  bool Start(const iTable* pConfig) override {
    piAssertInvalidArgument(pConfig != NULL, false);
    mptrConfig = pConfig->Clone();
    piAssert(!mptrConfig.IsNull(), false);
    nspi::piSetLogLevel(0);
    mQuit.exchange(0);
    mReportState.exchange(eReportState_Idle);

    // Without a cache folder there are no log folders to clean: the texts
    // would name "/log" and "/sending" at the root.
    cStringUTF8 cache = mptrConfig->GetString("file.cache_directory", nullptr);
    if (!cache.Empty() && !logUsableCacheFolder(cache)) cache.Clear();
    if (!cache.Empty()) {
      mLogFolder = logFolderOf(cache);
      mSendingFolder = sendingFolderOf(cache);
      logCleanFolder(cache, kLogFolderName, true);
      logCleanFolder(cache, kSendingFolderName, false);
    }

    cSmartPtr<iLog> log(nspi::piCreateLog(nspi::eLogBufferLimit));
    {
      std::lock_guard<std::mutex> guard(mMembers);
      mptrLog = log;
    }
    piAssert(!mptrLog.IsNull(), false);
    // A shorter bound for a whole upload may be set, never a longer one.
    const long long limitMs = mptrConfig->GetI64("report.limit_ms", static_cast<long long>(kReportWholeLimitMs));
    mReportLimitMs = static_cast<unsigned long long>(
        std::clamp(limitMs, kShortestReportLimitMs, static_cast<long long>(kReportWholeLimitMs)));
    piPrintConsole(nspi::eLogLevel_Debug, "try to initialize log backends.");
    if (!InitBackends(cache)) piPrintConsole(nspi::eLogLevel_Error, "unable to initialize log backends.");
    piPrintConsole(nspi::eLogLevel_Debug, "initialize log backends successfully.");

    mptrMQ = nspi::piCreateMessageQueue();
    piAssert(!mptrMQ.IsNull(), false);
    cSmartPtr<iThreadEvent> wake(nspi::piCreateThreadEvent());
    cSmartPtr<iThreadMutex> lock(nspi::piCreateThreadMutex());
    cSmartPtr<iTable> userData(nspi::piCreateTable());
    {
      std::lock_guard<std::mutex> guard(mMembers);
      mptrWait = wake;
      mptrLock = lock;
      mptrUserData = userData;
    }
    piAssert(!mptrWait.IsNull(), false);
    piAssert(!mptrLock.IsNull(), false);
    piAssert(!mptrUserData.IsNull(), false);

    piPrintConsole(nspi::eLogLevel_Debug, "try to start logging thread.");
    cSmartPtr<iThread> thread(nspi::piCreateThread(kThreadName));
    {
      std::lock_guard<std::mutex> guard(mMembers);
      mptrThread = thread;
    }
    piAssert(!mptrThread.IsNull(), false);
    piAssert(mptrThread->Start(this), false);
    piPrintConsole(nspi::eLogLevel_Debug, "logging thread started.");
    log->SetFilterLevel(mptrConfig->GetI32("global.log_level", kDefaultLevel));
    return true;
  }

  void Stop() override {
    {
      // Under the cycle's lock, so the Log Thread either sees the flag before
      // it sleeps or is woken from its sleep.
      std::lock_guard<std::mutex> guard(mCycleLock);
      mQuit.exchange(1);
    }
    mCycleEnd.notify_all();
    mReportState.exchange(eReportState_Idle);
    {
      // An upload in progress ends now, whatever its peer does.
      std::lock_guard<std::mutex> guard(mMembers);
      if (mUploadCancel) mUploadCancel->Abort();
    }
    cSmartPtr<iThread> thread;
    cSmartPtr<iThreadEvent> wake;
    cSmartPtr<iLog> log;
    cSmartPtr<iThreadMutex> lock;
    cSmartPtr<iTable> userData;
    {
      std::lock_guard<std::mutex> guard(mMembers);
      thread = std::move(mptrThread);
      wake = std::move(mptrWait);
      log = std::move(mptrLog);
      lock = std::move(mptrLock);
      userData = std::move(mptrUserData);
    }
    if (!wake.IsNull()) wake->Fire();
    if (thread.IsNull()) return;
    if (thread->Stop(kStopWaitMs)) return;
    // Still busy (an upload): the thread releases its own thread object
    // when it ends, which lets it finish detached instead of making this
    // stop wait a second time in the thread object's destructor.
    std::lock_guard<std::mutex> guard(mMembers);
    mptrBusyThread = std::move(thread);
  }

  void PrintV(const char* file, int line, int level, const char* format, va_list args) override {
    if (mReportState.load() != eReportState_Idle) return;
    cSmartPtr<iLog> log;
    cSmartPtr<iThreadEvent> wake;
    {
      std::lock_guard<std::mutex> guard(mMembers);
      log = mptrLog;
      wake = mptrWait;
    }
    if (log.IsNull()) return;
    log->PrintV(file, line, level, format, args);
    if (!wake.IsNull()) wake->Fire();
  }

  void SetLogLevel(int level) override {
    cSmartPtr<iLog> log;
    {
      std::lock_guard<std::mutex> guard(mMembers);
      log = mptrLog;
    }
    if (!log.IsNull()) log->SetFilterLevel(level);
  }

  void Report() override {
    mReportState.exchange(eReportState_Reporting);
    // Counted apart from the message: a message the queue had no memory for
    // is still uploaded (see RunCycle).
    mReportsAsked.fetch_add(1);
    cSmartPtr<iThreadEvent> wake;
    {
      std::lock_guard<std::mutex> guard(mMembers);
      wake = mptrWait;
    }
    if (!mptrMQ.IsNull()) mptrMQ->PostMessage(nullptr, kReportMessageId, nspi::Var(), nspi::Var());
    if (!wake.IsNull()) wake->Fire();
  }

  int GetReporState() override { return mReportState.load(); }

  void SetUserData(iTable* pUserData) override {
    piAssert(pUserData != NULL);
    cSmartPtr<iThreadMutex> lock;
    cSmartPtr<iTable> userData;
    {
      std::lock_guard<std::mutex> guard(mMembers);
      lock = mptrLock;
      userData = mptrUserData;
    }
    if (lock.IsNull() || userData.IsNull()) return;
    cMutexLock hold(lock);
    userData->Merge(pUserData);
  }

  void Run() override {
    LogThreadContext context;
    {
      std::lock_guard<std::mutex> guard(mMembers);
      context.log = mptrLog;
      context.queue = mptrMQ;
      context.wake = mptrWait;
      context.userDataLock = mptrLock;
      context.userData = mptrUserData;
      context.logFolder = mLogFolder;
      context.sendingFolder = mSendingFolder;
      context.reportUrl = mReportUrl;
      context.reportLimitMs = mReportLimitMs;
    }
    if (!context.log.IsNull() && !context.queue.IsNull() && !context.wake.IsNull()) RunCycles(context);
    // Released on its own thread, a thread object lets the thread go at once.
    cSmartPtr<iThread> busy;
    std::lock_guard<std::mutex> guard(mMembers);
    busy = std::move(mptrBusyThread);
  }

 private:
  bool InitBackends(const cStringUTF8& cache) {
    if (mptrConfig->GetBoolean("console.enabled", false)) {
      cSmartPtr<nspi::iLogBackend> ptrConsole(nspi::piCreateConsoleBackend());
      if (!piCheck(!ptrConsole.IsNull())) return true;
      ptrConsole->SetFilterLevel(mptrConfig->GetI32("console.log_level", kDefaultLevel));
      mptrLog->RegisterBackend(ptrConsole);
    }
    if (mptrConfig->GetBoolean("file.enabled", false)) {
      const long long maxSize = mptrConfig->GetI64("file.max_size", 0);
      const cStringUTF8 fileName = cache.Empty() ? cStringUTF8() : logMakeFileName(cache, WallClockNow());
      piPrintConsole(nspi::eLogLevel_System, "logging directory: %s", cache.c_str());
      piPrintConsole(nspi::eLogLevel_System, "logging file: %s", fileName.c_str());
      cSmartPtr<iSingleFileBackend> file(
          fileName.Empty() ? nullptr : logCreateSingleFileBackend(fileName.c_str(), maxSize));
      if (file.IsNull()) {
        if (!fileName.Empty()) logDropLogFile(cache, fileName);
        piPrintConsole(nspi::eLogLevel_Error, "unable to create log file backend, '%s'", fileName.c_str());
        return false;
      }
      file->SetFilterLevel(mptrConfig->GetI32("file.log_level", kDefaultLevel));
      mptrLog->RegisterBackend(file);
    }
    mReportUrl = mptrConfig->GetString("report.cgi", kBuiltInReportUrl);
    return true;
  }

  void RunCycles(const LogThreadContext& context) {
    while (mQuit.load() == 0) RunCycle(context);
  }
  // Takes one asked report, if any is left.
  bool TakeReport() {
    int asked = mReportsAsked.load();
    while (asked > 0 && !mReportsAsked.compare_exchange_weak(asked, asked - 1)) {
    }
    return asked > 0;
  }
  void RunCycle(const LogThreadContext& context) {
    const unsigned long long started = nspi::piGetUpTimeUS();
    while (!context.queue->Empty()) {
      cSmartPtr<iMessage> message(context.queue->PopMessage());
      if (!message.IsNull() && message->GetId() == kReportMessageId && TakeReport()) {
        piPrintConsole(nspi::eLogLevel_Info, "Receive report message");
        PerformUpload(context);
      }
    }
    // Asked for, but its message never reached the queue.
    while (mQuit.load() == 0 && TakeReport()) PerformUpload(context);
    for (int i = 0; i < kFlushBatch && context.log->Flush(); ++i) {
    }
    const unsigned long long elapsed = nspi::piGetUpTimeUS() - started;
    if (elapsed < kCycleUs) SleepOutTheCycle((kCycleUs - elapsed / 1000 * 1000) / 1000);
    if (!context.log->Flush()) context.wake->Wait();
  }
  // Prints do not shorten the sleep (a burst is written in batches); a stop
  // ends it at once.
  void SleepOutTheCycle(unsigned long long restMs) {
    std::unique_lock<std::mutex> guard(mCycleLock);
    mCycleEnd.wait_for(guard, std::chrono::milliseconds(restMs), [this] { return mQuit.load() != 0; });
  }

  // An upload that runs out of memory is a failed one.
  void PerformUpload(const LogThreadContext& context) {
    LogUploadResult result = eLogUpload_Failed;
    try {
      LogUploadJob job;
      job.logFolder = context.logFolder;
      job.sendingFolder = context.sendingFolder;
      job.reportUrl = context.reportUrl;
      job.limitMs = context.reportLimitMs;
      if (!context.userData.IsNull() && !context.userDataLock.IsNull()) {
        cMutexLock hold(context.userDataLock);
        job.userData = context.userData->Clone();
      }
      job.cancel = std::make_shared<LogUploadCancel>();
      {
        std::lock_guard<std::mutex> guard(mMembers);
        if (mQuit.load() != 0) return;
        mUploadCancel = job.cancel;
      }
      result = Upload(job);
    } catch (const std::bad_alloc&) {
      piPrintConsole(nspi::eLogLevel_Error, "Unable to send log.");
    }
    {
      std::lock_guard<std::mutex> guard(mMembers);
      mUploadCancel.reset();
    }
    mReportState.exchange(result == eLogUpload_Sent ? eReportState_Sent : eReportState_Failed);
  }

  std::atomic<int> mQuit{0};
  std::atomic<int> mReportState{eReportState_Idle};
  std::atomic<int> mReportsAsked{0};
  std::mutex mCycleLock;  // with mCycleEnd, the Log Thread's sleep between cycles
  std::condition_variable mCycleEnd;
  std::mutex mMembers;  // guards the smart pointers below that Stop lets go of
  cSmartPtr<iThreadEvent> mptrWait;
  cSmartPtr<iLog> mptrLog;
  cSmartPtr<iThread> mptrThread;
  cSmartPtr<iMessageQueue> mptrMQ;
  cSmartPtr<iThreadMutex> mptrLock;
  cSmartPtr<iTable> mptrConfig;
  cSmartPtr<iTable> mptrUserData;
  cStringUTF8 mReportUrl = kBuiltInReportUrl;
  unsigned long long mReportLimitMs = kReportWholeLimitMs;
  cStringUTF8 mLogFolder;
  cStringUTF8 mSendingFolder;
  cSmartPtr<iThread> mptrBusyThread;
  std::shared_ptr<LogUploadCancel> mUploadCancel;
};

namespace {

// g_ptrLog is read by every print from any thread and swapped by start and
// stop: each call takes its own reference under this lock and works outside it.
std::mutex g_FacadeLock;
cSmartPtr<cLogFacade>& g_ptrLog = *new cSmartPtr<cLogFacade>();

cSmartPtr<cLogFacade> CurrentFacade() {
  std::lock_guard<std::mutex> guard(g_FacadeLock);
  return g_ptrLog;
}

}  // namespace

void logSetWallClock(logWallClock clock) { g_WallClock.store(clock); }

void logSetUploadFunction(logUploadFunction upload) { g_UploadFunction.store(upload); }

int logStart(const iTable* pConfig) {
  using nspi::piInit;
  piAssert(piInit(), -1);
  std::lock_guard<std::mutex> guard(g_FacadeLock);
  if (!g_ptrLog.IsNull()) return -1;
  // Published only once started, so no stop can reach a half-started facade.
  cSmartPtr<cLogFacade> facade(new (std::nothrow) cLogFacade());
  if (facade.IsNull() || !facade->Start(pConfig)) return -1;
  g_ptrLog = facade;
  return 0;
}

void logStop() {
  cSmartPtr<cLogFacade> facade;
  {
    std::lock_guard<std::mutex> guard(g_FacadeLock);
    facade = std::move(g_ptrLog);
  }
  if (facade.IsNull()) return;
  facade->Stop();
  facade = nullptr;
  nspi::piTerm();
}

void logPrint(const char* file, int line, int level, const char* format, ...) {
  cSmartPtr<cLogFacade> facade = CurrentFacade();
  if (facade.IsNull()) return;
  va_list args;
  va_start(args, format);
  facade->PrintV(file, line, level, format, args);
  va_end(args);
}

void logSetLogLevel(int level) {
  cSmartPtr<cLogFacade> facade = CurrentFacade();
  if (!facade.IsNull()) facade->SetLogLevel(level);
}

void logReport() {
  cSmartPtr<cLogFacade> facade = CurrentFacade();
  if (!facade.IsNull()) facade->Report();
}

int logGetReporState() {
  cSmartPtr<cLogFacade> facade = CurrentFacade();
  if (facade.IsNull()) {
    nspi::piAssertFailed("!g_ptrLog.IsNull()", __FILE__, __LINE__);
    return eReportState_Idle;
  }
  return facade->GetReporState();
}

void logSetUserData(iTable* pUserData) {
  cSmartPtr<cLogFacade> facade = CurrentFacade();
  if (!facade.IsNull()) facade->SetUserData(pUserData);
}

iLogFacade* logGetFacade() {
  std::lock_guard<std::mutex> guard(g_FacadeLock);
  return g_ptrLog;
}

}  // namespace nslog
