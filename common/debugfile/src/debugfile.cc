#include "debugfile/debugfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/root_path.h"

namespace debugfile {

int OpenForWrite(const std::string& systemPath) {
  const std::string path = platform::RootPath(systemPath);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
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
  return open(platform::RootPath(systemPath).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
