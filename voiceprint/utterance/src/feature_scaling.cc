/*
 * Copies the feature scaling block out of a background mixture record, filling the caller's struct
 * only when every read succeeded.
 */
#include "bytes/bytes.h"
#include "voxprint/utterance_features.h"

namespace {
// The multipliers end at 36 + 78 = 114, two bytes before the shifts, so each part needs its own
// seek.
constexpr size_t kMultipliersAt = 36, kShiftsAt = 116, kBaseShiftAt = 196;
}

int32_t EvpReadFeatureScaling(const uint8_t* record, size_t size, EvpFeatureScaling* out) {
  if (!record || !out || size < kEvpScalingBlockSize) return kVxBadArgument;
  bytes::Reader r(record, size);
  EvpFeatureScaling s{};
  bool ok = r.seek(kMultipliersAt);
  for (int16_t& m : s.multiplier) ok = ok && r.i16le(&m);
  ok = ok && r.seek(kShiftsAt);
  for (int16_t& v : s.shift) ok = ok && r.i16le(&v);
  ok = ok && r.seek(kBaseShiftAt) && r.i16le(&s.baseShift);
  if (!ok) return kVxBadArgument;
  *out = s;
  return kVxOk;
}
