#include "debug_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "misc_block.h"
#include "ownedpath/ownedpath.h"

namespace miscprov {
namespace {

constexpr uid_t kRootUid = 0;
constexpr uid_t kSystemUid = 1000;

}  // namespace

std::optional<std::vector<uint8_t>> ReadDebugFile(const std::string& path) {
  // One descriptor for the checks and the read, so the file cannot be swapped
  // between them; O_NONBLOCK keeps a FIFO planted there from stalling boot.
  ownedpath::Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) return std::nullopt;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(kLogEnableTextSize) ||
      (st.st_uid != kRootUid && st.st_uid != kSystemUid))
    return std::nullopt;
  std::vector<uint8_t> text(kLogEnableTextSize);
  if (pread(fd.get(), text.data(), text.size(), 0) != ssize_t(text.size())) return std::nullopt;
  return text;
}

}  // namespace miscprov
