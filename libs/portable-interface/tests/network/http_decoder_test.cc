/*
 * Feeds hand-written HTTP messages to the response and request decoders and checks the states they
 * report, the body they deliver and how many bytes they take. Many response tests go through
 * Decode, which gives a new decoder to FeedMessage and copies out what the decoder then answers;
 * tests of headers, status lines and callbacks call Feed themselves. A message moves from
 * StartLine through Headers and Body to Done, or stops in Error, and Reset is what makes a
 * finished decoder usable again. The byte count matters as much as the content, because what
 * follows a message must be left for the next one.
 */
#include <android/log.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network/decoder_feed.h"
#include "pi/network/HttpDecoder.h"
#include "pi/network/HttpLexer.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

using testing_http::FeedMessage;
using testing_http::Outcome;
using testing_http::Split;

// The exact list a recorder holds after one good message. Comparing whole vectors also catches a
// state reported twice, which could happen when a message arrives in many feeds.
const std::vector<int> kFullRun = {eHttpDecoderState_StartLine, eHttpDecoderState_Headers, eHttpDecoderState_Body,
                                   eHttpDecoderState_Done};

// What one decoding left behind. The strings are copies, so they stay readable after Decode has
// released its decoder.
struct Response {
  Outcome outcome;
  int status = 0;
  std::string reason;
  std::string version;
};

// Decodes one message with a decoder of its own, so no headers or state carry over between calls.
// The seed matters for Split::Random; callers that split otherwise leave it at 1.
Response Decode(const std::string& message, Split split, bool finish = false, int method = eHttpMethod_Get,
                unsigned seed = 1) {
  cSmartPtr<iHttpResponseDecoder> decoder(piCreateHttpResponseDecoder());
  // Set before the first byte, because the bytes alone cannot show that a response answers a HEAD
  // and therefore has no body, whatever its Content-Length says.
  decoder->SetRequestMethod(method);
  Response response;
  response.outcome = FeedMessage(*decoder, message, split, finish, seed);
  response.status = decoder->GetStatusCode();
  response.reason = decoder->GetHttpReason().c_str();
  response.version = decoder->GetHttpVersion().c_str();
  return response;
}

// Every split of a message must decode to the same result; only the number
// of body pieces may differ.
void ExpectSameEverySplit(const std::string& message, bool finish = false, int method = eHttpMethod_Get) {
  // The message fed in one go is the reference the other splits are held to. Whether that result
  // is itself right is for the other tests to check, so a broken message may be passed here too.
  const Response whole = Decode(message, Split::Whole, finish, method);
  for (Split split : {Split::Bytes, Split::Random}) {
    // Cutting into single bytes has one outcome, so one round is enough; random cuts depend on the
    // seed and get 20. A message is thus compared 21 times.
    for (unsigned seed = 1; seed <= (split == Split::Random ? 20u : 1u); ++seed) {
      const Response other = Decode(message, split, finish, method, seed);
      SCOPED_TRACE(message);
      EXPECT_EQ(other.outcome.states, whole.outcome.states);
      EXPECT_EQ(other.outcome.body, whole.outcome.body);
      // Fed in pieces, the decoder must still stop at the same byte, or it would swallow the start
      // of the next message.
      EXPECT_EQ(other.outcome.consumed, whole.outcome.consumed);
      EXPECT_EQ(other.status, whole.status);
      EXPECT_EQ(other.reason, whole.reason);
      EXPECT_EQ(other.version, whole.version);
    }
  }
}

