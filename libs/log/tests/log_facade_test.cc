// The log facade on its own: log file names and folder cleaning with a
// settable clock, delivery through the Log Thread, reports through an upload
// stand-in, and a stop while an upload is still running.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <android/log.h>
#include <gtest/gtest.h>

#include "failcalls/failcalls.h"

#include "log/LogFacade.h"
#include "log/LogTesting.h"
#include "log_files.h"
#include "platform/log_capture.h"
#include "ownedpath/ownedpath_testing.h"
#include "platform/root_testing.h"
#include "test_server.h"

namespace {

namespace fs = std::filesystem;
using httptest::Answer;
using httptest::Reply;
using httptest::TestServer;
using nspi::cSmartPtr;
using nspi::iTable;

constexpr char kCache[] = "/data/app/cache";

time_t MarchSeventh2014() {
  struct tm when = {};
  when.tm_year = 2014 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 10;
  when.tm_min = 15;
  when.tm_sec = 42;
  return timegm(&when);
}

// What the upload stand-ins saw and how they answer.
struct UploadProbe {
  std::mutex lock;
  std::condition_variable changed;
  int calls = 0;
  bool release = false;
  bool finished = false;
  std::string url;
  std::string logFolder;
  std::string userData;
  nslog::LogUploadResult answer = nslog::eLogUpload_Sent;
};
UploadProbe* g_probe = nullptr;

std::string Describe(iTable* table) {
  std::string text;
  if (!table) return text;
  cSmartPtr<nspi::iTableIterator> it(table->Iterator());
  for (; !it->End(); it->MoveNext()) {
    text += std::string(it->Key().c_str()) + "=" + table->GetString(it->Key().c_str(), "").c_str() + ";";
  }
  return text;
}

nslog::LogUploadResult RecordingUpload(const nslog::LogUploadJob& job) {
  std::lock_guard<std::mutex> guard(g_probe->lock);
  ++g_probe->calls;
  g_probe->url = job.reportUrl.c_str();
  g_probe->logFolder = job.logFolder.c_str();
  g_probe->userData = Describe(job.userData);
  return g_probe->answer;
}

// Blocks until the test lets it go, then reads everything it was given.
nslog::LogUploadResult SlowUpload(const nslog::LogUploadJob& job) {
  std::unique_lock<std::mutex> guard(g_probe->lock);
  ++g_probe->calls;
  g_probe->changed.notify_all();
  g_probe->changed.wait_for(guard, std::chrono::seconds(60), [] { return g_probe->release; });
  g_probe->userData = Describe(job.userData);
  g_probe->logFolder = job.logFolder.c_str();
  g_probe->finished = true;
  g_probe->changed.notify_all();
  return nslog::eLogUpload_Sent;
}

class LogFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
    g_probe = &probe_;
    nslog::logSetUploadFunction(RecordingUpload);
    nslog::logSetWallClock([] { return MarchSeventh2014(); });
  }
  void TearDown() override {
    nslog::logStop();
    nslog::logSetUploadFunction(nullptr);
    nslog::logSetWallClock(nullptr);
  }

  cSmartPtr<iTable> Config(long long maxSize) {
    cSmartPtr<iTable> config(nspi::piCreateTable());
    config->SetBoolean("file.enabled", true);
    config->SetString("file.cache_directory", kCache);
    config->SetI64("file.max_size", maxSize);
    config->SetString("report.cgi", "http://127.0.0.1:9/cgi-bin/logreport");
    return config;
  }

  fs::path Folder(const char* name) const { return fs::path(root_.path() + kCache) / name; }

  std::set<std::string> Listing(const char* name) const {
    std::set<std::string> names;
    if (!fs::is_directory(Folder(name))) return names;
    for (const auto& entry : fs::directory_iterator(Folder(name))) names.insert(entry.path().filename().string());
    return names;
  }

  void Touch(const char* folder, const char* name) {
    fs::create_directories(Folder(folder));
    std::ofstream(Folder(folder) / name) << "old";
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(Folder("log") / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The log file's text once it holds `needle` (or after five seconds).
  std::string WaitForLine(const std::string& name, const std::string& needle) const {
    for (int i = 0; i < 500; ++i) {
      const std::string text = Read(name);
      if (text.find(needle) != std::string::npos) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Read(name);
  }

  int WaitForReportEnd() const {
    for (int i = 0; i < 500 && nslog::logGetReporState() == nslog::eReportState_Reporting; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nslog::logGetReporState();
  }

  platform::ScopedRoot root_;
  UploadProbe probe_;
};

TEST_F(LogFacadeTest, TheLogFileIsNamedByTheStartTimeAndOnlyTheNewestOlderFileIsKept) {
  Touch("log", "20140301.080000.0.log");
  Touch("log", "20140305.235959.0.log");
  Touch("log", "20140303.120000.1.log");
  Touch("log", ".hidden");
  Touch("sending", "20140305.235959.0.log.gz");
  ASSERT_EQ(nslog::logStart(Config(4096)), 0);
  EXPECT_EQ(Listing("log"), (std::set<std::string>{"20140305.235959.0.log", "20140307.101542.0.log", ".hidden"}));
  EXPECT_TRUE(Listing("sending").empty());

  // A second start in the same second takes the next free number.
  nslog::logStop();
  ASSERT_EQ(nslog::logStart(Config(4096)), 0);
  EXPECT_EQ(Listing("log"), (std::set<std::string>{"20140307.101542.0.log", "20140307.101542.1.log", ".hidden"}));
}

// A log folder whose names cannot be listed loses none of its files: the
// start goes on, and the next start cleans it.
TEST_F(LogFacadeTest, AFolderThatCannotBeListedKeepsItsFiles) {
  Touch("log", "20140301.080000.0.log");
  Touch("log", "20140305.235959.0.log");
  Touch("sending", "20140305.235959.0.log.gz");
  const auto descriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = descriptors();
  {
    failcalls::Failing failing(failcalls::kFdopendir, EMFILE, 2);
    ASSERT_EQ(nslog::logStart(Config(4096)), 0);
    EXPECT_EQ(failcalls::Seen(failcalls::kFdopendir), 2);
  }
  EXPECT_EQ(Listing("log"), (std::set<std::string>{"20140301.080000.0.log", "20140305.235959.0.log",
                                                   "20140307.101542.0.log"}));
  EXPECT_EQ(Listing("sending"), (std::set<std::string>{"20140305.235959.0.log.gz"}));
  nslog::logStop();
  EXPECT_EQ(descriptors(), before) << "the folders' descriptors are closed";
  ASSERT_EQ(nslog::logStart(Config(4096)), 0);
  EXPECT_EQ(Listing("log"), (std::set<std::string>{"20140307.101542.0.log", "20140307.101542.1.log"}));
  EXPECT_TRUE(Listing("sending").empty());
}

// A start time the calendar cannot hold gives no log file name, and no file
// is made for it.
TEST_F(LogFacadeTest, AStartTimeTheCalendarCannotHoldNamesNoFile) {
  EXPECT_STREQ(nslog::logMakeFileName(kCache, std::numeric_limits<time_t>::max()).c_str(), "");
  EXPECT_TRUE(Listing("log").empty());
}

TEST_F(LogFacadeTest, LinesReachTheFileThroughTheLogThreadInTheLogLineFormat) {
  cSmartPtr<iTable> config = Config(1 << 20);
  config->SetBoolean("console.enabled", true);
  config->SetI32("console.log_level", nspi::eLogLevel_Info);
  config->SetI32("file.log_level", nspi::eLogLevel_Info);
  config->SetI32("global.log_level", nspi::eLogLevel_Debug);
  platform::LogCapture capture;
  ASSERT_EQ(nslog::logStart(config), 0);
  config->SetBoolean("file.enabled", false);  // the facade keeps its own copy
  nslog::logPrint("src/Caller.cc", 12, nspi::eLogLevel_Info, "value %d", 5);
  nslog::logPrint("Caller.cc", 13, nspi::eLogLevel_Debug, "debug line");
  const std::string text = WaitForLine("20140307.101542.0.log", "value 5");
  EXPECT_NE(text.find(",Caller.cc:12] INFO ## value 5\n"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("## ", 0), 0u) << text;
  EXPECT_EQ(text.find("debug line"), std::string::npos) << "the file back end's level";
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_INFO, "PI", "INFO ## value 5"));
  EXPECT_FALSE(capture.Contains("try to start logging thread.")) << "the facade's own diagnostics are silent";
}

TEST_F(LogFacadeTest, StartAndCallsWithoutAFacade) {
  platform::LogCapture capture;
  nslog::logPrint("x.cc", 1, nspi::eLogLevel_Error, "nowhere");
  EXPECT_EQ(nslog::logGetReporState(), 0);
  EXPECT_TRUE(capture.Contains("!g_ptrLog.IsNull()"));
  EXPECT_EQ(nslog::logGetFacade(), nullptr);

  EXPECT_EQ(nslog::logStart(nullptr), -1);
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "piAssert", "pConfig != NULL"));
  EXPECT_EQ(nslog::logGetFacade(), nullptr);

  ASSERT_EQ(nslog::logStart(Config(4096)), 0);
  nslog::iLogFacade* first = nslog::logGetFacade();
  EXPECT_EQ(nslog::logStart(Config(4096)), -1);
  EXPECT_EQ(nslog::logGetFacade(), first) << "the first facade keeps running";
}

