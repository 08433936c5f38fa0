// The traffic event answer of 10,000 events: EVR_GetTraffic_Event_Parse (cJSON
// parse, the nested walk, pixel-to-degree conversion, texts, records) beside
// cJSON parsing the same text alone. Each call parses the text afresh and
// frees what it made.
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <string>

#include "benchratio/benchratio.h"
#include "guidenet/evr_event.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kEventsPerTile = 50;

// Closes the previous tile whenever i reaches a multiple of 50: i = 0 opens {"132030":[, i = 50
// writes ]},{"1320350":[, and other values of i only add a comma. The 10,000 events thus fall into
// 200 tiles.
std::string Answer() {
  std::string tiles;
  for (int i = 0; i < kEvents; ++i) {
    if (i % kEventsPerTile == 0) tiles += (i == 0 ? "" : "]},") + std::string("{\"13203") + std::to_string(i) + "\":[";
    else tiles += ",";
    tiles += "{\"id\":" + std::to_string(i) + ",\"x\":" + std::to_string(221000000 + i * 37) +
             ",\"y\":" + std::to_string(101000000 + i * 11) +
             ",\"layer\":1050,\"layertag\":2,\"time\":1700000000,\"uids\":[11,12],\"title\":\"jam on ring road " +
             std::to_string(i % 97) + "\",\"address\":\"street " + std::to_string(i % 13) +
             "\",\"nick\":\"driver\",\"picurl\":\"http://p/" + std::to_string(i) + ".jpg\"}";
  }
  // The loop closes a tile only when it opens the next one, so the last tile is closed here.
  tiles += "]}";
  return "{\"ac\":\"trafficlist\",\"result\":\"true\",\"desc\":\"ok\",\"errcode\":0,\"data\":[{\"1050\":[" + tiles +
         "]}]}";
}

void BM_EventParse_Ours(benchmark::State& state) {
  const std::string text = Answer();
  g_ilevelOfDetail = 14;
  for (auto _ : state) {
    // Zeroed on each pass, since EVR_FreeGetTraffic has released what the previous pass filled in.
    EvrEventList list{};
    benchmark::DoNotOptimize(EVR_GetTraffic_Event_Parse(text.c_str(), 1, &list));
    // A parse that drops events would look faster than it is, so a wrong count marks the run as
    // failed.
    if (list.count != kEvents) state.SkipWithError("events lost");
    EVR_FreeGetTraffic(&list);
  }
}

void BM_EventParse_CJsonAlone(benchmark::State& state) {
  const std::string text = Answer();
  for (auto _ : state) {
    cJSON* root = cJSON_Parse(text.c_str());
    benchmark::DoNotOptimize(root);
    // Freed inside the timed loop, as the other benchmark frees its list, so both times include
    // releasing the memory.
    cJSON_Delete(root);
  }
}

BENCHMARK(BM_EventParse_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventParse_CJsonAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_EventParse_Ours", "BM_EventParse_CJsonAlone"}});
}
