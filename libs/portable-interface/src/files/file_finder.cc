/*
 * Lists a folder into memory and walks the result with a cursor. Search takes the sorted entries
 * from ScanHostDirectory, keeps folders only when the flags ask for them and puts the cursor on
 * the first entry, which the getters read until MoveNext steps on. Changes on disk show up only
 * after another Search.
 */
#include <vector>

#include "files/host_path.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/File.h"

namespace nspi {
namespace {

class cFileFinder : public cIRefObjectImpl<iFileFinder, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  int Search(const char* pszPath, unsigned flags) override {
    piAssert(pszPath != NULL, 0);
    piClearErrno();
    // Cleared before the scan, so a failed search leaves End() true rather than old entries.
    mEntries.clear();
    std::vector<files::DirectoryEntry> found;
    if (!files::ScanHostDirectory(files::HostPath(pszPath), flags & eFindFlag_Descending, &found)) {
      Reset();
      return 0;
    }
    for (files::DirectoryEntry& entry : found) {
      if (entry.is_directory && !(flags & eFindFlag_Directories)) continue;
      mEntries.push_back(std::move(entry));
    }
    Reset();
    return static_cast<int>(found.size());
  }

  void Reset() override { mCurrent = 0; }

  cStringUTF8 Path() const override { return Name(); }

  cStringUTF8 Name() const override { return End() ? cStringUTF8() : cStringUTF8(mEntries[mCurrent].name.c_str()); }

  bool IsDirectory() const override { return !End() && mEntries[mCurrent].is_directory; }

  bool End() const override { return mCurrent >= mEntries.size(); }

  bool MoveNext() override {
    if (End()) return false;
    ++mCurrent;
    return true;
  }

 private:
  std::vector<files::DirectoryEntry> mEntries;
  size_t mCurrent = 0;
};

}  // namespace

iFileFinder* piCreateFileFinder() { return new cFileFinder(); }

}  // namespace nspi
