// The upload the Log Thread performs when a report is asked for, and what it
// is given. The Log Thread takes a copy of the user data under the facade's
// user-data lock, so a merge from another thread cannot disturb an upload.
#pragma once

#include <memory>
#include <mutex>

#include "pi/Runtime.h"

namespace nslog {

// How long a whole upload may take at most: a peer that reads or sends a
// byte now and then never lets the idle time-out pass. The start's
// "report.limit_ms" may shorten it.
constexpr unsigned long long kReportWholeLimitMs = 60000;

// Lets the facade end an upload from its own thread, whatever the peer does:
// the upload watches its socket through a copy of the descriptor, which an
// abort shuts down, waking a transfer blocked on it.
class LogUploadCancel {
 public:
  ~LogUploadCancel() { Unwatch(); }
  void Abort();
  bool Aborted() const;
  // Watches the socket of the running transfer; false (nothing watched) once aborted.
  bool Watch(int socket);
  void Unwatch();

 private:
  mutable std::mutex mLock;
  bool mbAborted = false;
  int mWatched = -1;
};

struct LogUploadJob {
  nspi::cStringUTF8 logFolder;
  nspi::cStringUTF8 sendingFolder;
  nspi::cStringUTF8 reportUrl;
  nspi::cSmartPtr<nspi::iTable> userData;
  std::shared_ptr<LogUploadCancel> cancel;
  unsigned long long limitMs = kReportWholeLimitMs;
};

enum LogUploadResult {
  eLogUpload_Sent,    // a 2xx answer came back
  eLogUpload_Failed,  // no URL, no answer, or any other status
};

// Gzips each of the two newest log files over 10,239 bytes into the sending
// folder and posts them (the others as they are) as one multipart form to
// the report URL, the user data as the URL's query, with a 5000 ms idle
// time-out and a bound on the whole upload (see http_report.h); the job's
// cancel ends it early.
LogUploadResult logUploadReports(const LogUploadJob& job);

}  // namespace nslog
