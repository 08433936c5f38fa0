#include "debugfile/debugfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/root_path.h"

namespace debugfile {

namespace {

// A descriptor that is closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Splits an absolute system path into its folders and its file name. False
// for a relative path and for an empty, "." or ".." component anywhere.
bool SplitSystemPath(const std::string& path, std::vector<std::string>* folders, std::string* name) {
  if (path.empty() || path[0] != '/') return false;
  std::vector<std::string> parts;
  for (size_t begin = 1;;) {
    const size_t slash = path.find('/', begin);
    const std::string part = path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
    if (part.empty() || part == "." || part == "..") return false;
    parts.push_back(part);
    if (slash == std::string::npos) break;
    begin = slash + 1;
  }
  *name = parts.back();
  parts.pop_back();
  folders->swap(parts);
  return true;
}

// Opens the folder a system path names its file in: from the root, one
// component at a time, never through a link, creating missing folders
// owner-only when asked. Only the root prefix itself may be a link.
Descriptor OpenFolder(const std::vector<std::string>& folders, bool create) {
  const std::optional<std::string> root = platform::RootPrefix();
  if (!root) return Descriptor(-1);
  Descriptor folder(open(root->empty() ? "/" : root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& part : folders) {
    if (folder.get() < 0) break;
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = openat(folder.get(), part.c_str(), kFlags);
    if (next < 0 && errno == ENOENT && create) {
      // Another writer may create it first; either way it is opened below.
      if (mkdirat(folder.get(), part.c_str(), 0700) == 0 || errno == EEXIST)
        next = openat(folder.get(), part.c_str(), kFlags);
    }
    folder = Descriptor(next);
  }
  return folder;
}

}  // namespace

int OpenForWrite(const std::string& systemPath) {
  std::vector<std::string> folders;
  std::string name;
  if (!SplitSystemPath(systemPath, &folders, &name)) return -1;
  const Descriptor folder = OpenFolder(folders, true);
  if (folder.get() < 0) return -1;
  constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  Descriptor file(openat(folder.get(), name.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
  if (file.get() < 0 && errno == EEXIST) {
    // An earlier dump is replaced, provided it is a plain file of its own.
    file = Descriptor(openat(folder.get(), name.c_str(), kFlags));
    struct stat st;
    if (file.get() < 0 || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || fchmod(file.get(), 0600) != 0 ||
        ftruncate(file.get(), 0) != 0)
      return -1;
  }
  if (file.get() < 0) return -1;
  const int flags = fcntl(file.get(), F_GETFL);
  if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
  return file.release();
}

bool WriteAll(int fd, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool Write(const std::string& systemPath, const void* data, size_t size) {
  const int fd = OpenForWrite(systemPath);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, data, size);
  return close(fd) == 0 && ok;
}

FILE* OpenText(const std::string& systemPath) {
  const int fd = OpenForWrite(systemPath);
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, "w");
  if (!f) close(fd);
  return f;
}

int OpenForRead(const std::string& systemPath) {
  std::vector<std::string> folders;
  std::string name;
  if (!SplitSystemPath(systemPath, &folders, &name)) return -1;
  const Descriptor folder = OpenFolder(folders, false);
  if (folder.get() < 0) return -1;
  return openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

bool ReadExactly(int fd, size_t size, std::vector<uint8_t>* out) {
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == size;
  std::vector<uint8_t> data(ok ? size : 0);
  for (size_t got = 0; ok && got < size;) {
    const ssize_t n = read(fd, data.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) got += static_cast<size_t>(n);
  }
  if (ok) out->swap(data);
  return ok;
}

std::string BaseName(const char* name) {
  if (name == nullptr) return "";
  std::string s(name);
  const size_t slash = s.find_last_of('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  return s == "." || s == ".." ? "" : s;
}

}  // namespace debugfile
