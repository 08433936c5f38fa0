// The one clamp of an int to a byte's range, for the platform stand-ins and
// every engine above them.
#pragma once

namespace pixels {

inline unsigned char ClampByte(int v) {
  return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace pixels
