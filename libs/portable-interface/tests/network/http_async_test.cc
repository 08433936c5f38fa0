// The poll-driven HTTP request, driven by the runtime's poller on the test's
// thread, against servers on 127.0.0.1: the same request text, redirects
// (running out of them fails here), time-outs, early closes, chunked
// answers, pause and resume.
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder.h"
#include "test_server.h"

namespace {

using httptest::Answer;
using httptest::CancelOnBody;
using httptest::Recorder;
using httptest::Reply;
using httptest::TestServer;
using nspi::cSmartPtr;
using nspi::iAsyncHttpRequest;

const std::vector<int> kFailed = {nspi::eHttpState_Failed, nspi::eHttpState_Closed};

struct AsyncExchange {
  cSmartPtr<nspi::iPoll> poll;
  cSmartPtr<iAsyncHttpRequest> request;
  cSmartPtr<Recorder> recorder;

  AsyncExchange(unsigned flags, int method, const std::string& url, unsigned long long timeoutMs = 2000)
      : poll(nspi::piCreatePoll()), request(nspi::piCreateAsyncHttpRequest(flags)), recorder(new Recorder()) {
    request->AddCallback(recorder);
    request->AttachPoll(poll);
    EXPECT_TRUE(request->Open(method, url.c_str(), timeoutMs));
    recorder->states.clear();
  }

  // Drives the poller until the exchange is over (or `limit` has passed).
  void Drive(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (request->GetState() != nspi::eHttpState_Closed && std::chrono::steady_clock::now() < end) poll->Run(20);
  }
};

TEST(AsyncHttpRequest, AGetAndAMultipartPostAsTheBlockingRequestWritesThem) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "hello")}; });
  AsyncExchange get(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/a?x=1"));
  ASSERT_TRUE(get.request->Send());
  EXPECT_EQ(get.request->GetState(), nspi::eHttpState_Open) << "Send only starts the exchange";
  get.Drive();
  EXPECT_EQ(get.recorder->states, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(std::string(get.request->GetResponseText().c_str()), "hello");
  EXPECT_EQ(server.Requests().at(0), "GET /a?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");

  AsyncExchange post(0, nspi::eHttpMethod_Post, server.Url("/up"));
  post.request->AddForm(true);
  const std::string big(100000, 'x');  // more than one write
  cSmartPtr<nspi::iStream> file(nspi::piCreateMemoryStreamCopy(big.data(), static_cast<unsigned>(big.size())));
  ASSERT_TRUE(post.request->AddFileField("log", "a.log", "text/plain", file));
  ASSERT_TRUE(post.request->Send());
  post.Drive();
  EXPECT_EQ(post.request->GetStatusCode(), 200);
  const std::string request = server.Requests().at(1);
  EXPECT_NE(request.find("Content-Type: text/plain\r\n\r\n" + big + "\r\n--PIHTTPzEyMDUuRLBRFjvsa--\r\n"),
            std::string::npos);
}

TEST(AsyncHttpRequest, RunningOutOfRedirectsFails) {
  std::string self;
  TestServer server([&self](const std::string&, int) { return Reply{Answer(302, "Found", "", "Location: " + self + "\r\n")}; });
  self = server.Url("/again");
  AsyncExchange one(nspi::eHttpFlag_FollowRedirects, nspi::eHttpMethod_Get, server.Url("/"));
  one.request->SetMaxRedirect(1);
  ASSERT_TRUE(one.request->Send());
  one.Drive();
  EXPECT_EQ(server.Requests().size(), 2u) << "the first 302 is followed, the second ends it";
  EXPECT_EQ(std::vector<int>(one.recorder->states.end() - 2, one.recorder->states.end()), kFailed);

  AsyncExchange plain(0, nspi::eHttpMethod_Get, server.Url("/"));
  ASSERT_TRUE(plain.request->Send());
  plain.Drive();
  EXPECT_EQ(plain.recorder->states.back(), nspi::eHttpState_Closed);
  EXPECT_EQ(plain.recorder->states[plain.recorder->states.size() - 2], nspi::eHttpState_Complete);
  EXPECT_EQ(plain.request->GetStatusCode(), 302);
}

// A redirect whose Location cannot be started (not a URL, or a port nobody
// listens on) fails the exchange; a POST sent to another host is not
// followed and completes with the 302, as the blocking request does.
TEST(AsyncHttpRequest, ARedirectThatCannotBeStartedFailsAndAPostStaysOnItsHost) {
  const int deadPort = [] {
    TestServer gone([](const std::string&, int) { return Reply{}; });
    return gone.port();
  }();
  int port = 0;
  TestServer server([&](const std::string& request, int) {
    std::string location = "http://127.0.0.1:" + std::to_string(deadPort) + "/nobody";
    if (request.find(" /text ") != std::string::npos) location = "not a url";
    if (request.find(" /post ") != std::string::npos) location = "http://127.0.0.2:" + std::to_string(port) + "/else";
    return Reply{Answer(302, "Found", "", "Location: " + location + "\r\n")};
  });
  port = server.port();
  const std::vector<int> completed = {nspi::eHttpState_Complete, nspi::eHttpState_Closed};
  struct Case {
    const char* path;
    int method;
    std::vector<int> ending;
  };
  const Case cases[] = {
      {"/text", nspi::eHttpMethod_Get, kFailed},
      {"/dead", nspi::eHttpMethod_Get, kFailed},
      {"/post", nspi::eHttpMethod_Post, completed},
  };
  size_t requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AsyncExchange exchange(nspi::eHttpFlag_FollowRedirects, c.method, server.Url(c.path));
    if (c.method == nspi::eHttpMethod_Post) {
      exchange.request->AddForm(false);
      exchange.request->AddTextField("n", "v");
    }
    ASSERT_TRUE(exchange.request->Send());
    exchange.Drive();
    EXPECT_EQ(server.Requests().size(), ++requests) << "the redirect reaches no server";
    const std::vector<int>& states = exchange.recorder->states;
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(std::vector<int>(states.end() - 2, states.end()), c.ending);
    EXPECT_EQ(exchange.request->GetSocket(), -1);
  }
}

