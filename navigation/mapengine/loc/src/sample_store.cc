/*
 * Keeps the latest samples of each stored type in a ring buffer of fixed size, addressed by age
 * with 0 as the newest. Store is the way in and turns azimuths into headings, so azimuth records
 * read back are headings. Readers go through Peek, whose pointer refers to a live slot that later
 * stores can overwrite. Types without a history are ignored on storing and read as absent.
 */
#include "loc/sample_store.h"

#include <algorithm>
#include <utility>

#include "loc/sign_records.h"

namespace loc {
namespace {

constexpr int32_t kNmeaCapacity = 20;
constexpr int32_t kSensorCapacity = 100;
constexpr int32_t kDefaultCapacity = 10;
constexpr int32_t kNorth = 9000;
constexpr int32_t kHeadingWrap = 45000;

constexpr int32_t kStoredTypes[] = {
    MEK_SIGN_NMEA,     MEK_SIGN_POSITION, MEK_SIGN_AZIMUTH,   MEK_SIGN_SPEED,       MEK_SIGN_SATELLITES,
    MEK_SIGN_ALTITUDE, MEK_SIGN_DATE,     MEK_SIGN_TIME,      MEK_SIGN_DOP,         MEK_SIGN_PAC,
    MEK_SIGN_BLOCK,    MEK_SIGN_STATUS,   MEK_SIGN_GPS_MODE,  MEK_SIGN_COMPASS,     MEK_SIGN_TMP,
    MEK_SIGN_A3D,      MEK_SIGN_4WH,      MEK_SIGN_EXTERNAL_DR, MEK_SIGN_GYRO,      MEK_SIGN_ODOMETER,
    MEK_SIGN_DRR,
};

int32_t CapacityOf(int32_t type) {
  if (type == MEK_SIGN_NMEA) return kNmeaCapacity;
  if (type == MEK_SIGN_GYRO || type == MEK_SIGN_ODOMETER) return kSensorCapacity;
  return kDefaultCapacity;
}

}  // namespace

// Turns clockwise-from-north into anticlockwise-from-east, in hundredths of a degree: 0 gives 9000
// and 18000 gives 27000. The same formula undoes itself, as 27000 gives 18000 again.
int32_t AzimuthToHeading(int32_t azimuth) { return azimuth <= kNorth ? kNorth - azimuth : kHeadingWrap - azimuth; }
int32_t HeadingToAzimuth(int32_t heading) { return std::max(0, AzimuthToHeading(heading)); }

SampleStore::SampleStore() {
  for (int32_t type : kStoredTypes) {
    History h;
    h.type = type;
    h.slots.resize(CapacityOf(type));
    histories_.push_back(std::move(h));
  }
}

SampleStore::History* SampleStore::Find(int32_t type) {
  for (History& h : histories_) {
    if (h.type == type) return &h;
  }
  return nullptr;
}

const SampleStore::History* SampleStore::Find(int32_t type) const {
  return const_cast<SampleStore*>(this)->Find(type);
}

// A missing azimuth (zero or negative) repeats the newest stored one.
int32_t SampleStore::ToHeading(const tagMEKSIGNDATA& sample) {
  int32_t azimuth = sample.value.value;
  // Zero leaves azimuthMissing_ as it was; only a negative value sets it, although both repeat the
  // old azimuth.
  if (azimuth > 0) azimuthMissing_ = false;
  if (azimuth < 0) azimuthMissing_ = true;
  newestAzimuthRepeated_ = azimuth <= 0;
  if (azimuth <= 0) {
    const tagMEKSIGNDATA* newest = Peek(MEK_SIGN_AZIMUTH, 0);
    // The stored value is already a heading, so it is turned back before the final conversion.
    // With nothing stored, 0 yields north.
    azimuth = newest ? HeadingToAzimuth(newest->value.value) : 0;
  }
  return AzimuthToHeading(azimuth);
}

void SampleStore::Store(int32_t type, const tagMEKSIGNDATA& sample) {
  History* h = Find(type);
  if (h == nullptr) return;
  tagMEKSIGNDATA record = sample;
  // Must run before the head moves, because it may look up the newest stored azimuth.
  if (type == MEK_SIGN_AZIMUTH) record.value.value = ToHeading(sample);
  const auto capacity = static_cast<int32_t>(h->slots.size());
  // The head steps backwards, so age i sits at head + i. With 10 slots, two stores move it from 0
  // to 9 to 8, and age 1 is slot 9. A full buffer loses its oldest record.
  h->head = (h->head + capacity - 1) % capacity;
  h->slots[h->head] = record;
  h->count = std::min(h->count + 1, capacity);
}

const tagMEKSIGNDATA* SampleStore::Peek(int32_t type, int32_t i) const {
  const History* h = Find(type);
  if (h == nullptr || i < 0 || i >= h->count) return nullptr;
  return &h->slots[(h->head + i) % h->slots.size()];
}

tagMEKSIGNDATA* SampleStore::Newest(int32_t type) {
  return const_cast<tagMEKSIGNDATA*>(std::as_const(*this).Peek(type, 0));
}

bool SampleStore::Get(int32_t type, int32_t i, tagMEKSIGNDATA* out) const {
  const tagMEKSIGNDATA* record = Peek(type, i);
  if (record == nullptr || out == nullptr) return false;
  *out = *record;
  return true;
}

int32_t SampleStore::Count(int32_t type) const {
  const History* h = Find(type);
  // -1 marks a type that is not stored, as opposed to 0 for an empty history.
  return h ? h->count : -1;
}

int32_t SampleStore::NewestTime(int32_t type) const {
  const tagMEKSIGNDATA* newest = Peek(type, 0);
  return newest ? SignTime(type, *newest) : 0;
}

void SampleStore::Clear(int32_t type) {
  // The records stay in their slots; the count alone hides them from Peek.
  if (History* h = Find(type)) h->count = 0;
}

void SampleStore::ClearAll() {
  for (History& h : histories_) h.count = 0;
}

}  // namespace loc
