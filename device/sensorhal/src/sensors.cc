// The module record and the variant choice. One module file serves three
// handsets: the sensor hub, the Yamaha compass and the AKM compass variants;
// which one this is, is found again at every open and every list request from
// the files their kernel drivers provide.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <iterator>

#include "AkmPollContext.h"
#include "HubPollContext.h"
#include "YamahaPollContext.h"
#include "cutils/properties.h"
#include "exportguard/export_guard.h"
#include "platform/root_path.h"
#include "sensor_lists.h"
#include "sensor_log.h"

namespace {

constexpr const char* kSensorHubEnable = "/sys/class/zel_sensorhub/sensor_hub/enable";
constexpr const char* kYas53xBufferEnable = "/sys/bus/iio/devices/iio:device0/buffer/enable";
constexpr const char* kAkmdProperty = "dev.akmd";

enum class Variant { SensorHub, Yamaha, BmaAkm };

int detect_sensor_hub() {
  const int fd = open(platform::RootPath(kSensorHubEnable).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ALOGD("Not MCU driver");
    return -1;
  }
  close(fd);
  ALOGD("MCU driver\n");
  return 1;
}

int detect_yas53x_compass() {
  const int fd = open(platform::RootPath(kYas53xBufferEnable).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ALOGD("Cannot detect yas53x");
    return -1;
  }
  char buf[1] = {'?'};
  if (read(fd, buf, 1) != 1) buf[0] = '?';
  close(fd);
  ALOGD("Detected yas53x compass eanble, buf[0] = (%c)", buf[0]);
  return 1;
}

Variant DetectVariant() {
  if (detect_sensor_hub() == 1) return Variant::SensorHub;
  if (detect_yas53x_compass() != -1) return Variant::Yamaha;
  return Variant::BmaAkm;
}

int sensors__get_sensors_list_bma_akm(sensors_module_t*, sensor_t const** list) {
  *list = sSensorListAkm;
  return static_cast<int>(std::size(sSensorListAkm));
}

int sensors__get_sensors_list_yamaha(sensors_module_t*, sensor_t const** list) {
  *list = sSensorListYamaha;
  return static_cast<int>(std::size(sSensorListYamaha));
}

int sensors__get_sensors_list_sensor_hub(sensors_module_t*, sensor_t const** list) {
  *list = sSensorListHub;
  return static_cast<int>(std::size(sSensorListHub));
}

int open_sensors_bma_akm(const hw_module_t* module, const char*, hw_device_t** device) {
  *device = (new sensors_poll_context_t(module))->hwDevice();
  return 0;
}

int open_sensors_yamaha(const hw_module_t* module, const char*, hw_device_t** device) {
  *device = (new YAMAHA_sensors_poll_context_t(module))->hwDevice();
  return 0;
}

int open_withpl_sensors(const hw_module_t* module, const char*, hw_device_t** device) {
  ALOGD("open_withpl_sensors\n");
  *device = (new with_pl_sensors_poll_context_t(module))->hwDevice();
  return 0;
}

// The module's two entries are function-try-blocks closed by EXPORT_GUARD: an
// exception (memory running short while the variant is found or the context
// made) is logged; open then answers -ENOMEM with no device, the list no
// sensors.
// Neither entry has anywhere to answer without its out pointer: a null one is
// refused with -EINVAL before the variant is looked for.
int open_sensors(const hw_module_t* module, const char* id, hw_device_t** device) try {
  if (!device) return -EINVAL;
  *device = nullptr;
  switch (DetectVariant()) {
    case Variant::SensorHub:
      ALOGI("Dynamic using sensor_hub sensorhal");
      property_set(kAkmdProperty, "false");
      return open_withpl_sensors(module, id, device);
    case Variant::Yamaha:
      ALOGI("Dynamic using yamaha sensorhal");
      property_set(kAkmdProperty, "false");
      return open_sensors_yamaha(module, id, device);
    case Variant::BmaAkm:
      ALOGI("Dynamic using bma_akm sensorhal");
      property_set(kAkmdProperty, "true");
      return open_sensors_bma_akm(module, id, device);
  }
  return -ENOMEM;
} EXPORT_GUARD(-ENOMEM)

int sensors__get_sensors_list(sensors_module_t* module, sensor_t const** list) try {
  if (!list) return -EINVAL;
  *list = nullptr;
  switch (DetectVariant()) {
    case Variant::SensorHub: return sensors__get_sensors_list_sensor_hub(module, list);
    case Variant::Yamaha: return sensors__get_sensors_list_yamaha(module, list);
    case Variant::BmaAkm: break;
  }
  return sensors__get_sensors_list_bma_akm(module, list);
} EXPORT_GUARD(0)

hw_module_methods_t sensors_module_methods = {open_sensors};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) sensors_module_t HAL_MODULE_INFO_SYM = {
    {
        HARDWARE_MODULE_TAG,
        1,  // module API version
        0,  // HAL API version
        SENSORS_HARDWARE_MODULE_ID,
        "AKM Sensor module & Capella Sensor module",
        "Asahi Kasei Microdevices",
        &sensors_module_methods,
        nullptr,
        {},
    },
    sensors__get_sensors_list,
};
}
