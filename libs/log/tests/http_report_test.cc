// The upload request on its own: text fields and reports put again replace
// their values in place, and a cancel given before the request is sent ends
// it without waiting for the peer.
#include <errno.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "failcalls/failcalls.h"
#include "http_report.h"
#include "log/LogUpload.h"
#include "pi/required/Stream.h"
#include "platform/root_testing.h"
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

// A sending folder that cannot be made stops nothing: a log file too large
// to go plain is sent as it is, uncompressed, and the upload succeeds. (The
// gzip copy's own open tries to make the folder once more: both refused.)
TEST(HttpReportTest, ASendingFolderThatCannotBeMadeSendsTheLargeFilePlain) {
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/cache/log");
  const std::string text(12000, 'L');
  std::ofstream(root.path() + "/cache/log/20140307.101542.0.log") << text;
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  nslog::LogUploadJob job;
  job.logFolder = "/cache/log";
  job.sendingFolder = "/cache/sending";
  job.reportUrl = server.Url("/cgi-bin/logreport").c_str();
  {
    failcalls::Failing failing(failcalls::kMkdir, ENOSPC, 2);
    EXPECT_EQ(nslog::logUploadReports(job), nslog::eLogUpload_Sent);
    EXPECT_EQ(failcalls::Seen(failcalls::kMkdir), 2);
  }
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/cache/sending"));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].find("Content-Disposition: form-data; name=\"20140307.101542.0.log\"; "
                                      "filename=\"20140307.101542.0.log\"\r\n"
                                      "Content-Type: text/plain\r\n\r\n" +
                                      text + "\r\n"),
            std::string::npos);
}

// A file in the log folder whose name the request refuses (a line break
// would end the part's header) is left out; the other one is sent.
TEST(HttpReportTest, ALogFileWhoseNameTheRequestRefusesIsLeftOut) {
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/cache/log");
  std::ofstream(root.path() + "/cache/log/20140307.101542.0.log") << "kept";
  std::ofstream(root.path() + "/cache/log/x\r\nInjected: 1.log") << "refused";
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  nslog::LogUploadJob job;
  job.logFolder = "/cache/log";
  job.sendingFolder = "/cache/sending";
  job.reportUrl = server.Url("/cgi-bin/logreport").c_str();
  EXPECT_EQ(nslog::logUploadReports(job), nslog::eLogUpload_Sent);
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.find("Injected"), std::string::npos);
  EXPECT_EQ(request.find("refused"), std::string::npos);
  EXPECT_NE(request.find("filename=\"20140307.101542.0.log\"\r\nContent-Type: text/plain\r\n\r\nkept\r\n"),
            std::string::npos)
      << request;
}

}  // namespace
