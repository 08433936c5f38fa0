/*
 * Works on paths as text: maps them to the host, makes them absolute and splits them into folder
 * and name. Apart from asking for the working folder, nothing here looks at the file system, so
 * links are not resolved and the paths need not exist.
 */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "files/host_path.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/File.h"
#include "platform/root_path.h"

namespace nspi {
namespace files {

std::string HostPath(const char* path) {
  if (path[0] == '/') return platform::RootPath(path);
  return path;
}

std::string WorkingDirectory() {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return "/";
  std::string text(cwd);
  free(cwd);
  return text + "/";
}

std::string NormalisePath(const std::string& path) {
  // The doubled '/' this can give does no harm, as empty pieces are dropped below.
  const std::string working = path[0] == '/' ? "/" + path : WorkingDirectory() + path;
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= working.size()) {
    size_t slash = working.find('/', start);
    if (slash == std::string::npos) slash = working.size();
    const std::string piece = working.substr(start, slash - start);
    // "/a/./b/../c" collects a, then b, takes b off again and adds c, giving "/a/c". A ".." with
    // nothing left to take off stays at the root.
    if (piece == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!piece.empty() && piece != ".") {
      names.push_back(piece);
    }
    start = slash + 1;
  }
  if (names.empty()) return "/";
  std::string result;
  for (const std::string& name : names) result += "/" + name;
  return result;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace files

cStringUTF8 piGetWorkingDirectory() { return files::WorkingDirectory().c_str(); }

cStringUTF8 piAbsPath(const char* pszPath) {
  piAssert(pszPath != NULL, cStringUTF8());
  const size_t luSize = strlen(pszPath);
  piAssert(luSize > 0, cStringUTF8());
  return files::NormalisePath(pszPath).c_str();
}

cStringUTF8 piGetDirectory(const char* pszPath) {
  piAssert(pszPath != NULL, cStringUTF8());
  return files::DirectoryOf(pszPath).c_str();
}

cStringUTF8 piGetBaseName(const char* pszPath) {
  if (!pszPath) return cStringUTF8();
  const std::string path(pszPath);
  const size_t slash = path.rfind('/');
  // A path ending in '/' gives an empty name.
  return slash == std::string::npos ? pszPath : path.substr(slash + 1).c_str();
}

}  // namespace nspi
