// Memory running short over a whole logging session: start, user data,
// lines, a report uploaded to a peer, stop. Blocks are counted over every
// thread (the caller's, the Log Thread's, the upload's), and a sample of them
// is refused, one block and every block from it on. A refusal may fail the
// start, fail the report (state 3) or reach the caller as the exception its
// export guard answers; whichever it is, no thread is left running after the
// stop, the log files in the folder stay as they were, nothing is left
// behind, and the next session with the memory back uploads.
//
// The peer is a child process, so that its own blocks are neither counted
// nor refused; it tells the test through a pipe whether each request it read
// carried the older log file's text.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "failalloc/sweep.h"
#include "log/LogFacade.h"
#include "log/LogTesting.h"
#include "platform/root_testing.h"
#include "test_server.h"

namespace {

namespace fs = std::filesystem;
using nspi::cSmartPtr;
using nspi::iTable;

// kNoMemory: a refusal reached the caller as std::bad_alloc.
constexpr int64_t kUploaded = 0, kNotStarted = 1, kReportFailed = 2, kReportUnfinished = 3, kNoMemory = 4;
constexpr char kCache[] = "/data/app/cache";
constexpr char kOlderFile[] = "20140306.080000.0.log";
constexpr char kOlderText[] = "## 2014-03-06 08:00:00.000 [1,1,old.cc:1] ERROR ## older record kept\n";
constexpr char kMarker[] = "older record kept";
constexpr int kLines = 12;
// The peer's answer to every request.
constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
// Refusals sampled: every kSampleStep-th block of a session, two samples
// apart in each mode.
constexpr long kSampleStep = 64;

time_t MarchSeventh2014() { return 1394187342; }  // 2014-03-07 10:15:42 UTC

// A loopback HTTP peer in a child process of its own.
class PeerProcess {
 public:
  PeerProcess() {
    int seen[2];
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(seen, O_CLOEXEC) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    child_ = fork();
    if (child_ == 0) {
      close(seen[0]);
      Serve(seen[1]);
    }
    close(seen[1]);
    close(listener_);
    seen_ = seen[0];
    fcntl(seen_, F_SETFL, O_NONBLOCK);
  }
  ~PeerProcess() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (seen_ >= 0) close(seen_);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool Running() const { return child_ > 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/cgi-bin/logreport"; }
  // True when the last request read since the previous call carried the
  // older file's text.
  bool LastCarriedTheOlderFile() {
    char marks[64];
    char last = 'n';
    for (ssize_t got; (got = read(seen_, marks, sizeof marks)) > 0;) last = marks[got - 1];
    return last == 'y';
  }

 private:
  [[noreturn]] void Serve(int seen) {
    for (;;) {
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      const char mark = httptest::ReadRequest(fd).find(kMarker) != std::string::npos ? 'y' : 'n';
      if (write(seen, &mark, 1) != 1) _exit(1);
      send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
      close(fd);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  int seen_ = -1;
  pid_t child_ = -1;
};

// The C library's and the sanitizer runtime's own blocks (a new thread's
// attributes read at its start, a directory handle) are spared: a refusal
// there stops the sanitizer, not the code under test.
bool CalledFromTheRuntime(const void* caller) {
  Dl_info info;
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr &&
         (std::strstr(info.dli_fname, "/libc.so") != nullptr || std::strstr(info.dli_fname, "libclang_rt.") != nullptr);
}

int ThreadsOfTheProcess() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (readdir(tasks)) ++count;
  closedir(tasks);
  return count;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogSessionSweep : public ::testing::TestWithParam<failalloc::SweepPart> {
 protected:
  static void SetUpTestSuite() {
    root_ = new platform::ScopedRoot();
    peer_ = new PeerProcess();
    nslog::logSetWallClock(MarchSeventh2014);
    config_ = nspi::piCreateTable();
    config_->SetBoolean("file.enabled", true);
    config_->SetString("file.cache_directory", kCache);
    config_->SetI64("file.max_size", 1 << 20);
    config_->SetString("report.cgi", peer_->Url().c_str());
    userData_ = nspi::piCreateTable();
    userData_->SetString("uid", "42");
    userData_->SetString("os", "android 4.4");
    threads_ = ThreadsOfTheProcess();
  }
  static void TearDownTestSuite() {
    nslog::logSetWallClock(nullptr);
    config_ = nullptr;
    userData_ = nullptr;
    delete peer_;
    delete root_;
  }

  static fs::path LogFolder() { return fs::path(root_->path() + kCache) / "log"; }

  // A fresh cache folder whose log folder holds one older file.
  static void Arrange() {
    std::error_code ignored;
    fs::remove_all(root_->path() + kCache, ignored);
    fs::create_directories(LogFolder());
    std::ofstream(LogFolder() / kOlderFile) << kOlderText;
  }

  static int WaitForReportEnd() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (nslog::logGetReporState() == nslog::eReportState_Reporting && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nslog::logGetReporState();
  }

  static int64_t Session() {
    int64_t answer = kUploaded;
    try {
      if (nslog::logStart(config_) != 0) {
        return nslog::logGetFacade() == nullptr ? kNotStarted : kReportUnfinished;
      }
      nslog::logSetUserData(userData_);
      for (int line = 0; line < kLines; ++line) {
        nslog::logPrint("session.cc", line, nspi::eLogLevel_Error, "line %d of the session", line);
      }
      nslog::logReport();
      const int state = WaitForReportEnd();
      answer = state == nslog::eReportState_Sent     ? kUploaded
               : state == nslog::eReportState_Failed ? kReportFailed
                                                     : kReportUnfinished;
    } catch (const std::bad_alloc&) {
      answer = kNoMemory;
    }
    try {
      nslog::logStop();
    } catch (const std::bad_alloc&) {
      answer = kNoMemory;
    }
    return answer;
  }

  // After each session, with the memory back: every thread it started has
  // ended and the older file is as it was.
  static void Restore() {
    nslog::logStop();
    // A joined thread may take a moment to leave the process's list.
    for (int i = 0; i < 100 && ThreadsOfTheProcess() != threads_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ThreadsOfTheProcess(), threads_) << "a thread of the session still runs";
    EXPECT_EQ(Read(LogFolder() / kOlderFile), kOlderText);
  }

  static const std::vector<failalloc::SweepCall>& Calls() {
    static const std::vector<failalloc::SweepCall> calls = {{
        "log session",
        Arrange,
        Session,
        kUploaded,
        {kNotStarted, kReportFailed, kNoMemory},
        Restore,
        [] { return peer_->LastCarriedTheOlderFile(); },
        failalloc::kEveryAllocator,
        CalledFromTheRuntime,
        true,
    }};
    return calls;
  }

  static platform::ScopedRoot* root_;
  static PeerProcess* peer_;
  static cSmartPtr<iTable> config_;
  static cSmartPtr<iTable> userData_;
  static int threads_;
};

platform::ScopedRoot* LogSessionSweep::root_ = nullptr;
PeerProcess* LogSessionSweep::peer_ = nullptr;
cSmartPtr<iTable> LogSessionSweep::config_;
cSmartPtr<iTable> LogSessionSweep::userData_;
int LogSessionSweep::threads_ = 0;

TEST_P(LogSessionSweep, Session) {
  ASSERT_TRUE(peer_->Running());
  failalloc::SweepTablePart(Calls(), GetParam());
}

// Two samples a mode, each every kSampleStep-th block from its own first.
std::vector<failalloc::SweepPart> Parts() {
  std::vector<failalloc::SweepPart> parts;
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    parts.push_back({mode, 0, 0, kSampleStep});
    parts.push_back({mode, 0, kSampleStep / 2 + 1, kSampleStep});
  }
  return parts;
}

INSTANTIATE_TEST_SUITE_P(Samples, LogSessionSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace
