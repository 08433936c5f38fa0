// The runtime's answers when a system call fails: a file write cut short,
// interrupted or refused; a socket that cannot be made; a connect, send or
// receive the platform refuses; a connect whose wait runs out; a socket
// option or descriptor flag the platform refuses; a name that does not
// resolve; a thread or a thread-local key that cannot be made; and the
// blocking HTTP request over each of them. The calls fail through the
// failcalls seam, never through the product's code.
#include <android/log.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "failcalls/failcalls.h"
#include "http/request_core.h"
#include "pi/Runtime.h"
#include "pi/network/Socket.h"
#include "pi/required/Log.h"
#include "pi/required/Thread.h"
#include "platform/log_capture.h"
#include "platform/root_path.h"
#include "recorder.h"
#include "test_server.h"

namespace nspi {
namespace {

using failcalls::Failing;

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pi_calls_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setenv(platform::kRootEnv, root_.c_str(), 1);
    file_ = piCreateFile("/out.bin", eFileFlag_Write);
    ASSERT_FALSE(file_.IsNull());
  }
  void TearDown() override {
    failcalls::Stop();
    file_ = nullptr;
    unsetenv(platform::kRootEnv);
    ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  std::string root_;
  cSmartPtr<iFile> file_;
};

// A write the platform cuts short ends the call with the bytes it took; an
// interrupted write is tried again, three tries in all; any other error ends
// the call with nothing written and the platform's error number.
TEST_F(FileWriteTest, AnswersShortInterruptedAndRefusedWrites) {
  failcalls::Shorten(failcalls::kWrite, 2);
  EXPECT_EQ(file_->Write("abcde", 5), 2);
  EXPECT_EQ(failcalls::Seen(failcalls::kWrite), 1);

  struct Case {
    const char* what;
    int error;
    int failures;
    int written;
    unsigned errorNumber;
    long calls;
  };
  const Case cases[] = {
      {"interrupted twice, then taken", EINTR, 2, 5, 0, 3},
      {"interrupted every time", EINTR, 100, 0, 4, 3},
      {"disk full", ENOSPC, 1, 0, 28, 1},
      {"bad descriptor", EBADF, 1, 0, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failcalls::Fail(failcalls::kWrite, c.error, c.failures);
    EXPECT_EQ(file_->Write("abcde", 5), c.written);
    EXPECT_EQ(piGetErrno(), c.errorNumber);
    EXPECT_EQ(failcalls::Seen(failcalls::kWrite), c.calls);
  }
}

// A size the platform will not tell answers -1 with its error number; the
// next one told is the file's.
TEST_F(FileWriteTest, ASizeThePlatformWillNotTellAnswersMinusOne) {
  ASSERT_EQ(file_->Write("abcde", 5), 5);
  {
    Failing failing(failcalls::kFstat, EIO);
    EXPECT_EQ(file_->GetSize(), -1);
    EXPECT_EQ(piGetErrno(), 5u);
    EXPECT_EQ(failcalls::Seen(failcalls::kFstat), 1);
  }
  EXPECT_EQ(file_->GetSize(), 5);
  EXPECT_EQ(piGetErrno(), 0u);
}

// The single-file log back end: a refused write is told with its error
// number and adds nothing to the file's size; a short one adds what it took.
TEST_F(FileWriteTest, TheLogFileBackEndTellsAFailedWriteAndCountsAShortOne) {
  cSmartPtr<nslog::iSingleFileBackend> backend = nslog::logCreateSingleFileBackend("/run.log", 1000);
  ASSERT_FALSE(backend.IsNull());
  platform::LogCapture capture;
  piSetLogLevel(eLogLevel_Info);
  failcalls::Fail(failcalls::kWrite, ENOSPC);
  backend->Write(eLogLevel_Error, "lost\n", 5);
  EXPECT_TRUE(capture.Contains(ANDROID_LOG_ERROR, "PI", "write log error, errno:28, platform errno:28"));
  EXPECT_EQ(backend->GetFileSize(), 0);
  failcalls::Shorten(failcalls::kWrite, 3);
  backend->Write(eLogLevel_Error, "cut\n!", 5);
  failcalls::Stop();
  backend->Write(eLogLevel_Error, "next\n", 5);
  EXPECT_EQ(backend->GetFileSize(), 8);
}

// A file or folder the platform will not remove answers false with its
// error number and leaves the rest of the tree standing: a folder deleted
// with what it holds stops at the first name it cannot remove, however deep.
using FileRemoveTest = FileWriteTest;
TEST_F(FileRemoveTest, ANameThePlatformWillNotRemoveStopsTheDelete) {
  {
    Failing failing(failcalls::kRemove, EBUSY);
    EXPECT_FALSE(piDeleteFile("/out.bin"));
    EXPECT_EQ(piGetErrno(), 16u);
  }
  EXPECT_TRUE(piFileExists("/out.bin"));

  // One file in each tree: at its top, and one folder down.
  for (const char* name : {"/flat/top.txt", "/tree/inner/deep.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = name;
    const std::string top = path.substr(0, path.find('/', 1));
    ASSERT_TRUE(piCreateDirectory(piGetDirectory(name).c_str(), eFileFlag_CreateParents));
    ASSERT_FALSE(cSmartPtr<iFile>(piCreateFile(name, eFileFlag_Write)).IsNull());
    {
      Failing failing(failcalls::kRemove, EACCES);
      EXPECT_FALSE(piDeleteDirectory(top.c_str(), true));
      EXPECT_EQ(piGetErrno(), 13u);
      EXPECT_EQ(failcalls::Seen(failcalls::kRemove), 1);
    }
    EXPECT_TRUE(piFileExists(name));
    EXPECT_TRUE(piDeleteDirectory(top.c_str(), true));
    EXPECT_FALSE(piDirectoryExists(top.c_str()));
  }
}

TEST(SocketCallsTest, AnswerMinusOneOrFalseWithThePlatformsErrorNumber) {
  {
    Failing failing(failcalls::kSocket, EMFILE);
    EXPECT_EQ(piCreateSocket(AF_INET, SOCK_STREAM), -1);
    EXPECT_EQ(piGetErrno(), 24u);
  }

  const int fd = piCreateSocket(AF_INET, SOCK_STREAM);
  ASSERT_TRUE(piIsValidSocket(fd));
  sockaddr_in address;
  piInitSocketAddress(&address, piIPv4FromString("127.0.0.1"), 9);
  {
    Failing failing(failcalls::kConnect, ECONNREFUSED);
    EXPECT_FALSE(piConnect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address, 250));
    EXPECT_EQ(piGetErrno(), 111u);
  }
  char byte = 'x';
  {
    Failing failing(failcalls::kSend, EPIPE);
    EXPECT_EQ(piSend(fd, &byte, 1), -1);
    EXPECT_EQ(piGetErrno(), 32u);
  }
  {
    Failing failing(failcalls::kRecv, ECONNRESET);
    EXPECT_EQ(piReceive(fd, &byte, 1), -1);
    EXPECT_EQ(piGetErrno(), 104u);
  }
  piCloseSocket(fd);
}

class ConnectCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = piCreateSocket(AF_INET, SOCK_STREAM);
    ASSERT_TRUE(piIsValidSocket(fd_));
    piInitSocketAddress(&address_, piIPv4FromString("127.0.0.1"), 9);
  }
  void TearDown() override {
    failcalls::Stop();
    piCloseSocket(fd_);
  }
  bool Connect(uint64_t timeout) { return piConnect(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_, timeout); }

