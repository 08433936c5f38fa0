// The blocking HTTP request against servers on 127.0.0.1: the request text
// byte for byte, forms, refusals, redirects, time-outs, early closes and
// chunked answers.
#include <android/log.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "http/request_core.h"
#include "platform/log_capture.h"
#include "recorder.h"
#include "test_server.h"

namespace {

using httptest::Answer;
using httptest::CancelOnBody;
using httptest::Recorder;
using httptest::Reply;
using httptest::TestServer;
using nspi::cSmartPtr;
using nspi::iHttpRequest;

// The states a successful Send reports, numbered 2, 3, 4 and 5. Tests compare the whole vector, so
// a missing, repeated or misplaced state fails them too.
const std::vector<int> kSucceeded = {nspi::eHttpState_Sent, nspi::eHttpState_Receiving, nspi::eHttpState_Complete,
                                     nspi::eHttpState_Closed};
// A failed exchange still ends in Closed, which makes Failed the last state but one. Exchanges
// that may get some way before failing are compared by their last two states; the whole vector
// matches when not even Sent was reported.
const std::vector<int> kFailed = {nspi::eHttpState_Failed, nspi::eHttpState_Closed};

// One opened request with its recorder attached, ready for headers, a form and Send. Both pointers
// stay with the test, which reads the states and the body after Send has returned. The time-out
// bounds a silence on the connection, not the whole exchange.
struct Exchange {
  cSmartPtr<iHttpRequest> request;
  cSmartPtr<Recorder> recorder;

  Exchange(unsigned flags, int method, const std::string& url, unsigned long long timeoutMs = 2000)
      : request(nspi::piCreateHttpRequest(flags)), recorder(new Recorder()) {
    request->AddCallback(recorder);
    // A googletest ASSERT cannot be used in a constructor, so a failed Open is recorded here and
    // the test carries on.
    EXPECT_TRUE(request->Open(method, url.c_str(), timeoutMs));
    // Forgets what Open reported, so that the states compared later begin with those of Send.
    recorder->states.clear();
  }
};

// Callers pass temporaries that die with their statement, while Send runs in a later one, so the
// stream must own its bytes rather than point into the text.
cSmartPtr<nspi::iStream> Bytes(const std::string& text) {
  return cSmartPtr<nspi::iStream>(nspi::piCreateMemoryStreamCopy(text.data(), static_cast<unsigned>(text.size())));
}

// Cuts at the first blank line, so blank lines inside a multipart body stay in the result. The
// request must contain one: without it npos + 4 wraps round to 3 and the result is no body at all.
std::string Body(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// The same GET goes out twice, without and with the flag that keeps the response text. The query
// is sent but the fragment is not: "/a?x=1#part" becomes "/a?x=1" in the request line.
TEST(HttpRequest, AGetWritesTheRequestLineHostAndConnectionOnly) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "hello")}; });
  for (unsigned flags : {0u, unsigned(nspi::eHttpFlag_KeepResponseText)}) {
    Exchange get(flags, nspi::eHttpMethod_Get, server.Url("/a?x=1#part"));
    EXPECT_TRUE(get.request->Send());
    EXPECT_EQ(get.recorder->states, kSucceeded);
    EXPECT_EQ(get.request->GetState(), nspi::eHttpState_Closed);
    EXPECT_EQ(get.request->GetStatusCode(), 200);
    EXPECT_EQ(get.recorder->body, "hello");
    // The callback received the body in both rounds; the text accessor depends on the flag, so
    // with flags 0 it stays empty although the recorder holds "hello".
    EXPECT_EQ(std::string(get.request->GetResponseText().c_str()), flags ? "hello" : "");
    EXPECT_EQ(get.request->GetSocket(), -1);
  }
  // Fatal on purpose: the next line indexes the list, which must hold one request per round.
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0], "GET /a?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// A callback taken off hears nothing more, the others go on; removing one
// that was never added changes nothing. A speed weight that is not above 0 is
// refused by its check.
TEST(HttpRequest, ARemovedCallbackHearsNothingAndAWeightMustBePositive) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "hello")}; });
  Exchange get(0, nspi::eHttpMethod_Get, server.Url("/"));
  cSmartPtr<Recorder> removed(new Recorder());
  cSmartPtr<Recorder> stranger(new Recorder());
  get.request->AddCallback(removed);
  get.request->RemoveCallback(removed);
  get.request->RemoveCallback(stranger);
  // The capture has to exist before the refused call, or the message would be gone by the time it
  // is looked for.
  platform::LogCapture log;
  get.request->SetSpeedWeight(0.0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "dbWeight > 0.0"));
  // The refused weight leaves the request usable: this Send still runs through all its states.
  EXPECT_TRUE(get.request->Send());
  EXPECT_EQ(get.recorder->states, kSucceeded);
  EXPECT_EQ(get.recorder->body, "hello");
  EXPECT_TRUE(removed->states.empty());
  EXPECT_TRUE(removed->body.empty());
}

