// The result store of a POI search: at most 500 engine records, kept in
// order as batches arrive (by match score, highest first, ties by distance,
// when a keyword was given; by distance otherwise), with the duplicates of a
// held record (same name, at most 10 units away in x and y) left out. No
// sort runs at the end: each record is inserted in its place.
#pragma once

#include <array>
#include <cstdint>

#include "navi/mek_poi_records.h"

namespace midsearch {

constexpr int32_t kPoiResultCapacity = 500;

class PoiResultStore {
 public:
  void Clear(bool keyword);
  // Adds a batch; a record that would land at index 500 is dropped, and the
  // one pushed there by an insertion falls out.
  void Add(const tagMEKPOI* records, int32_t count);
  // Puts a record at the end without ordering (the records collected before
  // the engine's batches, already in their order).
  void Append(const tagMEKPOI& record);
  int32_t count() const { return count_; }
  const tagMEKPOI& operator[](int32_t index) const { return records_[static_cast<size_t>(index)]; }

 private:
  bool Duplicate(const tagMEKPOI& record);
  int32_t InsertionPlace(const tagMEKPOI& record) const;

  std::array<tagMEKPOI, kPoiResultCapacity> records_{};
  int32_t count_ = 0;
  bool keyword_ = false;
};

}  // namespace midsearch
