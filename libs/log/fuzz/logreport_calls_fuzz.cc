// A hostile Java caller of the class log/Log, one call of the input a native:
// start with configurations of every kind (no file, a relative, missing or
// over-long cache folder, sizes and levels at the ends of their types, report
// URLs that are refused, unreachable, answered 200 or 500, or not URLs at
// all), stop, printMessage with empty, format-like and over-long texts,
// setLogLevel, report, isReporting, setUserData with keys holding dots,
// spaces, slashes and query characters, getNativeFacadePtr, and a wait for
// the report to end; calls before a start, after a stop, and starts over a
// running facade. Each call is the one the native makes: the natives only
// turn Java strings into texts (a null string into an empty one) and Java
// tables into the runtime's tables, so the host calls the facade's functions
// in process, without a JVM (the JVM tests and the natives' allocation sweep
// cover the conversion).
//
// What must hold: a start answers 0 only when no facade ran and then a
// facade runs; a stop leaves none and no thread of the facade outlives it;
// the report state is one of the four; the facade's address stays the same
// from start to stop.
//
// A session costs a thread, a 512 KiB ring buffer and, for each report, an
// upload: a stop, a report or a wait goes ahead for one pick in four, so
// that a case is mostly calls into one running facade (or none) and the
// target keeps its rate. Every case ends with a stop: it starts from no
// facade, and its input alone replays it.
//
// The report peer is a child process on 127.0.0.1 (its blocks and time are
// not the target's); it answers "/ok" with 200 and every other path with 500.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "log/LogFacade.h"
#include "log/LogTesting.h"
#include "platform/root_testing.h"
#include "test_server.h"

namespace {

using nspi::cSmartPtr;
using nspi::iTable;

constexpr char kCache[] = "/data/app/cache";
constexpr size_t kTextRoom = 64;
// Past the logger's 4096-byte message buffer.
constexpr size_t kLongTextRoom = 6000;
constexpr size_t kMostCalls = 24;
constexpr int kReportWaitMs = 8000;
// The first URLs of Host::urls are the peer's "/ok".
constexpr size_t kUrlsAnsweringSent = 3;
// A bound of the whole upload no loopback upload comes near on a busy machine.
constexpr long long kAmpleLimitMs = 20000;

[[noreturn]] void Broken(const char* what) {
  fprintf(stderr, "logreport_calls_fuzz: %s\n", what);
  abort();
}
void Expect(bool holds, const char* what) {
  if (!holds) Broken(what);
}

// The report peer, a child process that ends with the target.
class Peer {
 public:
  Peer() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Broken("no loopback listener for the peer");
    }
    port_ = ntohs(address.sin_port);
    child_ = fork();
    if (child_ < 0) Broken("no peer process");
    if (child_ == 0) Serve(listener);
    close(listener);
  }
  ~Peer() {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  [[noreturn]] static void Serve(int listener) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    static constexpr char kSent[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    static constexpr char kFailed[] = "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    for (;;) {
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0) continue;
      timeval patience = {5, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      const bool ok = httptest::ReadRequest(fd).rfind("POST /ok", 0) == 0;
      const char* answer = ok ? kSent : kFailed;
      send(fd, answer, ok ? sizeof kSent - 1 : sizeof kFailed - 1, MSG_NOSIGNAL);
      close(fd);
    }
  }

  int port_ = 0;
  pid_t child_ = -1;
};

time_t MarchSeventh2014() { return 1394187342; }

struct Host {
  platform::ScopedRoot root;
  Peer peer;
  std::vector<std::string> urls;
  size_t threads = 0;  // the process's threads before the first case (libFuzzer's own among them)
  nslog::iLogFacade* facade = nullptr;  // the running one, as getNativeFacadePtr answered
  // The configuration of the last start names the peer's "/ok" with time
  // enough: every report of that session must be sent, whatever its user
  // data and log files hold.
  bool answersSent = false;

  Host() {
    setenv("TZ", "UTC0", 1);
    tzset();
    nslog::logSetWallClock(MarchSeventh2014);
    urls = {peer.Url("/ok"),
            peer.Url("/ok?app=1&x=a%20b"),
            peer.Url("/ok/" + std::string(300, 'p')),
            peer.Url("/fail"),
            "http://127.0.0.1:1/refused",
            "https://127.0.0.1/none",
            "http://[::1",
            "http://127.0.0.1:99999/port",
            "not a url",
            ""};
  }
  static size_t Threads() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
  }
};

Host& TheHost() {
  static Host* host = new Host();
  return *host;
}

// A Java string as the natives see it: null becomes an empty text.
const char* JavaText(callfuzz::Input& c, size_t room, const std::vector<std::string>& own = {}) {
  const char* text = c.Text(room, own);
  return text ? text : "";
}

const char* OddKey(callfuzz::Input& c) {
  return JavaText(c, kTextRoom,
                  {"app.version", "a b", "a/b", "?&=#%", "uid", "", "..", "k\r\nX-Injected: 1", "\xe4\xb8\xad"});
}

// A table of what a Java table may hold: an entry of each kind under the key.
void PutEntry(callfuzz::Input& c, iTable* table, const char* key) {
  switch (c.Pick(6)) {
    case 0: table->SetString(key, JavaText(c, kTextRoom, {"android 4.4", "a&b=c", "%zz"})); break;
    case 1: table->SetI32(key, c.Int<int>()); break;
    case 2: table->SetI64(key, c.Int<long long>()); break;
    case 3: table->SetF64(key, c.Real<double>()); break;
    case 4: table->SetBoolean(key, c.Flag()); break;
    default: table->SetNull(key); break;
  }
}

