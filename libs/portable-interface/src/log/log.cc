/*
 * Buffers formatted log lines in a memory ring and hands them to the registered back ends later.
 * PrintV filters and formats a line on the calling thread, then stores it as a fixed head followed
 * by the body; Flush takes one such record out and passes it to each back end whose own filter
 * admits it. One mutex guards the ring, the read buffer and the back end list, while the filter
 * level and the drop count are atomics. Init must succeed before a logger is used, which
 * piCreateLog sees to.
 */
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "pi/required/Log.h"
#include "pi/required/Memory.h"
#include "pi/required/Thread.h"

namespace nspi {
namespace {

const int kDefaultFilterLevel = eLogLevel_System;
const unsigned kReadBufferSize = 1024;
// Checked on both sides of the ring: PrintV stores no longer body, so a longer length met in Flush
// means the record heads can no longer be trusted.
const unsigned kLongestBody = 1048576;

// Written to the ring as raw bytes ahead of each body; length counts the body alone, without head
// or terminator.
struct BlockHead {
  int32_t level;
  uint32_t length;
};
static_assert(sizeof(BlockHead) == 8, "the ring block head is 8 bytes");

class cLog : public cIRefObjectImpl<iLog, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  bool Init(unsigned luBufferLimit) {
    mptrLock = piCreateThreadMutex();
    piAssert(!mptrLock.IsNull(), false);
    mptrBuffer = piCreateMemoryRingBuffer(luBufferLimit);
    piAssert(!mptrBuffer.IsNull(), false);
    mptrReadBuffer = piCreateMemory(kReadBufferSize);
    piAssert(!mptrReadBuffer.IsNull(), false);
    return true;
  }

  bool Print(const char* file, int line, int level, const char* format, ...) override {
    va_list args;
    va_start(args, format);
    const bool stored = PrintV(file, line, level, format, args);
    va_end(args);
    return stored;
  }

  // False means the line was not stored, either because its level is above the filter or because
  // it did not fit. Only the second case counts as dropped.
  bool PrintV(const char* file, int line, int level, const char* pszFormat, va_list args) override {
    piAssert(pszFormat != NULL, false);
    if (level > GetFilterLevel()) return false;
    // Formatting happens before the lock is taken, so a slow format does not hold up other
    // threads.
    const std::string body = piFormatLogLine(file, line, level, pszFormat, args);
    BlockHead head = {level, static_cast<uint32_t>(body.size())};
    bool stored = false;
    {
      cMutexLock lock(mptrLock);
      // Room for head and body is checked together, so a record is stored whole or not at all: a
      // 10-byte body needs 18 free bytes. Both writes stay under one lock so that no other record
      // lands between them.
      if (body.size() <= kLongestBody && mptrBuffer->GetFreeSize() >= body.size() + sizeof head) {
        mptrBuffer->Write(&head, sizeof head);
        mptrBuffer->Write(body.data(), head.length);
        stored = true;
      }
    }
    if (!stored) {
      mDropped.fetch_add(1, std::memory_order_relaxed);
      // Goes straight to the console, since logging it here would need room in the same ring.
      piPrintConsole(eLogLevel_Error, "************************* LOG MESSAGE DROPED ***************************");
    }
    return stored;
  }

  void SetFilterLevel(int dLevel) override {
    piAssert(dLevel >= 0);
    mdFilterLevel.store(dLevel);
  }
  int GetFilterLevel() override { return mdFilterLevel.load(); }

  void RegisterBackend(iLogBackend* backend) override {
    cMutexLock lock(mptrLock);
    // Registering the same back end twice has no effect, so it gets each record once.
    if (std::find(mBackends.begin(), mBackends.end(), backend) == mBackends.end())
      mBackends.push_back(cSmartPtr<iLogBackend>(backend));
  }

  void UnregisterBackend(iLogBackend* backend) override {
    cMutexLock lock(mptrLock);
    auto found = std::find(mBackends.begin(), mBackends.end(), backend);
    if (found != mBackends.end()) mBackends.erase(found);
  }

