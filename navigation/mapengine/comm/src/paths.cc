/*
 * Joins path pieces, checks folder names and creates folders. COMM_BuildPath takes its separator
 * from COMM_GetPathSeparator, so a path keeps the slash style of its root. A null text pointer
 * yields a fallback or failure value instead of being read.
 */
#include "comm/paths.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace {
constexpr size_t kMaxFolderName = 8;
constexpr mode_t kUserFolderMode = 0700;
}  // namespace

char COMM_GetPathSeparator(const char* text) {
  if (text != nullptr) {
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '/' || *p == '\\') return *p;
    }
  }
  return '/';
}

char* COMM_StrCopy(const char* src, char* dst) {
  if (src == nullptr || dst == nullptr) return nullptr;
  return std::strcpy(dst, src);
}

int COMM_StrLen16(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(std::strlen(text)));
}

// User data is personal: its folders are the owner's alone.
int COMM_MakeDir(const char* path) {
  if (path == nullptr) return -1;
  return mkdir(path, kUserFolderMode);
}

bool COMM_IsSafeFolderName(const char* name, size_t length) {
  if (name == nullptr || length == 0 || length > kMaxFolderName) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = name[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// No separator goes between root and the first name, so root must bring its own: "/data/" with
// "user" and "a" gives "/data/user/a". A failed build leaves out empty.
bool COMM_BuildPath(std::string* out, const char* root, std::initializer_list<const char*> names) {
  out->clear();
  if (root == nullptr) return false;
  char separator = COMM_GetPathSeparator(root);
  std::string path = root;
  bool first = true;
  for (const char* name : names) {
    if (name == nullptr) return false;
    if (!first) path += separator;
    path += name;
    first = false;
  }
  // The limit includes the terminating null, so the longest accepted path has kMekMaxPath - 1
  // characters.
  if (path.size() >= kMekMaxPath) return false;
  *out = std::move(path);
  return true;
}
