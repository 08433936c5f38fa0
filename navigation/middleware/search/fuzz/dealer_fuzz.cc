// The dealer file reader on any bytes: a file is taken only when its count
// describes it, and every text stays terminated within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dealer_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<midsearch::Dealer> dealers;
  if (!midsearch::ParseDealerFile(data, size, &dealers)) {
    if (!dealers.empty()) std::abort();
    return 0;
  }
  const size_t record = size >= 4 && (data[2] | data[3]) != 0 ? midsearch::kDealerRecord : midsearch::kOldDealerRecord;
  if (4 + dealers.size() * record != size) std::abort();
  for (const midsearch::Dealer& d : dealers) {
    if (strnlen(d.name, sizeof d.name) == sizeof d.name || strnlen(d.fifth, sizeof d.fifth) == sizeof d.fifth) {
      std::abort();
    }
  }
  return 0;
}
