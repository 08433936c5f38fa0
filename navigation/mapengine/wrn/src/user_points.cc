// The user's own safety points: kept, saved, deleted, cleared and written.
#include <sys/stat.h>

#include <algorithm>

#include "comm/guarded.h"
#include "modules/wrn.h"
#include "ownedpath/ownedpath.h"
#include "wrn/wrn_state.h"

namespace wrn {
namespace {

// Keeps the user's points in memory and in their file in step. Saving, deleting and clearing each
// edit a copy of the list and pass it to Commit, which writes the file first, if asked, and then
// swaps the copy in. Running out of memory or failing to write therefore leaves the old list in
// place. Each public call needs the user block and returns 0 without it.
constexpr int32_t kMinX = 70000000, kMaxX = 140000000;
constexpr int32_t kLowestY = 14999999, kMaxY = 60000000;
constexpr int kReplaced = 2;
constexpr const char* kUserFileName = "dspoi.pat";
constexpr mode_t kUserFileMode = S_IRUSR | S_IWUSR;

// Exact coordinates are a point's whole identity; type and direction play no part, so saving at a
// taken place replaces the point there.
bool SamePlace(const tagMEKUSERSAFEPOINT& a, const tagMEKUSERSAFEPOINT& b) { return a.x == b.x && a.y == b.y; }

// Replaces dspoi.pat whole below the user folder as named, never through a
// link (a temporary beside it, fsync, rename, folder fsync): a failed or
// killed save leaves the last saved file as it was.
int WriteFile(const UserBlock& user, const std::vector<tagMEKUSERSAFEPOINT>& points) {
  // Without a folder nothing can be written, so an edit that asks for saving fails and is not
  // applied.
  if (user.folder.empty()) return 0;
  const std::vector<uint8_t> data = SerializeUserPoints(points);
  return ownedpath::Replace(UserFilePlace(user), data.data(), data.size(), kUserFileMode, false) ? 1 : 0;
}

// Saves `points` when asked, and only then makes them the block's own: a
// failed save leaves memory as it was, matching the file.
int Commit(UserBlock* user, std::vector<tagMEKUSERSAFEPOINT> points, bool save) {
  if (save && WriteFile(*user, points) == 0) return 0;
  user->points = std::move(points);
  return 1;
}

}  // namespace
}  // namespace wrn

using wrn::State;

int WRN_WriteUserData() {
  const wrn::WrnState& s = State();
  if (s.user == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return wrn::WriteFile(*s.user, s.user->points); });
}

int WRN_GetUserData(int32_t* count, tagMEKUSERSAFEPOINT** points, int32_t reload) {
  wrn::WrnState& s = State();
  if (s.user == nullptr || (reload != 0 && reload != 1)) return 0;
  if (reload == 1) {
    const int loaded = COMM_Guarded(kNoMemoryCode, 0, [&] { return wrn::LoadUserPoints(s.user.get()); });
    // From here on the other calls find no block and return 0.
    if (loaded == wrn::kUserFileUnreadable) s.user.reset();  // the file is there: never saved over
    if (loaded != 1) return 0;
  }
  if (count != nullptr) *count = int32_t(s.user->points.size());
  // Leads into the block's own vector, so a later edit or reload makes the pointer stale.
  if (points != nullptr) *points = s.user->points.empty() ? nullptr : s.user->points.data();
  return 1;
}

int WRN_SaveUserData(tagMEKUSERSAFE point) {
  wrn::WrnState& s = State();
  if (s.user == nullptr) return 0;
  const tagMEKUSERSAFEPOINT& p = point.point;
  // The lower y bound is itself refused, so 15000000 is the smallest y accepted; the other three
  // bounds are inclusive.
  if (p.x < wrn::kMinX || p.x > wrn::kMaxX || p.y <= wrn::kLowestY || p.y > wrn::kMaxY) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    std::vector<tagMEKUSERSAFEPOINT> points = s.user->points;
    int result = 1;
    auto same = std::find_if(points.begin(), points.end(), [&](const auto& q) { return wrn::SamePlace(q, p); });
    if (same != points.end()) {
      *same = p;
      result = wrn::kReplaced;
    } else {
      // New points go to the front, and a full list gives up its last one. A replaced point keeps
      // its position.
      if (points.size() >= wrn::kMaxUserPoints) points.pop_back();
      points.insert(points.begin(), p);
    }
    // Gives 1 for a new point, 2 for a replaced one and 0 when the write failed.
    return wrn::Commit(s.user.get(), std::move(points), point.saveFlag >= 1) == 1 ? result : 0;
  });
}

int WRN_DeleteUserData(tagMEKUSERSAFE point) {
  wrn::WrnState& s = State();
  if (s.user == nullptr) return 0;
  const std::vector<tagMEKUSERSAFEPOINT>& kept = s.user->points;
  auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& q) { return wrn::SamePlace(q, point.point); });
  if (same == kept.end()) return 0;
  // The position is kept as an index because an iterator into the block's list cannot be used on
  // the copy.
  const auto at = same - kept.begin();
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    std::vector<tagMEKUSERSAFEPOINT> points = s.user->points;
    points.erase(points.begin() + at);
    return wrn::Commit(s.user.get(), std::move(points), point.saveFlag >= 1);
  });
}

int WRN_ClearUserData(int32_t type, int32_t* remaining) {
  wrn::WrnState& s = State();
  if (s.user == nullptr) return 0;
  return COMM_Guarded(kNoMemoryCode, 0, [&] {
    std::vector<tagMEKUSERSAFEPOINT> points = s.user->points;
    if (type < 0) {
      points.clear();
    } else {
      // Only the low byte of a type counts, so 260 clears the same points as 4.
      const auto lowByte = uint8_t(type);
      points.erase(
          std::remove_if(points.begin(), points.end(), [&](const auto& q) { return uint8_t(q.type) == lowByte; }),
          points.end());
    }
    const bool removed = points.size() != s.user->points.size();
    // Clearing always saves, but a call that matches nothing skips the write and still succeeds.
    const int result = removed ? wrn::Commit(s.user.get(), std::move(points), true) : 1;
    // Counted from the block, since the copy may have been moved away; after a failed save this is
    // the unchanged number.
    if (remaining != nullptr) *remaining = int32_t(s.user->points.size());
    return result;
  });
}
