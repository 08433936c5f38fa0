// The process-wide log facade of liblogreport: Java starts it with a
// configuration table, prints lines into it, asks it to upload the log files
// and gives it user data for the upload.
//
// The facade owns a ring-buffered logger with a console and a file back end,
// a message queue and one thread, "Log Thread", which delivers the buffered
// records to the back ends in cycles of 100 ms (at most 4096 records, then
// it sleeps out the rest of the cycle and blocks when idle) and performs
// uploads. Records are accepted only while no report has been asked for
// since the start: after one report the facade logs nothing more until it is
// stopped and started again.
//
// Configuration keys (a missing key gives the default):
//   "global.log_level"     int     30     the logger's filter level
//   "console.enabled"      bool    false  register a console back end
//   "console.log_level"    int     30
//   "file.enabled"         bool    false  register a file back end
//   "file.cache_directory" string  none   holds the "log" and "sending" folders
//   "file.max_size"        int64   0      cap of the log file; 0 or less: no file back end
//   "file.log_level"       int     30
//   "report.cgi"           string  ""     the URL reports are posted to
// The log file is <cache>/log/<local start time %Y%m%d.%H%M%S>.<n>.log with
// the smallest n from 0 whose file does not exist. A start keeps only the
// newest file of the log folder and empties the sending folder.
//
// Threads: any thread may call the free functions. The report state and the
// quit flag change by atomic exchange; the facade's members are swapped
// under one lock, so a print racing a stop finds either the logger or
// nothing. The Log Thread holds its own references to everything it uses, so
// a stop that gives up waiting for a busy upload frees nothing under it.
//
// The virtual slot order below is part of the facade's contract: never reorder.
// iRefObject is a virtual base, as for iThreadRunnable, which the facade
// object also implements.
#pragma once

#include <stdarg.h>

#include "pi/Runtime.h"

namespace nslog {

enum {
  eReportState_Idle = 0,
  eReportState_Reporting = 1,
  eReportState_Sent = 2,
  eReportState_Failed = 3,
};

class PI_PUBLIC iLogFacade : public virtual nspi::iRefObject {
 public:
  virtual bool Start(const nspi::iTable* pConfig) = 0;
  virtual void Stop() = 0;
  virtual void PrintV(const char* file, int line, int level, const char* format, va_list args)
      __attribute__((format(printf, 5, 0))) = 0;
  virtual void SetLogLevel(int level) = 0;
  virtual void Report() = 0;
  virtual int GetReporState() = 0;
  // Merges the table's entries into the user data the next upload sends.
  virtual void SetUserData(nspi::iTable* pUserData) = 0;
};

// 0 when started; -1 when a facade runs already or the start failed.
int logStart(const nspi::iTable* pConfig);
// Stops and drops the facade.
void logStop();
void logPrint(const char* file, int line, int level, const char* format, ...) __attribute__((format(printf, 4, 5)));
void logSetLogLevel(int level);
void logReport();
// The report state; 0 (with a report) when no facade runs.
int logGetReporState();
void logSetUserData(nspi::iTable* pUserData);
// The running facade, lent; null when none.
iLogFacade* logGetFacade();

}  // namespace nslog