// No Log Thread fails the start: no facade is left, and the next start runs.
TEST_F(LogFacadeTest, AThreadThePlatformCannotStartFailsTheStart) {
  {
    failcalls::Failing failing(failcalls::kPthreadCreate, EAGAIN);
    EXPECT_EQ(nslog::logStart(Config(4096)), -1);
  }
  EXPECT_EQ(nslog::logGetFacade(), nullptr);
  ASSERT_EQ(nslog::logStart(Config(4096)), 0);
  EXPECT_NE(nslog::logGetFacade(), nullptr);
}

// The runtime's error-number key is made once per process, so a key the
// platform refuses is shown in a process of its own: the start fails with
// its check's record and leaves no facade; the next start runs.
TEST_F(LogFacadeTest, AnErrorNumberKeyThePlatformRefusesFailsTheStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::LogCapture capture;
        const cSmartPtr<iTable> config = Config(4096);
        failcalls::Fail(failcalls::kPthreadKeyCreate, EAGAIN);
        const int refused = nslog::logStart(config);
        failcalls::Stop();
        const bool record = capture.Contains(ANDROID_LOG_WARN, "piAssert", "piAssert failed:piInit(), ");
        const bool none = nslog::logGetFacade() == nullptr;
        const int next = nslog::logStart(config);
        fprintf(stderr, "refused=%d record=%d none=%d next=%d\n", refused, record, none, next);
        nslog::logStop();
        exit(0);
      },
      ::testing::ExitedWithCode(0), "refused=-1 record=1 none=1 next=0");
}

