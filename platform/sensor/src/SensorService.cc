// The sensor service stand-in: a process-wide list of sensors and of the live
// event queues, which Inject feeds.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "gui/SensorManager.h"
#include "sensor/sensor_testing.h"

namespace android {
namespace {

struct Service {
  std::mutex lock;
  bool accelerometer = true;
  bool gyroscope = true;
  bool refuseQueues = false;
  std::vector<SensorEventQueue*> queues;
};

Service& TheService() {
  static Service* service = new Service;  // outlives every queue, even at exit
  return *service;
}

const Sensor kAccelerometer(ASENSOR_TYPE_ACCELEROMETER, 1, "accelerometer");
const Sensor kGyroscope(ASENSOR_TYPE_GYROSCOPE, 4, "gyroscope");

bool ValidType(int32_t type) { return type >= 0 && type < 32; }

}  // namespace

SensorManager::SensorManager() = default;
SensorManager::~SensorManager() = default;

Sensor const* SensorManager::getDefaultSensor(int type) {
  Service& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  if (type == ASENSOR_TYPE_ACCELEROMETER && s.accelerometer) return &kAccelerometer;
  if (type == ASENSOR_TYPE_GYROSCOPE && s.gyroscope) return &kGyroscope;
  return nullptr;
}

sp<SensorEventQueue> SensorManager::createEventQueue() {
  Service& s = TheService();
  {
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.refuseQueues) return nullptr;
  }
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;
  sp<SensorEventQueue> queue = new SensorEventQueue(fds[0], fds[1]);
  std::lock_guard<std::mutex> lock(s.lock);
  s.queues.push_back(queue.get());
  return queue;
}

SensorEventQueue::SensorEventQueue(int readFd, int writeFd) : mReadFd(readFd), mWriteFd(writeFd) {}

SensorEventQueue::~SensorEventQueue() {
  Service& s = TheService();
  {
    std::lock_guard<std::mutex> lock(s.lock);
    s.queues.erase(std::remove(s.queues.begin(), s.queues.end(), this), s.queues.end());
  }
  close(mReadFd);
  close(mWriteFd);
}

ssize_t SensorEventQueue::read(ASensorEvent* events, size_t numEvents) {
  if (!events) return -EINVAL;
  // The writer puts whole events into the pipe in one write, so reads of a
  // multiple of the event size never split one.
  ssize_t n;
  do {
    n = ::read(mReadFd, events, numEvents * sizeof(ASensorEvent));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -errno;
  return n / static_cast<ssize_t>(sizeof(ASensorEvent));
}

status_t SensorEventQueue::enableSensor(Sensor const* sensor) const {
  if (!sensor || !ValidType(sensor->getType())) return BAD_VALUE;
  std::lock_guard<std::mutex> lock(mLock);
  mEnabled |= 1u << sensor->getType();
  return OK;
}

status_t SensorEventQueue::disableSensor(Sensor const* sensor) const {
  if (!sensor || !ValidType(sensor->getType())) return BAD_VALUE;
  std::lock_guard<std::mutex> lock(mLock);
  mEnabled &= ~(1u << sensor->getType());
  return OK;
}

status_t SensorEventQueue::setEventRate(Sensor const* sensor, nsecs_t ns) const {
  if (!sensor || !ValidType(sensor->getType())) return BAD_VALUE;
  std::lock_guard<std::mutex> lock(mLock);
  mRates[sensor->getType()] = ns;
  return OK;
}

bool SensorEventQueue::isEnabled(int32_t type) const {
  std::lock_guard<std::mutex> lock(mLock);
  return ValidType(type) && (mEnabled & (1u << type));
}

nsecs_t SensorEventQueue::eventRate(int32_t type) const {
  std::lock_guard<std::mutex> lock(mLock);
  return ValidType(type) ? mRates[type] : 0;
}

bool SensorEventQueue::deliver(const ASensorEvent& event) {
  if (!isEnabled(event.type)) return false;
  return write(mWriteFd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

}  // namespace android

namespace sensor_testing {

using android::TheService;

void Reset() {
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  s.accelerometer = s.gyroscope = true;
  s.refuseQueues = false;
}

void SetSensorPresent(int type, bool present) {
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  if (type == ASENSOR_TYPE_ACCELEROMETER) s.accelerometer = present;
  if (type == ASENSOR_TYPE_GYROSCOPE) s.gyroscope = present;
}

void SetQueueCreationFails(bool fails) {
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  s.refuseQueues = fails;
}

int Inject(int type, float x, float y, float z) {
  ASensorEvent event;
  std::memset(&event, 0, sizeof event);
  event.version = sizeof event;
  event.sensor = type;
  event.type = type;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  event.timestamp = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  event.data[0] = x;
  event.data[1] = y;
  event.data[2] = z;
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  int reached = 0;
  for (auto* queue : s.queues) reached += queue->deliver(event) ? 1 : 0;
  return reached;
}

bool AnyEnabled(int type) {
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  for (auto* queue : s.queues)
    if (queue->isEnabled(type)) return true;
  return false;
}

int64_t LastEventRate(int type) {
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  int64_t rate = -1;
  for (auto* queue : s.queues)
    if (queue->eventRate(type) != 0) rate = queue->eventRate(type);
  return rate;
}

int LiveQueueCount() {
  auto& s = TheService();
  std::lock_guard<std::mutex> lock(s.lock);
  return static_cast<int>(s.queues.size());
}

}  // namespace sensor_testing