  int fd_ = -1;
  sockaddr_in address_;
};

// A connect still in progress whose wait runs out answers false with 115 (in
// progress); a wait the platform refuses answers false with its error number.
TEST_F(ConnectCallsTest, AWaitThatRunsOutOrFailsAnswersFalse) {
  failcalls::Fail(failcalls::kConnect, EINPROGRESS);
  failcalls::Answer(failcalls::kPoll, 0);
  EXPECT_FALSE(Connect(250));
  EXPECT_EQ(piGetErrno(), 115u);
  EXPECT_EQ(failcalls::Seen(failcalls::kPoll), 1);

  failcalls::Fail(failcalls::kConnect, EINPROGRESS);
  failcalls::Fail(failcalls::kPoll, ENOMEM);
  EXPECT_FALSE(Connect(250));
  EXPECT_EQ(piGetErrno(), 12u);
}

// A refused option answers false with the platform's error number; of the
// two time-outs the receive one is set first, and a refused one ends the
// call before the other is tried. A descriptor flag that cannot be read or
// written answers false the same way.
TEST_F(ConnectCallsTest, RefusedOptionsAndFlagsAnswerFalse) {
  {
    Failing failing(failcalls::kSetsockopt, ENOPROTOOPT);
    EXPECT_FALSE(piSetSocketReusable(fd_, true));
    EXPECT_EQ(piGetErrno(), 92u);
  }
  struct Case {
    const char* what;
    failcalls::Call call;
    int after;
    std::function<bool(int)> operation;
    long calls;
  };
  const auto bothTimeouts = [](int fd) {
    return piSetSocketTimeout(fd, eSocketTimeout_Send | eSocketTimeout_Receive, 1500000);
  };
  const auto nonBlocking = [](int fd) { return piSetSocketNonBlocking(fd, true); };
  const Case cases[] = {
      {"the receive time-out refused", failcalls::kSetsockopt, 0, bothTimeouts, 1},
      {"the send time-out refused", failcalls::kSetsockopt, 1, bothTimeouts, 2},
      {"the flags not read", failcalls::kFcntl, 0, nonBlocking, 1},
      {"the flags not written", failcalls::kFcntl, 1, nonBlocking, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Failing failing(c.call, EBADF, 1, c.after);
    EXPECT_FALSE(c.operation(fd_));
    EXPECT_EQ(piGetErrno(), 9u);
    EXPECT_EQ(failcalls::Seen(c.call), c.calls);
  }
  EXPECT_TRUE(bothTimeouts(fd_));
  EXPECT_TRUE(nonBlocking(fd_));
}

// A connect whose wait ends but whose outcome cannot be read answers false
// with the platform's error number.
TEST_F(ConnectCallsTest, AnOutcomeThatCannotBeReadAnswersFalse) {
  failcalls::Fail(failcalls::kConnect, EINPROGRESS);
  failcalls::Answer(failcalls::kPoll, 1);
  failcalls::Fail(failcalls::kGetsockopt, ENOBUFS);
  EXPECT_FALSE(Connect(250));
  EXPECT_EQ(piGetErrno(), 105u);
  EXPECT_EQ(failcalls::Seen(failcalls::kGetsockopt), 1);
}

// A thread whose error cell the platform will not keep sets nothing and
// loses no memory (the leak check after the test); its next set keeps the
// value.
TEST(ErrnoKeyCallsTest, ACellThePlatformWillNotKeepHoldsNothing) {
  ASSERT_TRUE(piInit());
  unsigned unkept = 1;
  unsigned kept = 0;
  std::thread fresh([&] {
    {
      Failing failing(failcalls::kPthreadSetspecific, ENOMEM);
      piSetErrno(ePiErrno_InvalidArgument);
      unkept = piGetErrno();
    }
    piSetErrno(ePiErrno_InvalidArgument);
    kept = piGetErrno();
  });
  fresh.join();
  EXPECT_EQ(unkept, 0u);
  EXPECT_EQ(kept, 22u);
}

// The error number's key is made once per process, so the key the platform
// refuses is shown in a process of its own: piInit answers false after the
// two checks' records, and the next piInit makes the key.
TEST(ErrnoKeyCallsTest, AKeyThePlatformRefusesFailsTheStartUntilItIsMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::LogCapture capture;
        failcalls::Fail(failcalls::kPthreadKeyCreate, EAGAIN);
        const bool first = piInit();
        const long tries = failcalls::Seen(failcalls::kPthreadKeyCreate);
        failcalls::Stop();
        const bool keyRecord = capture.Contains(
            ANDROID_LOG_WARN, "piAssert", "piAssert failed:pthread_key_create(&g_Key, ThreadLocalDestructor) == 0, ");
        const bool initRecord = capture.Contains(ANDROID_LOG_WARN, "piAssert", "piAssert failed:piInitErrno(), ");
        const bool second = piInit();
        piSetErrno(ePiErrno_InvalidArgument);
        fprintf(stderr, "first=%d tries=%ld records=%d%d second=%d errno=%u\n", first, tries, keyRecord, initRecord,
                second, piGetErrno());
        exit(0);
      },
      ::testing::ExitedWithCode(0), "first=0 tries=1 records=11 second=1 errno=22");
}

