// The four NMEA sentences the positioning reads, each into the current GPS
// record or the satellite table. GPS mode (talker GP) and GNSS mode (talkers
// GN and BD) differ in the time zone, the preset mode letter and the
// satellite numbers kept.
#pragma once

#include <string_view>

namespace midloc {

enum class NmeaFamily { kGps, kGnss };

// Each returns 0, or -1 for a sentence whose checksum does not match (left
// unread).
int ParseRmc(NmeaFamily family, std::string_view sentence);
int ParseGga(std::string_view sentence);
int ParseGsa(std::string_view sentence);
// firstOfSet: the first sentence of a GSV set, which clears the table.
int ParseGsv(NmeaFamily family, std::string_view sentence, bool firstOfSet);

// The GSV write index back to its start.
void ResetSentenceState();

}  // namespace midloc
