// The runtime logger: producers on any thread turn a record into one log
// line (the line of Diagnostics.h) and append it as one block to a bounded
// ring buffer; a consumer drains one block per Flush and hands the line to
// every registered back end whose filter level admits it.
//
// Ring block (native byte order): level (int32), body length (uint32), then
// the line's bytes without a zero. A block is written whole or not at all; a
// full ring drops the new record and counts it. A body longer than
// 1,048,576 bytes is never accepted when reading: a corrupt head or body
// empties the ring.
//
// Locking: formatting runs outside the logger's mutex; the block write, the
// back-end list and Flush (with the back ends' writes) run under it, so a
// back end never sees two writes at once.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include <stdarg.h>

#include "pi/required/Diagnostics.h"
#include "pi/required/RefObject.h"

namespace nspi {

class PI_PUBLIC iLogBackend : public iRefObject {
 public:
  virtual void SetFilterLevel(int level) = 0;
  virtual int GetFilterLevel() = 0;
  // `text` ends with a zero after `length` bytes.
  virtual void Write(int level, const char* text, unsigned length) = 0;
  virtual void Close() = 0;
};

class PI_PUBLIC iLog : public iRefObject {
 public:
  virtual bool Print(const char* file, int line, int level, const char* format, ...)
      __attribute__((format(printf, 5, 6))) = 0;
  virtual bool PrintV(const char* file, int line, int level, const char* format, va_list args)
      __attribute__((format(printf, 5, 0))) = 0;
  virtual void SetFilterLevel(int level) = 0;
  virtual int GetFilterLevel() = 0;
  virtual void RegisterBackend(iLogBackend* backend) = 0;
  virtual void UnregisterBackend(iLogBackend* backend) = 0;
  virtual void UnregisterBackends() = 0;
  // Delivers at most one record: true when one was taken from the ring, so
  // that the caller may call again.
  virtual bool Flush() = 0;
  // Additionally: the records dropped so far (a full ring, or no memory to
  // deliver one).
  virtual unsigned long long GetDroppedCount() = 0;
};

// Base of every back end: one plain filter level.
class PI_PUBLIC cLogBackendImpl : public cIRefObjectImpl<iLogBackend, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  explicit cLogBackendImpl(int level) : mdFilterLevel(level) {}
  void SetFilterLevel(int level) override { mdFilterLevel = level; }
  int GetFilterLevel() override { return mdFilterLevel; }

 private:
  int mdFilterLevel;
};

// The ring size the log facade gives its logger.
enum { eLogBufferLimit = 524288 };

// A logger over a ring of luBufferLimit bytes (filter level 30), count 0;
// null for 0.
PI_PUBLIC iLog* piCreateLog(unsigned luBufferLimit);
// Writes lines through the console writer (filter level 50).
PI_PUBLIC iLogBackend* piCreateConsoleBackend();

}  // namespace nspi

namespace nslog {

// Appends lines to one file until it would pass lldMaxFileSize bytes, then
// drops them silently; the file is never larger than the cap. Opened for
// appending (an existing file keeps its lines), created 0640 together with
// its missing parent folders. Filter level 30.
class PI_PUBLIC iSingleFileBackend : public nspi::iLogBackend {
 public:
  virtual long long GetFileSize() = 0;
};

// Null for a null path, a cap of 0 or less, or a file that cannot be made.
PI_PUBLIC iSingleFileBackend* logCreateSingleFileBackend(const char* pszPath, long long lldMaxFileSize);

}  // namespace nslog
