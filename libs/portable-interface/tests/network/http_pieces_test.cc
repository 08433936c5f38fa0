/*
 * Tests the parts an HTTP decoder is built from, each on its own: the lexer that cuts lines, the
 * splitting of a header line, the header map, the chunk decoder and the range parsers. Lexer and
 * chunk decoder report through callbacks, so small sinks here copy what they are given for later
 * comparison. Both return how many bytes they took, which tells the caller where the unread input
 * starts. The range parsers also return a length when they succeed, and on failure the negated
 * position of the character they refused.
 */
#include <android/log.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/network/HttpLexer.h"
#include "pi/required/Diagnostics.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Collects lines; stops the lexer at the empty line when asked to.
class LineSink : public iHttpLexerCallback {
 public:
  // The default collects without stopping, for texts in which an empty line is just another line.
  explicit LineSink(bool stopAtEmpty = false) : mbStopAtEmpty(stopAtEmpty) {}
  // The line comes without its CRLF. It is copied by length and not up to a zero byte, since the
  // pointer need not be valid after the call.
  void OnHttpLexerGetLine(cHttpLexer* lexer, const char* line, unsigned length) override {
    lines.emplace_back(line, length);
    // Stopping from inside the callback takes effect in the Feed that is running, so the bytes
    // behind the empty line are not read as lines. This is how an owner separates headers from a
    // body.
    if (mbStopAtEmpty && length == 0) lexer->SetStop(true);
  }
  std::vector<std::string> lines;

 private:
  bool mbStopAtEmpty;
};

TEST(HttpLexer, CutsLinesAtCrLfWhateverThePieces) {
  // Only CR followed directly by LF ends a line. A lone LF or CR is part of the text, so "A\nB"
  // and "C\rD" are one line each.
  const std::string text = "A\r\nB\r\n\r\nA\nB\r\nC\rD\r\n";
  const std::vector<std::string> expected = {"A", "B", "", "A\nB", "C\rD"};
  LineSink whole;
  cSmartPtr<cHttpLexer> lexer(new cHttpLexer());
  lexer->SetCallback(&whole);
  EXPECT_EQ(lexer->Feed(text.data(), static_cast<unsigned>(text.size())), text.size());
  EXPECT_EQ(whole.lines, expected);

  LineSink bytes;
  lexer = new cHttpLexer();
  lexer->SetCallback(&bytes);
  // Each byte is handed over in a loop variable that is gone by the next call, so the lexer must
  // keep the unfinished line itself and remember a CR whose LF comes in a later feed.
  for (char c : text) EXPECT_EQ(lexer->Feed(&c, 1), 1u);
  EXPECT_EQ(bytes.lines, expected);
}

TEST(HttpLexer, StopsAtTheLineItsOwnerStopsAt) {
  LineSink sink(true);
  cHttpLexer lexer;
  lexer.SetCallback(&sink);
  const std::string text = "H: 1\r\n\r\nbody bytes";
  // 6 bytes for "H: 1" with its CRLF and 2 for the empty line; the body is left to the caller.
  EXPECT_EQ(lexer.Feed(text.data(), static_cast<unsigned>(text.size())), 8u);
  EXPECT_TRUE(lexer.IsStopped());
  EXPECT_EQ(lexer.Feed("more", 4), 4u);  // stopped: taken, not read
  EXPECT_EQ(sink.lines.size(), 2u);
  // Clear lifts the stop but keeps the callback, so the next line reaches the same sink.
  lexer.Clear();
  EXPECT_EQ(lexer.Feed("x\r\n", 3), 3u);
  EXPECT_EQ(sink.lines.back(), "x");
}

TEST(HttpLexer, RefusesALineLongerThanItsLimit) {
  LineSink sink;
  cHttpLexer lexer;
  lexer.SetCallback(&sink);
  // The longest line that passes: with its CR it is exactly kHttpMaxLineLength bytes, and the LF
  // then completes it.
  std::string longest(kHttpMaxLineLength - 1, 'a');
  longest += "\r\n";
  EXPECT_EQ(lexer.Feed(longest.data(), static_cast<unsigned>(longest.size())), longest.size());
  EXPECT_FALSE(lexer.Overflowed());
  ASSERT_EQ(sink.lines.size(), 1u);

  const std::string tooLong(kHttpMaxLineLength + 10, 'b');
  // The byte that goes over the limit is counted as taken and the 9 after it are not. The long
  // line before this one does not count against it, since the count starts again with each line.
  EXPECT_EQ(lexer.Feed(tooLong.data(), static_cast<unsigned>(tooLong.size())), kHttpMaxLineLength + 1);
  EXPECT_TRUE(lexer.Overflowed());
  EXPECT_TRUE(lexer.IsStopped());
  EXPECT_EQ(sink.lines.size(), 1u);

  // Bare LFs count towards the line too.
  cHttpLexer bare;
  const std::string lfs(kHttpMaxLineLength + 1, '\n');
  EXPECT_EQ(bare.Feed(lfs.data(), static_cast<unsigned>(lfs.size())), kHttpMaxLineLength + 1);
  EXPECT_TRUE(bare.Overflowed());
}

