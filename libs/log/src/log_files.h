// The facade's folders and file names. The cache folder is the one the
// configuration names (an absolute path; it may be reached through a link);
// "log" and "sending" below it and their files are the facade's own: they are
// made, listed and deleted without following a link, and a link planted there
// is refused.
#pragma once

#include <time.h>

#include "pi/Runtime.h"

namespace nslog {

constexpr char kLogFolderName[] = "log";
constexpr char kSendingFolderName[] = "sending";

// False, with an error line, for a cache folder that is not absolute.
bool logUsableCacheFolder(const nspi::cStringUTF8& cacheFolder);

// <cache>/log and <cache>/sending.
nspi::cStringUTF8 logFolderOf(const nspi::cStringUTF8& cacheFolder);
nspi::cStringUTF8 sendingFolderOf(const nspi::cStringUTF8& cacheFolder);

// Makes <cache>/log/<local time %Y%m%d.%H%M%S>.<n>.log, a new empty file,
// with the smallest n from 0 whose name is free, and gives its path; empty
// when no such n up to kMaxLogFileSuffix is free or the folder is a link.
nspi::cStringUTF8 logMakeFileName(const nspi::cStringUTF8& cacheFolder, time_t startTime);
constexpr int kMaxLogFileSuffix = 9999;
// Removes a file logMakeFileName made that found no use.
void logDropLogFile(const nspi::cStringUTF8& cacheFolder, const nspi::cStringUTF8& fileName);

// Deletes the files of <cache>/<name> (names beginning with '.' and folders
// are left alone), keeping the one with the greatest name when keepNewest is
// set: log file names begin with their time stamp.
void logCleanFolder(const nspi::cStringUTF8& cacheFolder, const char* name, bool keepNewest);

// True when the folder (<cache>/log or <cache>/sending) is missing or a
// folder of its own, not a link.
bool logOwnedFolderIntact(const nspi::cStringUTF8& folder);

}  // namespace nslog