  void UnregisterBackends() override {
    cMutexLock lock(mptrLock);
    mBackends.clear();
  }

  // Handles at most one record per call. True means a record was consumed, even if it was dropped
  // for lack of memory; false means the ring was empty or has just been cleared. A caller drains
  // the ring by repeating until false.
  bool Flush() override {
    cMutexLock lock(mptrLock);
    if (mptrBuffer->IsEmpty()) return false;
    BlockHead head;
    if (mptrBuffer->GetDataSize() < sizeof head || mptrBuffer->Read(&head, sizeof head, true) != sizeof head)
      return ClearRing("INVALID MESSAGE HEAD, CLEAR LOG BUFFER.");
    // With a bad length the start of the next record is unknown, so the whole ring is cleared
    // rather than this record skipped.
    if (head.length > kLongestBody) return ClearRing("INVALID MESSAGE BLOCK, CLEAR LOG BUFFER.");
    // The extra byte is for the terminator added after the read.
    if (!EnsureReadBuffer(head.length + 1)) {
      // Dropped for want of memory: counted, and the next record follows.
      mptrBuffer->Advance(head.length);
      mDropped.fetch_add(1, std::memory_order_relaxed);
      piPrintConsole(eLogLevel_Error, "out of memory, drop message.");
      return true;
    }
    // Fetched only after EnsureReadBuffer, which may have replaced the buffer.
    char* text = static_cast<char*>(mptrReadBuffer->Ptr());
    const unsigned count = head.length == 0 ? 0 : mptrBuffer->Read(text, head.length, true);
    if (count == 0) return ClearRing("INVALID MESSAGE BODY, CLEAR LOG BUFFER.");
    text[count] = '\0';
    // The lock is still held here, so a slow back end delays PrintV on other threads. The text
    // lives in the shared read buffer, which the next Flush overwrites.
    for (const cSmartPtr<iLogBackend>& backend : mBackends)
      if (backend->GetFilterLevel() >= head.level) backend->Write(head.level, text, count);
    return true;
  }

  unsigned long long GetDroppedCount() override { return mDropped.load(std::memory_order_relaxed); }

 private:
  // Called under the lock; the console writer takes none of the logger's locks.
  bool ClearRing(const char* why) {
    mptrBuffer->Clear();
    piPrintConsole(eLogLevel_Error, "%s", why);
    return false;
  }

  // Grows the buffer but never shrinks it. Old contents are not carried over, and on failure the
  // old buffer stays in use.
  bool EnsureReadBuffer(unsigned size) {
    if (mptrReadBuffer->Size() >= size) return true;
    cSmartPtr<iMemory> larger = piCreateMemory(size);
    if (larger.IsNull()) return false;
    mptrReadBuffer = larger;
    return true;
  }

  cSmartPtr<iThreadMutex> mptrLock;
  std::vector<cSmartPtr<iLogBackend>> mBackends;
  std::atomic<int> mdFilterLevel{kDefaultFilterLevel};
  cSmartPtr<iRingBuffer> mptrBuffer;
  cSmartPtr<iMemory> mptrReadBuffer;
  std::atomic<unsigned long long> mDropped{0};
};

class cConsoleLogBackend : public cLogBackendImpl {
 public:
  cConsoleLogBackend() : cLogBackendImpl(eLogLevel_Debug) {}
  // The size can be ignored because Flush terminates the text.
  void Write(int level, const char* text, unsigned) override { _piWriteConsole(level, text); }
  void Close() override {}
};

}  // namespace

iLog* piCreateLog(unsigned luBufferLimit) {
  piAssert(luBufferLimit > 0, nullptr);
  cSmartPtr<cLog> ptrLog = new (std::nothrow) cLog();
  if (ptrLog.IsNull()) return nullptr;
  // If Init fails, the smart pointer still holds the half-built logger and releases it.
  piAssert(ptrLog->Init(luBufferLimit), nullptr);
  return ptrLog.PtrAndSetNull();
}

iLogBackend* piCreateConsoleBackend() { return new cConsoleLogBackend(); }

}  // namespace nspi
