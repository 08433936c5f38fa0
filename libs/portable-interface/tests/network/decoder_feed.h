// Feeds a decoder a message whole, byte by byte or in random pieces, and
// records what it reported, so the three ways can be compared.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "pi/network/HttpDecoder.h"

namespace nspi {
namespace testing_http {

class Recorder : public cIRefObjectImpl<iHttpDecoderCallback, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  void OnHttpDecodeStateChange(int state) override { states.push_back(state); }
  void OnHttpDecodeBody(const char* data, unsigned length) override {
    body.append(data, length);
    ++pieces;
  }

  std::vector<int> states;
  std::string body;
  int pieces = 0;
};

struct Outcome {
  std::vector<int> states;
  std::string body;
  int pieces = 0;
  size_t consumed = 0;
  int state = eHttpDecoderState_Idle;
};

enum class Split { Whole, Bytes, Random };

// Feeds `message` in the pieces `split` asks for until the decoder leaves
// bytes unconsumed or reaches a final state; then Finish when `finish`.
template <class Decoder>
Outcome FeedMessage(Decoder& decoder, const std::string& message, Split split, bool finish = false,
                    unsigned seed = 1) {
  Recorder recorder;
  decoder.AddCallback(&recorder);
  std::mt19937 random(seed);
  Outcome outcome;
  size_t pos = 0;
  while (pos < message.size() && decoder.GetState() < eHttpDecoderState_Done) {
    size_t piece = message.size() - pos;
    if (split == Split::Bytes) piece = 1;
    if (split == Split::Random) piece = std::min<size_t>(piece, 1 + random() % 7);
    const unsigned used = decoder.Feed(message.data() + pos, static_cast<unsigned>(piece));
    pos += used;
    if (used < piece) break;
  }
  if (finish) decoder.Finish();
  decoder.RemoveCallback(&recorder);
  outcome.states = recorder.states;
  outcome.body = recorder.body;
  outcome.pieces = recorder.pieces;
  outcome.consumed = pos;
  outcome.state = decoder.GetState();
  return outcome;
}

}  // namespace testing_http
}  // namespace nspi