// A name may hold letters, digits, '-' and '_', so a dot or an inner space is refused. Spaces and
// tabs around name and value are trimmed, but a tab inside the value is an error. A line without a
// colon is accepted with both parts empty, which lets the caller skip it without failing the
// message.
TEST(HttpHeaderLine, SplitsNameAndValue) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    const char* value;
  } cases[] = {
      {"Content-Length: 12  ", true, "Content-Length", "12"},
      {"Content-Length:   ", true, "Content-Length", ""},
      {"  X_y-1 :\tv  a ", true, "X_y-1", "v  a"},
      {"abc", true, "", ""},
      {"abc  ", true, "", ""},
      {"A: v\tw", false, "", ""},
      {"A: caf\xC3\xA9", false, "", ""},
      {"A: v\x7F", false, "", ""},
      {"A B: v", false, "", ""},
      {"A.B: v", false, "", ""},
      {": v", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Filled beforehand to show that an accepted line replaces both strings, even when the result
    // is empty.
    cStringUTF8 name("old");
    cStringUTF8 value("old");
    EXPECT_EQ(piSplitHttpHeaderLine(c.line, static_cast<unsigned>(strlen(c.line)), name, value), c.ok);
    if (c.ok) {
      EXPECT_STREQ(name.c_str(), c.name);
      EXPECT_STREQ(value.c_str(), c.value);
    }
  }
  cStringUTF8 name;
  cStringUTF8 value;
  EXPECT_FALSE(piSplitHttpHeaderLine(nullptr, 3, name, value));
  EXPECT_FALSE(piSplitHttpHeaderLine("a", 0, name, value));
}

TEST(HttpHeaderMap, IgnoresLetterCaseAndKeepsTheFirstSpelling) {
  platform::LogCapture log;
  cHttpHeaderMap headers;
  headers.Set("Content-Type", "a");
  headers.Set("Accept", "x");
  headers.Set("content-type", "b");
  EXPECT_EQ(headers.GetCount(), 2u);
  EXPECT_STREQ(headers.GetName(0).c_str(), "Content-Type");
  EXPECT_STREQ(headers.Get("CONTENT-TYPE").c_str(), "b");
  EXPECT_STREQ(headers.Get("missing").c_str(), "");
  headers.Remove("content-TYPE");
  EXPECT_EQ(headers.GetCount(), 1u);
  EXPECT_STREQ(headers.GetName(0).c_str(), "Accept");
  EXPECT_FALSE(headers.Has("Content-Type"));
  // Put back, it goes to the end in its new spelling.
  headers.Set("CONTENT-type", "c");
  EXPECT_STREQ(headers.GetName(1).c_str(), "CONTENT-type");

  EXPECT_STREQ(headers.GetName(2).c_str(), "");
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "i < GetCount()"));
  // Clears any earlier error, so the code read below can only come from the Set with a null name.
  piClearErrno();
  headers.Set(nullptr, "v");
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "piAssert", "pszName != NULL"));
  headers.Set("n", nullptr);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "piAssert", "pszValue != NULL"));
  // Still "Accept" and "CONTENT-type": a Set with a null name or value logs an error and adds
  // nothing.
  EXPECT_EQ(headers.GetCount(), 2u);
  headers.Clear();
  EXPECT_EQ(headers.GetCount(), 0u);
}

class ChunkSink : public iHttpChunkDecoderCallback {
 public:
  void OnHttpDecodeChunk(cHttpChunkDecoder*, const char* data, unsigned length) override {
    // One entry per call, so a test can see how the data was divided and not just what it adds up
    // to.
    pieces.emplace_back(data, length);
  }
  void OnHttpChunkDecoderStateChange(int state) override { states.push_back(state); }
  std::vector<std::string> pieces;
  std::vector<int> states;
};

TEST(HttpChunkDecoder, DeliversChunksAndStopsAtTheEnd) {
  const std::string body = "4\r\nabcd\r\n0\r\n\r\n";
  ChunkSink whole;
  cHttpChunkDecoder decoder;
  decoder.SetCallback(&whole);
  // The framing and data are 3 + 6 + 3 + 2 = 14 bytes, so "next" is not taken. The joined string
  // is a temporary, but it lives until the end of this statement and its pointer stays valid
  // during Feed.
  EXPECT_EQ(decoder.Feed((body + "next").data(), static_cast<unsigned>(body.size() + 4)), 14u);
  EXPECT_EQ(whole.pieces, std::vector<std::string>({"abcd"}));
  EXPECT_EQ(whole.states, std::vector<int>({eHttpChunk_Done}));

  ChunkSink bytes;
  decoder.Reset();
  decoder.SetCallback(&bytes);
  for (char c : body) decoder.Feed(&c, 1);
  EXPECT_EQ(bytes.pieces, std::vector<std::string>({"a", "b", "c", "d"}));
  EXPECT_EQ(decoder.GetState(), eHttpChunk_Done);
  // Done is not a resting place for further input: one more byte is taken and turns the state to
  // Error. The caller has to stop feeding once it sees Done.
  EXPECT_EQ(decoder.Feed("x", 1), 1u);
  EXPECT_EQ(decoder.GetState(), eHttpChunk_Error);

  // Upper-case digits and leading zeros are one size.
  ChunkSink hex;
  decoder.Reset();
  decoder.SetCallback(&hex);
  // 000A is hexadecimal for 10, the length of the digits that follow.
  const std::string big = "000A\r\n0123456789\r\n0\r\n\r\n";
  EXPECT_EQ(decoder.Feed(big.data(), static_cast<unsigned>(big.size())), big.size());
  EXPECT_EQ(hex.pieces, std::vector<std::string>({"0123456789"}));
}

