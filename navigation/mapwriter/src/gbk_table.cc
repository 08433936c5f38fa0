/*
 * Converts between GBK and UTF-16LE through iconv: one function builds a lookup table from
 * two-byte codes to UTF-16 units, the other encodes a string into GBK bytes. Both give a Converter
 * one character at a time, so a refusal concerns that character alone. The table records a refusal
 * as 0 and goes on, while the encoder throws.
 */
#include "mapwriter/gbk_table.h"

#include <iconv.h>

#include <stdexcept>
#include <string>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr int kLeads = 126, kTrails = 191;
constexpr size_t kSecondTableBytes = 57162, kThirdTableBytes = 480;

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  }
  ~Converter() { iconv_close(cd_); }
  // False when iconv refuses the input.
  bool Convert(const void* in, size_t inBytes, std::string* out) {
    // Puts the descriptor back in its initial state, so a refused input cannot affect the next
    // call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string input(static_cast<const char*>(in), inBytes);
    char* src = input.data();
    size_t left = inBytes;
    char buffer[256];
    char* dst = buffer;
    size_t room = sizeof buffer;
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<size_t>(-1)) return false;
    out->assign(buffer, dst);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::vector<uint8_t> GbkUnicodeTable() {
  Converter gbk("UTF-16LE", "GBK");
  bytes::Writer w;
  for (int lead = 0; lead < kLeads; ++lead) {
    for (int trail = 0; trail < kTrails; ++trail) {
      const uint8_t pair[2] = {static_cast<uint8_t>(0x81 + lead), static_cast<uint8_t>(0x40 + trail)};
      std::string unit;
      uint16_t value = 0;
      if (gbk.Convert(pair, 2, &unit) && unit.size() == 2) {
        // The low byte comes first: bytes 0x00 0x4E give 0x4E00.
        value = static_cast<uint16_t>(uint8_t(unit[0]) | uint8_t(unit[1]) << 8);
      }
      // Written even when 0, because position is the key: code 0x82 0x41 sits at byte 2 * (1 * 191
      // + 1) = 384.
      w.u16le(value);
    }
  }
  w.zeros(kSecondTableBytes + kThirdTableBytes);
  return w.data();
}

std::vector<uint8_t> ToGbk(const std::u16string& text) {
  Converter gbk("GBK", "UTF-16LE");
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    // Each unit goes in alone, so half of a surrogate pair is refused and the function throws.
    const uint8_t unit[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    std::string bytes;
    if (!gbk.Convert(unit, 2, &bytes)) throw std::runtime_error("not in GBK");
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace mapwriter