// A stop wakes the Log Thread from the sleep that ends each 100 ms cycle
// instead of waiting it out: right after the start (the first cycle sleeps at
// once) and while it sleeps after writing a line. The fastest of three stops
// is taken, so a busy machine cannot fail it; a stop that waited for the
// cycle takes about 100 ms every time.
TEST_F(LogFacadeTest, AStopWakesTheLogThreadFromItsCycle) {
  struct Case {
    const char* name;
    bool lineWritten;
  };
  for (const Case& c : {Case{"right after the start", false}, Case{"after a line was written", true}}) {
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < 3; ++round) {
      fs::remove_all(Folder("log"));
      ASSERT_EQ(nslog::logStart(Config(1 << 20)), 0) << c.name;
      if (c.lineWritten) {
        nslog::logPrint("s.cc", 1, nspi::eLogLevel_Error, "line %d", round);
        ASSERT_NE(WaitForLine("20140307.101542.0.log", "line " + std::to_string(round)).find("line"),
                  std::string::npos) << c.name;
      }
      const auto stopping = std::chrono::steady_clock::now();
      nslog::logStop();
      fastest = std::min(fastest, std::chrono::steady_clock::now() - stopping);
    }
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(fastest).count(), 50) << c.name;
  }
}

// The level set while running filters the lines that follow: a debug line
// is left out at the start's level 30 and kept once the level is 60.
TEST_F(LogFacadeTest, TheLevelSetWhileRunningFiltersTheLinesThatFollow) {
  cSmartPtr<iTable> config = Config(1 << 20);
  config->SetI32("file.log_level", nspi::eLogLevel_Verbose);
  ASSERT_EQ(nslog::logStart(config), 0);
  nslog::logPrint("d.cc", 1, nspi::eLogLevel_Debug, "hidden debug");
  nslog::logSetLogLevel(nspi::eLogLevel_Verbose);
  nslog::logPrint("d.cc", 2, nspi::eLogLevel_Debug, "shown debug");
  const std::string text = WaitForLine("20140307.101542.0.log", "shown debug");
  EXPECT_NE(text.find(",d.cc:2] DEBUG ## shown debug\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden debug"), std::string::npos);
}

