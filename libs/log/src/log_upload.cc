// The upload of the log files. The runtime carries no HTTP client yet, so a
// report ends as a failed upload does.
#include "log/LogUpload.h"

namespace nslog {

LogUploadResult logUploadReports(const LogUploadJob&) {
  piPrintConsole(nspi::eLogLevel_Error, "Unable to send log.");
  return eLogUpload_Failed;
}

}  // namespace nslog
