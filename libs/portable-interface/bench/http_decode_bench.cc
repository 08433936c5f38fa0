// Response decoding speed in bytes per second against http-parser (the C
// parser many servers embed), both counting body bytes in their body
// callback: a 200 with 20 headers and a short body fed whole, a 1 MiB body
// in 4 KiB chunks fed in 16 KiB reads, and the 20-header response fed one
// byte at a time.
//
// Then the decoder as the HTTP request uses it: one decoder per request,
// Reset before each response, a 200 with 15 headers and a chunked body (1
// KiB chunks; 2 or 64 KiB in all) fed in 4 KiB socket reads, each response a
// fresh one out of 64 that differ in their header values. The reference
// parses with http-parser and keeps every header name and value in strings,
// as a caller that wants to look them up must.
#include <http_parser.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "pi/network/HttpDecoder.h"

namespace {

std::string TwentyHeaders() {
  std::string text = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 19; ++i) text += "X-Header-Number-" + std::to_string(i) + ": some value of a header\r\n";
  return text + "Content-Length: 64\r\n\r\n" + std::string(64, 'b');
}

std::string ChunkedMegabyte() {
  std::string text = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string chunk = "1000\r\n" + std::string(4096, 'c') + "\r\n";
  for (int i = 0; i < 256; ++i) text += chunk;
  return text + "0\r\n\r\n";
}

const std::string& Message(int which) {
  static const std::string messages[] = {TwentyHeaders(), ChunkedMegabyte()};
  return messages[which == 1 ? 1 : 0];
}

// Read sizes: whole, 16 KiB socket reads, one byte.
unsigned ReadSize(int which, size_t total) {
  if (which == 1) return 16384;
  if (which == 2) return 1;
  return static_cast<unsigned>(total);
}

class BodyCounter : public nspi::cIRefObjectImpl<nspi::iHttpDecoderCallback, nspi::iPlaceHolder1,
                                                 nspi::iPlaceHolder2, nspi::iPlaceHolder3> {
 public:
  void OnHttpDecodeBody(const char*, unsigned length) override { bytes += length; }
  size_t bytes = 0;
};

void BM_ResponseDecoder(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string& message = Message(which);
  const unsigned read = ReadSize(which, message.size());
  nspi::cSmartPtr<nspi::iHttpResponseDecoder> decoder(nspi::piCreateHttpResponseDecoder());
  BodyCounter counter;
  decoder->AddCallback(&counter);
  for (auto _ : state) {
    decoder->Reset();
    size_t pos = 0;
    while (pos < message.size() && decoder->GetState() < nspi::eHttpDecoderState_Done) {
      const unsigned piece = static_cast<unsigned>(std::min<size_t>(read, message.size() - pos));
      pos += decoder->Feed(message.data() + pos, piece);
    }
    if (decoder->GetState() != nspi::eHttpDecoderState_Done) state.SkipWithError("not decoded");
  }
  decoder->ClearCallbacks();
  benchmark::DoNotOptimize(counter.bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}

int CountBody(http_parser* parser, const char*, size_t length) {
  *static_cast<size_t*>(parser->data) += length;
  return 0;
}

void BM_HttpParser(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::string& message = Message(which);
  const unsigned read = ReadSize(which, message.size());
  http_parser_settings settings;
  http_parser_settings_init(&settings);
  settings.on_body = CountBody;
  size_t bytes = 0;
  http_parser parser;
  for (auto _ : state) {
    http_parser_init(&parser, HTTP_RESPONSE);
    parser.data = &bytes;
    for (size_t pos = 0; pos < message.size();) {
      const size_t piece = std::min<size_t>(read, message.size() - pos);
      pos += http_parser_execute(&parser, &settings, message.data() + pos, piece);
      if (parser.http_errno != HPE_OK) break;
    }
    if (parser.http_errno != HPE_OK) state.SkipWithError("not parsed");
  }
  benchmark::DoNotOptimize(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.size()));
}

// 0: 20 headers whole; 1: 1 MiB chunked in 16 KiB reads; 2: 20 headers byte by byte.
BENCHMARK(BM_ResponseDecoder)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_HttpParser)->Arg(0)->Arg(1)->Arg(2);

constexpr unsigned kSocketRead = 4096;
constexpr size_t kChunk = 1024;
constexpr int kResponses = 64;