// The number of pieces is checked here because it does depend on the feeding: body bytes are
// passed on as they arrive and not gathered, so "hello" comes as one piece when fed whole and as
// five when fed byte by byte.
TEST(ResponseDecoder, ContentLengthBodyWholeAndByteByByte) {
  const std::string message = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  const Response whole = Decode(message, Split::Whole);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.reason, "OK");
  EXPECT_EQ(whole.version, "HTTP/1.1");
  EXPECT_EQ(whole.outcome.states, kFullRun);
  EXPECT_EQ(whole.outcome.body, "hello");
  EXPECT_EQ(whole.outcome.pieces, 1);
  EXPECT_EQ(whole.outcome.consumed, message.size());

  const Response bytes = Decode(message, Split::Bytes);
  EXPECT_EQ(bytes.outcome.pieces, 5);
  EXPECT_EQ(bytes.outcome.body, "hello");
  EXPECT_EQ(bytes.outcome.states, kFullRun);

  // Bytes after the body belong to the next message.
  const Response extra = Decode(message + "XYZ", Split::Whole);
  // The message is 43 bytes: 17 for the status line, 19 for the length header, 2 for the empty
  // line and 5 of body. Of the 46 bytes given, the last three are not taken.
  EXPECT_EQ(extra.outcome.consumed, message.size());
  EXPECT_EQ(extra.outcome.body, "hello");
}

TEST(ResponseDecoder, EveryWayOfSplittingGivesOneResult) {
  // Many short header lines give the random cuts many places to fall: inside a name, in the spaces
  // around a value, or between a CR and its LF.
  const std::string twentyHeaders = [] {
    std::string text = "HTTP/1.0 200 Fine Thanks\r\n";
    for (int i = 0; i < 20; ++i) text += "X-Header-" + std::to_string(i) + ":  value " + std::to_string(i) + " \r\n";
    return text + "Content-Length: 3\r\n\r\nabc";
  }();
  // Only agreement is checked, so incomplete and refused messages belong here as well. The one
  // with Content-Length: 10 stops after 4 body bytes, and the chunk extension "4;x=1" must lead to
  // the same error at the same byte however it is cut.
  const char* messages[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloXYZ",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\nNEXT",
      "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-19/100\r\n\r\n0123456789tail",
      "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd",
      "HTTP/1.1 200 OK\r\nX: a\tb\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=1\r\nabcd\r\n0\r\n\r\n",
  };
  for (const char* message : messages) ExpectSameEverySplit(message);
  ExpectSameEverySplit(twentyHeaders);
  // With no length and no chunks only the end of the stream closes the body, so this message needs
  // finish set to true to reach Done.
  ExpectSameEverySplit("HTTP/1.1 200 OK\r\n\r\nuntil the close", true);
}

// "Chunked" is written with a capital because the coding's name is matched without regard to case.
// The message includes the empty line after the 0 chunk, so just the 4 bytes of "rest" are left
// over.
TEST(ResponseDecoder, ChunkedBodyEndsAtItsLastChunk) {
  const std::string message = "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\nrest";
  const Response response = Decode(message, Split::Whole);
  EXPECT_EQ(response.outcome.body, "hello");
  EXPECT_EQ(response.outcome.state, eHttpDecoderState_Done);
  EXPECT_EQ(response.outcome.consumed, message.size() - 4);
}