// Without a form the request adds no length of its own, so the caller's Content-Length is the
// single one. The caller's "host" matches without regard to case and replaces the value in the
// usual Host line, ahead of the other headers, instead of adding a second line.
TEST(HttpRequest, HeadersInOrderWithAHostOverrideAndNoFormLength) {
  TestServer server([](const std::string&, int) { return Reply{Answer(204, "No Content", "")}; });
  Exchange post(0, nspi::eHttpMethod_Post, server.Url("/p"));
  EXPECT_TRUE(post.request->AddRequestHeader("X-Id", "7"));
  EXPECT_TRUE(post.request->AddRequestHeader("host", "other"));
  EXPECT_TRUE(post.request->AddRequestHeader("Content-Length", "0"));
  EXPECT_TRUE(post.request->Send());
  EXPECT_EQ(server.Requests().at(0),
            "POST /p HTTP/1.1\r\nHost: other\r\nConnection: close\r\nX-Id: 7\r\nContent-Length: 0\r\n\r\n");
}

// AddForm(false) makes a URL-encoded form. Its body is text put together from the fields in the
// order they were added, which leaves no place for a file.
TEST(HttpRequest, AUrlEncodedFormEncodesNamesAndValues) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  Exchange post(0, nspi::eHttpMethod_Post, server.Url("/form"));
  post.request->AddForm(false);
  post.request->AddForm(true);  // only the first call counts
  EXPECT_TRUE(post.request->AddTextField("a", "1"));
  EXPECT_TRUE(post.request->AddTextField("b", "x y"));
  // A null value counts as an empty one, and separators inside a name are escaped: "c&d=" with
  // null becomes "c%26d%3D=".
  EXPECT_TRUE(post.request->AddTextField("c&d=", nullptr));
  EXPECT_FALSE(post.request->AddFileField("f", "f.txt", "text/plain", Bytes("x")));
  // Accepted but not sent: the form sets the content type itself, and a second one would
  // contradict the body.
  post.request->AddRequestHeader("Content-Type", "text/ignored");
  EXPECT_TRUE(post.request->Send());
  const std::string request = server.Requests().at(0);
  EXPECT_EQ(Body(request), "a=1&b=x%20y&c%26d%3D=");
  // The length counts the encoded text: 3 bytes for "a=1", 7 for "b=x%20y", 9 for "c%26d%3D=" and
  // 2 for the separators make 21.
  EXPECT_NE(request.find("\r\nContent-Length: 21\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n"),
            std::string::npos)
      << request;
  EXPECT_EQ(request.find("text/ignored"), std::string::npos);
}

// The counterpart with AddForm(true): the first call again decides, so the later false does not
// turn the form back and the file is accepted. Fields keep the order of their adding, here the
// file before the text.
TEST(HttpRequest, AMultipartPostIsWrittenByteForByte) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  Exchange post(0, nspi::eHttpMethod_Post, server.Url("/up?u=1"));
  post.request->AddRequestHeader("X-Id", "7");
  EXPECT_FALSE(post.request->AddTextField("early", "v")) << "no form yet";
  post.request->AddForm(true);
  post.request->AddForm(false);
  EXPECT_TRUE(post.request->AddFileField("log", "a.log", "text/plain", Bytes("file bytes")));
  EXPECT_TRUE(post.request->AddTextField("n", "v"));
  EXPECT_TRUE(post.request->Send());
  // The boundary is the same for every run, which is what lets the request be compared byte for
  // byte. Each part opens with two dashes and the boundary, and the closing line has two more
  // dashes at its end.
  const std::string body =
      "--PIHTTPzEyMDUuRLBRFjvsa\r\nContent-Disposition: form-data; name=\"log\"; filename=\"a.log\"\r\n"
      "Content-Type: text/plain\r\n\r\nfile bytes\r\n"
      "--PIHTTPzEyMDUuRLBRFjvsa\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\nv\r\n"
      "--PIHTTPzEyMDUuRLBRFjvsa--\r\n";
  EXPECT_EQ(server.Requests().at(0),
            "POST /up?u=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nX-Id: 7\r\nContent-Length: " +
                std::to_string(body.size()) +
                "\r\nContent-Type: multipart/form-data; boundary=PIHTTPzEyMDUuRLBRFjvsa\r\n\r\n" + body);
}

