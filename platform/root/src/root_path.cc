#include "platform/root_path.h"

#include <android/log.h>

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kLogTag = "HandsetRoot";

// Says once per value that a relative root is refused, so a misconfigured
// run is explained without a line for every path it asks for.
void ReportRelativeRoot(const std::string& root) {
  static std::mutex mutex;
  static std::string reported;
  std::lock_guard<std::mutex> lock(mutex);
  if (reported == root) return;
  reported = root;
  __android_log_print(ANDROID_LOG_ERROR, kLogTag,
                      "%s='%s' is not an absolute path: every device path is refused", kRootEnv, root.c_str());
}

// The system path with every ".." that would climb above "/" left out, as the
// device resolves it; the rest stays as written. Depth counts the folders
// named so far, so a ".." below a folder is kept (it may climb through a link).
std::string StayBelowRoot(const std::string& system_path) {
  std::string kept;
  int depth = 0;
  size_t start = 1;
  while (start <= system_path.size()) {
    size_t end = system_path.find('/', start);
    if (end == std::string::npos) end = system_path.size();
    const std::string piece = system_path.substr(start, end - start);
    start = end + 1;
    if (piece == "..") {
      if (depth == 0) continue;
      --depth;
    } else if (!piece.empty() && piece != ".") {
      ++depth;
    }
    kept += "/" + piece;
  }
  return kept.empty() ? "/" : kept;
}

}  // namespace

std::optional<std::string> RootPrefix() {
  const char* root = std::getenv(kRootEnv);
  std::string prefix = root ? root : "";
  if (!prefix.empty() && prefix[0] != '/') {
    ReportRelativeRoot(prefix);
    return std::nullopt;
  }
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return prefix;
}

std::string RootPath(const std::string& system_path) {
  if (system_path.empty() || system_path[0] != '/') return "";
  const std::optional<std::string> prefix = RootPrefix();
  return prefix ? *prefix + StayBelowRoot(system_path) : "";
}

}  // namespace platform
