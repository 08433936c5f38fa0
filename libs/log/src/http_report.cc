#include "http_report.h"

#include <string.h>

#include "pi/network/HttpRequest.h"
#include "pi/network/Url.h"

namespace nslog {
namespace {

constexpr char kGzipType[] = "application/gzip";
constexpr char kTextType[] = "text/plain";

}  // namespace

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

bool CHttpReport::Report(const char* pszUrl) {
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
  ptrHttp->AddForm(true);
  for (const Part& part : mReports) {
    if (!ptrHttp->AddFileField(part.name.c_str(), part.name.c_str(), part.compressed ? kGzipType : kTextType,
                               part.content)) {
      piPrintConsole(nspi::eLogLevel_Error, "unable to add log file '%s' to the report.", part.name.c_str());
    }
  }
  if (!ptrHttp->Send()) {
    piPrintConsole(nspi::eLogLevel_Error, "Unable to send log to '%s'.", pszUrl);
    return false;
  }
  mdStatusCode = ptrHttp->GetStatusCode();
  piPrintConsole(nspi::eLogLevel_Debug, "\n%s", ptrHttp->GetResponseText().c_str());
  RemoveReports();
  return true;
}

}  // namespace nslog
