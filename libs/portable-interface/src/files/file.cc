/*
 * Implements the runtime's file object on a POSIX descriptor. Init stores the path, flags and mode
 * and calls Open, which finds or creates the parent folder and then opens the file. The other
 * operations work on the descriptor that Open leaves in mFd, and Close or the destructor gives it
 * back. Because the settings stay stored, a closed object can be opened again with the same ones.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "files/host_path.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/File.h"

namespace nspi {
namespace {

const unsigned kNewFileMode = 0600;
// A write cut short by a signal is tried again this many times in all.
const int kInterruptedWriteAttempts = 3;

// Descriptor 0 counts as not open throughout this class, in line with Open, which never keeps it.
bool piIsValidFd(int fd) { return fd > 0; }

int OpenMode(unsigned flags) {
  const bool read = flags & eFileFlag_Read;
  const bool write = flags & eFileFlag_Write;
  // Without the write flag the file must already exist, since only the writing modes add O_CREAT.
  int mode = O_RDONLY;
  // A file opened for writing is never reached through a link at its own name.
  if (read && write) mode = O_RDWR | O_CREAT | O_NOFOLLOW;
  else if (write) mode = O_WRONLY | O_CREAT | O_NOFOLLOW;
  if (flags & eFileFlag_Truncate) mode |= O_TRUNC;
  // With O_APPEND the platform moves to the end before each write, so an earlier Seek does not
  // decide where data lands.
  if (flags & eFileFlag_Append) mode |= O_APPEND;
  // Programs started by this process do not inherit the descriptor.
  return mode | O_CLOEXEC;
}

class cFile : public cIRefObjectImpl<iFile, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cFile() : muFlags(0), mFd(-1), muMode(kNewFileMode) {}
  ~cFile() override { Close(); }

  bool Init(const char* pszPath, unsigned flags, unsigned mode) {
    piAssertInvalidArgument(pszPath != NULL, false);
    mPath = pszPath;
    muFlags = flags;
    muMode = mode;
    return Open();
  }

  bool Resize(unsigned long long size) override {
    piAssert(piIsValidFd(mFd), false);
    piClearErrno();
    // Growing fills the new part with zero bytes; the file offset stays where it was.
    if (ftruncate(mFd, static_cast<off_t>(size)) != 0) {
      piSetErrnoFromPlatform();
      return false;
    }
    return true;
  }

  long long GetSize() const override {
    piAssert(piIsValidFd(mFd), 0);
    piClearErrno();
    struct stat info;
    if (fstat(mFd, &info) != 0) {
      piSetErrnoFromPlatform();
      return -1;
    }
    return info.st_size;
  }

  long long Seek(unsigned long long offset, int origin) override {
    piAssert(mFd > 0, 0);
    if (origin != SEEK_CUR && origin != SEEK_END) origin = SEEK_SET;
    piClearErrno();
    // A step backwards arrives as a wrapped unsigned value, and the cast restores its sign: -10
    // passed by the caller is 2^64 - 10 here and -10 again as off_t.
    const off_t result = lseek(mFd, static_cast<off_t>(offset), origin);
    if (result < 0) piSetErrnoFromPlatform();
    return result;
  }

  long long GetOffset() const override {
    piAssert(piIsValidFd(mFd), -1);
    piClearErrno();
    // Moving by 0 from the current place changes nothing and returns the offset.
    const off_t result = lseek(mFd, 0, SEEK_CUR);
    if (result < 0) piSetErrnoFromPlatform();
    return result;
  }

  int Read(void* pBuffer, unsigned size) override {
    piAssert(piIsValidFd(mFd), -1);
    piAssert(pBuffer != NULL, -1);
    if (size == 0) return 0;
    piClearErrno();
    // The count may be smaller than asked for, and 0 means the end of the file. Unlike Write, a
    // read cut short by a signal is not repeated and gives -1.
    const ssize_t count = read(mFd, pBuffer, ClampToInt(size));
    if (count < 0) {
      piSetErrnoFromPlatform();
      return -1;
    }
    return static_cast<int>(count);
  }

  int Write(const void* pData1, unsigned size) override {
    piAssert(piIsValidFd(mFd), -1);
    piAssert(pData1 != NULL, -1);
    if (size == 0) return 0;
    piClearErrno();
    const char* data = static_cast<const char*>(pData1);
    const unsigned wanted = ClampToInt(size);
    unsigned written = 0;
    for (int attempt = 1;; ++attempt) {
      const ssize_t count = write(mFd, data, wanted);
      if (count >= 0) {
        // A short write ends the call: the caller sees the count so far.
        written = static_cast<unsigned>(count);
        break;
      }
      // Attempts 1 and 2 go round again after a signal, the third reports the error. Nothing was
      // written in that case, so data needs no advance. The call then returns 0 with the error
      // number set; -1 is kept for the checks at the top.
      if (errno == EINTR && attempt < kInterruptedWriteAttempts) continue;
      piSetErrnoFromPlatform();
      break;
    }
    return static_cast<int>(written);
  }

  bool IsOpen() const override { return mFd > 0; }

  bool Open() override {
    if (IsOpen()) return true;
    piClearErrno();
    const std::string host = files::HostPath(mPath.c_str());
    // Normalising puts the working folder before a relative path, so "a.txt" in /work has the
    // parent "/work/" instead of an empty one.
    const std::string parent = files::DirectoryOf(files::NormalisePath(host));
    // The parent is checked for reading too: a missing one gives InvalidArgument, not the
    // platform's own error.
    if (!files::HostDirectoryExists(parent)) {
      if (!(muFlags & eFileFlag_CreateParents)) {
        piSetErrno(ePiErrno_InvalidArgument);
        return false;
      }
      if (!files::CreateHostDirectory(parent, muFlags)) {
        // Reported as the public call that creates the parents.
        ::nspi::piAssertFailed("piCreateDirectory(strParent.c_str(), muFlags)", __FILE__, __LINE__);
        return false;
      }
    }
    // The mode matters only when this call creates the file, and the umask is taken off it.
    // Truncation is among the stored flags, so opening again after Close empties the file again.
    mFd = open(host.c_str(), OpenMode(muFlags), muMode);
    if (mFd <= 0) {
      piSetErrnoFromPlatform();
      // A descriptor 0 would look closed to every other method, so it is given back here instead
      // of leaking.
      if (mFd == 0) close(mFd);
      mFd = -1;
      return false;
    }
    return true;
  }

  void Close() override {
    if (mFd > 0) {
      close(mFd);
      // Forgetting the number makes a second Close harmless, as when the destructor follows; the
      // platform may have given the number to another file by then.
      mFd = -1;
    }
  }

  bool Flush() override {
    piAssert(piIsValidFd(mFd), true);
    piClearErrno();
    if (fsync(mFd) != 0) piSetErrnoFromPlatform();
    return true;
  }

  cStringUTF8 GetPath() const override { return mPath; }

 private:
  // Counts travel back as int: one call moves at most INT_MAX bytes.
  static unsigned ClampToInt(unsigned size) { return size > 0x7fffffffu ? 0x7fffffffu : size; }

  unsigned muFlags;
  int mFd;
  unsigned muMode;
  cStringUTF8 mPath;
};

}  // namespace

iFile* piCreateFileWithMode(const char* pszPath, unsigned flags, unsigned mode) {
  // The smart pointer holds the object while it opens, so a failed Init leaves nothing behind; on
  // success the pointer passes to the caller.
  cSmartPtr<cFile> file = new cFile();
  if (!file->Init(pszPath, flags, mode)) return nullptr;
  return file.PtrAndSetNull();
}

iFile* piCreateFile(const char* pszPath, unsigned flags) {
  return piCreateFileWithMode(pszPath, flags, kNewFileMode);
}

}  // namespace nspi