// A name that does not resolve answers false and leaves no address, the
// lookup's failure told as an error number: try again (11) for a lookup to
// repeat later, no memory (12), the platform's own number for a system error
// (the seam's EIO, 5), and no such entry (2) for every other.
TEST(SocketCallsTest, AFailedResolveLeavesTheListEmpty) {
  const struct {
    int lookupError;
    unsigned errorNumber;
  } cases[] = {{EAI_NONAME, 2}, {EAI_AGAIN, 11}, {EAI_MEMORY, 12}, {EAI_FAIL, 2}, {EAI_SYSTEM, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookupError);
    cDNSResolver resolver;
    ASSERT_TRUE(resolver.Resolve("127.0.0.1"));
    Failing failing(failcalls::kGetaddrinfo, c.lookupError);
    EXPECT_FALSE(resolver.Resolve("127.0.0.1"));
    EXPECT_EQ(piGetErrno(), c.errorNumber);
    EXPECT_EQ(std::string(resolver.Next().c_str()), "") << "the earlier addresses are gone";
  }
}

class Job : public cIRefObjectImpl<iThreadRunnable, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  void Run() override { ran = true; }
  std::atomic<bool> ran{false};
};

// A thread the platform cannot start answers false with its error number and
// runs nothing; the next start runs.
TEST(ThreadCallsTest, AStartThePlatformRefusesAnswersFalse) {
  cSmartPtr<iThread> thread(piCreateThread("worker"));
  cSmartPtr<Job> job(new Job());
  {
    Failing failing(failcalls::kPthreadCreate, EAGAIN);
    EXPECT_FALSE(thread->Start(job));
    EXPECT_EQ(piGetErrno(), 11u);
  }
  EXPECT_FALSE(job->ran);
  EXPECT_TRUE(thread->Start(job));
  EXPECT_TRUE(thread->Stop(5000));
  EXPECT_TRUE(job->ran);
}