// A line break in a header or in a part's head would start a new line there, and a colon in a
// header name would end the name early, so such calls return false and add nothing. Quotes and
// backslashes can be written inside a quoted string and are escaped instead.
TEST(HttpRequest, LineBreaksAreRefusedAndQuotesEscaped) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  Exchange post(0, nspi::eHttpMethod_Post, server.Url("/"));
  EXPECT_FALSE(post.request->AddRequestHeader("X-A", "1\r\nX-Injected: 1"));
  EXPECT_FALSE(post.request->AddRequestHeader("X-B\n", "1"));
  EXPECT_FALSE(post.request->AddRequestHeader("X:C", "1"));
  post.request->AddForm(true);
  EXPECT_FALSE(post.request->AddTextField("a\r\nb", "v"));
  EXPECT_FALSE(post.request->AddFileField("f", "a\nb.log", "text/plain", Bytes("x")));
  EXPECT_FALSE(post.request->AddFileField("f", "a.log", "text/plain\r\nX: 1", Bytes("x")));
  // The file name is a\".log as stored. Both the backslash and the quote gain a backslash, so
  // a\\\".log goes over the wire.
  EXPECT_TRUE(post.request->AddFileField("q\"uote", "a\\\".log", "text/plain", Bytes("x")));
  EXPECT_TRUE(post.request->Send());
  const std::string request = server.Requests().at(0);
  EXPECT_EQ(request.find("Injected"), std::string::npos);
  EXPECT_NE(request.find("name=\"q\\\"uote\"; filename=\"a\\\\\\\".log\""), std::string::npos) << request;
}

