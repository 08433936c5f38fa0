// Events through the AKM variant's poll device against a bare read loop on a
// FIFO: a batch of 64 accelerometer events (events per second), and a single
// event written and polled (write-to-poll latency). Both sides get the same
// bytes through the same kind of FIFO.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "AkmPollContext.h"
#include "benchratio/benchratio.h"
#include "sensor_tree.h"

namespace {

// Accelerometer records: one axis and the EV_SYN closing it, per event.
std::vector<input_event> AccelRecords(int events) {
  std::vector<input_event> records;
  for (int i = 0; i < events; ++i) {
    input_event axis{};
    axis.type = EV_ABS;
    axis.code = ABS_X;
    axis.value = i;
    records.push_back(axis);
    input_event sync{};
    sync.type = EV_SYN;
    records.push_back(sync);
  }
  return records;
}

void PollEvents(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  sensortest::SensorTree tree;
  tree.AddAkmVariant();
  sensors_poll_context_t context(nullptr);
  context.activate(0, 1);
  const std::vector<input_event> records = AccelRecords(events);
  std::vector<sensors_event_t> out(static_cast<size_t>(events));
  for (auto _ : state) {
    tree.SendRaw("bma250", records.data(), records.size() * sizeof(input_event));
    int received = 0;
    while (received < events) received += context.pollEvents(out.data() + received, events - received);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * events);
}

void BareFifoRead(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  platform::ScopedRoot root;
  const std::string path = root.path() + "/fifo";
  mkfifo(path.c_str(), 0600);
  const int writer = open(path.c_str(), O_RDWR);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  const std::vector<input_event> records = AccelRecords(events);
  const size_t bytes = records.size() * sizeof(input_event);
  std::vector<input_event> in(records.size());
  for (auto _ : state) {
    if (write(writer, records.data(), bytes) != static_cast<ssize_t>(bytes)) state.SkipWithError("write");
    size_t got = 0;
    while (got < bytes) {
      const ssize_t n = read(reader, reinterpret_cast<char*>(in.data()) + got, bytes - got);
      if (n > 0) got += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(in.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * events);
  close(reader);
  close(writer);
}

}  // namespace

// Argument: events per write (64: throughput, 1: write-to-poll latency).
BENCHMARK(PollEvents)->ArgName("events")->Arg(64)->Arg(1)->UseRealTime();
BENCHMARK(BareFifoRead)->ArgName("events")->Arg(64)->Arg(1)->UseRealTime();

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"PollEvents", "BareFifoRead"}}); }