// The byte that breaks the framing is counted as taken. For "4\r\nabcdX" that is 3 for the size
// line, 4 of data and the X, 8 in all; for "4;x=1" it is the digit and the semicolon.
TEST(HttpChunkDecoder, StopsAtTheByteThatBreaksTheFraming) {
  struct Case {
    const char* body;
    unsigned consumed;
  } cases[] = {
      {"4;x=1\r\n", 2},       // extension
      {"\r\n", 1},            // empty size
      {"4\r\nabcdX", 8},      // data not closed by CR
      {"0\r\nX-T: 1\r\n", 4}, // trailer
      {"0\r\n\rX", 5},        // last line not closed by LF
      {"1 \r\n", 2},          // white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ChunkSink sink;
    cHttpChunkDecoder decoder;
    decoder.SetCallback(&sink);
    EXPECT_EQ(decoder.Feed(c.body, static_cast<unsigned>(strlen(c.body))), c.consumed);
    EXPECT_EQ(sink.states, std::vector<int>({eHttpChunk_Error}));
  }
}

// In "bytes=0-1,5-6" the comma at offset 9 is refused, giving -9. A fault at the very start gives
// 0, so only a result above 0 means success. A side that is absent is -1: "bytes=-500" has no
// first position and keeps 500 as last.
TEST(HttpRange, ReadsRangeValues) {
  struct Case {
    const char* text;
    int result;
    long long first;
    long long last;
  } cases[] = {
      {"bytes=0-499", 11, 0, 499},
      {"bytes=500-", 10, 500, -1},
      {"bytes=-500", 10, -1, 500},
      {"items = 1-2", 11, 1, 2},
      {"bytes=*", 7, -1, -1},
      {"bytes=0-1,5-6", -9, -1, -1},
      {"bytes=*1", -7, -1, -1},
      {"=0-1", 0, -1, -1},
      {"bytes:0-1", -5, -1, -1},
      {"", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at a value no case expects, to show that the outputs are set to -1 on failure as
    // well.
    long long first = 7;
    long long last = 7;
    EXPECT_EQ(piParseRequestRange(c.text, static_cast<unsigned>(strlen(c.text)), &first, &last), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    // A caller that only wants to check the text may pass null for both outputs.
    EXPECT_EQ(piParseRequestRange(c.text, static_cast<unsigned>(strlen(c.text)), nullptr, nullptr), c.result);
  }
}

// An unknown part is -1, whether written as '*' or, for the total, left out after the slash.
// Unlike in a request range, white space and not '=' follows the unit, so "bytes=0-1/2" is refused
// at offset 5.
TEST(HttpRange, ReadsContentRangeValues) {
  struct Case {
    const char* text;
    int result;
    long long first;
    long long last;
    long long total;
  } cases[] = {
      {"bytes 0-499/1234", 16, 0, 499, 1234},
      {"bytes */1234", 12, -1, -1, 1234},
      {"bytes 0-499/*", 13, 0, 499, -1},
      {"bytes\t5-9/", 10, 5, 9, -1},
      {"bytes=0-1/2", -5, -1, -1, -1},
      {"bytes 0-1/2x", -11, -1, -1, -1},
      {"bytes 0+1/2", -7, -1, -1, -1},
      {"bytes */*5", -9, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long long first = 7;
    long long last = 7;
    long long total = 7;
    EXPECT_EQ(piParseResponseRange(c.text, static_cast<unsigned>(strlen(c.text)), &first, &last, &total), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(total, c.total);
  }
  // A last position of -1 writes an open range, the form the request parser reads back as -1.
  EXPECT_STREQ(piCreateRequestRange(100, -1).c_str(), "bytes=100-");
  EXPECT_STREQ(piCreateRequestRange(0, 499).c_str(), "bytes=0-499");
  EXPECT_STREQ(piCreateResponseRange(0, 9, 10).c_str(), "bytes 0-9/10");
  long long first = 0;
  long long last = 0;
  long long total = 0;
  // What the writer produces must be readable by the parser, with the three numbers unchanged.
  const cStringUTF8 written = piCreateResponseRange(3, 8, 40);
  EXPECT_GT(piParseResponseRange(written.c_str(), written.BufferSize(), &first, &last, &total), 0);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 8);
  EXPECT_EQ(total, 40);
}

}  // namespace
}  // namespace nspi
