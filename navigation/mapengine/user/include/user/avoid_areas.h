// Avoid areas: the saved list of up to 200 roads (kept in "AvoidInfo.ai"),
// each permanent (type 5), for the next route calculation only (type 0),
// daily between two times (type 6) or between two dates (types 1-4), and the
// temporary list of up to 20 detour roads that is never saved.
//
// A date range is compared as (year, month, day) tuples: it is active from
// its start day to its end day inclusive, waits before its start and is
// removed only once its end day has passed. A daily window never expires.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "navi/mek_user_records.h"
#include "ownedpath/ownedpath.h"

namespace user {

enum AvoidType : uint32_t {
  kAvoidOnce = 0,
  kAvoidDaily = 6,
  kAvoidAlways = 5,
  kAvoidLastType = 6,
};

// The GPS date and time the activity test uses; all zero means none known.
struct GpsTime {
  uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool Known() const { return (year | month | day | hour | minute | second) != 0; }
};

class AvoidAreas {
 public:
  // Reads (or repairs) the file at path; 1, or 0 when it claimed more than
  // 200 entries (the list is then empty).
  int Start(const ownedpath::Place& place);
  void Stop();

  int Add(tagMEKAVOIDINFO record);
  int Change(const tagMEKAVOIDINFO& record);
  int Delete(const tagMEKAVOIDINFO& record);
  int DeleteAll();
  // Points *out at the records of mode 0 (saved entries for display) or mode
  // 1 (the roads route planning avoids now, with the temporary list).
  int GetAll(tagMEKAVOIDINFO** out, int mode);
  int Check(int32_t meshNo, int32_t roadNo);
  int AddTemp(tagMEKAVOIDINFO record);
  int SetGpsTime(uint32_t date, uint32_t time);

  const std::vector<tagMEKAVOIDINFO>& saved() const { return saved_; }
  const std::vector<tagMEKAVOIDINFO>& temporary() const { return temporary_; }
  const GpsTime& gpsTime() const { return now_; }

  enum class Activity { kActive, kWaiting, kExpired };
  // Public for the table tests of the validity rules.
  static Activity ActivityAt(const tagMEKAVOIDINFO& record, const GpsTime& now);

 private:
  enum class SearchMode { kReplace, kDelete };
  bool Search(const tagMEKAVOIDINFO& record, SearchMode mode);
  // Writes the saved list; false (last error set) when the file cannot be written.
  bool Write();

  ownedpath::Place place_;
  std::vector<tagMEKAVOIDINFO> saved_;  // oldest first
  std::vector<tagMEKAVOIDINFO> temporary_;
  std::vector<tagMEKAVOIDINFO> output_;
  GpsTime now_;
};

}  // namespace user
