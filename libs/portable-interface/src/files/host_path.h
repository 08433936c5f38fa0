// Where a caller's path lives on this machine: a system path (one that
// begins with '/') goes through the device root; a relative path is used as
// it stands. Every platform call of the files component goes through here.
#pragma once

#include <string>
#include <vector>

namespace nspi {
namespace files {

std::string HostPath(const char* path);

// The working folder followed by '/'; "/" when it cannot be told.
std::string WorkingDirectory();

// The absolute, normalised form of a text path ("." and ".." resolved).
std::string NormalisePath(const std::string& path);
// Up to and including the last '/'; empty when there is none.
std::string DirectoryOf(const std::string& path);

// Folder operations on host paths (already through the root).
bool HostDirectoryExists(const std::string& host);
bool CreateHostDirectory(const std::string& host, unsigned flags);

// One folder's entries (names not beginning with '.'), sorted byte-wise.
struct DirectoryEntry {
  std::string name;
  bool is_directory;
};
// False with the error number from the platform when the folder cannot be read.
bool ScanHostDirectory(const std::string& host, bool descending, std::vector<DirectoryEntry>* entries);

}  // namespace files
}  // namespace nspi
