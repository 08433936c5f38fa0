// Frames of the dead-reckoning GNSS module in the receiver's byte stream:
// 0x81, identifier, body, checksum, 0x82, with 0x80 escaping the byte after
// it. Complete frames are queued by message kind in arrival order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace midloc {

enum class GnssMessage : uint8_t { kNavigation, kSecondNavigation, kDateTime, kSatellite };

inline constexpr size_t kGnssLongestMessage = 51;

struct GnssQueued {
  GnssMessage kind;
  uint8_t bytes[kGnssLongestMessage];  // the unescaped frame from its start marker
};

// Appends at most kGnssFeedChunk bytes and queues the frames now complete;
// the number of messages queued.
inline constexpr size_t kGnssFeedChunk = 512;
int32_t GnssFeedChunk(const uint8_t* data, size_t length);
// The oldest queued message; false when none is left.
bool GnssTakeOldest(GnssQueued* out);
// Forgets the satellite run being written and the kept date and time: after
// a clean-up the next run starts at the table's first entry, and positions go
// unconverted until a new date arrives.
void ResetGnssDispatch();

}  // namespace midloc
