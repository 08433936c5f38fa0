// The POI result store.
#include "poi_result_store.h"

#include <cstdlib>
#include <cstring>

namespace midsearch {
namespace {

constexpr int32_t kSamePlace = 10;  // 1e-6 degree

bool SameName(const tagMEKPOI& a, const tagMEKPOI& b) { return strncmp(a.name, b.name, sizeof a.name) == 0; }

}  // namespace

void PoiResultStore::Clear(bool keyword) {
  count_ = 0;
  keyword_ = keyword;
}

// A held record with the same name at the same place; a new record whose key
// word is negative (user data) takes its place.
bool PoiResultStore::Duplicate(const tagMEKPOI& record) {
  for (int32_t i = count_ - 1; i >= 0; --i) {
    tagMEKPOI& held = records_[static_cast<size_t>(i)];
    const int64_t dx = int64_t{held.x} - record.x;
    const int64_t dy = int64_t{held.y} - record.y;
    if (std::llabs(dx) > kSamePlace || std::llabs(dy) > kSamePlace || !SameName(held, record)) continue;
    if (record.category < 0) held = record;
    return true;
  }
  return false;
}

int32_t PoiResultStore::InsertionPlace(const tagMEKPOI& record) const {
  int32_t place = count_;
  while (place > 0) {
    const tagMEKPOI& held = records_[static_cast<size_t>(place - 1)];
    if (keyword_ && record.score > 0 && held.score != record.score) {
      if (held.score > record.score) break;
    } else if (held.distance <= record.distance) {
      break;
    }
    --place;
  }
  return place;
}

void PoiResultStore::Add(const tagMEKPOI* records, int32_t count) {
  if (records == nullptr) return;
  for (int32_t n = 0; n < count; ++n) {
    const tagMEKPOI& record = records[n];
    const int32_t place = InsertionPlace(record);
    // A record that would fall out is dropped at once, unless it is user
    // data that may take a held duplicate's place.
    if (place >= kPoiResultCapacity && record.category >= 0) continue;
    if (Duplicate(record) || place >= kPoiResultCapacity) continue;
    const int32_t kept = count_ < kPoiResultCapacity ? count_ : kPoiResultCapacity - 1;
    std::memmove(&records_[static_cast<size_t>(place) + 1], &records_[static_cast<size_t>(place)],
                 static_cast<size_t>(kept - place) * sizeof(tagMEKPOI));
    records_[static_cast<size_t>(place)] = record;
    if (count_ < kPoiResultCapacity) ++count_;
  }
}

void PoiResultStore::Append(const tagMEKPOI& record) {
  if (count_ < kPoiResultCapacity) records_[static_cast<size_t>(count_++)] = record;
}

}  // namespace midsearch
