// The dealer files "DealerInfo.dat" and "DealerInfoEng.dat": a 32-bit header
// whose low half is the dealer count and whose high half, when not 0, marks
// the current 252-byte records (older files hold 528-byte records, read into
// the same fields with texts cut to the current sizes and brand 0). The
// count must describe the file: a file shorter than the count's records, or
// with bytes left over, is refused. Admin codes 0-99 are province numbers
// and are scaled by 10000 (negative codes stay as they are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midsearch {

struct Dealer {
  uint16_t number;
  uint16_t brand;
  int32_t x, y;  // 1e-6 degree
  int32_t value12, value16;
  char name[64];
  char address[64];
  char third[32];
  char fourth[32];
  char fifth[32];
  int32_t value244;
  int32_t adminCode;
};

constexpr size_t kDealerRecord = 252;
constexpr size_t kOldDealerRecord = 528;

// false for a file that does not hold what its header says.
bool ParseDealerFile(const uint8_t* data, size_t size, std::vector<Dealer>* out);

}  // namespace midsearch
