// Outside bytes into the chunk decoder, fed whole and byte by byte: both must
// deliver the same data, stop at the same byte and end in the same state,
// and the data can never be more than the bytes given. Capped at 16 KiB.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pi/network/HttpLexer.h"

namespace {

constexpr size_t kMaxBody = 16384;

class Sink : public nspi::iHttpChunkDecoderCallback {
 public:
  void OnHttpDecodeChunk(nspi::cHttpChunkDecoder*, const char* data, unsigned length) override {
    body.append(data, length);
  }
  void OnHttpChunkDecoderStateChange(int state) override { states += std::to_string(state); }
  std::string body;
  std::string states;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxBody) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const unsigned length = static_cast<unsigned>(size);
  Sink whole;
  nspi::cHttpChunkDecoder decoder;
  decoder.SetCallback(&whole);
  const unsigned consumed = decoder.Feed(bytes, length);

  Sink single;
  decoder.Reset();
  decoder.SetCallback(&single);
  unsigned pos = 0;
  while (pos < length && decoder.GetState() < nspi::eHttpChunk_Done) pos += decoder.Feed(bytes + pos, 1);

  if (consumed > length || whole.body.size() > consumed) std::abort();
  if (single.body != whole.body || single.states != whole.states || pos != consumed) std::abort();
  return 0;
}
