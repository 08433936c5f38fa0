// The dealer file reader.
#include "dealer_file.h"

#include <cstring>

#include "bytes/bytes.h"
#include "guidemid/midtext_bounded.h"

namespace midsearch {
namespace {

// Reads a whole dealer file from memory into one list of dealers. ParseDealerFile takes the count
// and the layout from the header, checks the size against both, and then has one of two readers
// fill each record in file order. Both readers share the text helper, which cuts longer texts to
// the current fields, so callers see one form whichever layout was read.
constexpr int32_t kProvinceNumberLimit = 99;
constexpr int32_t kProvinceScale = 10000;
// An old record is 20 bytes of numbers, five texts of 100 and two last integers: 20 + 500 + 8 =
// 528.
constexpr size_t kOldText = 100;

// A GBK text field of `from` bytes into one of N bytes: cut where a
// character ends and terminated.
template <size_t N>
bool Text(bytes::Reader& in, size_t from, char (&to)[N]) {
  // The start is taken before the skip, which moves the cursor past the field.
  const uint8_t* start = in.cursor();
  if (!in.skip(from)) return false;
  CopyBoundedGbkText(to, N, reinterpret_cast<const char*>(start), from);
  return true;
}

// Province numbers 0-99 become province codes; a negative code is left as it is.
int32_t ScaledAdminCode(int32_t code) { return code >= 0 && code <= kProvinceNumberLimit ? code * kProvinceScale : code; }

bool ReadCurrent(bytes::Reader& in, Dealer* d) {
  // The order of the reads is the byte layout, and the first one that fails stops the chain.
  return in.u16le(&d->number) && in.u16le(&d->brand) && in.i32le(&d->x) && in.i32le(&d->y) &&
         in.i32le(&d->value12) && in.i32le(&d->value16) && Text(in, sizeof d->name, d->name) &&
         Text(in, sizeof d->address, d->address) && Text(in, sizeof d->third, d->third) &&
         Text(in, sizeof d->fourth, d->fourth) && Text(in, sizeof d->fifth, d->fifth) && in.i32le(&d->value244) &&
         in.i32le(&d->adminCode);
}

bool ReadOld(bytes::Reader& in, Dealer* d) {
  d->brand = 0;
  return in.u16le(&d->number) && in.skip(2) && in.i32le(&d->x) && in.i32le(&d->y) && in.i32le(&d->value12) &&
         in.i32le(&d->value16) && Text(in, kOldText, d->name) && Text(in, kOldText, d->address) &&
         Text(in, kOldText, d->third) && Text(in, kOldText, d->fourth) && Text(in, kOldText, d->fifth) &&
         in.i32le(&d->value244) && in.i32le(&d->adminCode);
}

}  // namespace

bool ParseDealerFile(const uint8_t* data, size_t size, std::vector<Dealer>* out) {
  out->clear();
  bytes::Reader in(data, size);
  uint32_t header = 0;
  if (!in.u32le(&header)) return false;
  // A header of 0x00010003 means 3 current records, so exactly 3 * 252 = 756 bytes must follow.
  const size_t count = header & 0xffffu;
  const bool current = (header >> 16) != 0;
  const size_t record = current ? kDealerRecord : kOldDealerRecord;
  if (in.remaining() != count * record) return false;
  out->resize(count);
  for (Dealer& d : *out) {
    if (!(current ? ReadCurrent(in, &d) : ReadOld(in, &d))) {
      // The list is emptied so that a failed read leaves no half-filled dealers behind.
      out->clear();
      return false;
    }
    d.adminCode = ScaledAdminCode(d.adminCode);
  }
  return true;
}

}  // namespace midsearch
