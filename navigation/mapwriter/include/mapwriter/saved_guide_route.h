// Saved guide route files in the older layout, which the engine reads but no
// longer writes: its route image is 6,696 bytes, each of its seven journey
// POIs 420 bytes (the current 424-byte POI without its word at 20).
#pragma once

#include <cstdint>
#include <vector>

namespace mapwriter {

// A saved guide route in the current layout (u32 sum, 112-byte header,
// 6,724-byte route image from byte 116, point data) rewritten in the older
// one: the journey POIs at 1,836 lose their word at 20, the rest follows
// unchanged, and the sum is made to hold again. Empty when the input is
// shorter than a header and image.
std::vector<uint8_t> OlderSavedGuideRoute(const std::vector<uint8_t>& current);

// A saved guide route in the current full form made longer than int's metres
// can count: the first point of `current` repeated `count` times, each
// `metres` long and starting where the one before ends (held at int's end),
// the image's point count and whole length (held likewise) to match, and the
// sum made to hold again. Empty when the input is not a full-form route.
std::vector<uint8_t> LongSavedGuideRoute(const std::vector<uint8_t>& current, int32_t count, uint16_t metres);

}  // namespace mapwriter
