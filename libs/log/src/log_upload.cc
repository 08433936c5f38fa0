// The upload of the two newest log files: each larger than 10,239 bytes is
// sent as a gzip copy kept in the sending folder, the others as they are.
#include "log/LogUpload.h"

#include <new>

#include "http_report.h"
#include "log_compress.h"
#include "log_files.h"

namespace nslog {
namespace {

constexpr long long kLargestPlainLog = 10239;
constexpr int kFilesPerReport = 2;
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;

// The log file to send: a gzip copy when it is large and the copy can be
// made, else the file itself; rewound.
struct ReportFile {
  nspi::cSmartPtr<nspi::iFile> file;
  nspi::cStringUTF8 name;
  bool compressed = false;
};

ReportFile OpenReportFile(const LogUploadJob& job, const nspi::cStringUTF8& name) {
  ReportFile report;
  report.name = name;
  const nspi::cStringUTF8 path = nspi::piFormatUTF8("%s/%s", job.logFolder.c_str(), name.c_str());
  // Only a log file of the facade's own is sent: a link there is passed over.
  if (!nspi::piFileExists(path.c_str())) return report;
  report.file = nspi::piCreateFile(path.c_str(), nspi::eFileFlag_Read);
  if (report.file.IsNull()) return report;
  if (report.file->GetSize() > kLargestPlainLog) {
    const nspi::cStringUTF8 gzName = nspi::piFormatUTF8("%s.gz", name.c_str());
    const nspi::cStringUTF8 gzPath = nspi::piFormatUTF8("%s/%s", job.sendingFolder.c_str(), gzName.c_str());
    nspi::cSmartPtr<nspi::iFile> compressed;
    if (logGzipFile(report.file, gzPath.c_str())) compressed = nspi::piCreateFile(gzPath.c_str(), nspi::eFileFlag_Read);
    if (!compressed.IsNull()) {
      report.file = compressed;
      report.name = gzName;
      report.compressed = true;
      piPrintConsole(nspi::eLogLevel_Info, "log file '%s' compressed.", gzName.c_str());
    }
  }
  if (report.file->Seek(0, 0) < 0) report.file = nullptr;
  return report;
}

}  // namespace

LogUploadResult logUploadReports(const LogUploadJob& job) {
  nspi::cSmartPtr<CHttpReport> report(new (std::nothrow) CHttpReport());
  if (report.IsNull()) return eLogUpload_Failed;
  if (!job.userData.IsNull()) {
    nspi::cSmartPtr<nspi::iTableIterator> it(job.userData->Iterator());
    for (; !it.IsNull() && !it->End(); it->MoveNext()) {
      const nspi::cStringUTF8 key = it->Key();
      if (key.Empty()) {
        // A key memory was too short to copy reads as the empty text: the
        // report fails (and is sent whole later) rather than going out
        // without the field.
        if (!job.userData->Has("")) return eLogUpload_Failed;
        // A real empty key is left out: a query cannot name it, and the
        // request would refuse its own URL, so no log would ever be sent.
        continue;
      }
      report->AddTextField(key.c_str(), job.userData->GetString(key.c_str(), nullptr).c_str());
    }
  }
  nspi::cSmartPtr<nspi::iFileFinder> ptrFinder(nspi::piCreateFileFinder());
  if (!piCheck(!ptrFinder.IsNull())) return eLogUpload_Failed;
  // A link planted in place of the facade's own folders is never read from
  // or written through.
  if (!logOwnedFolderIntact(job.logFolder) || !logOwnedFolderIntact(job.sendingFolder)) {
    piPrintConsole(nspi::eLogLevel_Error, "Unable to send log: a log folder is a link.");
    return eLogUpload_Failed;
  }
  if (!job.sendingFolder.Empty() && !nspi::piDirectoryExists(job.sendingFolder.c_str()) &&
      !nspi::piCreateDirectory(job.sendingFolder.c_str(), nspi::eFileFlag_CreateParents)) {
    piPrintConsole(nspi::eLogLevel_Error, "unable to create sending directory '%s'", job.sendingFolder.c_str());
  }
  if (!job.logFolder.Empty()) ptrFinder->Search(job.logFolder.c_str(), nspi::eFindFlag_Descending);
  for (int i = 0; i < kFilesPerReport && !job.logFolder.Empty() && !ptrFinder->End(); ++i, ptrFinder->MoveNext()) {
    const nspi::cStringUTF8 name = ptrFinder->Name();
    if (name.Empty()) return eLogUpload_Failed;
    ReportFile file = OpenReportFile(job, name);
    if (file.file.IsNull()) continue;
    nspi::cSmartPtr<nspi::iStream> stream(nspi::piCreateFileStreamEx(file.file));
    if (!stream.IsNull()) report->AddReport(file.name.c_str(), stream, file.compressed);
  }
  const bool sent = !job.reportUrl.Empty() && report->Report(job.reportUrl.c_str(), job.cancel.get(), job.limitMs);
  const int status = report->GetStatusCode();
  if (!sent || status < kFirstSuccessStatus || status > kLastSuccessStatus) {
    piPrintConsole(nspi::eLogLevel_Error, "Unable to send log.");
    return eLogUpload_Failed;
  }
  return eLogUpload_Sent;
}

}  // namespace nslog
