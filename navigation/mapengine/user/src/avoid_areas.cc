/*
 * Holds the saved avoid areas in memory, writing the whole file after each change, and the
 * temporary ones in memory only. Start must come first, since it sets the place that Write saves
 * to. Add, Change and Delete find their road through Search, which also drops expired areas. The
 * time from SetGpsTime decides, through ActivityAt, which areas count as active, waiting or
 * expired.
 */
#include "user/avoid_areas.h"

#include <tuple>

#include "comm/last_error.h"
#include "modules/route.h"
#include "ownedpath/ownedpath.h"
#include "user/avoid_file.h"
#include "user/errors.h"
#include "user/user_files.h"

namespace user {
namespace {

constexpr size_t kMaxTemporaryAvoid = 20;
// Two-digit years up to this one mean the receiver has no real date yet.
constexpr uint8_t kLastInvalidYear = 11;
constexpr uint8_t kMaxMonth = 12;
constexpr uint8_t kMaxDay = 31;
constexpr uint8_t kMaxHour = 23;
constexpr uint8_t kMaxMinute = 60;

// These are indexes into validFrom and validTo, so their order is that of the stored bytes.
enum DateByte { kYear, kMonth, kDay, kHour, kMinute, kSecond };

// Mesh and road alone identify an area, so a record with a new type or new times still finds the
// one it replaces.
bool SameRoad(const tagMEKAVOIDINFO& a, const tagMEKAVOIDINFO& b) {
  return a.meshNo == b.meshNo && a.roadNo == b.roadNo;
}
// The cast turns a negative type into a huge one (-1 becomes 4294967295), so one upper-bound test
// rejects both ends.
uint32_t TypeOf(const tagMEKAVOIDINFO& r) { return static_cast<uint32_t>(r.exclusion); }

// The record holds the road's id (from 1, its level-0 link position); the
// route module takes the id less one. An id below 1 names no road (the
// module answers none for a negative index; INT_MIN less one would wrap).
void FillRouteIds(tagMEKAVOIDINFO* record) {
  const int32_t index = record->roadNo > 0 ? record->roadNo - 1 : -1;
  ROUTE_GetRouteRoadId(record->meshNo, index, &record->routeLinkId[0], &record->routeLinkId[1]);
}

// Within one day both end minutes are outside: 8:30 to 10:15 is active from 8:31 to 10:14. Across
// midnight both are inside: 22:00 to 6:00 includes 22:00 and 6:00.
bool InDailyWindow(const tagMEKAVOIDINFO& r, const GpsTime& now) {
  const int h = now.hour, m = now.minute;
  const int sh = r.validFrom[kHour], sm = r.validFrom[kMinute];
  const int eh = r.validTo[kHour], em = r.validTo[kMinute];
  if (eh >= sh) {
    if (h == sh) return m > sm && (h != eh || m < em);
    if (h == eh) return m < em;
    return sh < h && h < eh;
  }
  // The window crosses midnight.
  if (h == sh) return m >= sm;
  if (h == eh) return m <= em;
  return h > sh || h < eh;
}

}  // namespace

// Without a known time everything is active, so nothing can expire. The types left after the daily
// one compare dates, both end days included.
AvoidAreas::Activity AvoidAreas::ActivityAt(const tagMEKAVOIDINFO& r, const GpsTime& now) {
  if (!now.Known()) return Activity::kActive;
  const uint32_t type = TypeOf(r);
  if (type == kAvoidOnce || type == kAvoidAlways) return Activity::kActive;
  if (type == kAvoidDaily) return InDailyWindow(r, now) ? Activity::kActive : Activity::kWaiting;
  const auto today = std::make_tuple(now.year, now.month, now.day);
  const auto from = std::make_tuple(r.validFrom[kYear], r.validFrom[kMonth], r.validFrom[kDay]);
  const auto to = std::make_tuple(r.validTo[kYear], r.validTo[kMonth], r.validTo[kDay]);
  if (today > to) return Activity::kExpired;
  return today < from ? Activity::kWaiting : Activity::kActive;
}

int AvoidAreas::Start(const ownedpath::Place& place) {
  place_ = place;
  saved_.clear();
  temporary_.clear();
  output_.clear();
  now_ = GpsTime{};
  std::vector<uint8_t> file;
  std::vector<tagMEKAVOIDINFO> entries;
  AvoidFileState state = AvoidFileState::kDamaged;
  if (ReadWholeFile(place_, kMaxAvoidFileBytes, &file)) {
    state = ParseAvoidFile(file, &entries);
  } else if (ownedpath::ReadStart(place_, kAvoidRecordsOffset, &file)) {
    // The first bytes, up to the records, are enough to tell a file with too many entries from a
    // damaged one.
    state = ParseLongAvoidFile(file);
  }
  switch (state) {
    case AvoidFileState::kGood:
      saved_ = std::move(entries);
      return 1;
    case AvoidFileState::kOldLayout:
      saved_ = std::move(entries);
      Write();
      return 1;
    case AvoidFileState::kTooMany:
      Write();
      return 0;
    case AvoidFileState::kDamaged:
      break;
  }
  Write();  // damaged, unreadable or missing: replaced by an empty file
  return 1;
}

void AvoidAreas::Stop() {
  *this = AvoidAreas();
}

// Walks backwards so that erasing, or appending a replacement, never disturbs the indexes still to
// visit. Only the newest match is handled; replacing A in A, B, C gives B, C, A. An expired match
// is dropped and counts as not found.
bool AvoidAreas::Search(const tagMEKAVOIDINFO& record, SearchMode mode) {
  bool changed = false;
  bool found = false;
  for (size_t i = saved_.size(); i-- > 0;) {
    if (ActivityAt(saved_[i], now_) == Activity::kExpired) {
      saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
      continue;
    }
    if (found || !SameRoad(saved_[i], record)) continue;
    found = true;
    saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(i));
    if (mode == SearchMode::kReplace) saved_.push_back(record);
  }
  // When a match was found the caller writes the file, so saving here would do it twice.
  if (changed && !found) Write();
  return found;
}