TEST_F(LogFacadeTest, AFileBackEndThatCannotBeMadeLeavesTheStartStanding) {
  cSmartPtr<iTable> config = Config(4096);
  config->Remove("file.max_size");
  ASSERT_EQ(nslog::logStart(config), 0);
  EXPECT_TRUE(Listing("log").empty());
  nslog::logStop();

  // Without a cache folder nothing is cleaned and no file is made.
  config->Remove("file.cache_directory");
  config->SetI64("file.max_size", 4096);
  ASSERT_EQ(nslog::logStart(config), 0);
  EXPECT_TRUE(Listing("log").empty());
  nslog::logReport();
  EXPECT_EQ(WaitForReportEnd(), nslog::eReportState_Sent);
  EXPECT_EQ(probe_.url, "") << "the report URL stays the built-in one";
}

TEST_F(LogFacadeTest, AReportUploadsWithTheMergedUserDataAndStopsTheLogging) {
  ASSERT_EQ(nslog::logStart(Config(1 << 20)), 0);
  cSmartPtr<iTable> first(nspi::piCreateTable());
  first->SetI32("uid", 42);
  first->SetString("os", "android 4.4");
  nslog::logSetUserData(first);
  cSmartPtr<iTable> second(nspi::piCreateTable());
  second->SetI32("uid", 43);
  nslog::logSetUserData(second);
  first->SetString("os", "changed by the caller afterwards");

  nslog::logPrint("a.cc", 1, nspi::eLogLevel_Error, "before the report");
  WaitForLine("20140307.101542.0.log", "before the report");
  nslog::logReport();
  nslog::logPrint("a.cc", 2, nspi::eLogLevel_Error, "after the report");
  EXPECT_EQ(WaitForReportEnd(), nslog::eReportState_Sent);
  EXPECT_EQ(probe_.calls, 1);
  EXPECT_EQ(probe_.userData, "uid=43;os=android 4.4;");
  EXPECT_EQ(probe_.url, "http://127.0.0.1:9/cgi-bin/logreport");
  EXPECT_EQ(fs::path(probe_.logFolder), fs::path(kCache) / "log");

  nslog::logPrint("a.cc", 3, nspi::eLogLevel_Error, "after the upload");
  nslog::logStop();
  EXPECT_EQ(Read("20140307.101542.0.log").find("after the"), std::string::npos);

  probe_.answer = nslog::eLogUpload_Failed;
  ASSERT_EQ(nslog::logStart(Config(1 << 20)), 0);
  EXPECT_EQ(nslog::logGetReporState(), nslog::eReportState_Idle);
  nslog::logReport();
  EXPECT_EQ(WaitForReportEnd(), nslog::eReportState_Failed);
  EXPECT_EQ(probe_.userData, "") << "a start begins with no user data";

  nslog::logStop();
  ASSERT_EQ(nslog::logStart(Config(1 << 20)), 0);
  nslog::logPrint("a.cc", 4, nspi::eLogLevel_Error, "after the restart");
  // The start kept the newest name (.1) and took the smallest free one.
  EXPECT_NE(WaitForLine("20140307.101542.0.log", "after the restart").find("after the restart"), std::string::npos);
}

