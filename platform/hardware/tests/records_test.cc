// The sensor event record keeps the device's layout on this 64-bit host: the
// sensor service and the module agree on it byte for byte.
#include <cstddef>

#include <gtest/gtest.h>

#include "hardware/sensors.h"

TEST(SensorRecords, EventLayoutMatchesTheDevice) {
  EXPECT_EQ(sizeof(sensors_event_t), 104u);
  EXPECT_EQ(offsetof(sensors_event_t, timestamp), 16u);
  EXPECT_EQ(offsetof(sensors_event_t, data), 24u);
  EXPECT_EQ(offsetof(sensors_event_t, flags), 88u);
  sensors_event_t event{};
  event.data[3] = 1.0f;
  EXPECT_EQ(static_cast<int>(event.magnetic.status), 0);
  event.magnetic.status = 3;
  EXPECT_NE(event.data[3], 1.0f);  // the status byte sits on data[3]
}

TEST(SensorRecords, TagsSpellTheirNames) {
  EXPECT_EQ(HARDWARE_MODULE_TAG, 0x48574D54u);
  EXPECT_EQ(HARDWARE_DEVICE_TAG, 0x48574454u);
  EXPECT_STREQ(HAL_MODULE_INFO_SYM_AS_STR, "HMI");
}
