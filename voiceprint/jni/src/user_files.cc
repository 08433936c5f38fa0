/*
 * Keeps the speaker count, user list, user records and models as files in the work folder. Parsing
 * and formatting are plain functions on text, apart from the file access, so they can be run on
 * any bytes. WorkFolder joins the two: a record is checked on its way in from disk, and names are
 * checked before they become paths. An enrolment calls SaveModel first, because the path it
 * returns goes into the record and the list.
 */
#include "user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ownedpath/ownedpath.h"

namespace voxfiles {
namespace {

using ownedpath::WriteAll;

constexpr int kOwnerOnly = 0600;
constexpr int kMaxNameTries = 1000;
constexpr size_t kLineLimit = 4096;
constexpr char kModelFolder[] = "spkmodel";
constexpr char kUserFolder[] = "user";

// Reads a small text file whole (up to kLineLimit bytes), never through a link.
bool ReadText(const ownedpath::Place& place, std::string* out) {
  const ownedpath::Fd fd = ownedpath::OpenFile(place, O_RDONLY, 0, false);
  if (!fd.ok()) return false;
  char buffer[kLineLimit];
  ssize_t n = 0;
  do {
    // One read is enough for these short files: anything past 4096 bytes is left out, and an empty
    // file succeeds with empty text, which ParseCount and ParseUserRecord then refuse.
    n = read(fd.get(), buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  out->assign(buffer, static_cast<size_t>(n));
  return true;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Bytes are compared unsigned, so UTF-8 bytes from 0x80 up pass instead of counting as negative
  // and below 0x20. Blanks are refused because they separate the fields of a user record.
  for (unsigned char c : name)
    if (c == '/' || c == ' ' || c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

bool ValidUserName(const std::string& name) {
  return name.size() <= kLongestUserName && IsPlainFileName(name);
}

bool ValidPassPhrase(const std::string& phrase) {
  // Staying below 64 leaves room for the terminator when GetPassWord copies the phrase into the
  // zeroed g_PassWord.
  if (phrase.size() >= kPhraseCapacity) return false;
  for (unsigned char c : phrase)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

ownedpath::Place WorkFolder::Owned(const std::string& relative) const {
  return ownedpath::Place{root_, std::string(kWorkFolder) + "/" + relative};
}

void WorkFolder::Prepare() const {
  // A count file that exists but does not parse is also set back to 0.
  if (ReadCount() < 0) WriteCount(0);
  for (const char* name : {"userlist.cfg", "use_time.log"}) {
    // Opened only to create the file; without O_TRUNC, existing lines stay.
    ownedpath::OpenFile(Owned(name), O_WRONLY | O_CREAT | O_APPEND, kOwnerOnly, false);
  }
}

int32_t ParseCount(const std::string& text) {
  // Only a count the next enrolment can still raise by one is taken.
  errno = 0;
  char* end = nullptr;
  // Text after the digits is ignored, so "12 \n" gives 12. errno is cleared first because strtoll
  // sets it only on failure.
  const long long count = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || count < 0 || count >= INT32_MAX) return -1;
  return static_cast<int32_t>(count);
}

std::string FormatCount(int32_t count) { return std::to_string(count) + " \n"; }

// The phrase is the rest of the line, so that a phrase with blanks comes back whole.
bool ParseUserRecord(std::string text, UserRecord* out) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  const size_t first = text.find(' ');
  // A missing first blank is passed on as npos, since npos + 1 would wrap to 0 and search from the
  // start.
  const size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  if (second == std::string::npos) return false;
  // For "m.irf bob open up" the blanks are at 5 and 9, giving "m.irf", "bob" and "open up". An
  // empty phrase is accepted if the blank before it is there.
  UserRecord r{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  if (!ValidUserName(r.name) || !ValidPassPhrase(r.passPhrase) || r.modelPath.empty()) return false;
  *out = r;
  return true;
}

std::string FormatUserRecord(const UserRecord& r) { return r.modelPath + " " + r.name + " " + r.passPhrase + "\n"; }

int32_t WorkFolder::ReadCount() const {
  std::string text;
  return ReadText(Owned("usernum.cfg"), &text) ? ParseCount(text) : -1;
}

bool WorkFolder::WriteCount(int32_t count) const {
  return Replace(Owned("usernum.cfg"), FormatCount(count));
}

bool WorkFolder::ResetUsers() const {
  // The count is reset only once the list is empty. User records and models stay on disk.
  return Replace(Owned("userlist.cfg"), "") && Replace(Owned("usernum.cfg"), "0 ");
}

SavedModel WorkFolder::SaveModel(const std::string& stamp, const uint8_t* data, size_t size) const {
  if (!IsPlainFileName(stamp)) return SavedModel{};
  const ownedpath::Fd root = ownedpath::OpenNamedFolder(root_);
  const ownedpath::Fd folder = ownedpath::WalkFolders(root.get(), {kWorkFolder, kModelFolder}, false);
  for (int attempt = 0; folder.ok() && attempt < kMaxNameTries; ++attempt) {
    // The names tried are stamp.irf, then stamp-1.irf up to stamp-999.irf.
    const std::string name = (attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt)) + ".irf";
    // Exclusive create: a model saved in the same second never replaces another.
    const ownedpath::Fd fd = ownedpath::OpenFileAt(folder.get(), name, O_WRONLY | O_CREAT | O_EXCL, kOwnerOnly);
    if (!fd.ok() && errno == EEXIST) continue;
    if (!fd.ok()) return SavedModel{};
    // fsync comes before success is reported, so a path is returned only for a model that was
    // flushed. On failure the partial file is unlinked.
    if (!WriteAll(fd.get(), data, size) || fsync(fd.get()) != 0) {
      unlinkat(folder.get(), name.c_str(), 0);
      return SavedModel{std::string(), true};
    }
    return SavedModel{Path() + "/" + kModelFolder + "/" + name, true};
  }
  return SavedModel{};
}

bool WorkFolder::ReadModel(const std::string& path, std::vector<uint8_t>* out) const {
  out->clear();
  const std::string folder = Path() + "/" + kModelFolder + "/";
  // The path must start with this folder's exact text; otherwise the name becomes empty and is
  // refused below. A remainder such as "../x" fails on its slash.
  const std::string name = path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : "";
  if (!IsPlainFileName(name)) return false;
  const ownedpath::Fd fd = ownedpath::OpenFile(Owned(std::string(kModelFolder) + "/" + name), O_RDONLY, 0, false);
  struct stat st {};
  bool ok = fd.ok() && fstat(fd.get(), &st) == 0 && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= kModelFileLimit;
  if (ok) {
    out->resize(static_cast<size_t>(st.st_size));
    size_t at = 0;
    while (ok && at < out->size()) {
      const ssize_t n = read(fd.get(), out->data() + at, out->size() - at);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 before the full size means the file got shorter, and the whole read fails.
      ok = n > 0;
      if (ok) at += static_cast<size_t>(n);
    }
  }
  if (!ok) out->clear();
  return ok;
}

bool WorkFolder::AppendUser(const UserRecord& r) const {
  // The pass phrase is left out of the list; only the user's own record holds it.
  return AppendText("userlist.cfg", r.modelPath + " " + r.name + "\n");
}

bool WorkFolder::WriteUser(const UserRecord& r) const {
  if (!ValidUserName(r.name)) return false;
  return Replace(Owned(std::string(kUserFolder) + "/" + r.name), FormatUserRecord(r));
}

bool WorkFolder::ReadUser(const std::string& name, UserRecord* out) const {
  if (!ValidUserName(name)) return false;
  std::string text;
  return ReadText(Owned(std::string(kUserFolder) + "/" + name), &text) && ParseUserRecord(text, out);
}

bool WorkFolder::AppendText(const char* file, const std::string& text) const {
  const ownedpath::Fd fd = ownedpath::OpenFile(Owned(file), O_WRONLY | O_CREAT | O_APPEND, kOwnerOnly, false);
  return fd.ok() && WriteAll(fd.get(), text.data(), text.size());
}

bool WorkFolder::Replace(const ownedpath::Place& place, const std::string& text) const {
  return ownedpath::Replace(place, text.data(), text.size(), kOwnerOnly, false);
}

}  // namespace voxfiles