TEST_F(LogFacadeTest, AStopDuringASlowUploadFreesNothingUnderIt) {
  nslog::logSetUploadFunction(SlowUpload);
  ASSERT_EQ(nslog::logStart(Config(1 << 20)), 0);
  cSmartPtr<iTable> userData(nspi::piCreateTable());
  userData->SetString("uid", "7");
  nslog::logSetUserData(userData);
  nslog::logReport();
  {
    std::unique_lock<std::mutex> guard(probe_.lock);
    ASSERT_TRUE(probe_.changed.wait_for(guard, std::chrono::seconds(10), [this] { return probe_.calls == 1; }));
  }
  const auto before = std::chrono::steady_clock::now();
  nslog::logStop();
  const auto waited = std::chrono::steady_clock::now() - before;
  // The stop gave up after its 3000 ms: a stop that waited for the upload
  // would wait the upload's whole minute. The bound leaves a loaded machine
  // room of its own.
  EXPECT_LT(waited, std::chrono::seconds(30)) << "the stop gave up after its 3000 ms";
  EXPECT_GE(waited, std::chrono::milliseconds(2900));

  // A new facade runs while the old thread is still uploading.
  nslog::logSetUploadFunction(RecordingUpload);
  ASSERT_EQ(nslog::logStart(Config(1 << 20)), 0);
  nslog::logPrint("b.cc", 1, nspi::eLogLevel_Error, "new facade");
  {
    std::unique_lock<std::mutex> guard(probe_.lock);
    EXPECT_FALSE(probe_.finished);
    probe_.release = true;
    probe_.changed.notify_all();
    ASSERT_TRUE(probe_.changed.wait_for(guard, std::chrono::seconds(10), [this] { return probe_.finished; }));
  }
  EXPECT_EQ(probe_.userData, "uid=7;") << "the old thread's copies outlived the stop";
  EXPECT_NE(WaitForLine("20140307.101542.1.log", "new facade").find("new facade"), std::string::npos);
  nslog::logStop();
}

// Links planted in place of the facade's own folders, or of the log file it
// is about to make, send nothing anywhere: nothing outside changes, no file
// there is deleted, read or written.
TEST_F(LogFacadeTest, NoLinkInTheCacheFolderIsFollowed) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  nslog::logSetUploadFunction(nullptr);
  ownedpath::OutsideFolder outside(root_.path() + "-outside", {"20140301.080000.0.log", "20140307.101542.0.log"});
  const std::vector<std::pair<std::string, std::string>> links = {
      {"log", ""}, {"sending", ""}, {"log/20140307.101542.0.log", "/20140307.101542.0.log"}};
  for (const auto& [level, target] : links) {
    SCOPED_TRACE(level);
    fs::remove_all(root_.path() + kCache);
    // A large log file, so that the upload makes its gzip copy in sending/.
    Touch("log", "20140306.000000.0.log");
    std::ofstream(Folder("log") / "20140306.000000.0.log") << std::string(20000, 'l');
    ownedpath::PlantLink(outside.path() + target, (fs::path(root_.path() + kCache) / level).string());
    cSmartPtr<iTable> config = Config(1 << 20);
    config->SetString("report.cgi", server.Url("/cgi-bin/logreport").c_str());
    ASSERT_EQ(nslog::logStart(config), 0);
    nslog::logPrint("a.cc", 1, nspi::eLogLevel_Error, "line");
    nslog::logReport();
    WaitForReportEnd();
    nslog::logStop();
    EXPECT_TRUE(outside.Unchanged());
  }
  for (const std::string& request : server.Requests()) EXPECT_EQ(request.find("outside"), std::string::npos);
}

// The cache folder itself may be reached through a link; a relative one is
// refused rather than taken from the working folder.
TEST_F(LogFacadeTest, TheCacheFolderMayBeALinkButNotRelative) {
  fs::create_directories(root_.path() + "/data/real");
  fs::create_directories(root_.path() + "/data/app");
  fs::create_directory_symlink(root_.path() + "/data/real", root_.path() + kCache);
  ASSERT_EQ(nslog::logStart(Config(4096)), 0);
  nslog::logStop();
  EXPECT_TRUE(fs::is_regular_file(root_.path() + "/data/real/log/20140307.101542.0.log"));

  const fs::path working = fs::current_path();
  fs::current_path(root_.path());
  cSmartPtr<iTable> config = Config(4096);
  config->SetString("file.cache_directory", "relative");
  EXPECT_EQ(nslog::logStart(config), 0);
  nslog::logStop();
  fs::current_path(working);
  EXPECT_FALSE(fs::exists(root_.path() + "/relative"));
}

// User-data keys are the caller's own texts: a dot, a space or a slash in one
// travels encoded, an empty key (which no query can name) is left out, and
// the upload still goes out.
TEST_F(LogFacadeTest, UserDataKeysOfAnyTextReachTheServerEncoded) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  nslog::logSetUploadFunction(nullptr);
  cSmartPtr<iTable> config = Config(4096);
  config->SetString("report.cgi", server.Url("/cgi-bin/logreport").c_str());
  ASSERT_EQ(nslog::logStart(config), 0);
  cSmartPtr<iTable> userData(nspi::piCreateTable());
  userData->SetString("app.version", "1.2");
  userData->SetString("", "no name to send it by");
  userData->SetString("device name", "a b");
  userData->SetString("path/part", "x");
  nslog::logSetUserData(userData);
  nslog::logReport();
  EXPECT_EQ(WaitForReportEnd(), nslog::eReportState_Sent);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].rfind(
                "POST /cgi-bin/logreport?app.version=1.2&device%20name=a%20b&path%2Fpart=x HTTP/1.1\r\n", 0),
            0u)
      << server.Requests()[0].substr(0, 120);
}

