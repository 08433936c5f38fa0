/*
 * Fills a caller's buffer with a key table from a file, or leaves it zeroed. LoadTable picks the
 * path from the property or the default, ReadTable opens and checks the file, and ReadFully
 * gathers the bytes. Whatever step fails, control returns to LoadTable, which wipes the buffer
 * before giving the status.
 */
#include "keyfile/keyfile.h"

#include <android/log.h>
#include <cutils/properties.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/root_path.h"

namespace keyfile {
namespace {

constexpr const char* kTag = "KeyFile";

// Reads until `size` bytes are in or the file ends; returns the count read or -1.
ssize_t ReadFully(int fd, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, out + done, size - done);
    // A signal interrupted the read before any byte arrived; `done` is unchanged, so the same
    // range is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

Status ReadTable(const std::string& path, uint8_t* out, size_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "key file %s: %s", path.c_str(), strerror(errno));
    return errno == ENOENT ? Status::kMissing : Status::kUnreadable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    __android_log_print(ANDROID_LOG_ERROR, kTag, "key file %s is not a regular file", path.c_str());
    return Status::kMissing;
  }
  // Checked before reading because ReadFully stops at `size`: a 97-byte file would otherwise pass
  // as a 96-byte table.
  if (static_cast<uint64_t>(st.st_size) != size) {
    close(fd);
    __android_log_print(ANDROID_LOG_ERROR, kTag, "key file %s holds %lld bytes, expected %zu", path.c_str(),
                        static_cast<long long>(st.st_size), size);
    return Status::kWrongSize;
  }
  const ssize_t got = ReadFully(fd, out, size);
  close(fd);
  if (got < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "key file %s cannot be read", path.c_str());
    return Status::kUnreadable;
  }
  // The file can shrink between fstat and the reads, so the count that really arrived is checked
  // too.
  if (static_cast<size_t>(got) != size) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "key file %s holds %zd bytes, expected %zu", path.c_str(), got,
                        size);
    return Status::kWrongSize;
  }
  return Status::kOk;
}

}  // namespace

Status LoadTable(const char* property, const char* default_path, uint8_t* out, size_t size) {
  char configured[PROPERTY_VALUE_MAX];
  property_get(property, configured, default_path);
  Status status = Status::kMissing;
  // A relative value is refused without touching the file system, and reported as kMissing.
  if (configured[0] == '/')
    status = ReadTable(platform::RootPath(configured), out, size);
  else
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s does not name an absolute path", property);
  // Also clears bytes that ReadFully had stored before a later read failed.
  if (status != Status::kOk) Wipe(out, size);
  return status;
}

void Wipe(void* data, size_t size) {
  // Writes through a volatile pointer count as observable, so they stay even if the buffer is not
  // read again.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (size--) *p++ = 0;
}

}  // namespace keyfile