// Sockets the process holds open, leaving out those bound to the test
// server's port (its listener and the connections it accepted). The server's
// thread opens and closes descriptors on its own time: it may accept a
// connection after the client dropped its end, and under UBSan a type check
// on it opens a pipe for a moment. The client's socket is closed, or not, by
// the time the call returns.
int SocketsBesidesTheServers(const httptest::TestServer& server) {
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return -1;
  int count = 0;
  while (const dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    struct stat status;
    // A descriptor that fails here or below with EBADF was closed since the
    // listing.
    if (fstat(static_cast<int>(fd), &status) != 0 || !S_ISSOCK(status.st_mode)) continue;
    sockaddr_in local = {};
    socklen_t size = sizeof local;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &size) != 0) {
      if (errno != EBADF) ++count;
    } else if (local.sin_family != AF_INET || ntohs(local.sin_port) != server.port()) {
      ++count;
    }
  }
  closedir(folder);
  return count;
}

// The blocking request over failed calls: a host that does not resolve or a
// socket that cannot be made fails the exchange (Failed, then Closed); an
// interrupted send or receive is repeated and the exchange succeeds; a send
// the peer refused fails it.
TEST(HttpRequestCallsTest, FailsOrRepeatsAsEachFailedCallAsks) {
  httptest::TestServer server(
      [](const std::string&, int) { return httptest::Reply{httptest::Answer(200, "OK", "hello")}; });
  const std::vector<int> failed = {eHttpState_Failed, eHttpState_Closed};
  const std::vector<int> failedAfterSending = {eHttpState_Sent, eHttpState_Failed, eHttpState_Closed};
  const std::vector<int> succeeded = {eHttpState_Sent, eHttpState_Receiving, eHttpState_Complete, eHttpState_Closed};
  struct Case {
    const char* what;
    failcalls::Call call;
    int error;
    bool sent;
    const std::vector<int>& states;
    int after = 0;
  };
  const Case cases[] = {
      {"the host does not resolve", failcalls::kGetaddrinfo, EAI_NONAME, false, failed},
      {"no socket", failcalls::kSocket, EMFILE, false, failed},
      {"the connect is refused", failcalls::kConnect, ECONNREFUSED, false, failed},
      {"an interrupted send", failcalls::kSend, EINTR, true, succeeded},
      {"a send that would block", failcalls::kSend, EAGAIN, true, succeeded},
      {"a send the peer refused", failcalls::kSend, EPIPE, false, failed},
      {"an interrupted receive", failcalls::kRecv, EINTR, true, succeeded},
      {"a receive the peer reset", failcalls::kRecv, ECONNRESET, false, failedAfterSending},
      {"the socket's time-outs refused", failcalls::kSetsockopt, ENOPROTOOPT, false, failed},
      {"the socket not made non-blocking", failcalls::kFcntl, EBADF, false, failed},
      // The two calls that made it non-blocking pass; making it blocking again
      // once connected fails.
      {"the socket not made blocking again", failcalls::kFcntl, EBADF, false, failed, 2},
  };
  const int sockets = SocketsBesidesTheServers(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cSmartPtr<iHttpRequest> request(piCreateHttpRequest(0));
    cSmartPtr<httptest::Recorder> recorder(new httptest::Recorder());
    request->AddCallback(recorder);
    ASSERT_TRUE(request->Open(eHttpMethod_Get, server.Url("/").c_str(), 2000));
    recorder->states.clear();
    {
      Failing failing(c.call, c.error, 1, c.after);
      EXPECT_EQ(request->Send(), c.sent);
    }
    EXPECT_EQ(recorder->states, c.states);
    EXPECT_EQ(request->GetSocket(), -1);
    EXPECT_EQ(SocketsBesidesTheServers(server), sockets) << "a socket left open";
  }
}

