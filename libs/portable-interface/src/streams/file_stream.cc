/*
 * Presents a file as a stream by passing reads, writes, seeks and flushes straight to an iFile.
 * The file's own offset serves as the stream's position, so moving the file directly moves the
 * stream too. A stream is made either over a file already at hand or from a path, which is opened
 * first and then takes the same route.
 */
#include <stdio.h>

#include "pi/required/Diagnostics.h"
#include "pi/required/Stream.h"

namespace nspi {
namespace {

// Every operation but the typed ones goes to the file, at the file's offset.
class cFileStream : public cStreamImpl<iStream> {
 public:
  explicit cFileStream(iFile* pFile) : mptrFile(pFile) {}

  long long GetContinousSize(long long lldOffset) const override { return Left(mptrFile->GetSize(), lldOffset); }
  long long GetSize() const override { return mptrFile->GetSize(); }

  long long Seek(long long lldOffset, int origin) override {
    const unsigned long long offset = static_cast<unsigned long long>(lldOffset);
    switch (origin) {
      case eStreamSeek_Begin: return mptrFile->Seek(offset, SEEK_SET);
      case eStreamSeek_Current: return mptrFile->Seek(offset, SEEK_CUR);
      case eStreamSeek_End: return mptrFile->Seek(offset, SEEK_END);
      // An unknown origin leaves the file untouched, sets the invalid-argument error and gives -1.
      default: return piRefuseStreamOrigin();
    }
  }

  long long GetOffset() const override { return mptrFile->GetOffset(); }
  // Also true when the offset lies beyond the end.
  bool End() const override { return mptrFile->GetOffset() >= mptrFile->GetSize(); }
  int Read(void* pBuffer, unsigned size) override { return mptrFile->Read(pBuffer, size); }
  int Write(const void* pData, unsigned size) override { return mptrFile->Write(pData, size); }
  bool Flush() override { return mptrFile->Flush(); }

 private:
  cSmartPtr<iFile> mptrFile;
};

}  // namespace

iStream* piCreateFileStreamEx(iFile* pFile) {
  piAssert(pFile != NULL, nullptr);
  return new cFileStream(pFile);
}

iStream* piCreateFileStream(const char* pszPath, unsigned flags) {
  cSmartPtr<iFile> file = piCreateFile(pszPath, flags);
  if (file.IsNull()) return nullptr;
  return piCreateFileStreamEx(file);
}

}  // namespace nspi
