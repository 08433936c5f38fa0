// ITU-T G.711 A-law and mu-law companding.
#pragma once

#include <cstdint>

uint8_t linear2alaw(int16_t sample);  // the top 13 bits of the sample
int16_t alaw2linear(uint8_t code);    // the segment's mid value
uint8_t linear2ulaw(int16_t sample);  // the top 14 bits of the sample
int16_t ulaw2linear(uint8_t code);
uint8_t alaw2ulaw(uint8_t code);      // G.711's transcoding tables
uint8_t ulaw2alaw(uint8_t code);
int16_t from8bit216bit(uint8_t sample);  // unsigned 8-bit PCM to 16 bits
