// The facade's folders and file names.
#pragma once

#include <time.h>

#include "pi/Runtime.h"

namespace nslog {

// <cache>/log and <cache>/sending.
nspi::cStringUTF8 logFolderOf(const nspi::cStringUTF8& cacheFolder);
nspi::cStringUTF8 sendingFolderOf(const nspi::cStringUTF8& cacheFolder);

// <folder>/<local time %Y%m%d.%H%M%S>.<n>.log with the smallest n from 0 whose
// file does not exist; empty when no such n up to kMaxLogFileSuffix is free.
nspi::cStringUTF8 logMakeFileName(const nspi::cStringUTF8& logFolder, time_t startTime);
constexpr int kMaxLogFileSuffix = 9999;

// Deletes the folder's files (names beginning with '.' and folders are left
// alone), keeping the one with the greatest name when keepNewest is set:
// log file names begin with their time stamp.
void logCleanFolder(const nspi::cStringUTF8& folder, bool keepNewest);

}  // namespace nslog