size_t ThreadCount() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// A peer that sends a byte now and then holds no stop: each stop ends the
// upload at once and every thread the facade started.
TEST_F(LogFacadeTest, StopsAgainstASlowPeerEndEveryThread) {
  // One byte of the answer every 500 ms.
  TestServer server(
      [](const std::string&, int) { return Reply{Answer(200, "OK", std::string(100, 'x')), false, 500}; });
  nslog::logSetUploadFunction(nullptr);
  cSmartPtr<iTable> config = Config(4096);
  config->SetString("report.cgi", server.Url("/cgi-bin/logreport").c_str());
  const size_t before = ThreadCount();
  for (size_t cycle = 1; cycle <= 5; ++cycle) {
    ASSERT_EQ(nslog::logStart(config), 0);
    nslog::logReport();
    for (int i = 0; i < 1000 && server.Requests().size() < cycle; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Requests().size(), cycle);
    const auto stopping = std::chrono::steady_clock::now();
    nslog::logStop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(2900)) << "not waited out";
  }
  for (int i = 0; i < 100 && ThreadCount() != before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ThreadCount(), before);
}

// A peer that reads the upload's body slowly holds neither a stop nor the
// bound of the whole upload: 8 MiB of incompressible log at its 12.8 KB/s
// would take over a minute.
class SlowlyReadPeerTest : public LogFacadeTest {
 protected:
  void SetUp() override {
    LogFacadeTest::SetUp();
    nslog::logSetUploadFunction(nullptr);
    fs::create_directories(Folder("log"));
    std::string noise(8 << 20, '\0');
    unsigned state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    std::ofstream(Folder("log") / "20140306.000000.0.log", std::ios::binary) << noise;
  }

  cSmartPtr<iTable> PeerConfig(long long limitMs) {
    cSmartPtr<iTable> config = Config(4096);
    config->SetString("report.cgi", peer_.Url("/cgi-bin/logreport").c_str());
    config->SetI64("report.limit_ms", limitMs);
    return config;
  }

  // True once the peer has read part of the body.
  bool WaitForSending() const {
    for (int i = 0; i < 1000 && peer_.BytesRead() < 4096; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return peer_.BytesRead() >= 4096;
  }

  httptest::SlowReader peer_;
};

TEST_F(SlowlyReadPeerTest, AStopEndsTheUploadAndItsThreadAtOnce) {
  const size_t before = ThreadCount();
  ASSERT_EQ(nslog::logStart(PeerConfig(60000)), 0);
  nslog::logReport();
  ASSERT_TRUE(WaitForSending());
  const auto stopping = std::chrono::steady_clock::now();
  nslog::logStop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(2900)) << "not waited out";
  for (int i = 0; i < 100 && ThreadCount() != before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ThreadCount(), before);
}

TEST_F(SlowlyReadPeerTest, TheWholeUploadEndsAtItsBound) {
  ASSERT_EQ(nslog::logStart(PeerConfig(2000)), 0);
  const auto started = std::chrono::steady_clock::now();
  nslog::logReport();
  ASSERT_TRUE(WaitForSending());
  // The gzip copy comes first and may take a while on a loaded machine: the
  // bound is measured from the first bytes the peer read.
  const auto sending = std::chrono::steady_clock::now();
  for (int i = 0; i < 1500 && nslog::logGetReporState() == nslog::eReportState_Reporting; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto ended = std::chrono::steady_clock::now();
  EXPECT_EQ(nslog::logGetReporState(), nslog::eReportState_Failed);
  EXPECT_GE(ended - started, std::chrono::milliseconds(1900));
  EXPECT_LT(ended - sending, std::chrono::seconds(8));
  EXPECT_LT(peer_.BytesRead(), size_t{8} << 20);
}

}  // namespace
