// The per-type sample histories, newest first: 20 NMEA sentences, 100 gyro
// bursts and odometer samples, 10 of every other known type. Records are
// copies; nothing is allocated per sample. Azimuths are kept in the module's
// heading form (counter-clockwise from east), not as the GPS sends them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "navi/mek_loc_records.h"

namespace loc {

class SampleStore {
 public:
  SampleStore();

  // Copies the sample to the front of its type's history, dropping the
  // oldest when full. The empty marker and unknown types are not stored.
  void Store(int32_t type, const tagMEKSIGNDATA& sample);

  // Record i (0 = newest); false for an index outside the history or an
  // unknown type.
  bool Get(int32_t type, int32_t i, tagMEKSIGNDATA* out) const;
  const tagMEKSIGNDATA* Peek(int32_t type, int32_t i) const;
  // The newest record, to be rewritten in place (mode 2 replaces fixes by
  // dead reckoning); null when none.
  tagMEKSIGNDATA* Newest(int32_t type);
  // Records held; -1 for an unknown type.
  int32_t Count(int32_t type) const;
  // Time stamp of the newest record; 0 when none.
  int32_t NewestTime(int32_t type) const;

  void Clear(int32_t type);
  void ClearAll();

  // Set while the GPS sends no azimuth (a negative one), cleared by a positive one.
  bool azimuthMissing() const { return azimuthMissing_; }
  // Whether the newest azimuth record repeats the one before (its sample
  // gave none: zero or negative).
  bool newestAzimuthRepeated() const { return newestAzimuthRepeated_; }

 private:
  struct History {
    int32_t type;
    int32_t head = 0;   // slot of the newest record
    int32_t count = 0;
    std::vector<tagMEKSIGNDATA> slots;
  };
  History* Find(int32_t type);
  const History* Find(int32_t type) const;
  int32_t ToHeading(const tagMEKSIGNDATA& sample);

  std::vector<History> histories_;
  bool azimuthMissing_ = false;
  bool newestAzimuthRepeated_ = false;
};

// A compass azimuth (clockwise from north, 1/100 degree) as a module heading
// (counter-clockwise from east), and back.
int32_t AzimuthToHeading(int32_t azimuth);
int32_t HeadingToAzimuth(int32_t heading);

}  // namespace loc
