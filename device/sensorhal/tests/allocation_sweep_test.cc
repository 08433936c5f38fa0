// Memory running short while the sensor service works with the module: on a
// fresh device tree of each variant, the list, open, activate, setDelay, a
// poll and close run with their k-th block refused, one block and every
// block from it on, through operator new and the C allocator. An entry
// answers its failure value (the list no sensors, open -ENOMEM with no
// device, activate, setDelay or poll a negative errno); nothing throws out
// of the module, nothing is left behind and the sequence runs whole with the
// memory back.
//
// The poll reads accelerometer records the tree holds from the start. Its
// wait is bounded: a watch thread started before the call ends a poll still
// waiting after kPollLimit with an event of another sensor, and the call
// then answers kPollBlocked (an event lost to the refusal). With the memory
// back the device is polled again before it closes: a fresh accelerometer
// record comes out, and so does the first one unless the refused poll
// answered an error.
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "failalloc/sweep.h"
#include "hardware/sensors.h"
#include "sensor_tree.h"

namespace {

using namespace std::chrono_literals;
using sensortest::Input;

// kPollBlocked: the poll was still waiting at the limit (an event lost).
constexpr int64_t kWhole = 0, kRefused = 1, kPollBlocked = 2;
constexpr auto kPollLimit = 5s;
constexpr int kAccelerometer = 0;
// The first and the later accelerometer report, told apart by their times,
// and the time of the report that ends a poll still waiting.
constexpr timeval kFirstTime = {7, 0}, kLaterTime = {9, 0}, kUnblockTime = {11, 0};
constexpr int64_t kFirstStamp = 7000000000LL, kLaterStamp = 9000000000LL;
constexpr int kEventRoom = 16;

sensors_module_t* Hmi() {
  static sensors_module_t* hmi = [] {
    void* handle = dlopen(SENSORHAL_LIB, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
    return static_cast<sensors_module_t*>(dlsym(handle, HAL_MODULE_INFO_SYM_AS_STR));
  }();
  return hmi;
}

enum class Variant { kAkm, kHub, kYamaha };

// Where a variant's accelerometer records arrive, and a report that ends a
// poll still waiting (the gesture sensor is on from the start; the hub's
// only sensor on is the accelerometer).
struct VariantInputs {
  const char* accelerometer;
  std::vector<Input> report;  // one accelerometer report, EV_SYN last
  const char* other;
  std::vector<Input> otherReport;
};

VariantInputs InputsOf(Variant variant) {
  if (variant == Variant::kHub) {
    return {"CwMcuSensor", {{EV_ABS, 1, 100}, {EV_ABS, 2, -200}, {EV_ABS, 3, 981}, {EV_SYN, 0, 0}},
            "CwMcuSensor", {{EV_ABS, 1, 0}, {EV_SYN, 0, 0}}};
  }
  return {"bma250", {{EV_ABS, ABS_X, 12}, {EV_ABS, ABS_Z, 256}, {EV_SYN, 0, 0}}, "CIRSensor", {{EV_SYN, 0, 0}}};
}

// Ends the call's poll when it is still waiting after the limit.
class PollWatch {
 public:
  explicit PollWatch(std::function<void()> unblock)
      : unblock_(std::move(unblock)), thread_([this] { Watch(); }) {}
  ~PollWatch() {
    Done();
    thread_.join();
  }
  PollWatch(const PollWatch&) = delete;
  PollWatch& operator=(const PollWatch&) = delete;

  void Done() {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    cv_.notify_one();
  }
  bool Fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (cv_.wait_for(lock, kPollLimit, [this] { return done_; })) return;
    fired_ = true;
    unblock_();
  }

  std::function<void()> unblock_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

struct Attempt {
  std::unique_ptr<sensortest::SensorTree> tree;
  VariantInputs inputs;
  std::unique_ptr<PollWatch> watch;
  sensors_poll_device_t* dev = nullptr;
  bool polled = false;
  int pollAnswer = 0;
  sensors_event_t events[kEventRoom];
};
std::unique_ptr<Attempt> g_attempt;

void Arrange(Variant variant) {
  Hmi();  // loaded with all the memory it asks
  g_attempt = std::make_unique<Attempt>();
  Attempt& a = *g_attempt;
  a.tree = std::make_unique<sensortest::SensorTree>();
  a.tree->AddAkmVariant();
  // The files whose presence picks the variant.
  if (variant == Variant::kHub) {
    a.tree->AddHubVariant();
    a.tree->Write("/sys/class/zel_sensorhub/sensor_hub/enable", "0");
  }
  if (variant == Variant::kYamaha) a.tree->Write("/sys/bus/iio/devices/iio:device0/buffer/enable", "0");
  a.inputs = InputsOf(variant);
  // Sent with all the memory: the test's own blocks are not the module's.
  a.tree->Send(a.inputs.accelerometer, a.inputs.report, kFirstTime);
  a.watch = std::make_unique<PollWatch>([&a] { a.tree->Send(a.inputs.other, a.inputs.otherReport, kUnblockTime); });
}

bool HasReport(const sensors_event_t* events, int n, int64_t stamp) {
  for (int i = 0; i < n; ++i) {
    if (events[i].sensor == kAccelerometer && events[i].timestamp == stamp) return true;
  }
  return false;
}

// With the memory back: polls until the later report comes out (each poll
// bounded) and tells whether the first one came out on the way.
void PollAgain(Attempt& a) {
  a.tree->Send(a.inputs.accelerometer, a.inputs.report, kLaterTime);
  bool first = a.pollAnswer > 0 && HasReport(a.events, a.pollAnswer, kFirstStamp);
  for (int round = 0; round < 8; ++round) {
    sensors_event_t events[kEventRoom];
    auto result = std::async(std::launch::async, [&] { return a.dev->poll(a.dev, events, kEventRoom); });
    if (result.wait_for(kPollLimit) != std::future_status::ready) {
      a.tree->Send(a.inputs.other, a.inputs.otherReport, kUnblockTime);
      result.get();
      ADD_FAILURE() << "the poll after a refusal waited for a report it had";
      return;
    }
    const int n = result.get();
    ASSERT_GE(n, 0) << "the poll after a refusal";
    first = first || HasReport(events, n, kFirstStamp);
    if (HasReport(events, n, kLaterStamp)) {
      EXPECT_TRUE(first || a.pollAnswer < 0) << "a poll answered " << a.pollAnswer << " and lost a report";
      return;
    }
  }
  ADD_FAILURE() << "the later report never came out";
}

void Restore() {
  Attempt& a = *g_attempt;
  a.watch.reset();
  if (a.dev) {
    if (a.polled && a.pollAnswer != 0) PollAgain(a);
    EXPECT_EQ(a.dev->common.close(&a.dev->common), 0);
  }
  g_attempt.reset();
}

int64_t Sequence(int sensors) {
  Attempt& a = *g_attempt;
  sensors_module_t* hmi = Hmi();
  const sensor_t* list = nullptr;
  const int listed = hmi->get_sensors_list(hmi, &list);
  if (listed != sensors) return listed == 0 ? kRefused : -1;
  hw_device_t* device = nullptr;
  const int opened = hmi->common.methods->open(&hmi->common, SENSORS_HARDWARE_POLL, &device);
  if (opened != 0) return opened == -ENOMEM && device == nullptr ? kRefused : -1;
  a.dev = reinterpret_cast<sensors_poll_device_t*>(device);
  int64_t answer = kWhole;
  const bool accelerometerOn = a.dev->activate(a.dev, kAccelerometer, 1) >= 0;
  if (!accelerometerOn || a.dev->setDelay(a.dev, kAccelerometer, 20000000) < 0) answer = kRefused;
  if (a.dev->activate(a.dev, 1, 1) < 0) answer = kRefused;
  if (!accelerometerOn) return answer;  // no report would come out
  a.pollAnswer = a.dev->poll(a.dev, a.events, kEventRoom);
  a.polled = true;
  a.watch->Done();
  if (a.watch->Fired()) return kPollBlocked;
  if (a.pollAnswer < 0) return kRefused;
  return a.pollAnswer > 0 ? answer : -1;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"AKM variant", [] { Arrange(Variant::kAkm); }, [] { return Sequence(6); }, kWhole, {kRefused}, Restore},
      {"hub variant", [] { Arrange(Variant::kHub); }, [] { return Sequence(19); }, kWhole, {kRefused}, Restore},
      {"Yamaha variant", [] { Arrange(Variant::kYamaha); }, [] { return Sequence(8); }, kWhole, {kRefused}, Restore},
  };
  return calls;
}

class SensorsSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(SensorsSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
// A variant's sequence asks for some 140 to 350 blocks, nearly all of
// operator new, and each attempt writes a fresh tree: the sweep is sampled
// (failalloc::Sampled), each sequence's first kWholeBlocks blocks (the list
// and the open) all, then one in kEvery, the two modes taking different
// blocks of each round, and every block of the C allocator.
constexpr long kWholeBlocks = 16, kEvery = 4;
std::vector<failalloc::SweepPart> Parts() {
  std::vector<failalloc::SweepPart> parts = failalloc::SweepParts(Calls().size());
  for (size_t call = 0; call < Calls().size(); ++call) parts = failalloc::Sampled(parts, call, kEvery, kWholeBlocks);
  return parts;
}
INSTANTIATE_TEST_SUITE_P(Parts, SensorsSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

// The AKM poll hands the accelerometer's last record to the compass; memory
// short there costs the compass that sample only: the poll answers the
// records it read.
TEST(SensorsPoll, AkmKeepsItsRecordsWhenTheCompassMissesASample) {
  Arrange(Variant::kAkm);
  Attempt& a = *g_attempt;
  hw_device_t* device = nullptr;
  ASSERT_EQ(Hmi()->common.methods->open(&Hmi()->common, SENSORS_HARDWARE_POLL, &device), 0);
  a.dev = reinterpret_cast<sensors_poll_device_t*>(device);
  ASSERT_EQ(a.dev->activate(a.dev, kAccelerometer, 1), 0);
  failalloc::Refuse(1, failalloc::Mode::kFromThenOn);
  a.pollAnswer = a.dev->poll(a.dev, a.events, kEventRoom);
  const long refused = failalloc::Stop();
  a.polled = true;
  a.watch->Done();
  EXPECT_GT(refused, 0);  // the hand-over asked for memory
  EXPECT_FALSE(a.watch->Fired());
  ASSERT_GT(a.pollAnswer, 0);
  EXPECT_TRUE(HasReport(a.events, a.pollAnswer, kFirstStamp));
  Restore();
}

}  // namespace