// A request head over its buffer fails the start once connected: the send
// answers false (Failed, then Closed), the socket is closed and the server
// reads nothing.
TEST(AsyncHttpRequest, AHeadOverItsBufferFailsTheStart) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  AsyncExchange get(0, nspi::eHttpMethod_Get, server.Url("/"));
  get.request->AddRequestHeader("X-Long", std::string(nspi::kHttpMaxRequestHead, 'v').c_str());
  EXPECT_FALSE(get.request->Send());
  EXPECT_EQ(get.recorder->states, kFailed);
  EXPECT_EQ(get.request->GetSocket(), -1);
  for (const std::string& request : server.Requests()) EXPECT_EQ(request, "") << "nothing was written";
}

TEST(AsyncHttpRequest, TimeOutsEarlyClosesAndMalformedAnswersFail) {
  const Reply replies[] = {
      Reply{"", true},
      Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b"},
      Reply{"NOT HTTP\r\n\r\n"},
  };
  for (const Reply& reply : replies) {
    TestServer server([&reply](const std::string&, int) { return reply; });
    AsyncExchange get(0, nspi::eHttpMethod_Get, server.Url("/"), 300);
    ASSERT_TRUE(get.request->Send());
    get.Drive(std::chrono::seconds(20));  // ends when the 300 ms time-out closes the request
    EXPECT_EQ(std::vector<int>(get.recorder->states.end() - 2, get.recorder->states.end()), kFailed) << reply.bytes;
    EXPECT_EQ(get.request->GetSocket(), -1);
  }
}

