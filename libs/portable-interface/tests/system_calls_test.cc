// The runtime's answers when a system call fails: a file write cut short,
// interrupted or refused; a socket that cannot be made; a connect, send or
// receive the platform refuses; a name that does not resolve; a thread that
// cannot be started; and the blocking HTTP request over each of them. The
// calls fail through the failcalls seam, never through the product's code.
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failcalls/failcalls.h"
#include "http/request_core.h"
#include "pi/Runtime.h"
#include "pi/network/Socket.h"
#include "pi/required/Thread.h"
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

// A name that does not resolve answers false and leaves no address.
TEST(SocketCallsTest, AFailedResolveLeavesTheListEmpty) {
  Failing failing(failcalls::kGetaddrinfo, EAI_NONAME);
  cDNSResolver resolver;
  EXPECT_FALSE(resolver.Resolve("127.0.0.1"));
  EXPECT_EQ(std::string(resolver.Next().c_str()), "");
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cSmartPtr<iHttpRequest> request(piCreateHttpRequest(0));
    cSmartPtr<httptest::Recorder> recorder(new httptest::Recorder());
    request->AddCallback(recorder);
    ASSERT_TRUE(request->Open(eHttpMethod_Get, server.Url("/").c_str(), 2000));
    recorder->states.clear();
    {
      Failing failing(c.call, c.error);
      EXPECT_EQ(request->Send(), c.sent);
    }
    EXPECT_EQ(recorder->states, c.states);
    EXPECT_EQ(request->GetSocket(), -1);
  }
}

}  // namespace
}  // namespace nspi
