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
  return prefix ? *prefix + system_path : "";
}

}  // namespace platform
