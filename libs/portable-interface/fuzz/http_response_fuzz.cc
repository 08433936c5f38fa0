// Outside bytes into the HTTP decoders. The first byte picks the decoder
// (bit 0: request, else response), the request method the response answers
// (bit 1: HEAD) and the seed of the pieces the rest is fed in; the message
// fed whole and fed in those pieces must give the same states, body, status
// and consumed count. Messages are capped at 16 KiB: a case of the largest
// size still runs in well under a millisecond.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "network/decoder_feed.h"
#include "pi/network/HttpDecoder.h"

namespace {

constexpr size_t kMaxMessage = 16384;

template <class Decoder>
std::string Summary(Decoder& decoder, const nspi::testing_http::Outcome& outcome);

template <>
std::string Summary(nspi::iHttpResponseDecoder& decoder, const nspi::testing_http::Outcome& outcome) {
  std::string text = std::to_string(decoder.GetStatusCode()) + "|" + decoder.GetHttpReason().c_str() + "|" +
                     decoder.GetHttpVersion().c_str() + "|" + std::to_string(decoder.GetResponseHeaderCount());
  for (int state : outcome.states) text += "," + std::to_string(state);
  return text + "|" + std::to_string(outcome.consumed) + "|" + outcome.body;
}

template <>
std::string Summary(nspi::iHttpRequestDecoder& decoder, const nspi::testing_http::Outcome& outcome) {
  std::string text = std::to_string(decoder.GetMethod()) + "|" + decoder.GetRequestUri().c_str() + "|" +
                     decoder.GetHttpVersion().c_str() + "|" + std::to_string(decoder.GetRequestHeaderCount());
  for (int state : outcome.states) text += "," + std::to_string(state);
  return text + "|" + std::to_string(outcome.consumed);
}

template <class Decoder>
void CompareSplits(Decoder* made, const std::string& message, unsigned seed, int method) {
  nspi::cSmartPtr<Decoder> whole(made);
  if constexpr (std::is_same<Decoder, nspi::iHttpResponseDecoder>::value) whole->SetRequestMethod(method);
  using nspi::testing_http::FeedMessage;
  using nspi::testing_http::Split;
  const std::string expected = Summary<Decoder>(*whole, FeedMessage(*whole, message, Split::Whole, true));
  whole->Reset();
  const std::string pieces = Summary<Decoder>(*whole, FeedMessage(*whole, message, Split::Random, true, seed));
  if (pieces != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxMessage) return 0;
  const std::string message(reinterpret_cast<const char*>(data + 1), size - 1);
  const unsigned seed = data[0] >> 2;
  if (data[0] & 1) {
    CompareSplits(nspi::piCreateHttpRequestDecoder(), message, seed, 0);
  } else {
    const int method = data[0] & 2 ? nspi::eHttpMethod_Head : nspi::eHttpMethod_Get;
    CompareSplits(nspi::piCreateHttpResponseDecoder(), message, seed, method);
  }
  return 0;
}
