// Test controls of the sensor service stand-in (process-wide).
#pragma once

#include <cstdint>

namespace sensor_testing {

// Both sensors present, queue creation allowed.
void Reset();
void SetSensorPresent(int type, bool present);
void SetQueueCreationFails(bool fails);
// Sends one (x, y, z) sample of the type to every live queue that enabled it;
// returns how many queues took it.
int Inject(int type, float x, float y, float z);
// Over the live queues: whether any enabled the type, and the last rate set.
bool AnyEnabled(int type);
int64_t LastEventRate(int type);
int LiveQueueCount();

}  // namespace sensor_testing