TEST(AsyncHttpRequest, ChunkedBodiesAndPauseResume) {
  TestServer server([](const std::string&, int) {
    return Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"};
  });
  AsyncExchange get(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/"));
  get.request->SetReceiveLimit(4);
  ASSERT_TRUE(get.request->Send());
  get.request->Pause();
  get.Drive(std::chrono::milliseconds(200));
  EXPECT_EQ(get.request->GetState(), nspi::eHttpState_Open) << "nothing moves while paused";
  get.request->Resume();
  get.Drive();
  EXPECT_EQ(get.request->GetState(), nspi::eHttpState_Closed);
  EXPECT_EQ(std::string(get.request->GetResponseText().c_str()), "hello world");
}

// A cancel from a callback ends the exchange there, with the cancel's own
// state change: a cut body is never reported complete and a redirect is not
// followed.
TEST(AsyncHttpRequest, ACancelFromABodyCallbackEndsTheExchange) {
  std::string self;
  const struct {
    const char* what;
    unsigned flags;
    Reply reply;
  } cases[] = {
      {"a body still coming", 0, Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b", true}},
      {"a whole body", 0, Reply{Answer(200, "OK", "whole")}},
      {"a redirect's body", nspi::eHttpFlag_FollowRedirects, Reply{}},
  };
  for (const auto& c : cases) {
    TestServer server([&c, &self](const std::string&, int) {
      return c.reply.bytes.empty() ? Reply{Answer(302, "Found", "move", "Location: " + self + "\r\n")} : c.reply;
    });
    self = server.Url("/next");
    AsyncExchange get(c.flags, nspi::eHttpMethod_Get, server.Url("/"));
    cSmartPtr<CancelOnBody> canceller(new CancelOnBody());
    get.request->AddCallback(canceller);
    ASSERT_TRUE(get.request->Send());
    get.Drive();
    get.poll->Run(50);  // a redirect's new connection would be written now
    ASSERT_FALSE(canceller->states.empty()) << c.what;
    EXPECT_EQ(canceller->states.back(), nspi::eHttpState_Closed) << c.what;
    for (int state : canceller->states) EXPECT_NE(state, nspi::eHttpState_Complete) << c.what;
    EXPECT_EQ(get.request->GetSocket(), -1) << c.what;
    EXPECT_EQ(server.Requests().size(), 1u) << c.what;
  }
}

TEST(AsyncHttpRequest, SendNeedsAPollerAndAnOpenRequest) {
  cSmartPtr<iAsyncHttpRequest> request(nspi::piCreateAsyncHttpRequest(0));
  ASSERT_TRUE(request->Open(nspi::eHttpMethod_Get, "http://127.0.0.1:1/", 100));
  EXPECT_FALSE(request->Send());
  EXPECT_EQ(request->GetState(), nspi::eHttpState_Open);
  cSmartPtr<nspi::iPoll> poll(nspi::piCreatePoll());
  request->AttachPoll(poll);
  EXPECT_FALSE(request->Send()) << "nobody listens on port 1";
  EXPECT_EQ(request->GetState(), nspi::eHttpState_Closed);
  EXPECT_FALSE(request->Send()) << "no longer open";
}

// Times a caller gives near 2^64 are held at the end of the clock: a timer or
// time-out that far away never fires, and a wait that long lasts until the
// next timer or time-out rather than wrapping to almost nothing.
TEST(Poll, TimesNearTheEndOfTheClockDoNotWrap) {
  class Count : public nspi::cIRefObjectImpl<nspi::iPollEvent, nspi::iPlaceHolder1, nspi::iPlaceHolder2,
                                             nspi::iPlaceHolder3> {
   public:
    void OnPollTimer(unsigned long long) override { ++timers; }
    void OnPollTimeout(unsigned id) override { timeouts.push_back(id); }
    int timers = 0;
    std::vector<unsigned> timeouts;
  };
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  cSmartPtr<nspi::iPoll> poll(nspi::piCreatePoll());
  cSmartPtr<Count> count(new Count());
  poll->AddEvents(ends[0], 0, count);
  poll->SetPollTimer(ends[0], ~0ull - 10);
  poll->SetPollTimeout(ends[0], 1, ~0ull - 10);
  poll->Run(0);
  EXPECT_EQ(count->timers, 0);
  EXPECT_TRUE(count->timeouts.empty());

  // 18,446,744,073,709,552 ms is just past 2^64 us.
  poll->SetPollTimeout(ends[0], 2, 50000);
  poll->Run(18446744073709552ull);
  EXPECT_EQ(count->timeouts, std::vector<unsigned>{2});
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
