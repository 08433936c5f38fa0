#include "sensor_log.h"

namespace sensorhal {
zellog::Gate gLogGate(SENSOR_LOG_TAG);
}  // namespace sensorhal
