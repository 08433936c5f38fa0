/*
 * Appends log text to one file until a size limit is reached, then leaves further text out. The
 * factory opens the file through Init and returns null if that fails. Write keeps a running size
 * that starts from what the file already held, so the limit covers earlier runs too. Close drops
 * the file, after which Write does nothing.
 */
#include "pi/required/File.h"
#include "pi/required/Log.h"

namespace nslog {
namespace {

const long long kDefaultMaxFileSize = 1048576;
// Octal: the owner may read and write, the group may read, and others have no access.
const unsigned kLogFileMode = 0640;

class cSingleFileBackend : public nspi::cIRefObjectImpl<iSingleFileBackend, nspi::iPlaceHolder1,
                                                         nspi::iPlaceHolder2, nspi::iPlaceHolder3> {
 public:
  bool Init(const char* pszPath, long long lldMaxFileSize) {
    // Appending, so that a file left by an earlier run is never written over.
    mptrFile = nspi::piCreateFileWithMode(
        pszPath, nspi::eFileFlag_Write | nspi::eFileFlag_CreateParents | nspi::eFileFlag_Append, kLogFileMode);
    if (mptrFile.IsNull()) {
      piPrintConsole(nspi::eLogLevel_Error, "unable to create file '%s', errno:%d, platform errno:%d", pszPath,
                     static_cast<int>(nspi::piGetErrno()), nspi::piGetPlatformErrno());
      return false;
    }
    mlldMaxFileSize = lldMaxFileSize;
    mlldFileSize = mptrFile->GetSize();
    // A negative size means it could not be read. Without a starting count the limit could not be
    // kept, so opening fails.
    return mlldFileSize >= 0;
  }

  void SetFilterLevel(int level) override { mdFilterLevel = level; }
  int GetFilterLevel() override { return mdFilterLevel; }

  // The level is not looked at here; the caller must compare it with GetFilterLevel first, as the
  // logger's Flush does.
  void Write(int, const char* pInfo, unsigned luSize) override {
    piAssert(pInfo != NULL);
    piAssert(luSize > 0);
    if (mptrFile.IsNull()) return;
    // Text is never cut to fit. With a limit of 100 and 95 bytes used, 10 bytes are left out
    // without a message, while a later 5 still go in.
    if (mlldFileSize + static_cast<long long>(luSize) > mlldMaxFileSize) return;
    const int written = mptrFile->Write(pInfo, luSize);
    // A partial write is counted too, so the running size keeps to what reached the file.
    if (written > 0) mlldFileSize += written;
    if (written < static_cast<int>(luSize))
      piPrintConsole(nspi::eLogLevel_Error, "write log error, errno:%d, platform errno:%d",
                     static_cast<int>(nspi::piGetErrno()), nspi::piGetPlatformErrno());
  }

  void Close() override {
    if (mptrFile.IsNull()) return;
    mptrFile->Close();
    mptrFile = nullptr;
  }

  // Asks the file itself rather than the running count, and gives 0 once closed.
  long long GetFileSize() override { return mptrFile.IsNull() ? 0 : mptrFile->GetSize(); }

 private:
  int mdFilterLevel = nspi::eLogLevel_System;
  long long mlldMaxFileSize = kDefaultMaxFileSize;
  // Only this back end writes the file, always at its end: the size is
  // counted here rather than asked of the file for every line.
  long long mlldFileSize = 0;
  // Null after Close, which is how Write and a second Close know to return early.
  nspi::cSmartPtr<nspi::iFile> mptrFile;
};

}  // namespace

iSingleFileBackend* logCreateSingleFileBackend(const char* pszPath, long long lldMaxFileSize) {
  piAssert(pszPath != NULL, nullptr);
  piAssert(lldMaxFileSize > 0, nullptr);
  nspi::cSmartPtr<cSingleFileBackend> backend = new cSingleFileBackend();
  if (!backend->Init(pszPath, lldMaxFileSize)) return nullptr;
  return backend.PtrAndSetNull();
}

}  // namespace nslog
