// The upload the Log Thread performs when a report is asked for, and what it
// is given. The Log Thread takes a copy of the user data under the facade's
// user-data lock, so a merge from another thread cannot disturb an upload.
#pragma once

#include "pi/Runtime.h"

namespace nslog {

struct LogUploadJob {
  nspi::cStringUTF8 logFolder;
  nspi::cStringUTF8 sendingFolder;
  nspi::cStringUTF8 reportUrl;
  nspi::cSmartPtr<nspi::iTable> userData;
};

enum LogUploadResult {
  eLogUpload_Sent,    // a 2xx answer came back
  eLogUpload_Failed,  // no URL, no answer, or any other status
};

// Gzips each of the two newest log files over 10,239 bytes into the sending
// folder and posts them (the others as they are) as one multipart form to
// the report URL, the user data as the URL's query, with a 5000 ms time-out.
LogUploadResult logUploadReports(const LogUploadJob& job);

}  // namespace nslog
