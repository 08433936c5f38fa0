// Files, paths and folders, and the sorted file finder.
//
// Paths use '/' as the only separator. A path that begins with '/' is a
// system path: every platform call reaches it through the device root
// (platform/root_path.h), so tests and tools run against a temporary tree.
// A relative path resolves against the working folder, as it stands.
//
// Offsets and sizes are 64-bit throughout. File seek origins are the POSIX
// ones (0 start, 1 current, 2 end; any other value acts as 0). A file opened
// for writing starts at offset 0: nothing is truncated unless
// eFileFlag_Truncate asks for it. New files get the permission bits 0600.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

enum {
  eFileFlag_Truncate = 1,
  eFileFlag_Read = 2,
  eFileFlag_Write = 4,
  eFileFlag_CreateParents = 8,
  // Additionally: every write goes to the end (O_APPEND), so an existing
  // file keeps its bytes.
  eFileFlag_Append = 16,
};

enum {
  eFindFlag_Directories = 2,
  eFindFlag_Descending = 8,
};

class PI_PUBLIC iFile : public iRefObject {
 public:
  virtual bool Resize(unsigned long long size) = 0;
  virtual long long GetSize() const = 0;
  virtual long long Seek(unsigned long long offset, int origin) = 0;
  virtual long long GetOffset() const = 0;
  virtual int Read(void* pBuffer, unsigned size) = 0;
  virtual int Write(const void* pData, unsigned size) = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool Flush() = 0;
  virtual cStringUTF8 GetPath() const = 0;
};

class PI_PUBLIC iFileFinder : public iRefObject {
 public:
  // Lists the folder's entries (names beginning with '.' left out), sorted
  // byte-wise; returns how many names the folder gave, directories included
  // even when eFindFlag_Directories leaves them out of the list.
  virtual int Search(const char* pszPath, unsigned flags) = 0;
  virtual void Reset() = 0;
  // The entry's name alone (callers join folder, '/' and name).
  virtual cStringUTF8 Path() const = 0;
  virtual cStringUTF8 Name() const = 0;
  virtual bool IsDirectory() const = 0;
  virtual bool End() const = 0;
  virtual bool MoveNext() = 0;
};

// Opens (and with eFileFlag_Write creates) the file; null with the error
// number telling why.
PI_PUBLIC iFile* piCreateFile(const char* pszPath, unsigned flags);
// Additionally: a file created here gets `mode` (log files use 0640).
PI_PUBLIC iFile* piCreateFileWithMode(const char* pszPath, unsigned flags, unsigned mode);
PI_PUBLIC iFileFinder* piCreateFileFinder();

// The absolute, normalised text of the path ("." and ".." resolved, no
// trailing '/'); pure text work, nothing is looked up.
PI_PUBLIC cStringUTF8 piAbsPath(const char* pszPath);
// Up to and including the last '/'; empty when there is none.
PI_PUBLIC cStringUTF8 piGetDirectory(const char* pszPath);
// After the last '/'; the whole text when there is none; empty for null.
PI_PUBLIC cStringUTF8 piGetBaseName(const char* pszPath);
// A regular file (a symbolic link is not).
PI_PUBLIC bool piFileExists(const char* pszPath);
PI_PUBLIC bool piDirectoryExists(const char* pszPath);
// With eFileFlag_CreateParents, missing parents are made first.
PI_PUBLIC bool piCreateDirectory(const char* pszPath, unsigned flags);
PI_PUBLIC bool piDeleteDirectory(const char* pszPath, bool recursive);
PI_PUBLIC bool piDeleteFile(const char* pszPath);
// Additionally: renames within one file system; false with the error number.
PI_PUBLIC bool piRenameFile(const char* pszFrom, const char* pszTo);
// The working folder followed by '/'; "/" when it cannot be told.
PI_PUBLIC cStringUTF8 piGetWorkingDirectory();

}  // namespace nspi