// `answersSent`: the configuration names the peer's "/ok" with time enough,
// and reads it (a file back end that cannot be made leaves the report URL
// unread).
cSmartPtr<iTable> Config(callfuzz::Input& c, bool* answersSent) {
  Host& h = TheHost();
  cSmartPtr<iTable> config(nspi::piCreateTable());
  const bool fileEnabled = c.Pick(4) != 0;
  config->SetBoolean("file.enabled", fileEnabled);
  const std::string cache = JavaText(
      c, kTextRoom,
      {kCache, kCache, kCache, "/data/app/other", "relative/cache", "/data/app/cache/../up", "/", "/data//app",
       std::string(300, 'd')});
  config->SetString("file.cache_directory", cache.c_str());
  long long maxSize = 0;
  if (c.Flag()) {
    maxSize = c.Flag() ? 1 << 20 : c.Int<long long>();
    config->SetI64("file.max_size", maxSize);
  }
  if (c.Flag()) config->SetI32("global.log_level", c.Int<int>());
  if (c.Flag()) config->SetI32("file.log_level", c.Int<int>());
  if (c.Pick(8) == 0) config->SetBoolean("console.enabled", true);
  config->SetI32("console.log_level", c.Int<int>(-100, 0));
  bool peerOk = false;
  if (c.Flag()) {
    const size_t url = c.Pick(h.urls.size());
    config->SetString("report.cgi", h.urls[url].c_str());
    peerOk = url < kUrlsAnsweringSent;
  }
  if (c.Flag()) {
    const long long limitMs = c.Int<long long>();
    config->SetI64("report.limit_ms", limitMs);
    if (limitMs < kAmpleLimitMs) peerOk = false;
  }
  // A key of the wrong type reads as its default.
  const bool retyped = c.Pick(4) == 0;
  if (retyped) PutEntry(c, config, JavaText(c, kTextRoom, {"file.enabled", "file.max_size", "report.cgi"}));
  *answersSent = peerOk && !retyped && (!fileEnabled || (cache == kCache && maxSize > 0));
  return config;
}

cSmartPtr<iTable> UserData(callfuzz::Input& c) {
  cSmartPtr<iTable> table(nspi::piCreateTable());
  for (size_t n = c.Pick(5); n > 0; --n) PutEntry(c, table, OddKey(c));
  return table;
}

void CheckState() {
  const int state = nslog::logGetReporState();
  Expect(state >= nslog::eReportState_Idle && state <= nslog::eReportState_Failed, "a report state of the four");
  Expect(nslog::logGetFacade() == TheHost().facade, "the facade stays the same from start to stop");
}

void Stop() {
  Host& h = TheHost();
  nslog::logStop();
  h.facade = nullptr;
  Expect(nslog::logGetFacade() == nullptr, "no facade after a stop");
  // A stopped thread may take a moment to leave the process's list.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (Host::Threads() != h.threads && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  Expect(Host::Threads() == h.threads, "no thread of the facade outlives its stop");
}

// One pick in four of a costly call goes ahead.
bool Costly(callfuzz::Input& c) { return c.Pick(4) == 0; }

const callfuzz::Export kNatives[] = {
    {"start", [](callfuzz::Input& c) {
       Host& h = TheHost();
       const bool running = h.facade != nullptr;
       bool answersSent = false;
       const int answer = nslog::logStart(c.Pick(8) == 0 ? nullptr : Config(c, &answersSent));
       Expect(answer == 0 || answer == -1, "start answers 0 or -1");
       Expect(!(running && answer == 0), "a start over a running facade is refused");
       if (answer == 0) {
         h.facade = nslog::logGetFacade();
         h.answersSent = answersSent;
       }
       Expect((answer == 0) == (!running && h.facade != nullptr), "a facade runs after a start that answered 0");
     }},
    {"stop", [](callfuzz::Input& c) {
       if (Costly(c)) Stop();
     }},
    {"printMessage", [](callfuzz::Input& c) {
       const char* file = JavaText(c, kTextRoom, {"Player.java", "/a/b/Player"});
       const int line = c.Int<int>();
       const int level = c.Int<int>(0, 70);
       nslog::logPrint(file, line, level, "%s", JavaText(c, kLongTextRoom, {"%s%n%d", "a\nb\r\n", "## x ##"}));
     }},
    {"setLogLevel", [](callfuzz::Input& c) { nslog::logSetLogLevel(c.Int<int>(0, 70)); }},
    {"report", [](callfuzz::Input& c) {
       if (Costly(c)) nslog::logReport();
     }},
    {"isReporting", [](callfuzz::Input&) { CheckState(); }},
    {"setUserData", [](callfuzz::Input& c) { nslog::logSetUserData(c.Pick(6) == 0 ? nullptr : UserData(c)); }},
    {"getNativeFacadePtr", [](callfuzz::Input&) { CheckState(); }},
    // The host waits for the upload it asked for, as ReportTest does.
    {"waitForTheReport", [](callfuzz::Input& c) {
       if (!Costly(c)) return;
       const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReportWaitMs);
       while (nslog::logGetFacade() != nullptr && nslog::logGetReporState() == nslog::eReportState_Reporting) {
         Expect(std::chrono::steady_clock::now() < until, "a report ends within its bounds");
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
       }
       CheckState();
       Expect(!TheHost().answersSent || nslog::logGetFacade() == nullptr ||
                  nslog::logGetReporState() != nslog::eReportState_Failed,
              "a report to a peer that answers 200 is sent");
     }},
};

}  // namespace

// The peer is forked here, before libFuzzer starts threads of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& h = TheHost();
  if (h.threads == 0) h.threads = Host::Threads();
  callfuzz::Input in(data, size);
  callfuzz::Run(in, kNatives, sizeof kNatives / sizeof kNatives[0], nullptr, 0, kMostCalls);
  CheckState();
  Stop();
  return 0;
}
