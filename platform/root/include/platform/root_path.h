// Every absolute device or data path of the system ("/data/...", "/sdcard/...",
// "/proc/...", "/dev/...", "/sys/...") goes through RootPath, which puts the
// folder named by the HANDSET_ROOT environment variable in front of it. Unset
// or empty, paths are used as they stand. Tests point it at a temporary tree.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* kRootEnv = "HANDSET_ROOT";

// The current root prefix, without a trailing slash ("" for the real root).
std::string RootPrefix();

// Maps a system path into the root. A relative path is refused: the result
// is empty, which names no file, so it never resolves against the working
// folder of whoever runs the process.
std::string RootPath(const std::string& system_path);

}  // namespace platform
