// nslog::CHttpReport: the parts of one log upload and the request that posts
// them: one multipart form of log files (plain or gzip) to the report URL,
// with the text fields as the URL's query parameters.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "log/LogUpload.h"
#include "pi/Runtime.h"

namespace nslog {

// How long the upload request may wait for the server, in milliseconds.
constexpr unsigned long long kReportTimeoutMs = 5000;
class LogUploadCancel;

class CHttpReport : public nspi::cRefObject {
 public:
  ~CHttpReport() override { RemoveReports(); }

  // Putting a name again replaces its value in place.
  void AddTextField(const char* pszName, const char* pszValue);
  void AddReport(const char* pszName, nspi::iStream* pReport, bool compressed);
  void RemoveReports();
  // Posts the reports. True when a complete response arrived, whatever its
  // status (see GetStatusCode). `cancel` (may be null) ends it early; the
  // whole exchange, sending and receiving, ends after `limitMs`.
  bool Report(const char* pszUrl, LogUploadCancel* cancel = nullptr,
              unsigned long long limitMs = kReportWholeLimitMs);
  int GetStatusCode() const { return mdStatusCode; }

 private:
  struct Part {
    std::string name;
    nspi::cSmartPtr<nspi::iStream> content;
    bool compressed;
  };

  std::vector<Part> mReports;
  std::vector<std::pair<std::string, std::string>> mTextFields;
  int mdStatusCode = 0;
};

}  // namespace nslog