// A connect whose wait runs out fails the exchange at once, its socket closed.
TEST(HttpRequestCallsTest, AConnectThatTimesOutFailsTheExchange) {
  httptest::TestServer server(
      [](const std::string&, int) { return httptest::Reply{httptest::Answer(200, "OK", "hello")}; });
  cSmartPtr<iHttpRequest> request(piCreateHttpRequest(0));
  cSmartPtr<httptest::Recorder> recorder(new httptest::Recorder());
  request->AddCallback(recorder);
  ASSERT_TRUE(request->Open(eHttpMethod_Get, server.Url("/").c_str(), 2000));
  recorder->states.clear();
  const int sockets = SocketsBesidesTheServers(server);
  failcalls::Fail(failcalls::kConnect, EINPROGRESS);
  failcalls::Answer(failcalls::kPoll, 0);
  EXPECT_FALSE(request->Send());
  failcalls::Stop();
  EXPECT_EQ(recorder->states, (std::vector<int>{eHttpState_Failed, eHttpState_Closed}));
  EXPECT_EQ(request->GetSocket(), -1);
  EXPECT_EQ(SocketsBesidesTheServers(server), sockets) << "a socket left open";
}

// The poll-driven request: a socket that cannot be made non-blocking once
// connected fails the start (Failed, then Closed), its socket closed. The
// connect's own four flag calls pass.
TEST(HttpRequestCallsTest, AnAsyncStartWhoseSocketStaysBlockingFails) {
  httptest::TestServer server(
      [](const std::string&, int) { return httptest::Reply{httptest::Answer(200, "OK", "hello")}; });
  cSmartPtr<iPoll> poll(piCreatePoll());
  cSmartPtr<iAsyncHttpRequest> request(piCreateAsyncHttpRequest(0));
  cSmartPtr<httptest::Recorder> recorder(new httptest::Recorder());
  request->AddCallback(recorder);
  request->AttachPoll(poll);
  ASSERT_TRUE(request->Open(eHttpMethod_Get, server.Url("/").c_str(), 2000));
  recorder->states.clear();
  const int sockets = SocketsBesidesTheServers(server);
  {
    Failing failing(failcalls::kFcntl, EBADF, 1, 4);
    EXPECT_FALSE(request->Send());
    EXPECT_EQ(failcalls::Seen(failcalls::kFcntl), 5);
  }
  EXPECT_EQ(recorder->states, (std::vector<int>{eHttpState_Failed, eHttpState_Closed}));
  EXPECT_EQ(request->GetSocket(), -1);
  EXPECT_EQ(SocketsBesidesTheServers(server), sockets) << "a socket left open";
}

