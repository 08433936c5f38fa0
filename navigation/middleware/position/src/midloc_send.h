// Samples of one sign type to the positioning module, each with its tick;
// the engine's result.
#pragma once

#include <cstdint>

namespace midloc {

int32_t SendValue(int32_t type, int32_t value, int32_t tick);
// Sign type 18 from a receiver's course (1/100 degree) at its speed (1/100
// km/h). The engine reads an azimuth of 0 as none: a moving receiver's due
// north goes as the full circle, the same direction.
int32_t SendCourse(int32_t course, int32_t speed, int32_t tick);
int32_t SendTriple(int32_t type, int32_t a, int32_t b, int32_t c, int32_t tick);
int32_t SendLetter(int32_t type, char letter, int32_t tick);
// Sign type 17: the converted pair, or the received one when either
// converted value is 0 or less, then the received pair.
int32_t SendPosition(char eastWest, char northSouth, int32_t convertedX, int32_t convertedY, int32_t x, int32_t y,
                     int32_t tick);
void KeepConvertedPosition(int32_t x, int32_t y);

}  // namespace midloc
