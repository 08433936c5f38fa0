#include "http_report.h"

#include <fcntl.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "log/LogUpload.h"
#include "pi/network/HttpRequest.h"
#include "pi/network/Url.h"

namespace nslog {
namespace {

constexpr char kGzipType[] = "application/gzip";
constexpr char kTextType[] = "text/plain";

// Ends the request on its own thread once the whole upload has taken too
// long or the facade cancelled it; hands the socket to the cancel to watch.
class cReportWatch : public nspi::cIRefObjectImpl<nspi::iHttpRequestCallback, nspi::iPlaceHolder1,
                                                  nspi::iPlaceHolder2, nspi::iPlaceHolder3> {
 public:
  cReportWatch(LogUploadCancel* cancel, unsigned long long limitMs)
      : mpCancel(cancel),
        mLimitMs(std::min(limitMs, kReportWholeLimitMs)),
        mDeadlineUs(nspi::piGetUpTimeUS() + mLimitMs * 1000) {}

  // While the request is written, the speed updates bring the checks below;
  // once it is sent, a cancel shuts the watched socket down, waking a receive
  // blocked on it. Cancelled before that: the socket is shut down here, so
  // the answer is never waited for.
  void OnHttpStateChange(nspi::iHttpRequest* request) override {
    if (mpCancel && request->GetState() == nspi::eHttpState_Sent && !mpCancel->Watch(request->GetSocket()))
      shutdown(request->GetSocket(), SHUT_RDWR);
  }
  void OnHttpReceive(nspi::iHttpRequest* request, const char*, unsigned) override { Check(request); }
  void OnHttpSpeedUpdate(nspi::iHttpRequest* request, unsigned long long) override { Check(request); }

 private:
  void Check(nspi::iHttpRequest* request) {
    if (nspi::piGetUpTimeUS() < mDeadlineUs && !(mpCancel && mpCancel->Aborted())) return;
    piPrintConsole(nspi::eLogLevel_Error, "log upload cancelled, or over its %llu ms.", mLimitMs);
    request->Cancel();
  }

  LogUploadCancel* mpCancel;
  unsigned long long mLimitMs;
  unsigned long long mDeadlineUs;
};

}  // namespace

void LogUploadCancel::Abort() {
  std::lock_guard<std::mutex> guard(mLock);
  mbAborted = true;
  if (mWatched >= 0) shutdown(mWatched, SHUT_RDWR);
}

bool LogUploadCancel::Aborted() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mbAborted;
}

bool LogUploadCancel::Watch(int socket) {
  std::lock_guard<std::mutex> guard(mLock);
  if (mbAborted) return false;
  // A redirect brings a new socket: the one of the running exchange is watched.
  if (mWatched >= 0) close(mWatched);
  mWatched = socket >= 0 ? fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1;
  return true;
}

void LogUploadCancel::Unwatch() {
  std::lock_guard<std::mutex> guard(mLock);
  if (mWatched >= 0) close(mWatched);
  mWatched = -1;
}

void CHttpReport::AddTextField(const char* pszName, const char* pszValue) {
  piAssert(pszName != NULL);
  piAssert(pszValue != NULL);
  for (auto& field : mTextFields) {
    if (field.first == pszName) {
      field.second = pszValue;
      return;
    }
  }
  mTextFields.emplace_back(pszName, pszValue);
}

void CHttpReport::AddReport(const char* pszName, nspi::iStream* pReport, bool compressed) {
  piAssert(pszName != NULL);
  piAssert(pReport != NULL);
  for (Part& part : mReports) {
    if (part.name == pszName) {
      part.content = pReport;
      part.compressed = compressed;
      return;
    }
  }
  mReports.push_back(Part{pszName, nspi::cSmartPtr<nspi::iStream>(pReport), compressed});
}

void CHttpReport::RemoveReports() { mReports.clear(); }

bool CHttpReport::Report(const char* pszUrl, LogUploadCancel* cancel, unsigned long long limitMs) {
  piAssert(pszUrl != NULL, false);
  nspi::cSmartPtr<nspi::iUrl> ptrURL(nspi::piCreateUrl(pszUrl, static_cast<unsigned>(strlen(pszUrl))));
  piAssert(!ptrURL.IsNull(), false);
  for (const auto& field : mTextFields) ptrURL->SetQuery(field.first.c_str(), field.second.c_str());
  const nspi::cStringUTF8 strURL = ptrURL->ToString();
  // The query carries the user data: the console gets the endpoint alone.
  piPrintConsole(nspi::eLogLevel_Info, "REPORT URL >> %s:%d%s", ptrURL->GetHost().c_str(), ptrURL->GetPort(),
                 ptrURL->GetPath().c_str());
  nspi::cSmartPtr<nspi::iHttpRequest> ptrHttp(
      nspi::piCreateHttpRequest(nspi::eHttpFlag_KeepResponseText | nspi::eHttpFlag_FollowRedirects));
  piAssert(!ptrHttp.IsNull(), false);
  piAssert(ptrHttp->Open(nspi::eHttpMethod_Post, strURL.c_str(), kReportTimeoutMs), false);
  nspi::cSmartPtr<cReportWatch> watch(new (std::nothrow) cReportWatch(cancel, limitMs));
  piAssert(!watch.IsNull(), false);
  ptrHttp->AddCallback(watch);
  ptrHttp->AddForm(true);
  for (const Part& part : mReports) {
    if (!ptrHttp->AddFileField(part.name.c_str(), part.name.c_str(), part.compressed ? kGzipType : kTextType,
                               part.content)) {
      piPrintConsole(nspi::eLogLevel_Error, "unable to add log file '%s' to the report.", part.name.c_str());
    }
  }
  const bool sent = ptrHttp->Send();
  ptrHttp->ClearCallbacks();
  if (cancel) cancel->Unwatch();
  if (!sent) {
    piPrintConsole(nspi::eLogLevel_Error, "Unable to send log to '%s'.", pszUrl);
    return false;
  }
  mdStatusCode = ptrHttp->GetStatusCode();
  piPrintConsole(nspi::eLogLevel_Debug, "\n%s", ptrHttp->GetResponseText().c_str());
  RemoveReports();
  return true;
}

}  // namespace nslog
