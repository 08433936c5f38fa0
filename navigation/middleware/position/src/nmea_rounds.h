// Sentence assembly and the processing rounds, one assembler per talker
// family.
#pragma once

#include <cstdint>
#include <string_view>

#include "nmea_sentences.h"

namespace midloc {

// 1 when the text completed an RMC sentence whose round counts (GPS mode:
// any; GNSS mode: one whose checksum matched), else 0.
int32_t ParseNmeaText(NmeaFamily family, std::string_view text);
// The last RMC sentence stored (100 bytes, terminated).
const char* KeptRmc();
// Buffers, pending flags and assemblers cleared (the forced 'A' count runs
// for the life of the process).
void ResetRounds();

}  // namespace midloc
