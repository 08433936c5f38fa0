// Secret tables that the imaging libraries build their cipher keys from live
// in key files, never in the binaries. A system property names the file; the
// path is mapped under the configured root (platform::RootPath).
//
// Key file format: the table's raw bytes and nothing else, so a file of any
// other length is refused (a short or padded file is never used in part).
// A missing, unreadable or wrongly sized file is an error: callers fail closed
// and encrypt nothing. Key bytes are never logged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace keyfile {

enum class Status {
  kOk = 0,
  kMissing,     // no file at the path (or not a regular file)
  kUnreadable,  // the file exists but cannot be read
  kWrongSize,   // the file is not exactly the table's size
};

// Where the table of the main/front merge payload cipher is kept.
inline constexpr const char* kMergeKeyProperty = "persist.camera.merge.keyfile";
inline constexpr const char* kMergeKeyDefaultPath = "/data/misc/camera/merge_key.bin";
inline constexpr size_t kMergeKeyTableSize = 96;

// Reads exactly `size` bytes into `out` from the file named by `property`
// (or `default_path` when the property is unset); the path must be absolute.
// On any failure `out` is
// zeroed and the reason logged (path and sizes only) under the tag "KeyFile".
Status LoadTable(const char* property, const char* default_path, uint8_t* out, size_t size);

// Overwrites secret bytes so the compiler cannot drop the stores.
void Wipe(void* data, size_t size);

}  // namespace keyfile
