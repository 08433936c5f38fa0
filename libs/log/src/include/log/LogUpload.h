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
  eLogUpload_Sent,
  eLogUpload_Failed,
  // Ended before anything was tried: the report state stays where it is.
  eLogUpload_Abandoned,
};

LogUploadResult logUploadReports(const LogUploadJob& job);

}  // namespace nslog
