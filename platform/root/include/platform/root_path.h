// Every absolute device or data path of the system ("/data/...", "/sdcard/...",
// "/proc/...", "/dev/...", "/sys/...") goes through RootPath, which puts the
// folder named by the HANDSET_ROOT environment variable in front of it. Unset
// or empty, paths are used as they stand. Tests point it at a temporary tree.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kRootEnv = "HANDSET_ROOT";

// The current root prefix, without a trailing slash ("" for the real root).
// A relative HANDSET_ROOT is refused (none, and an error line in the log once
// per value): it would put every device path under the working folder of
// whoever runs the process.
std::optional<std::string> RootPrefix();

// Maps a system path into the root; a ".." at "/" stays at "/", as on the
// device, so no system path names a file above the root. A relative path, or
// any path under a refused root, gives an empty result, which names no file.
std::string RootPath(const std::string& system_path);

}  // namespace platform