// The plain accessors: the last answer's headers (status 0 and none before
// any), request headers removed or cleared before the send, the flags and
// the redirect maximum (10 at first) as stored.
TEST(HttpRequest, HeadersFlagsAndRedirectMaximumAsStored) {
  TestServer server(
      [](const std::string&, int) { return Reply{Answer(200, "OK", "", "X-Trace: 7\r\nSet-Cookie: a=1\r\n")}; });
  Exchange get(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/"));
  EXPECT_EQ(get.request->GetStatusCode(), 0);
  EXPECT_EQ(get.request->GetResponseHeaderCount(), 0u);
  EXPECT_EQ(get.request->GetMaxRedirect(), 10u);
  get.request->SetMaxRedirect(3);
  EXPECT_EQ(get.request->GetMaxRedirect(), 3u);
  // Flags come back exactly as set, including the bit given here as a plain number.
  get.request->SetFlags(nspi::eHttpFlag_FollowRedirects | 4u);
  EXPECT_EQ(get.request->GetFlags(), nspi::eHttpFlag_FollowRedirects | 4u);
  // Replaces the whole set rather than adding to it, so redirects are off again for the Send
  // below.
  get.request->SetFlags(nspi::eHttpFlag_KeepResponseText);
  get.request->SetSpeedUpdateInterval(0);
  ASSERT_TRUE(get.request->AddRequestHeader("X-Gone", "1"));
  ASSERT_TRUE(get.request->AddRequestHeader("X-Kept", "2"));
  // Header names match without regard to case: "x-gone" takes out "X-Gone" and leaves X-Kept
  // alone.
  get.request->RemoveRequestHeader("x-gone");
  ASSERT_TRUE(get.request->Send());
  EXPECT_EQ(server.Requests().at(0), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nX-Kept: 2\r\n\r\n");
  EXPECT_EQ(get.request->GetStatusCode(), 200);
  // Response headers keep the order of their arrival: the answer's own Content-Length is at 0,
  // then X-Trace and Set-Cookie from the extra lines.
  ASSERT_EQ(get.request->GetResponseHeaderCount(), 3u);
  EXPECT_STREQ(get.request->GetResponseHeaderName(0).c_str(), "Content-Length");
  EXPECT_STREQ(get.request->GetResponseHeaderName(2).c_str(), "Set-Cookie");
  EXPECT_STREQ(get.request->GetResponseHeader("x-trace").c_str(), "7");
  EXPECT_TRUE(get.request->HasResponseHeader("SET-COOKIE"));
  EXPECT_FALSE(get.request->HasResponseHeader("X-Gone"));

  Exchange again(0, nspi::eHttpMethod_Get, server.Url("/b"));
  ASSERT_TRUE(again.request->AddRequestHeader("X-One", "1"));
  again.request->ClearRequestHeaders();
  ASSERT_TRUE(again.request->Send());
  EXPECT_EQ(server.Requests().at(1), "GET /b HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// A response text kept past 16 MiB fails the exchange, also when the piece
// that passes the bound ends the body (the text would otherwise come back
// complete-looking with its last piece missing).
TEST(HttpRequest, AKeptResponseTextPastItsBoundFailsTheExchange) {
  // One byte more than may be kept. The server's handler refers to this string, so it is declared
  // first and outlives the server.
  const std::string body(nspi::kHttpMaxResponseText + 1, 'b');
  TestServer server([&body](const std::string&, int) { return Reply{Answer(200, "OK", body)}; });
  Exchange kept(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/"));
  EXPECT_FALSE(kept.request->Send());
  // Part of the body arrives before the bound is passed, so other states may come first and the
  // last two are compared.
  EXPECT_EQ(std::vector<int>(kept.recorder->states.end() - 2, kept.recorder->states.end()), kFailed);
}

TEST(HttpRequest, AHeadOverItsBufferFailsTheExchange) {
  TestServer server([](const std::string&, int) { return Reply{Answer(200, "OK", "")}; });
  Exchange get(0, nspi::eHttpMethod_Get, server.Url("/"));
  // The value alone is as long as the whole head may be, so with the request line and the header's
  // name it cannot fit.
  get.request->AddRequestHeader("X-Long", std::string(nspi::kHttpMaxRequestHead, 'v').c_str());
  EXPECT_FALSE(get.request->Send());
  // No Sent comes before Failed: the head is refused before any of it is written.
  EXPECT_EQ(get.recorder->states, kFailed);
  EXPECT_EQ(nspi::piGetErrno(), static_cast<unsigned>(nspi::ePiErrno_InvalidArgument));
  // Holds whether the server saw no connection or one that closed without sending a byte.
  for (const std::string& request : server.Requests()) EXPECT_EQ(request, "") << "nothing was written";
}

TEST(HttpRequest, RedirectsAreFollowedUpToTheMaximumAndTheLastAnswerStands) {
  // Filled in once the server has its port and read by the handler through the reference. That
  // works because no request is sent before the assignment, and the string outlives the server.
  std::string self;
  TestServer server([&self](const std::string&, int) { return Reply{Answer(302, "Found", "", "Location: " + self + "\r\n")}; });
  self = server.Url("/again");
  Exchange follow(nspi::eHttpFlag_FollowRedirects, nspi::eHttpMethod_Get, server.Url("/start"));
  EXPECT_TRUE(follow.request->Send());
  EXPECT_EQ(follow.request->GetStatusCode(), 302);
  // The first request plus the 10 redirects allowed by default. The eleventh 302 is not followed
  // but becomes the response, and Send still succeeds.
  EXPECT_EQ(server.Requests().size(), 11u);
  EXPECT_EQ(server.Requests().back().rfind("GET /again ", 0), 0u);
  // Following a redirect leaves the request's own address alone, so it is still the one given to
  // Open.
  EXPECT_EQ(std::string(follow.request->GetRequestUri().c_str()), server.Url("/start"));
  EXPECT_EQ(follow.recorder->states, (std::vector<int>{2, 4, 5})) << "no 3 for a response that is followed";

  Exchange once(nspi::eHttpFlag_FollowRedirects, nspi::eHttpMethod_Get, server.Url("/"));
  once.request->SetMaxRedirect(0);
  EXPECT_TRUE(once.request->Send());
  Exchange notFollowed(0, nspi::eHttpMethod_Get, server.Url("/"));
  EXPECT_TRUE(notFollowed.request->Send());
  EXPECT_EQ(notFollowed.request->GetStatusCode(), 302);
  // Eleven from the first exchange and one from each of the other two: a maximum of 0 and a
  // missing flag both stop at the first 302.
  EXPECT_EQ(server.Requests().size(), 13u);
}

TEST(HttpRequest, APostIsRedirectedOnlyToItsOwnHost) {
  int port = 0;
  TestServer server([&port](const std::string& request, int) {
    // Also checks that the method is kept: a redirect turned into a GET would miss this branch,
    // and /second would go on redirecting to itself.
    if (request.rfind("POST /second", 0) == 0) {
      return Reply{Answer(302, "Found", "", "Location: http://127.0.0.2:" + std::to_string(port) + "/elsewhere\r\n")};
    }
    return Reply{Answer(302, "Found", "", "Location: http://127.0.0.1:" + std::to_string(port) + "/second\r\n")};
  });
  port = server.port();
  Exchange post(nspi::eHttpFlag_FollowRedirects, nspi::eHttpMethod_Post, server.Url("/first"));
  post.request->AddForm(true);
  post.request->AddTextField("n", "v");
  EXPECT_TRUE(post.request->Send());
  EXPECT_EQ(post.request->GetStatusCode(), 302);
  ASSERT_EQ(server.Requests().size(), 2u);
  // The form has to be written afresh for the second request, so a body used up by the first would
  // show here as a difference.
  EXPECT_EQ(Body(server.Requests()[1]), Body(server.Requests()[0])) << "the same form both times";
}

// Each reply breaks off or misleads in its own way, and all must end in Failed and Closed. A reply
// with true keeps the connection open after its text, so nothing but the time-out can end those
// two; the others close, and are known as failures without waiting. In the first, 10 of the 100
// announced bytes arrive.
TEST(HttpRequest, AnswersCutShortStalledOrMalformedFail) {
  struct Case {
    const char* what;
    Reply reply;
  };
  const Case cases[] = {
      {"closed before the body ends", Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b"}},
      {"closed before the head ends", Reply{"HTTP/1.1 200 OK\r\nContent-"}},
      {"no answer at all", Reply{"", true}},
      {"a body that stops coming", Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome", true}},
      {"a malformed status line", Reply{"NOT HTTP\r\n\r\n"}},
  };
  for (const Case& c : cases) {
    // A fresh server for each case, declared before the exchange so that it is still there while
    // Send runs.
    TestServer server([&c](const std::string&, int) { return c.reply; });
    Exchange get(0, nspi::eHttpMethod_Get, server.Url("/"), 300);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(get.request->Send()) << c.what;
    // A stalled server holds the connection until it stops, after Send: only
    // the 300 ms time-out ends the exchange. The bound leaves a loaded machine room.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << c.what;
    EXPECT_EQ(get.recorder->states.back(), nspi::eHttpState_Closed) << c.what;
    EXPECT_EQ(get.recorder->states[get.recorder->states.size() - 2], nspi::eHttpState_Failed) << c.what;
  }
}

// A cancel from a callback fails the running Send, also when the piece that
// carried the body ended the response, and a redirect is not followed.
TEST(HttpRequest, ACancelFromABodyCallbackFailsTheExchange) {
  std::string self;
  TestServer server([&self](const std::string& request, int) {
    // This redirect has a body so that the callback is called at all: the cancel comes from the
    // body piece, before the next address would be requested.
    if (request.rfind("GET /move", 0) == 0) return Reply{Answer(302, "Found", "move", "Location: " + self + "\r\n")};
    return Reply{Answer(200, "OK", "whole")};
  });
  self = server.Url("/next");
  for (const char* path : {"/whole", "/move"}) {
    Exchange get(nspi::eHttpFlag_FollowRedirects, nspi::eHttpMethod_Get, server.Url(path));
    cSmartPtr<CancelOnBody> canceller(new CancelOnBody());
    get.request->AddCallback(canceller);
    EXPECT_FALSE(get.request->Send()) << path;
    EXPECT_EQ(std::vector<int>(canceller->states.end() - 2, canceller->states.end()), kFailed) << path;
    // For "/whole" the piece that triggers the cancel can also be the last, so this makes sure
    // that the end of the body does not win over the cancel.
    for (int state : canceller->states) EXPECT_NE(state, nspi::eHttpState_Complete) << path;
  }
  EXPECT_EQ(server.Requests().size(), 2u) << "one request each, no redirect";
}

// Interim answers (1xx other than 101) are passed over, also when they come
// byte by byte: the final answer is the response. Too many fail the exchange.
TEST(HttpRequest, InterimAnswersArePassedOverForTheFinalOne) {
  const std::string ok = Answer(200, "OK", "final");
  const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
  std::string tooMany;
  // The bound is included, so this makes one answer more than is taken; cutting one off the front
  // further down gives exactly the permitted number.
  for (unsigned i = 0; i <= nspi::cHttpRequestCore::kMaxInterimAnswers; ++i) tooMany += proceed;
  struct Case {
    const char* what;
    Reply reply;
    // What Send must return. The status is compared where this is true; a failed case is judged by
    // its states and its empty body.
    bool sent;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"100 then 200", Reply{proceed + ok}, true, 200, "final"},
      {"100 and 103 with a header, byte by byte",
       Reply{proceed + "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok, false, 1}, true, 200, "final"},
      {"as many as are taken", Reply{tooMany.substr(proceed.size()) + ok}, true, 200, "final"},
      {"one too many", Reply{tooMany + ok}, false, 0, ""},
      {"only an interim answer", Reply{proceed}, false, 0, ""},
      {"101 is final", Reply{"HTTP/1.1 101 Switching Protocols\r\n\r\n"}, true, 101, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Interim answers must leave no trace: the callback sees one run of states and the final body,
    // however many came before it.
    TestServer server([&c](const std::string&, int) { return c.reply; });
    Exchange post(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Post, server.Url("/"));
    post.request->AddForm(false);
    post.request->AddTextField("a", "b");
    EXPECT_EQ(post.request->Send(), c.sent);
    const std::vector<int>& states = post.recorder->states;
    if (c.sent) {
      EXPECT_EQ(states, kSucceeded);
      EXPECT_EQ(post.request->GetStatusCode(), c.status);
    } else {
      EXPECT_EQ(std::vector<int>(states.end() - 2, states.end()), kFailed);
    }
    EXPECT_EQ(post.recorder->body, c.body);
  }
}

// Cancels from its first speed update 300 ms after it was made.
class CancelAfter : public Recorder {
 public:
  void OnHttpSpeedUpdate(iHttpRequest* request, unsigned long long speed) override {
    // The base still records the speed, so a test can tell afterwards that updates were heard.
    Recorder::OnHttpSpeedUpdate(request, speed);
    if (std::chrono::steady_clock::now() > deadline) request->Cancel();
  }
  // Counted from construction, not from Send, so the object is made right before the exchange and
  // slow preparation does not use up the 300 ms.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
};

// A peer that sends a byte now and then never lets the idle time-out pass;
// a caller bounds the whole exchange by cancelling from a callback.
TEST(HttpRequest, ASlowPeerIsEndedByACancelFromTheSpeedCallback) {
  TestServer server(
      [](const std::string&, int) { return Reply{Answer(200, "OK", std::string(1000, 'x')), false, 20}; });
  Exchange get(0, nspi::eHttpMethod_Get, server.Url("/"), 200);
  cSmartPtr<CancelAfter> canceller(new CancelAfter());
  get.request->AddCallback(canceller);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(get.request->Send());
  // Generous beside the 300 ms deadline, since the cancel waits for the next speed update and the
  // machine may be busy.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(std::vector<int>(canceller->states.end() - 2, canceller->states.end()), kFailed);
}

// The same for a peer that reads the request slowly: the callbacks hear the
// upload's speed while the body is still being written. 8 MiB at the peer's
// 12.8 KB/s would take over a minute.
TEST(HttpRequest, ASlowlyReadingPeerIsEndedByACancelFromTheSpeedCallback) {
  httptest::SlowReader peer;
  Exchange post(0, nspi::eHttpMethod_Post, peer.Url("/"), 2000);
  post.request->AddForm(true);
  // 8 MiB are 8,388,608 bytes; at 12,800 a second the peer would need about 655 seconds, so the
  // upload cannot finish within the bound below.
  ASSERT_TRUE(post.request->AddFileField("log", "a.log", "text/plain", Bytes(std::string(8 << 20, 'l'))));
  cSmartPtr<CancelAfter> canceller(new CancelAfter());
  post.request->AddCallback(canceller);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(post.request->Send());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(canceller->speeds.empty()) << "speed updates while the body was written";
  // The peer had not read the whole body, so the cancel came during the upload and not while
  // waiting for an answer.
  EXPECT_LT(peer.BytesRead(), size_t{8} << 20);
  EXPECT_EQ(std::vector<int>(canceller->states.end() - 2, canceller->states.end()), kFailed);
}

// Three ways to find the end of a body: the zero-length chunk, the close of the connection when no
// length was given, and Content-Length. The chunk sizes are taken out, so 5 and 6 bytes join to
// "hello world". A close counts as an end just when no length was announced.
TEST(HttpRequest, ChunkedAndErrorAnswersAreResponses) {
  TestServer server([](const std::string& request, int) {
    if (request.rfind("GET /chunked", 0) == 0)
      return Reply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"};
    if (request.rfind("GET /close", 0) == 0) return Reply{"HTTP/1.1 200 OK\r\n\r\nuntil the close"};
    return Reply{Answer(404, "Not Found", "missing")};
  });
  Exchange chunked(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/chunked"));
  EXPECT_TRUE(chunked.request->Send());
  EXPECT_EQ(std::string(chunked.request->GetResponseText().c_str()), "hello world");
  Exchange untilClose(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/close"));
  EXPECT_TRUE(untilClose.request->Send());
  EXPECT_EQ(std::string(untilClose.request->GetResponseText().c_str()), "until the close");
  Exchange missing(nspi::eHttpFlag_KeepResponseText, nspi::eHttpMethod_Get, server.Url("/x"));
  // Send tells whether an exchange was completed, not whether the server was content: a 404
  // succeeds and its body is kept like any other.
  EXPECT_TRUE(missing.request->Send());
  EXPECT_EQ(missing.request->GetStatusCode(), 404);
  EXPECT_EQ(missing.recorder->states, kSucceeded);
  EXPECT_EQ(std::string(missing.request->GetResponseText().c_str()), "missing");
}

// Separates what Open refuses from what fails later. An unknown method or a null address is
// refused at once; an address that cannot be used is accepted by Open and fails in Send.
TEST(HttpRequest, RefusedCallsAndConnections) {
  cSmartPtr<iHttpRequest> request(nspi::piCreateHttpRequest(0));
  EXPECT_FALSE(request->Send()) << "not open";
  EXPECT_EQ(request->GetState(), nspi::eHttpState_None);
  EXPECT_FALSE(request->Open(3, "http://127.0.0.1/", 100));
  EXPECT_FALSE(request->Open(nspi::eHttpMethod_Get, nullptr, 100));
  // The same object is opened again after each failed exchange, so Closed is no dead end.
  for (const char* url : {"", "https://127.0.0.1/", "ftp://127.0.0.1/"}) {
    ASSERT_TRUE(request->Open(nspi::eHttpMethod_Get, url, 100));
    EXPECT_FALSE(request->Send()) << url;
    EXPECT_EQ(request->GetState(), nspi::eHttpState_Closed);
  }
  // A port nobody listens on.
  int port = 0;
  { TestServer gone([](const std::string&, int) { return Reply{}; }); port = gone.port(); }
  // The server above is destroyed at the end of its block, which frees the port before this
  // connection is tried.
  ASSERT_TRUE(request->Open(nspi::eHttpMethod_Get, ("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), 300));
  EXPECT_FALSE(request->Send());
}

// The times are passed in by hand, so the arithmetic is checked without waiting on a clock.
TEST(HttpRequest, TheSpeedIsAWeightedAverageOfTheIntervalRates) {
  struct Tracker : nspi::cSpeedTracker {
    void OnUpdateTrackerSpeed(unsigned long long speed) override { reported.push_back(speed); }
    std::vector<unsigned long long> reported;
  } tracker;
  tracker.mWeight = 0.5;
  tracker.mIntervalMs = 100;
  tracker.mLastUpdateMs = 1000;
  tracker.CountBytes(10000);
  // 1100 - 1000 is exactly the interval, which is not enough. The call must also leave the bytes
  // and the last update time as they are, or the next result would be different.
  tracker.UpdateTracker(1100);
  EXPECT_TRUE(tracker.reported.empty()) << "not more than the interval";
  tracker.UpdateTracker(1200);
  // 10000 bytes in the 200 ms since 1000 are 50000 a second. Weighted by 0.5 against an average
  // that starts at 0, that gives 25000.
  EXPECT_EQ(tracker.reported, (std::vector<unsigned long long>{25000}));
}

}  // namespace
