// Track files in the track folder (layout in layout/user/user_file_layout.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "user/user_file_layout.h"

namespace user {

constexpr size_t kTrackPointBytes = userfilelayout::kTrackPointBytes;
constexpr size_t kGpsPointBytes = userfilelayout::kGpsPointBytes;
constexpr size_t kTrackInfoBytes = userfilelayout::kTrackInfoBytes;
constexpr size_t kTrackPointsOffset = userfilelayout::kTrackPointsAt;
constexpr size_t kTrackNameBytes = userfilelayout::kTrackNameBytes;
constexpr size_t kTrackTimeBytes = userfilelayout::kTrackTimeBytes;
constexpr uint32_t kMaxTrackPoints = 2000;
constexpr size_t kMaxTrackFileBytes = kTrackPointsOffset + kTrackPointBytes * kMaxTrackPoints + 4;
// An empty track file: header, zero block, sum.
constexpr size_t kEmptyTrackFileBytes = kTrackPointsOffset + 4;

using TrackPointBytes = std::array<uint8_t, kTrackPointBytes>;

// The fields of a stored point the module reads.
struct TrackPointFields {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double heading = 0;
};
TrackPointFields ReadPointFields(const TrackPointBytes& point);
// "%02d" x 6 of the point's date and time.
std::string PointTimeText(const TrackPointFields& p);

struct TrackInfoBlock {
  std::string name;
  std::string startTime;
  std::string endTime;
  int32_t firstX = 0, firstY = 0, lastX = 0, lastY = 0;
  uint16_t colorIndex = 0;
  uint16_t shown = 0;
};

struct TrackFile {
  TrackInfoBlock info;
  std::vector<TrackPointBytes> points;
};

// The "V 2.00" bytes of a track (the count is the number of points).
std::vector<uint8_t> BuildTrackFile(const TrackFile& track);
// The "V 1.00" bytes of a track, as older recordings left them.
std::vector<uint8_t> BuildOldTrackFile(const TrackFile& track);

enum class TrackFileState { kGood, kOldLayout, kDamaged };
// Reads a file's bytes. kOldLayout: a "V 1.00" file, converted (shown flag 0,
// first and last point taken from the points); kDamaged: anything else that
// is not a sound "V 2.00" file (sum, count and size agreeing).
TrackFileState ParseTrackFile(const std::vector<uint8_t>& file, TrackFile* track);
// True when the start of a file (up to its first 600 bytes) is a "V 2.00"
// or "V 1.00" header and information counting more than 2000 points.
bool CountsMoreThanMaxPoints(const std::vector<uint8_t>& start);

}  // namespace user