// A range is inclusive, so 10-19 means 19 - 10 + 1 = 10 bytes and "more" is left. A 206 whose
// Content-Range is missing, reversed or without positions is an error, even when a Content-Length
// is there. The range 0-9223372036854775807 would be 2^63 bytes long, one more than a signed
// 64-bit length can hold, and is refused too.
TEST(ResponseDecoder, BodyLengthRules) {
  struct Case {
    const char* message;
    int method;
    // Whether the stream is ended after the bytes. It turns a body without a length into a
    // finished one, but a body short of its Content-Length into an error; the "abcd" that had
    // already arrived has been delivered by then.
    bool finish;
    int state;
    const char* body;
  } cases[] = {
      // 206: the Content-Range decides the length.
      {"HTTP/1.1 206 P\r\nContent-Range: bytes 10-19/100\r\n\r\n0123456789more", eHttpMethod_Get, false,
       eHttpDecoderState_Done, "0123456789"},
      {"HTTP/1.1 206 P\r\nContent-Range: bytes 19-10/100\r\n\r\n0123456789", eHttpMethod_Get, false,
       eHttpDecoderState_Error, ""},
      {"HTTP/1.1 206 P\r\nContent-Range: bytes */100\r\n\r\n0123456789", eHttpMethod_Get, false,
       eHttpDecoderState_Error, ""},
      {"HTTP/1.1 206 P\r\nContent-Length: 3\r\n\r\nabc", eHttpMethod_Get, false, eHttpDecoderState_Error, ""},
      {"HTTP/1.1 206 P\r\nContent-Range: bytes 0-9223372036854775807/*\r\n\r\nab", eHttpMethod_Get, false,
       eHttpDecoderState_Error, ""},
      // Without a length the body runs until the stream ends.
      {"HTTP/1.1 200 OK\r\n\r\nto the end", eHttpMethod_Get, true, eHttpDecoderState_Done, "to the end"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", eHttpMethod_Get, true, eHttpDecoderState_Error, "abcd"},
      // No body, whatever the headers say.
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", eHttpMethod_Head, false, eHttpDecoderState_Done, ""},
      {"HTTP/1.1 204 No Content\r\n\r\nnext", eHttpMethod_Get, false, eHttpDecoderState_Done, ""},
      {"HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\nhello", eHttpMethod_Get, false,
       eHttpDecoderState_Done, ""},
      {"HTTP/1.1 100 Continue\r\n\r\n", eHttpMethod_Get, false, eHttpDecoderState_Done, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nnext", eHttpMethod_Get, false, eHttpDecoderState_Done, ""},
      // A repeated Content-Length that agrees is one length.
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab", eHttpMethod_Get, false,
       eHttpDecoderState_Done, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Response response = Decode(c.message, Split::Whole, c.finish, c.method);
    EXPECT_EQ(response.outcome.state, c.state);
    EXPECT_EQ(response.outcome.body, c.body);
  }
  // The answer to a HEAD ends at its empty line: the bytes after it are not its own.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n";
  // The headers take 17 + 19 + 2 = 38 bytes. The 5 bytes after them are left, although the
  // Content-Length announces exactly that many.
  EXPECT_EQ(Decode(head + "hello", Split::Whole, false, eHttpMethod_Head).outcome.consumed, head.size());
}

// The line is read from left to right, and a part that was read in full keeps its value when a
// later part is refused. So "200 O\tK" ends in Error with status 200 and no reason, while "2000
// OK" keeps the version but has status 0. A line that is empty or breaks off early is not an
// error: the parts it lacks stay 0 or empty.
TEST(ResponseDecoder, StatusLines) {
  struct Case {
    const char* line;
    int state;
    int status;
    // Spaces around the reason are dropped and those inside it are kept, as "Internal  Error"
    // shows.
    const char* reason;
    const char* version;
  } cases[] = {
      {"HTTP/1.1 404 Not Found", eHttpDecoderState_Headers, 404, "Not Found", "HTTP/1.1"},
      // A code must be followed by white space to count.
      {"HTTP/1.1 200", eHttpDecoderState_Headers, 0, "", "HTTP/1.1"},
      {"HTTP/1.1 200 ", eHttpDecoderState_Headers, 200, "", "HTTP/1.1"},
      {"HTTP/2 500   Internal  Error  ", eHttpDecoderState_Headers, 500, "Internal  Error", "HTTP/2"},
      {"", eHttpDecoderState_Headers, 0, "", ""},
      {"HTTP/1.", eHttpDecoderState_Headers, 0, "", ""},
      {"HTTP/1.1 200 O\tK", eHttpDecoderState_Error, 200, "", "HTTP/1.1"},
      {"HTTP/1.1 200 caf\xC3\xA9", eHttpDecoderState_Error, 200, "", "HTTP/1.1"},
      {"HTTP/1.x 200 OK", eHttpDecoderState_Error, 0, "", ""},
      {"HTTPS/1.1 200 OK", eHttpDecoderState_Error, 0, "", ""},
      {"HTTP/1.1 2000 OK", eHttpDecoderState_Error, 0, "", "HTTP/1.1"},
      {"HTTP/1.1 20x OK", eHttpDecoderState_Error, 0, "", "HTTP/1.1"},
      {"HTTP/1.1  OK", eHttpDecoderState_Error, 0, "", "HTTP/1.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    cSmartPtr<iHttpResponseDecoder> decoder(piCreateHttpResponseDecoder());
    // Only the status line is fed, with no header after it, so an accepted line leaves the decoder
    // waiting in Headers and not in Done.
    const std::string line = std::string(c.line) + "\r\n";
    decoder->Feed(line.data(), static_cast<unsigned>(line.size()));
    EXPECT_EQ(decoder->GetState(), c.state);
    EXPECT_EQ(decoder->GetStatusCode(), c.status);
    EXPECT_STREQ(decoder->GetHttpReason().c_str(), c.reason);
    EXPECT_STREQ(decoder->GetHttpVersion().c_str(), c.version);
  }
}

// Malformed messages, each fed whole and byte by byte: the error state, with
// no byte read past what was given (ASan watches the copies).
TEST(ResponseDecoder, MalformedMessagesEndInTheErrorState) {
  // One byte over the limit. It is used below both as a header line and alone without a CRLF,
  // since an endless line must be refused while it is still arriving and not only once it ends.
  const std::string longLine(kHttpMaxLineLength + 1, 'a');
  std::string manyHeaders = "HTTP/1.1 200 OK\r\n";
  // The <= makes one header more than allowed. The names must differ, because a repeated name
  // replaces the earlier value and takes no new place in the list.
  for (unsigned i = 0; i <= kHttpMaxHeaders; ++i) manyHeaders += "H" + std::to_string(i) + ": v\r\n";
  // The same name is repeated so that the list holds a single header and the total size is what
  // grows, by 8009 bytes a line.
  std::string bigBlock = "HTTP/1.1 200 OK\r\n";
  while (bigBlock.size() <= kHttpMaxHeaderBlock) bigBlock += "X-Big: " + std::string(8000, 'v') + "\r\n";
  // Ends at the empty line, so what the cases append is read as chunk framing from its first byte.
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Numbers too large for 64 bits must be refused and not wrapped: 80000000000000000 in hex is
  // 2^67, and twenty nines are more than 2^64. Chunked is accepted only as the sole coding and
  // never beside a Content-Length, since two ways of finding the end of a body could disagree.
  const std::string malformed[] = {
      // chunk sizes and framing
      chunked + "4;x=1\r\nabcd\r\n0\r\n\r\n",
      chunked + "\r\n",
      chunked + " 4\r\nabcd\r\n0\r\n\r\n",
      chunked + "g\r\n",
      chunked + "-1\r\n",
      chunked + "80000000000000000\r\n",
      chunked + "4\r\nabcdX\r\n0\r\n\r\n",
      chunked + "4\rXabcd",
      chunked + "0\r\nTrailer: x\r\n\r\n",
      chunked + "0\r\n\n",
      // lines and header blocks
      "HTTP/1.1 200 OK\r\n" + longLine + "\r\n\r\n",
      longLine,
      manyHeaders + "\r\n",
      bigBlock + "\r\n",
      "HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n",
      "HTTP/1.1 200 OK\r\nName: caf\xC3\xA9\r\n\r\n",
      "HTTP/1.1 200 OK\r\n: no name\r\n\r\n",
      // lengths and codings
      "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
      "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello",
      "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello",
      "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\nhello",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
  };
  for (const std::string& message : malformed) {
    // Some of these messages are very long, so a failure prints just the first 120 characters.
    SCOPED_TRACE(message.substr(0, 120));
    for (Split split : {Split::Whole, Split::Bytes}) {
      const Response response = Decode(message, split);
      EXPECT_EQ(response.outcome.state, eHttpDecoderState_Error);
      // Error must also be the last state reported: no callback may hear of Body or Done after it.
      EXPECT_EQ(response.outcome.states.back(), eHttpDecoderState_Error);
      EXPECT_LE(response.outcome.consumed, message.size());
    }
  }
}

// Five lines follow the status line but only two headers result. The second X-Token replaces the
// value "a" with "b", trimmed, and keeps the first spelling and place; "continued line" has no
// colon, so it is passed over without adding a header, extending the previous value or failing the
// message.
TEST(ResponseDecoder, HeadersAreFoundIgnoringCaseAndKeepTheirFirstSpelling) {
  cSmartPtr<iHttpResponseDecoder> decoder(piCreateHttpResponseDecoder());
  const std::string message =
      "HTTP/1.1 200 OK\r\nX-Token: a\r\nSet-Cookie: 1\r\nx-token:  b  \r\ncontinued line\r\n\r\n";
  decoder->Feed(message.data(), static_cast<unsigned>(message.size()));
  ASSERT_EQ(decoder->GetResponseHeaderCount(), 2u);
  EXPECT_STREQ(decoder->GetResponseHeaderName(0).c_str(), "X-Token");
  EXPECT_STREQ(decoder->GetResponseHeaderName(1).c_str(), "Set-Cookie");
  EXPECT_STREQ(decoder->GetResponseHeader("X-TOKEN").c_str(), "b");
  EXPECT_TRUE(decoder->HasResponseHeader("set-cookie"));
  EXPECT_FALSE(decoder->HasResponseHeader("continued"));
  decoder->ClearResponseHeaders();
  EXPECT_EQ(decoder->GetResponseHeaderCount(), 0u);

  // Names of any length: one of 70 characters, looked up in other cases.
  const std::string longName = "X-" + std::string(68, 'L');
  std::string lowerName = longName;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  cSmartPtr<iHttpResponseDecoder> second(piCreateHttpResponseDecoder());
  const std::string longMessage = "HTTP/1.1 200 OK\r\n" + longName + ": one\r\n" + lowerName + ": two\r\n\r\n";
  second->Feed(longMessage.data(), static_cast<unsigned>(longMessage.size()));
  // The two spellings of the 70-character name must meet in one entry, so the comparison has to
  // cover the full length of a name.
  ASSERT_EQ(second->GetResponseHeaderCount(), 1u);
  EXPECT_EQ(std::string(second->GetResponseHeaderName(0).c_str()), longName);
  EXPECT_STREQ(second->GetResponseHeader(lowerName.c_str()).c_str(), "two");
  EXPECT_TRUE(second->HasResponseHeader(longName.c_str()));
}

// Done holds until Reset: further bytes are refused with a logged warning, and Finish changes
// nothing. Reset clears the status and the headers but keeps the registered callbacks.
TEST(ResponseDecoder, FinalStatesRefuseFeedUntilReset) {
  // Must exist before the refused Feed below, whose warning it is there to catch.
  platform::LogCapture log;
  cSmartPtr<iHttpResponseDecoder> decoder(piCreateHttpResponseDecoder());
  testing_http::Recorder first;
  testing_http::Recorder second;
  decoder->AddCallback(&first);
  decoder->AddCallback(&second);
  decoder->AddCallback(&first);
  const std::string message = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  decoder->Feed(message.data(), static_cast<unsigned>(message.size()));
  // The first recorder was added twice, yet it holds each state once, so adding a callback again
  // does not make it hear everything twice.
  EXPECT_EQ(first.states, kFullRun);
  EXPECT_EQ(second.states, kFullRun);
  EXPECT_EQ(first.body, "ok");

  EXPECT_EQ(decoder->Feed("x", 1), 0u);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "mdDecoderState < eHttpDecoderState_Done"));
  decoder->Finish();
  EXPECT_EQ(decoder->GetState(), eHttpDecoderState_Done);

  decoder->Reset();
  EXPECT_EQ(decoder->GetState(), eHttpDecoderState_Idle);
  EXPECT_EQ(decoder->GetStatusCode(), 0);
  EXPECT_EQ(decoder->GetResponseHeaderCount(), 0u);
  decoder->RemoveCallback(&second);
  const std::string chunked = "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n";
  EXPECT_EQ(decoder->Feed(chunked.data(), static_cast<unsigned>(chunked.size())), chunked.size());
  EXPECT_EQ(decoder->GetStatusCode(), 201);
  // The recorder was not added again after Reset, so the second body lands behind the first: "ok"
  // and then "hi". The removed recorder stays at "ok".
  EXPECT_EQ(first.body, "okhi");
  EXPECT_EQ(second.body, "ok");

  EXPECT_EQ(decoder->Feed(nullptr, 1), 0u);
  decoder->Reset();
  // An empty feed is not the start of a message: the decoder stays Idle and does not move to
  // StartLine until a byte arrives.
  EXPECT_EQ(decoder->Feed("H", 0), 0u);
  EXPECT_EQ(decoder->GetState(), eHttpDecoderState_Idle);
  // The recorders are locals declared after the decoder and are destroyed before it, so they are
  // taken off while they still exist.
  decoder->ClearCallbacks();
}

// This request has no body headers, so it is complete at its empty line: 32 of the 36 bytes are
// taken and "body" is left. It still passes through Body on the way to Done, so a callback sees
// the same four states as for a response.
TEST(RequestDecoder, RequestLineAndHeaders) {
  cSmartPtr<iHttpRequestDecoder> decoder(piCreateHttpRequestDecoder());
  const std::string head = "GET /a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n";
  const Outcome outcome = FeedMessage(*decoder, head + "body", Split::Whole);
  EXPECT_EQ(decoder->GetMethod(), eHttpMethod_Get);
  EXPECT_STREQ(decoder->GetRequestUri().c_str(), "/a?b=1");
  EXPECT_STREQ(decoder->GetHttpVersion().c_str(), "HTTP/1.1");
  EXPECT_EQ(decoder->GetRequestHeaderCount(), 1u);
  EXPECT_STREQ(decoder->GetRequestHeader("host").c_str(), "x");
  EXPECT_EQ(outcome.states, kFullRun);
  EXPECT_EQ(outcome.consumed, head.size());

  decoder->Reset();
  EXPECT_EQ(FeedMessage(*decoder, head + "body", Split::Bytes).consumed, head.size());
  EXPECT_STREQ(decoder->GetRequestUri().c_str(), "/a?b=1");

  // Unknown methods are accepted as Other, but methods are case-sensitive, so "get" is an error.
  // As with status lines, the parts before the fault are kept: "GET / HTTP/1.1x" leaves the method
  // and "/" but no version. "POST /x" lacks the space that would end its URI, so it passes with an
  // empty URI and version.
  struct Case {
    const char* line;
    int state;
    int method;
    const char* uri;
    const char* version;
  } cases[] = {
      {"OPTIONS * HTTP/1.1", eHttpDecoderState_Headers, eHttpMethod_Other, "*", "HTTP/1.1"},
      {"HEAD / HTTP/1.0", eHttpDecoderState_Headers, eHttpMethod_Head, "/", "HTTP/1.0"},
      {"POST /x", eHttpDecoderState_Headers, eHttpMethod_Post, "", ""},
      {"get / HTTP/1.1", eHttpDecoderState_Error, eHttpMethod_Other, "", ""},
      {"GET / HTTP/1.1 ", eHttpDecoderState_Error, eHttpMethod_Get, "/", ""},
      {"GET /caf\xC3\xA9 HTTP/1.1", eHttpDecoderState_Error, eHttpMethod_Get, "", ""},
      {"GET / HTTP/1.1x", eHttpDecoderState_Error, eHttpMethod_Get, "/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // One decoder serves all the cases, so Reset must bring it back from Error as well as from
    // Headers.
    decoder->Reset();
    const std::string line = std::string(c.line) + "\r\n";
    decoder->Feed(line.data(), static_cast<unsigned>(line.size()));
    EXPECT_EQ(decoder->GetState(), c.state);
    EXPECT_EQ(decoder->GetMethod(), c.method);
    EXPECT_STREQ(decoder->GetRequestUri().c_str(), c.uri);
    EXPECT_STREQ(decoder->GetHttpVersion().c_str(), c.version);
  }

  decoder->Reset();
  const std::string tab = "GET / HTTP/1.1\r\nX: a\tb\r\n\r\n";
  decoder->Feed(tab.data(), static_cast<unsigned>(tab.size()));
  EXPECT_EQ(decoder->GetState(), eHttpDecoderState_Error);
  decoder->Reset();
  // 16 is the length of the line with its CRLF. The empty line that ends the headers has not come
  // when Finish is called, so the request is incomplete and fails.
  decoder->Feed("GET / HTTP/1.1\r\n", 16);
  decoder->Finish();
  EXPECT_EQ(decoder->GetState(), eHttpDecoderState_Error);
}

// Header names in the order they came; a cleared list holds none.
TEST(RequestDecoder, HeaderNamesInOrderAndCleared) {
  cSmartPtr<iHttpRequestDecoder> decoder(piCreateHttpRequestDecoder());
  const std::string head = "POST /up HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n\r\n";
  decoder->Feed(head.data(), static_cast<unsigned>(head.size()));
  ASSERT_EQ(decoder->GetRequestHeaderCount(), 2u);
  EXPECT_STREQ(decoder->GetRequestHeaderName(0).c_str(), "Host");
  EXPECT_STREQ(decoder->GetRequestHeaderName(1).c_str(), "Content-Type");
  EXPECT_TRUE(decoder->HasRequestHeader("content-type"));
  EXPECT_FALSE(decoder->HasRequestHeader("Content-Length"));
  decoder->ClearRequestHeaders();
  EXPECT_EQ(decoder->GetRequestHeaderCount(), 0u);
  EXPECT_FALSE(decoder->HasRequestHeader("Host"));
}

// A callback that ends the message while a feed is under way (Finish on
// reaching the headers): the lines still in that feed are not read.
class FinishOnHeaders : public testing_http::Recorder {
 public:
  explicit FinishOnHeaders(iHttpRequestDecoder* decoder) : decoder_(decoder) {}
  void OnHttpDecodeStateChange(int state) override {
    // Recorded before Finish is called, because Finish reports Error through this same method
    // while this call is still running. The other order would list Error ahead of Headers.
    Recorder::OnHttpDecodeStateChange(state);
    if (state == eHttpDecoderState_Headers) decoder_->Finish();
  }

 private:
  // Not owned, and no reference is taken. The decoder has to outlive this callback, as it does in
  // the test below, where it is declared first.
  iHttpRequestDecoder* decoder_;
};

TEST(RequestDecoder, AMessageEndedByItsCallbackReadsNoFurtherLine) {
  cSmartPtr<iHttpRequestDecoder> decoder(piCreateHttpRequestDecoder());
  cSmartPtr<FinishOnHeaders> callback(new FinishOnHeaders(decoder));
  decoder->AddCallback(callback);
  const std::string head = "GET / HTTP/1.1\r\nHost: x\r\nAccept: */*\r\n\r\n";
  const std::string read = "GET / HTTP/1.1\r\nHost: x\r\n";  // the line that met the ended message is the last
  // 16 bytes of request line and 9 of "Host: x" are taken, 25 of 40. The Host line is counted as
  // read but not stored, hence the header count of 0 below.
  EXPECT_EQ(decoder->Feed(head.data(), static_cast<unsigned>(head.size())), read.size());
  EXPECT_EQ(decoder->GetState(), eHttpDecoderState_Error);
  EXPECT_EQ(decoder->GetRequestHeaderCount(), 0u);
  EXPECT_EQ(callback->states.front(), eHttpDecoderState_StartLine);
  EXPECT_EQ(std::count(callback->states.begin(), callback->states.end(), eHttpDecoderState_Body), 0);
  EXPECT_EQ(callback->states.back(), eHttpDecoderState_Error);
  decoder->ClearCallbacks();
}

}  // namespace
}  // namespace nspi
