#include "gnss_frames.h"

#include <algorithm>
#include <cstring>
#include <list>

namespace midloc {
namespace {

constexpr size_t kBufferBytes = 4096;
constexpr size_t kMostMarkers = 60;
constexpr size_t kMostQueued = 60;
constexpr size_t kLongestStretch = 127;
constexpr uint8_t kStart = 0x81;
constexpr uint8_t kEnd = 0x82;
constexpr uint8_t kEscape = 0x80;

struct Known {
  uint16_t identifier;
  size_t length;
  GnssMessage kind;
};
constexpr Known kKnown[] = {
    {0x3002, 51, GnssMessage::kNavigation},
    {0x3102, 43, GnssMessage::kSecondNavigation},
    {0x3201, 23, GnssMessage::kDateTime},
    {0x3301, 12, GnssMessage::kSatellite},
};

uint8_t g_buffer[kBufferBytes];
size_t g_fill = 0;
// The messages in arrival order; each kind's queue is its share of it. A
// list, which takes no block until a message comes: a deque takes one as the
// library loads, and one refused there would end the process.
std::list<GnssQueued> g_queue;

// A checked and unescaped stretch is queued when its identifier and length
// name a message; true when the stretch was a whole frame.
bool QueueFrame(const uint8_t* stretch, size_t length) {
  if (length < 2 || stretch[length - 1] != kEnd) return false;
  unsigned sum = 0;
  for (size_t i = 0; i < length; ++i) sum += stretch[i];
  if ((sum & 0xff) != 0) return false;
  uint8_t message[kLongestStretch + 1];
  size_t unescaped = 0;
  message[unescaped++] = stretch[0];
  for (size_t i = 1; i + 1 < length; ++i) {
    if (stretch[i] == kEscape && i + 2 < length) {
      message[unescaped++] = static_cast<uint8_t>(stretch[++i] - kEscape);
    } else {
      message[unescaped++] = stretch[i];
    }
  }
  message[unescaped++] = stretch[length - 1];
  if (unescaped < 3) return true;
  const uint16_t identifier = static_cast<uint16_t>(message[1] << 8 | message[2]);
  for (const Known& known : kKnown) {
    if (known.identifier != identifier || known.length != unescaped) continue;
    if (g_queue.size() >= kMostQueued) return true;  // dispatched before the next chunk
    GnssQueued queued{known.kind, {}};
    std::memcpy(queued.bytes, message, unescaped);
    g_queue.push_back(queued);
  }
  return true;
}

}  // namespace

int32_t GnssFeedChunk(const uint8_t* data, size_t length) {
  length = std::min(length, kGnssFeedChunk);
  if (g_fill + length >= kBufferBytes) g_fill = 0;
  std::memcpy(g_buffer + g_fill, data, length);
  g_fill += length;

  size_t markers[kMostMarkers];
  size_t found = 0;
  const uint8_t* const end = g_buffer + g_fill;
  for (const uint8_t* at = g_buffer; found < kMostMarkers && at < end; ++at) {
    at = static_cast<const uint8_t*>(std::memchr(at, kStart, size_t(end - at)));
    if (at == nullptr) break;
    markers[found++] = size_t(at - g_buffer);
  }
  if (found < 2) return static_cast<int32_t>(g_queue.size());
  for (size_t m = 0; m + 1 < found; ++m) {
    const size_t stretch = markers[m + 1] - markers[m];
    if (stretch <= kLongestStretch) QueueFrame(g_buffer + markers[m], stretch);
  }
  const size_t last = markers[found - 1];
  const size_t tail = g_fill - last;
  if (tail > kLongestStretch || QueueFrame(g_buffer + last, tail)) {
    g_fill = 0;
  } else {
    // An incomplete frame waits at the start of the buffer.
    std::memmove(g_buffer, g_buffer + last, tail);
    g_fill = tail;
  }
  return static_cast<int32_t>(g_queue.size());
}

bool GnssTakeOldest(GnssQueued* out) {
  if (g_queue.empty()) return false;
  *out = g_queue.front();
  g_queue.pop_front();
  return true;
}

}  // namespace midloc
