#include "cutils/properties.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "platform/root_path.h"

namespace {

constexpr size_t kMaxKeyLength = 255;

std::string StoreDir() { return platform::RootPath("/dev/__properties__"); }

// A key names a file of the store, so only the characters Android allows in keys pass.
bool ValidKey(const char* key) {
  if (!key || !*key || std::strlen(key) > kMaxKeyLength || key[0] == '.') return false;
  for (const char* p = key; *p; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-' || c == ':' || c == '@';
    if (!ok) return false;
  }
  return std::strstr(key, "..") == nullptr;
}

bool MakeDirs(const std::string& dir) {
  for (size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool ReadValue(const std::string& path, char* value) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, value, PROPERTY_VALUE_MAX - 1);
  close(fd);
  if (n < 0) return false;
  value[n] = '\0';
  return true;
}

std::string TempName(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  return dir + "/.tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

bool WriteTemp(const std::string& tmp, const char* value) {
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const size_t len = std::strlen(value);
  const bool ok = write(fd, value, len) == static_cast<ssize_t>(len);
  close(fd);
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// The store's paths are built on the heap, but these are C calls as on the
// device: memory running short answers the default (get) or -1 (set), and
// nothing throws out of them.
bool StoredValue(const char* key, char* value) noexcept {
  try {
    return ValidKey(key) && ReadValue(StoreDir() + "/" + key, value) && value[0] != '\0';
  } catch (const std::bad_alloc&) {
    value[0] = '\0';
    return false;
  }
}

// Every path is made before the temporary is written, so a set that runs
// out of memory leaves no temporary behind.
int SetValue(const char* key, const char* value) {
  const std::string dir = StoreDir();
  const std::string path = dir + "/" + key;
  if (!MakeDirs(dir)) return -1;
  const std::string tmp = TempName(dir);
  if (!WriteTemp(tmp, value)) return -1;
  int rc;
  if (std::strncmp(key, "ro.", 3) == 0) {
    rc = link(tmp.c_str(), path.c_str());  // fails when the key already exists
    unlink(tmp.c_str());
  } else {
    rc = rename(tmp.c_str(), path.c_str());
    if (rc != 0) unlink(tmp.c_str());
  }
  return rc == 0 ? 0 : -1;
}

}  // namespace

extern "C" int property_get(const char* key, char* value, const char* default_value) {
  if (!value) return 0;
  value[0] = '\0';
  if (StoredValue(key, value)) return static_cast<int>(std::strlen(value));
  if (!default_value) return 0;
  const size_t len = std::min(std::strlen(default_value), size_t(PROPERTY_VALUE_MAX - 1));
  std::memcpy(value, default_value, len);
  value[len] = '\0';
  return static_cast<int>(len);
}

extern "C" int property_set(const char* key, const char* value) {
  if (!ValidKey(key)) return -1;
  if (!value) value = "";
  if (std::strlen(value) >= PROPERTY_VALUE_MAX) return -1;
  try {
    return SetValue(key, value);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
