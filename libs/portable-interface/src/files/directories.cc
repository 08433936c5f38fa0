/*
 * Creates, lists and deletes folders, and probes, deletes and renames files. The public functions
 * check their arguments, map the caller's path to a host path once and leave folder work to the
 * helpers. Those recurse on host paths, since mapping an absolute path a second time would send it
 * through the device root twice. A failed platform call gives false, with the error number taken
 * from the platform.
 */
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "files/host_path.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/File.h"
#include "pi/required/String.h"

namespace nspi {
namespace files {

namespace {

const mode_t kDirectoryMode = 0755;

// lstat looks at the name itself, so a link to a folder does not count as a folder. With a '/' at
// the end the platform goes through the link, and that is the form DirectoryOf gives for parents.
bool LstatKind(const std::string& host, mode_t kind) {
  struct stat info;
  if (lstat(host.c_str(), &info) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return (info.st_mode & S_IFMT) == kind;
}

bool DeleteHostDirectory(const std::string& host, bool recursive) {
  // A folder that is not there counts as deleted, so repeating a delete succeeds.
  if (!HostDirectoryExists(host)) return true;
  piClearErrno();
  std::vector<DirectoryEntry> entries;
  if (!ScanHostDirectory(host, false, &entries)) return false;
  for (const DirectoryEntry& entry : entries) {
    const std::string full = host + "/" + entry.name;
    if (!entry.is_directory) {
      if (remove(full.c_str()) != 0) {
        piSetErrnoFromPlatform();
        return false;
      }
    } else if (recursive && !DeleteHostDirectory(full, true)) {
      // The first failure stops the walk; what was removed before it stays removed.
      return false;
    }
  }
  // rmdir takes empty folders only, so the contents have to go first. Without recursive, a
  // subfolder is passed over above and makes this call fail.
  if (rmdir(host.c_str()) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return true;
}

}  // namespace

bool HostDirectoryExists(const std::string& host) { return LstatKind(host, S_IFDIR); }

bool CreateHostDirectory(const std::string& host, unsigned flags) {
  if (HostDirectoryExists(host)) return true;
  piClearErrno();
  // Normalising drops a '/' at the end, which the recursion relies on: "/a/b/c" has the parent
  // "/a/b/", and that becomes "/a/b" with the parent "/a/". Unnormalised, "/a/b/" would be its own
  // parent and the recursion would not end.
  const std::string parent = DirectoryOf(NormalisePath(host));
  if (!HostDirectoryExists(parent)) {
    if (!(flags & eFileFlag_CreateParents)) {
      piSetErrno(ePiErrno_InvalidArgument);
      return false;
    }
    if (!CreateHostDirectory(parent, flags)) {
      // Reported as the public call this recursion stands for.
      ::nspi::piAssertFailed("piCreateDirectory(strParent.c_str(), flags)", __FILE__, __LINE__);
      return false;
    }
  }
  // The platform takes the process umask off this mode.
  if (mkdir(host.c_str(), kDirectoryMode) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return true;
}

bool ScanHostDirectory(const std::string& host, bool descending, std::vector<DirectoryEntry>* entries) {
  entries->clear();
  // Closed however the listing ends: running out of memory for a name throws.
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(host.c_str()), closedir);
  if (!folder) {
    piSetErrnoFromPlatform();
    return false;
  }
  while (const dirent* entry = readdir(folder.get())) {
    // This also drops "." and "..", which would lead the recursive delete back into the folder
    // itself and its parent.
    if (entry->d_name[0] == '.') continue;
    entries->push_back(DirectoryEntry{entry->d_name, entry->d_type == DT_DIR});
  }
  std::sort(entries->begin(), entries->end(), [descending](const DirectoryEntry& a, const DirectoryEntry& b) {
    const int order = strcmp(a.name.c_str(), b.name.c_str());
    // Both directions give false for equal names, as std::sort requires. Bytes decide: "B" (66)
    // comes before "a" (97), and after it when descending.
    return descending ? order > 0 : order < 0;
  });
  return true;
}

}  // namespace files

bool piFileExists(const char* pszPath) {
  if (!pszPath) return false;
  struct stat info;
  if (lstat(files::HostPath(pszPath).c_str(), &info) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return S_ISREG(info.st_mode);
}

bool piDirectoryExists(const char* pszPath) {
  piAssert(!piIsStringEmpty(pszPath), false);
  return files::HostDirectoryExists(files::HostPath(pszPath));
}

bool piCreateDirectory(const char* pszPath, unsigned flags) {
  piAssertInvalidArgument(!piIsStringEmpty(pszPath), false);
  return files::CreateHostDirectory(files::HostPath(pszPath), flags);
}

bool piDeleteDirectory(const char* pszPath, bool recursive) {
  piAssert(pszPath != NULL, false);
  return files::DeleteHostDirectory(files::HostPath(pszPath), recursive);
}

bool piDeleteFile(const char* pszPath) {
  piAssert(pszPath != 0, false);
  // remove unlinks a link itself, not its target, and also takes an empty folder.
  if (remove(files::HostPath(pszPath).c_str()) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return true;
}

bool piRenameFile(const char* pszFrom, const char* pszTo) {
  piAssert(pszFrom != NULL && pszTo != NULL, false);
  piClearErrno();
  // An existing target file is replaced in one step; a move to another file system fails.
  if (rename(files::HostPath(pszFrom).c_str(), files::HostPath(pszTo).c_str()) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return true;
}

}  // namespace nspi
