// A data answer of 5,000 messages decoded the way the bridge hands it over:
// RT_HttpRoadInfo_Parse (CRC, bounds, optional content, extension, event
// table, message ids, owned arrays) beside a minimal reference decoder that
// reads the same headers, first groups and extensions into a plain array
// without checks, classification or details.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "guidenet/rt_traffic.h"
#include "rt_encoder.h"

namespace {

constexpr int kMessages = 5000;

std::vector<uint8_t> Answer() {
  std::vector<rttest::Message> messages;
  const int flows[] = {124, 115, 122, 2041};
  const int events[] = {201, 401, 1101, 1505, 334};
  for (int i = 0; i < kMessages; ++i) {
    rttest::Message m;
    m.location = i & 0xFFFF;
    m.extent = i % 8;
    m.duration = i % 8;
    if (i % 5 != 0) {
      m.eventCode = flows[i % 4];
    } else {
      m.eventCode = events[(i / 5) % 5];
      m.labels = {{6, 3}, {9, 401}, {1, 6}};
      m.coordinates = {{419040000u + static_cast<uint32_t>(i), 143640000u}};
      m.detailText = "2024-6-1 8:30@Road works@Lane closed";
    }
    messages.push_back(m);
  }
  return rttest::HttpDataAnswer(rttest::EncodeMessages(messages), rttest::PackTime(8, 30, 0));
}

struct PlainMessage {
  uint8_t header;
  uint32_t first;
};

// The reference: headers and first groups into an array, the rest skipped.
size_t DecodePlain(const std::vector<uint8_t>& answer, std::vector<PlainMessage>* out) {
  out->clear();
  size_t at = 9;
  while (at < answer.size()) {
    const uint8_t header = answer[at];
    const uint8_t* g = &answer[at + 1];
    out->push_back({header, uint32_t(g[0]) << 24 | uint32_t(g[1]) << 16 | uint32_t(g[2]) << 8 | g[3]});
    at += 1 + 4 * static_cast<size_t>(header >> 5);
    if ((header & 2) != 0) {
      const uint8_t flags = answer[at++];
      if (flags & 0x80) at += 8;
      if (flags & 0x40) at += 1;
      if (flags & 0x20) at += 2;
      for (uint8_t counted : {uint8_t(0x10), uint8_t(0x08), uint8_t(0x04)}) {
        if (flags & counted) at += 1 + answer[at];
      }
    }
  }
  return out->size();
}

std::vector<uint8_t> Copy(const std::vector<uint8_t>& v) { return v; }

void BM_TrafficDecode_Ours(benchmark::State& state) {
  const std::vector<uint8_t> answer = Answer();
  benchratio::FreshInputs<std::vector<uint8_t>> inputs(answer, answer.size(), Copy);
  for (auto _ : state) {
    const std::vector<uint8_t>& input = inputs.Next();
    if (RT_HttpRoadInfo_Parse(input.data(), static_cast<uint32_t>(input.size())) != 1) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(g_pstTrafficContent);
  }
  RT_HttpParse_Release();
  state.counters["messages"] = kMessages;
}

void BM_TrafficDecode_Plain(benchmark::State& state) {
  const std::vector<uint8_t> answer = Answer();
  benchratio::FreshInputs<std::vector<uint8_t>> inputs(answer, answer.size(), Copy);
  std::vector<PlainMessage> messages;
  for (auto _ : state) {
    if (DecodePlain(inputs.Next(), &messages) != kMessages) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(messages.data());
  }
  state.counters["messages"] = kMessages;
}

BENCHMARK(BM_TrafficDecode_Ours);
BENCHMARK(BM_TrafficDecode_Plain);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_TrafficDecode_Ours", "BM_TrafficDecode_Plain"}});
}
