#include "platform/root_path.h"

#include <cstdlib>

namespace platform {

std::string RootPrefix() {
  const char* root = std::getenv(kRootEnv);
  std::string prefix = root ? root : "";
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return prefix;
}

std::string RootPath(const std::string& system_path) {
  if (system_path.empty() || system_path[0] != '/') return "";
  return RootPrefix() + system_path;
}

}  // namespace platform
