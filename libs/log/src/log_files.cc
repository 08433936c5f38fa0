#include "log_files.h"

namespace nslog {
namespace {

constexpr size_t kStampBufferSize = 128;

}  // namespace

nspi::cStringUTF8 logFolderOf(const nspi::cStringUTF8& cacheFolder) {
  return nspi::piFormatUTF8("%s/%s", cacheFolder.c_str(), "log");
}

nspi::cStringUTF8 sendingFolderOf(const nspi::cStringUTF8& cacheFolder) {
  return nspi::piFormatUTF8("%s/%s", cacheFolder.c_str(), "sending");
}

nspi::cStringUTF8 logMakeFileName(const nspi::cStringUTF8& logFolder, time_t startTime) {
  struct tm local;
  char stamp[kStampBufferSize] = "";
  if (!localtime_r(&startTime, &local) || strftime(stamp, sizeof stamp, "%Y%m%d.%H%M%S", &local) == 0) {
    return nspi::cStringUTF8();
  }
  for (int n = 0; n <= kMaxLogFileSuffix; ++n) {
    nspi::cStringUTF8 name = nspi::piFormatUTF8("%s/%s.%d.log", logFolder.c_str(), stamp, n);
    if (!nspi::piFileExists(name.c_str())) return name;
  }
  return nspi::cStringUTF8();
}

void logCleanFolder(const nspi::cStringUTF8& folder, bool keepNewest) {
  nspi::cSmartPtr<nspi::iFileFinder> ptrFinder(nspi::piCreateFileFinder());
  piAssert(!ptrFinder.IsNull());
  ptrFinder->Search(folder.c_str(), nspi::eFindFlag_Descending);
  if (keepNewest) ptrFinder->MoveNext();
  for (; !ptrFinder->End(); ptrFinder->MoveNext()) {
    const nspi::cStringUTF8 path = nspi::piFormatUTF8("%s/%s", folder.c_str(), ptrFinder->Name().c_str());
    nspi::piDeleteFile(path.c_str());
    piPrintConsole(nspi::eLogLevel_Debug, "%s", path.c_str());
  }
}

}  // namespace nslog
