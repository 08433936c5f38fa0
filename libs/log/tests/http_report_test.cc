// The upload request on its own: text fields and reports put again replace
// their values in place, and a cancel given before the request is sent ends
// it without waiting for the peer.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "http_report.h"
#include "log/LogUpload.h"
#include "pi/required/Stream.h"
#include "test_server.h"

namespace {

using httptest::Answer;
using httptest::Reply;
using httptest::TestServer;
using nspi::cSmartPtr;
using nspi::iStream;

cSmartPtr<iStream> Text(const std::string& text) {
  return cSmartPtr<iStream>(nspi::piCreateMemoryStreamCopy(text.data(), static_cast<unsigned>(text.size())));
}

TEST(HttpReportTest, AFieldOrReportPutAgainKeepsItsPlaceWithTheNewValue) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  cSmartPtr<nslog::CHttpReport> report(new nslog::CHttpReport());
  report->AddTextField("uid", "41");
  report->AddTextField("os", "android");
  report->AddTextField("uid", "42");
  report->AddReport("a.log", Text("first text"), true);
  report->AddReport("b.log", Text("bee"), false);
  report->AddReport("a.log", Text("second text"), false);
  ASSERT_TRUE(report->Report(server.Url("/cgi-bin/logreport").c_str()));
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.rfind("POST /cgi-bin/logreport?uid=42&os=android HTTP/1.1\r\n", 0), 0u) << request.substr(0, 80);
  const std::string body = request.substr(request.find("\r\n\r\n") + 4);
  EXPECT_EQ(body,
            "--PIHTTPzEyMDUuRLBRFjvsa\r\n"
            "Content-Disposition: form-data; name=\"a.log\"; filename=\"a.log\"\r\n"
            "Content-Type: text/plain\r\n\r\n"
            "second text\r\n"
            "--PIHTTPzEyMDUuRLBRFjvsa\r\n"
            "Content-Disposition: form-data; name=\"b.log\"; filename=\"b.log\"\r\n"
            "Content-Type: text/plain\r\n\r\n"
            "bee\r\n"
            "--PIHTTPzEyMDUuRLBRFjvsa--\r\n");
}

// Cancelled before it starts, the upload never waits for the peer's answer
// (the peer holds the connection open without one).
TEST(HttpReportTest, ACancelGivenBeforeTheRequestIsSentEndsItAtOnce) {
  TestServer server([](const std::string&, int) { return Reply{"", true}; });
  cSmartPtr<nslog::CHttpReport> report(new nslog::CHttpReport());
  report->AddReport("a.log", Text("text"), false);
  nslog::LogUploadCancel cancel;
  cancel.Abort();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(report->Report(server.Url("/cgi-bin/logreport").c_str(), &cancel));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500))
      << "waited for the peer's time-out";
}

}  // namespace
