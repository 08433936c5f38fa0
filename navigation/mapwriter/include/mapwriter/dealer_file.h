// The middleware's dealer files ("DealerInfo.dat", "DealerInfoEng.dat"): a
// 32-bit header (low half the count, high half the layout: not 0 for the
// 252-byte records, 0 for the older 528-byte ones) and the records. Texts
// are written as given (GBK bytes), cut to their fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

struct DealerEntry {
  uint16_t number = 0;
  uint16_t brand = 0;  // not stored in the older layout
  int32_t x = 0, y = 0;
  int32_t value12 = 0, value16 = 0;
  std::string name, address, third, fourth, fifth;
  int32_t value244 = 0;
  int32_t adminCode = 0;
};

// layoutWord: the header's high half (1 for the current layout, 0 older).
std::vector<uint8_t> DealerFileBytes(const std::vector<DealerEntry>& dealers, uint16_t layoutWord = 1);

}  // namespace mapwriter
