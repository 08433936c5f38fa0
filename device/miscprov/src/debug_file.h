// "/data/security/hdf_debug": the text that replaces the partition's
// log-enable field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace miscprov {

// The file's bytes when it is a regular file (not a symbolic link) of exactly
// 66 bytes owned by root or system, read in full from one descriptor.
std::optional<std::vector<uint8_t>> ReadDebugFile(const std::string& path);

}  // namespace miscprov
