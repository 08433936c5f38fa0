// Test seams of the log facade: the wall clock that names the log file and
// the upload the Log Thread performs. Not exported from liblogreport.
#pragma once

#include <time.h>

#include "log/LogUpload.h"

namespace nslog {

typedef time_t (*logWallClock)();
// Null restores time().
void logSetWallClock(logWallClock clock);

typedef LogUploadResult (*logUploadFunction)(const LogUploadJob& job);
// Null restores logUploadReports.
void logSetUploadFunction(logUploadFunction upload);

}  // namespace nslog
