// Files a writer makes and owns below a folder that its caller or the system
// names. The named folder is opened as it stands, so it may be reached through
// a link (on the device /sdcard is one); it must be absolute and hold no "."
// or ".." component. Below it every component is opened with openat and
// O_NOFOLLOW: a link, an empty, "." or ".." component is refused with a log
// line, so nothing a writer makes, replaces or deletes ever lands outside the
// named folder. Folders it makes are owner-only (0700).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ownedpath {

// A descriptor that is closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd();
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  bool ok() const { return fd_ >= 0; }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A place below a named folder: `relative` is "name" or "folder/.../name".
struct Place {
  std::string folder;
  std::string relative;
};

// The place of an absolute system path ("/data/misc/x"): the configured root
// (HANDSET_ROOT, see platform/root_path.h) is the named folder and every
// component of the path is owned. `folder` is empty when the root is refused.
Place SystemPlace(const std::string& systemPath);

// The place of a file whose folder its caller names ("/sdcard/DCIM/x.jpg",
// already mapped into the root): the folder is followed as it stands, only
// the file is owned. `folder` is empty for a path without a folder.
Place CallerFilePlace(const std::string& path);

// Opens a named folder as it stands; refused (with a log line) when it is
// relative or holds an empty-name, "." or ".." component past the first slash.
Fd OpenNamedFolder(const std::string& folder);

// The components of a relative path; false for an absolute path and for an
// empty, "." or ".." component anywhere.
bool SplitOwned(const std::string& relative, std::vector<std::string>* parts);

// Walks `folders` below `base` one at a time, never through a link, making
// missing ones when `create` is set.
Fd WalkFolders(int base, const std::vector<std::string>& folders, bool create);

// Opens the folder that holds the place's file (made when `create` is set);
// `name` receives the file's own name.
Fd OpenParent(const Place& place, bool create, std::string* name);

// Opens the place's file with open(2) `flags` (O_NOFOLLOW is always added)
// and, when it creates, `mode`. A file that is there but is not a regular
// file is refused. Missing folders are made when `createFolders` is set.
Fd OpenFile(const Place& place, int flags, mode_t mode, bool createFolders);

// Opens `name` in an opened owned folder, as OpenFile does.
Fd OpenFileAt(int folder, const std::string& name, int flags, mode_t mode);

// Reads the place's file from its start, at most `limit` bytes, through the
// same walk as OpenFile (nothing below the named folder followed). False when
// it cannot be opened or read; a caller that refuses longer files asks for
// one byte more than it takes and checks the size.
bool ReadStart(const Place& place, size_t limit, std::vector<uint8_t>* out);

// Removes the place's file (a link there is removed itself, never followed);
// true when it is gone.
bool Remove(const Place& place);

// What a temporary adds to a file's name: a name this much under 255 bytes
// can be replaced.
constexpr size_t kTemporaryNameExtra = 9;

// Replaces the file whole, so that no moment shows a part of it: a temporary
// ".<name>.~XXXXXX" of exactly `mode` beside it is written, synced, renamed
// over it, and the folder is synced. Temporaries a killed earlier run left
// are removed first.
bool Replace(const Place& place, const void* data, size_t size, mode_t mode, bool createFolders);
bool ReplaceAt(int folder, const std::string& name, const void* data, size_t size, mode_t mode);

// Whether the caller may overwrite the file `name` in `folder` as if it
// opened it for writing: a regular file there has a mode that grants a writer
// and the caller may write it (no file, or a link, is replaced itself). Replace renames over a file
// whatever its mode, so a writer that must not change a read-only file (a
// user's photo marked read-only) asks this first.
bool MayOverwriteAt(int folder, const std::string& name);

// Removes the temporaries ".<name>.~XXXXXX" that a killed Replace left in the folder.
void RemoveStrayTemporaries(int folder, const std::string& name);

// Writes all bytes, retrying short writes.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace ownedpath