bool AvoidAreas::Write() {
  std::vector<tagMEKAVOIDINFO> kept;
  for (const tagMEKAVOIDINFO& r : saved_) {
    if (r.meshNo != 0 && r.roadNo != 0) kept.push_back(r);
  }
  if (SaveFile(place_, BuildAvoidFile(kept))) return true;
  COMM_SetLastError(kErrFileOpen);
  return false;
}

int AvoidAreas::Add(tagMEKAVOIDINFO record) {
  if (TypeOf(record) > kAvoidLastType) return 0;
  FillRouteIds(&record);
  if (!Search(record, SearchMode::kReplace)) {
    // Tested after Search, so a full list still accepts a replacement and expired areas have
    // already made room.
    if (saved_.size() >= kMaxSavedAvoid) {
      COMM_SetLastError(kErrAvoidListFull);
      return 2;
    }
    saved_.push_back(record);
  }
  return Write() ? 1 : 0;
}

int AvoidAreas::Change(const tagMEKAVOIDINFO& record) {
  if (TypeOf(record) > kAvoidLastType || !Search(record, SearchMode::kReplace)) return 0;
  return Write() ? 1 : 0;
}

int AvoidAreas::Delete(const tagMEKAVOIDINFO& record) {
  if (TypeOf(record) > kAvoidLastType || !Search(record, SearchMode::kDelete)) return 0;
  return Write() ? 1 : 0;
}

int AvoidAreas::DeleteAll() {
  saved_.clear();
  return Write() ? 1 : 0;
}

// *out points into output_ and holds only until the next GetAll, Check, Start or Stop. Mode 0
// lists waiting areas as well; mode 1 gives active ones and uses up the once-only and temporary
// areas.
int AvoidAreas::GetAll(tagMEKAVOIDINFO** out, int mode) {
  if (out == nullptr || mode < 0 || mode > 1) return 0;
  const bool forRoute = mode == 1;
  if (saved_.empty() && !forRoute) return 0;
  output_.clear();
  bool removed = false;
  for (size_t i = 0; i < saved_.size();) {
    const tagMEKAVOIDINFO& r = saved_[i];
    const Activity activity = ActivityAt(r, now_);
    if (activity == Activity::kExpired || (activity == Activity::kActive && forRoute && TypeOf(r) == kAvoidOnce)) {
      // r refers into saved_, so it must be copied before the erase.
      if (activity == Activity::kActive) output_.push_back(r);
      saved_.erase(saved_.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
      continue;
    }
    if (activity == Activity::kActive || !forRoute) output_.push_back(r);
    ++i;
  }
  if (removed) Write();
  if (forRoute) {
    output_.insert(output_.end(), temporary_.begin(), temporary_.end());
    temporary_.clear();
  }
  *out = output_.data();
  return static_cast<int>(output_.size());
}

int AvoidAreas::Check(int32_t meshNo, int32_t roadNo) {
  tagMEKAVOIDINFO* list = nullptr;
  const int count = GetAll(&list, 0);
  for (int i = 0; i < count; ++i) {
    if (list[i].meshNo == meshNo && list[i].roadNo == roadNo) return 1;
  }
  return 0;
}

int AvoidAreas::AddTemp(tagMEKAVOIDINFO record) {
  if (TypeOf(record) != kAvoidOnce) return 0;
  FillRouteIds(&record);
  if (temporary_.size() >= kMaxTemporaryAvoid) return 0;
  for (const tagMEKAVOIDINFO& held : temporary_) {
    if (SameRoad(held, record)) return 1;
  }
  temporary_.push_back(record);
  return 1;
}

// Bytes are packed lowest first: date 0x0A0F0319 is year 25, month 3, day 15, hour 10. A rejected
// time leaves the previous one in force.
int AvoidAreas::SetGpsTime(uint32_t date, uint32_t time) {
  GpsTime t;
  t.year = static_cast<uint8_t>(date);
  t.month = static_cast<uint8_t>(date >> 8);
  t.day = static_cast<uint8_t>(date >> 16);
  t.hour = static_cast<uint8_t>(date >> 24);
  t.minute = static_cast<uint8_t>(time);
  t.second = static_cast<uint8_t>(time >> 8);
  if (t.year % 100 <= kLastInvalidYear) {
    now_ = GpsTime{};
    return 1;
  }
  if (t.month > kMaxMonth || t.day > kMaxDay || t.hour > kMaxHour || t.minute > kMaxMinute) {
    COMM_SetLastError(kErrBadGpsTime);
    return 0;
  }
  now_ = t;
  return 1;
}

}  // namespace user
