/*
 * Opens, writes and reads debug files below the configured root. The open functions first get the
 * file's folder as a descriptor through OpenFolder and then open the last path component relative
 * to it, so the path is not resolved a second time. Write and the stdio variants build on these
 * descriptors, and whoever receives a descriptor or stream has to close it.
 */
#include "debugfile/debugfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ownedpath/ownedpath.h"

namespace debugfile {

namespace {

using ownedpath::Fd;

// The folder a system path names its file in, walked from the root, never
// through a link; made owner-only when missing and `create` is set.
Fd OpenFolder(const std::string& systemPath, bool create, std::string* name) {
  // name receives the last path component, which the callers open relative to the returned folder.
  return ownedpath::OpenParent(ownedpath::SystemPlace(systemPath), create, name);
}

}  // namespace

int OpenForWrite(const std::string& systemPath) {
  std::string name;
  const Fd folder = OpenFolder(systemPath, true, &name);
  if (!folder.ok()) return -1;
  // An earlier dump is replaced, provided it is a plain file of its own.
  Fd file = ownedpath::OpenFileAt(folder.get(), name, O_WRONLY | O_CREAT, 0600);
  // The mode given at opening counts just for a new file, so fchmod also tightens an existing one.
  // Truncating here rather than with O_TRUNC leaves the old content alone until the open has
  // succeeded.
  if (!file.ok() || fchmod(file.get(), 0600) != 0 || ftruncate(file.get(), 0) != 0) return -1;
  return file.release();
}

bool WriteAll(int fd, const void* data, size_t size) { return ownedpath::WriteAll(fd, data, size); }

bool Write(const std::string& systemPath, const void* data, size_t size) {
  const int fd = OpenForWrite(systemPath);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, data, size);
  // close comes first in the expression so that it also runs after a failed write; an error it
  // reports makes the dump fail too.
  return close(fd) == 0 && ok;
}

FILE* OpenText(const std::string& systemPath) {
  const int fd = OpenForWrite(systemPath);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  // On success the stream owns fd and fclose closes it; on failure fd is still ours.
  if (!f) close(fd);
  return f;
}

int OpenForAppend(const std::string& systemPath) {
  std::string name;
  const Fd folder = OpenFolder(systemPath, false, &name);
  if (!folder.ok()) return -1;
  // O_APPEND moves every write to the current end of the file, and without a truncation the
  // earlier content stays.
  Fd file = ownedpath::OpenFileAt(folder.get(), name, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (!file.ok() || fchmod(file.get(), 0600) != 0) return -1;
  return file.release();
}

FILE* OpenTextForAppend(const std::string& systemPath) {
  const int fd = OpenForAppend(systemPath);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "a");
  if (!f) close(fd);
  return f;
}

int OpenForRead(const std::string& systemPath) {
  std::string name;
  const Fd folder = OpenFolder(systemPath, false, &name);
  if (!folder.ok()) return -1;
  return ownedpath::OpenFileAt(folder.get(), name, O_RDONLY, 0).release();
}

// Collects the data in a local buffer and swaps it into out at the very end. Reading starts at the
// descriptor's current offset, so the caller should pass one that is still at the start.
bool ReadExactly(int fd, size_t size, std::vector<uint8_t>* out) {
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == size;
  std::vector<uint8_t> data(ok ? size : 0);
  for (size_t got = 0; ok && got < size;) {
    const ssize_t n = read(fd, data.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means the file ended before size bytes, for instance because it shrank after
    // fstat, and counts as failure.
    ok = n > 0;
    if (ok) got += static_cast<size_t>(n);
  }
  if (ok) out->swap(data);
  return ok;
}

// A name that ends in a slash gives "", as do null, "." and "..".
std::string BaseName(const char* name) {
  if (name == nullptr) return "";
  std::string s(name);
  const size_t slash = s.find_last_of('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  return s == "." || s == ".." ? "" : s;
}

}  // namespace debugfile