// kResponses distinct responses with `bodyKiB` KiB of chunked body each.
std::vector<std::string> FifteenHeaderResponses(int bodyKiB) {
  std::mt19937 random(static_cast<unsigned>(bodyKiB));
  auto hex = [&random](int digits) {
    std::string text;
    for (int i = 0; i < digits; ++i) text += "0123456789abcdef"[random() % 16];
    return text;
  };
  std::vector<std::string> responses;
  for (int r = 0; r < kResponses; ++r) {
    std::string text = "HTTP/1.1 200 OK\r\n";
    text += "Date: Mon, 14 Dec 2026 03:" + std::to_string(10 + r % 50) + ":00 GMT\r\n";
    text += "Server: nginx/1.22." + std::to_string(r % 3) + "\r\n";
    text += "Content-Type: application/json; charset=utf-8\r\n";
    text += "Transfer-Encoding: chunked\r\n";
    text += "Connection: close\r\n";
    text += "Cache-Control: private, max-age=" + std::to_string(r * 7) + "\r\n";
    text += "ETag: \"" + hex(32) + "\"\r\n";
    text += "Last-Modified: Sun, 13 Dec 2026 22:" + std::to_string(10 + r % 50) + ":31 GMT\r\n";
    text += "Vary: Accept-Encoding, Origin\r\n";
    text += "X-Request-Id: " + hex(8) + "-" + hex(4) + "-" + hex(4) + "-" + hex(12) + "\r\n";
    text += "X-Frame-Options: SAMEORIGIN\r\n";
    text += "X-Content-Type-Options: nosniff\r\n";
    text += "Strict-Transport-Security: max-age=31536000; includeSubDomains\r\n";
    text += "Access-Control-Allow-Origin: *\r\n";
    text += "Set-Cookie: session=" + hex(24) + "; Path=/; HttpOnly\r\n\r\n";
    for (int c = 0; c < bodyKiB; ++c) text += "400\r\n" + std::string(kChunk, static_cast<char>('a' + (r + c) % 26)) + "\r\n";
    responses.push_back(text + "0\r\n\r\n");
  }
  return responses;
}

const std::vector<std::string>& Responses(int bodyKiB) {
  if (bodyKiB == 2) {
    static const std::vector<std::string> small = FifteenHeaderResponses(2);
    return small;
  }
  static const std::vector<std::string> large = FifteenHeaderResponses(64);
  return large;
}

void BM_ResponseDecoderAsRequest(benchmark::State& state) {
  const std::vector<std::string>& responses = Responses(static_cast<int>(state.range(0)));
  nspi::cSmartPtr<nspi::iHttpResponseDecoder> decoder(nspi::piCreateHttpResponseDecoder());
  BodyCounter counter;
  decoder->AddCallback(&counter);
  size_t next = 0, bytes = 0;
  for (auto _ : state) {
    const std::string& message = responses[next++ % responses.size()];
    decoder->Reset();
    for (size_t pos = 0; pos < message.size() && decoder->GetState() < nspi::eHttpDecoderState_Done;) {
      const size_t read = std::min<size_t>(kSocketRead, message.size() - pos);
      size_t used = 0;
      while (used < read && decoder->GetState() < nspi::eHttpDecoderState_Done)
        used += decoder->Feed(message.data() + pos + used, static_cast<unsigned>(read - used));
      pos += read;
    }
    if (decoder->GetState() != nspi::eHttpDecoderState_Done || decoder->GetResponseHeaderCount() != 15)
      state.SkipWithError("not decoded");
    bytes += message.size();
  }
  decoder->ClearCallbacks();
  benchmark::DoNotOptimize(counter.bytes);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Headers as a caller of http-parser keeps them: names and values that may
// arrive in pieces across reads.
struct StoredResponse {
  std::vector<std::pair<std::string, std::string>> headers;
  bool inValue = false;
  size_t body = 0;
};

int OnHeaderField(http_parser* parser, const char* at, size_t length) {
  auto* response = static_cast<StoredResponse*>(parser->data);
  if (response->headers.empty() || response->inValue) response->headers.emplace_back();
  response->inValue = false;
  response->headers.back().first.append(at, length);
  return 0;
}

int OnHeaderValue(http_parser* parser, const char* at, size_t length) {
  auto* response = static_cast<StoredResponse*>(parser->data);
  response->inValue = true;
  response->headers.back().second.append(at, length);
  return 0;
}

int OnStoredBody(http_parser* parser, const char*, size_t length) {
  static_cast<StoredResponse*>(parser->data)->body += length;
  return 0;
}

void BM_HttpParserStoringHeaders(benchmark::State& state) {
  const std::vector<std::string>& responses = Responses(static_cast<int>(state.range(0)));
  http_parser_settings settings;
  http_parser_settings_init(&settings);
  settings.on_header_field = OnHeaderField;
  settings.on_header_value = OnHeaderValue;
  settings.on_body = OnStoredBody;
  size_t next = 0, bytes = 0, body = 0;
  http_parser parser;
  for (auto _ : state) {
    const std::string& message = responses[next++ % responses.size()];
    StoredResponse response;
    http_parser_init(&parser, HTTP_RESPONSE);
    parser.data = &response;
    for (size_t pos = 0; pos < message.size() && parser.http_errno == HPE_OK;) {
      const size_t read = std::min<size_t>(kSocketRead, message.size() - pos);
      http_parser_execute(&parser, &settings, message.data() + pos, read);
      pos += read;
    }
    if (parser.http_errno != HPE_OK || response.headers.size() != 15) state.SkipWithError("not parsed");
    body += response.body;
    bytes += message.size();
  }
  benchmark::DoNotOptimize(body);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Argument: KiB of chunked body.
BENCHMARK(BM_ResponseDecoderAsRequest)->Arg(2)->Arg(64);
BENCHMARK(BM_HttpParserStoringHeaders)->Arg(2)->Arg(64);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_ResponseDecoder", "BM_HttpParser"},
                           {"BM_ResponseDecoderAsRequest", "BM_HttpParserStoringHeaders"}});
}
