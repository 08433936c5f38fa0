/*
 * Builds the constant sensor tables that the module's list request hands out, one for each
 * hardware variant. Row fills in one entry, rows common to several variants are built once, and
 * each array copies them in beside its own. sensors.cc returns a pointer to the chosen array
 * together with its size, so a row added here reaches the caller without a change there, provided
 * the array bound here and in the header grows with it.
 */
#include "sensor_lists.h"

#include "sensor_records.h"

namespace {

// Ranges are in m/s², the unit of acceleration events, hence the factor of standard gravity.
constexpr float kRange4G = 4.0f * GRAVITY_EARTH;    // 39.2266
constexpr float kRange2G = 2.0f * GRAVITY_EARTH;    // 19.6133
// One g spans 256 steps, so the 4 g range is 1024 steps on either side of zero.
constexpr float kBmaResolution = GRAVITY_EARTH / 256.0f;  // 0.038307227

// Being constexpr, it lets the tables be constant-initialized, ready before any code of the module
// runs. minDelay is in microseconds: 10000 allows 100 events a second, 0 states no fixed rate.
constexpr sensor_t Row(const char* name, const char* vendor, int handle, int type, float maxRange, float resolution,
                       float power, int32_t minDelay) {
  // The values go in by position and must follow the field order of sensor_t; the literal 1 is the
  // sensor's version.
  return sensor_t{name, vendor, 1, handle, type, maxRange, resolution, power, minDelay, 0, 0, {}};
}

// Rows the variants share.
constexpr sensor_t kBma250Row = Row("BOSCH BMA250 3-axis Accelerometer", "BOSCH", 0, SENSOR_TYPE_ACCELEROMETER, kRange4G, kBmaResolution, 0.2f, 10000);
// Resolution equals range, so the row promises no more than two distinct readings, 0 and 9.
constexpr sensor_t kProximityRow = Row("CM36282 Proximity sensor", "Capella Microsystems", 1, SENSOR_TYPE_PROXIMITY, 9.0f, 9.0f, 0.18f, 0);
constexpr sensor_t kLightRow = Row("CM36282 Light sensor", "Capella Microsystems", 2, SENSOR_TYPE_LIGHT, 10240.0f, 1.0f, 0.15f, 0);
// Handle 5 is fixed here, so this row has to stay at index 5 in each table that uses it.
constexpr sensor_t kGestureRow = Row("ZEL Gesture sensor", "ZEL", 5, SENSOR_TYPE_HEART_RATE, 0, 0, 0, 0);

}  // namespace

const sensor_t sSensorListAkm[6] = {
    kBma250Row,
    kProximityRow,
    kLightRow,
    Row("AK8963 3-axis Magnetic field sensor", "Asahi Kasei Microdevices", 3, SENSOR_TYPE_MAGNETIC_FIELD, 4915.2f,
        0.06f, 0.28f, 10000),
    Row("AK8963 Orientation sensor", "Asahi Kasei Microdevices", 4, SENSOR_TYPE_ORIENTATION, 360.0f, 0.015625f,
        0.425f, 10000),
    kGestureRow,
};

// Handles 3, 4, 6 and 7 do not follow YamahaSensor's channel order (handle 6 is channel 1, handle
// 4 channel 2), so they must go through handleToChannel.
const sensor_t sSensorListYamaha[8] = {
    kBma250Row,
    kProximityRow,
    kLightRow,
    Row("YAS53x 3-axis Magnetic field sensor", "Yamaha Corporation", 3, SENSOR_TYPE_MAGNETIC_FIELD, 1200.0f, 0.3f,
        0.16f, 10000),
    Row("YAS53x Orientation sensor", "Yamaha Corporation", 4, SENSOR_TYPE_ORIENTATION, 360.0f, 1.0f, 0, 10000),
    kGestureRow,
    Row("YAS53x 3-axis Magnetic field uncalibrated sensor", "Yamaha Corporation", 6,
        SENSOR_TYPE_MAGNETIC_FIELD_UNCALIBRATED, 1200.0f, 0.3f, 0.16f, 10000),
    Row("YAS53x Geomagnetic rotation vector sensor", "Yamaha Corporation", 7, SENSOR_TYPE_GEOMAGNETIC_ROTATION_VECTOR,
        1.0f, 0.001f, 0, 10000),
};

// Several rows share a type, as handles 10, 13, 14 and 15 do, so only the handle tells them apart.
const sensor_t sSensorListHub[19] = {
    Row("Accelerometer Sensor", "ZEL Group Ltd.", 0, SENSOR_TYPE_ACCELEROMETER, kRange2G, 0.01f, 0.17f, 10000),
    kProximityRow,
    kLightRow,
    Row("Magnetic field Sensor", "ZEL Group Ltd.", 3, SENSOR_TYPE_MAGNETIC_FIELD, 200.0f, 0.01f, 5.0f, 16667),
    Row("CWGD  Orientation Sensor", "ZEL Group Ltd.", 4, SENSOR_TYPE_ORIENTATION, 360.0f, 0.1f, 13.0f, 10000),
    kGestureRow,
    Row("Magnetic Uncalibrated", "zEL Corp.", 6, SENSOR_TYPE_MAGNETIC_FIELD_UNCALIBRATED, 200.0f, 1.0f, 0.2f, 20000),
    Row("Geomagnetic Rotation Vector", "zEL Corp.", 7, SENSOR_TYPE_GEOMAGNETIC_ROTATION_VECTOR, 200.0f, 1.0f, 0.2f,
        20000),
    Row("Linear Acceleration", "ZEL Group Ltd.", 8, SENSOR_TYPE_LINEAR_ACCELERATION, kRange2G, 0.076614454f, 0.2f,
        10000),
    Row("Gravity", "ZEL Group Ltd.", 9, SENSOR_TYPE_GRAVITY, GRAVITY_EARTH, 0.15328126f, 0.2f, 10000),
    Row("Pedometer", "ZEL Group Ltd.", 10, SENSOR_TYPE_ROTATION_VECTOR, 20000.0f, 1.0f, 6.1f, 1250),
    Row("zEL Gesture_Motion", "zEL Corp.", 11, SENSOR_TYPE_LINEAR_ACCELERATION, 200.0f, 1.0f, 0.2f, 20000),
    Row("Significant Motion", "zEL Corp.", 12, SENSOR_TYPE_SIGNIFICANT_MOTION, 200.0f, 1.0f, 0.2f, 20000),
    Row("zEL Buffered Transport Sensor", "zEL Corp.", 13, SENSOR_TYPE_ROTATION_VECTOR, 200.0f, 1.0f, 0.2f, 20000),
    Row("zEL Realtime Transport Sensor", "zEL Corp.", 14, SENSOR_TYPE_ROTATION_VECTOR, 200.0f, 1.0f, 0.2f, 20000),
    Row("zEL Enable Active Engine Sensor", "zEL Corp.", 15, SENSOR_TYPE_ROTATION_VECTOR, 200.0f, 1.0f, 0.2f, 0),
    Row("zEL Matrix Gesture", "zEL Corp.", 16, SENSOR_TYPE_LINEAR_ACCELERATION, 200.0f, 1.0f, 1.79f, 20000),
    Row("zEL Gesture Motion HIDI", "zEL Corp.", 17, SENSOR_TYPE_LINEAR_ACCELERATION, 200.0f, 1.0f, 1.79f, 20000),
    Row("zEL Matrix Gesture HIDI", "zEL Corp.", 18, SENSOR_TYPE_LINEAR_ACCELERATION, 200.0f, 1.0f, 1.79f, 20000),
};
