#include "user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debugfile/debugfile.h"

namespace voxfiles {
namespace {

using debugfile::WriteAll;

constexpr int kOwnerOnly = 0600;
constexpr int kMaxNameTries = 1000;
constexpr size_t kLineLimit = 4096;

// Reads a small text file whole (up to kLineLimit bytes), never through a link.
bool ReadText(const std::string& path, std::string* out) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[kLineLimit];
  ssize_t n = 0;
  do {
    n = read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  close(fd);
  if (n < 0) return false;
  out->assign(buffer, static_cast<size_t>(n));
  return true;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == ' ' || c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

bool ValidUserName(const std::string& name) { return name.size() < kNameCapacity && IsPlainFileName(name); }

bool ValidPassPhrase(const std::string& phrase) {
  if (phrase.size() >= kPhraseCapacity) return false;
  for (unsigned char c : phrase)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& text, int mode) {
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

void WorkFolder::Prepare() const {
  if (ReadCount() < 0) WriteCount(0);
  for (const char* name : {"userlist.cfg", "use_time.log"}) {
    const int fd = open(File(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd >= 0) close(fd);
  }
}

int32_t WorkFolder::ReadCount() const {
  std::string text;
  if (!ReadText(File("usernum.cfg"), &text)) return -1;
  // Only a count the next enrolment can still raise by one is taken.
  errno = 0;
  char* end = nullptr;
  const long long count = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || count < 0 || count >= INT32_MAX) return -1;
  return static_cast<int32_t>(count);
}

bool WorkFolder::WriteCount(int32_t count) const {
  return ReplaceFile(File("usernum.cfg"), std::to_string(count) + " \n", kOwnerOnly);
}

bool WorkFolder::ResetUsers() const {
  return ReplaceFile(File("userlist.cfg"), "", kOwnerOnly) && ReplaceFile(File("usernum.cfg"), "0 ", kOwnerOnly);
}

std::string WorkFolder::SaveModel(const std::string& stamp, const uint8_t* data, size_t size) const {
  if (!IsPlainFileName(stamp)) return std::string();
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    const std::string name = attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt);
    const std::string path = Path() + "/spkmodel/" + name + ".irf";
    // Exclusive create: a model saved in the same second never replaces another.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::string();
    const bool written = WriteAll(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0 || !written) {
      unlink(path.c_str());
      return std::string();
    }
    return path;
  }
  return std::string();
}

bool WorkFolder::ReadModel(const std::string& path, std::vector<uint8_t>* out) const {
  out->clear();
  const std::string folder = Path() + "/spkmodel/";
  if (path.compare(0, folder.size(), folder) != 0 || !IsPlainFileName(path.substr(folder.size()))) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= kModelFileLimit;
  if (ok) {
    out->resize(static_cast<size_t>(st.st_size));
    size_t at = 0;
    while (ok && at < out->size()) {
      const ssize_t n = read(fd, out->data() + at, out->size() - at);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) at += static_cast<size_t>(n);
    }
  }
  close(fd);
  if (!ok) out->clear();
  return ok;
}

bool WorkFolder::AppendUser(const UserRecord& r) const {
  return AppendText("userlist.cfg", r.modelPath + " " + r.name + "\n");
}

bool WorkFolder::WriteUser(const UserRecord& r) const {
  if (!ValidUserName(r.name)) return false;
  return ReplaceFile(Path() + "/user/" + r.name, r.modelPath + " " + r.name + " " + r.passPhrase + "\n", kOwnerOnly);
}

// The phrase is the rest of the line, so that a phrase with blanks comes back whole.
bool WorkFolder::ReadUser(const std::string& name, UserRecord* out) const {
  if (!ValidUserName(name)) return false;
  std::string text;
  if (!ReadText(Path() + "/user/" + name, &text)) return false;
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  const size_t first = text.find(' ');
  const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  if (second == std::string::npos) return false;
  UserRecord r{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  if (!ValidUserName(r.name) || !ValidPassPhrase(r.passPhrase) || r.modelPath.empty()) return false;
  *out = r;
  return true;
}

bool WorkFolder::AppendText(const char* file, const std::string& text) const {
  const int fd = open(File(file).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text.data(), text.size());
  return close(fd) == 0 && written;
}

}  // namespace voxfiles
