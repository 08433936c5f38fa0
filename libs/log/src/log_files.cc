/*
 * Names, creates, clears and checks the log and sending folders below the cache folder and the
 * files in them. OpenOwnedFolder yields a folder descriptor, and creating or cleaning then works
 * relative to it instead of resolving the full path for each file. logMakeFileName leaves an empty
 * file behind to claim its name, which logDropLogFile can remove again.
 */
#include "log_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"

namespace nslog {
namespace {

constexpr size_t kStampBufferSize = 128;
constexpr unsigned kLogFileMode = 0640;

// <cache>/<name>, walked from the cache folder without following a link. The
// cache folder is the configuration's: it is made as named when missing.
ownedpath::Fd OpenOwnedFolder(const nspi::cStringUTF8& cacheFolder, const char* name, bool create) {
  if (create && !nspi::piDirectoryExists(cacheFolder.c_str()))
    nspi::piCreateDirectory(cacheFolder.c_str(), nspi::eFileFlag_CreateParents);
  const ownedpath::Fd cache = ownedpath::OpenNamedFolder(platform::RootPath(cacheFolder.c_str()));
  return ownedpath::WalkFolders(cache.get(), {name}, create);
}

// The names a folder holds that are not folders and do not begin with '.'.
std::vector<std::string> FileNames(int folder) {
  std::vector<std::string> names;
  // closedir also closes the descriptor its stream was built on, so the listing gets a duplicate
  // and the caller can go on using `folder`.
  const int listed = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  // Closed however the listing ends: running out of memory for a name throws.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(listed < 0 ? nullptr : fdopendir(listed), closedir);
  if (!dir) {
    // A failed fdopendir does not take over the descriptor, so it is closed here.
    if (listed >= 0) close(listed);
    return names;
  }
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] != '.' && entry->d_type != DT_DIR) names.emplace_back(entry->d_name);
  }
  return names;
}

}  // namespace

// Looks at the first character alone: "/data/app" passes, "data/app" is refused.
bool logUsableCacheFolder(const nspi::cStringUTF8& cacheFolder) {
  if (cacheFolder.c_str()[0] == '/') return true;
  piPrintConsole(nspi::eLogLevel_Error, "cache directory '%s' is not an absolute path: no log files.",
                 cacheFolder.c_str());
  return false;
}

nspi::cStringUTF8 logFolderOf(const nspi::cStringUTF8& cacheFolder) {
  return nspi::piFormatUTF8("%s/%s", cacheFolder.c_str(), kLogFolderName);
}

nspi::cStringUTF8 sendingFolderOf(const nspi::cStringUTF8& cacheFolder) {
  return nspi::piFormatUTF8("%s/%s", cacheFolder.c_str(), kSendingFolderName);
}

nspi::cStringUTF8 logMakeFileName(const nspi::cStringUTF8& cacheFolder, time_t startTime) {
  struct tm local;
  char stamp[kStampBufferSize] = "";
  // strftime gives 0 when the stamp does not fit; the empty name is returned before any folder or
  // file is made.
  if (!localtime_r(&startTime, &local) || strftime(stamp, sizeof stamp, "%Y%m%d.%H%M%S", &local) == 0) {
    return nspi::cStringUTF8();
  }
  const ownedpath::Fd folder = OpenOwnedFolder(cacheFolder, kLogFolderName, true);
  // If <stamp>.0.log exists, the open fails with EEXIST and n = 1 is tried, up to and including
  // kMaxLogFileSuffix. Another error ends the search, as it says nothing about the name being
  // taken.
  for (int n = 0; folder.ok() && n <= kMaxLogFileSuffix; ++n) {
    const std::string name = std::string(stamp) + "." + std::to_string(n) + ".log";
    const ownedpath::Fd file =
        ownedpath::OpenFileAt(folder.get(), name, O_WRONLY | O_CREAT | O_EXCL, kLogFileMode);
    if (file.ok()) return nspi::piFormatUTF8("%s/%s", logFolderOf(cacheFolder).c_str(), name.c_str());
    if (errno != EEXIST) break;
  }
  return nspi::cStringUTF8();
}

void logDropLogFile(const nspi::cStringUTF8& cacheFolder, const nspi::cStringUTF8& fileName) {
  const std::string name = ownedpath::CallerFilePlace(fileName.c_str()).relative;
  ownedpath::Remove({platform::RootPath(cacheFolder.c_str()), std::string(kLogFolderName) + "/" + name});
}

void logCleanFolder(const nspi::cStringUTF8& cacheFolder, const char* name, bool keepNewest) {
  // Opened without creating, so a missing folder stays missing and there is nothing to clean.
  const ownedpath::Fd folder = OpenOwnedFolder(cacheFolder, name, false);
  if (!folder.ok()) return;
  std::vector<std::string> names = FileNames(folder.get());
  // The stamp runs from year to second, so reverse text order puts later stamps first:
  // 20240102.090000.0.log comes before 20240101.235959.0.log. Index 0 is then the file that
  // keepNewest spares.
  std::sort(names.begin(), names.end(), std::greater<std::string>());
  for (size_t i = keepNewest ? 1 : 0; i < names.size(); ++i) {
    unlinkat(folder.get(), names[i].c_str(), 0);
    piPrintConsole(nspi::eLogLevel_Debug, "%s/%s/%s", cacheFolder.c_str(), name, names[i].c_str());
  }
}

// An empty name passes, since there is no folder to check. A parent that cannot be opened fails; a
// folder that is merely absent (ENOENT) passes.
bool logOwnedFolderIntact(const nspi::cStringUTF8& folder) {
  if (folder.Empty()) return true;
  std::string name;
  const ownedpath::Fd parent =
      ownedpath::OpenParent(ownedpath::CallerFilePlace(platform::RootPath(folder.c_str())), false, &name);
  if (!parent.ok()) return false;
  const ownedpath::Fd own = ownedpath::WalkFolders(parent.get(), {name}, false);
  return own.ok() || errno == ENOENT;
}

}  // namespace nslog