// The poll-driven request over failed sends and receives, made on the
// thread that drives the poller: an interrupted or would-block call is tried
// again at the next readiness and a send cut short goes on from where it
// stopped, so the exchange completes; a send the peer refused or a receive
// it reset before the head fails it.
TEST(HttpRequestCallsTest, ThePollDrivenRequestRepeatsOrFailsAsEachCallAsks) {
  httptest::TestServer server(
      [](const std::string&, int) { return httptest::Reply{httptest::Answer(200, "OK", "hello")}; });
  const std::vector<int> completed = {eHttpState_Sent, eHttpState_Receiving, eHttpState_Complete, eHttpState_Closed};
  const std::vector<int> failed = {eHttpState_Failed, eHttpState_Closed};
  const std::vector<int> failedAfterSending = {eHttpState_Sent, eHttpState_Failed, eHttpState_Closed};
  struct Case {
    const char* what;
    std::function<void()> arm;
    const std::vector<int>& states;
  };
  const Case cases[] = {
      {"an interrupted send", [] { failcalls::Fail(failcalls::kSend, EINTR); }, completed},
      {"a send that would block", [] { failcalls::Fail(failcalls::kSend, EAGAIN); }, completed},
      {"a send cut short", [] { failcalls::Shorten(failcalls::kSend, 7); }, completed},
      {"a send the peer refused", [] { failcalls::Fail(failcalls::kSend, EPIPE); }, failed},
      {"an interrupted receive", [] { failcalls::Fail(failcalls::kRecv, EINTR); }, completed},
      {"a receive that would block", [] { failcalls::Fail(failcalls::kRecv, EAGAIN); }, completed},
      {"a receive the peer reset", [] { failcalls::Fail(failcalls::kRecv, ECONNRESET); }, failedAfterSending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cSmartPtr<iPoll> poll(piCreatePoll());
    cSmartPtr<iAsyncHttpRequest> request(piCreateAsyncHttpRequest(eHttpFlag_KeepResponseText));
    cSmartPtr<httptest::Recorder> recorder(new httptest::Recorder());
    request->AddCallback(recorder);
    request->AttachPoll(poll);
    ASSERT_TRUE(request->Open(eHttpMethod_Get, server.Url("/").c_str(), 2000));
    ASSERT_TRUE(request->Send());
    recorder->states.clear();
    c.arm();
    for (int i = 0; i < 250 && request->GetState() != eHttpState_Closed; ++i) poll->Run(20);
    failcalls::Stop();
    EXPECT_EQ(recorder->states, c.states);
    if (c.states == completed) {
      EXPECT_EQ(std::string(request->GetResponseText().c_str()), "hello");
    }
  }
}

}  // namespace
}  // namespace nspi
