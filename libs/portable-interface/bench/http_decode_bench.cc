// Response decoding speed in bytes per second against http-parser (the C
// parser many servers embed), both counting body bytes in their body
// callback: a 200 with 20 headers and a short body fed whole, a 1 MiB body
// in 4 KiB chunks fed in 16 KiB reads, and the 20-header response fed one
// byte at a time.
#include <http_parser.h>

#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_ResponseDecoder", "BM_HttpParser"}});
}
