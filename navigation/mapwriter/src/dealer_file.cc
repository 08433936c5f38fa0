// The dealer files.
#include "mapwriter/dealer_file.h"

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

// Cuts a long text without complaint, and a text that fills its field has no zero after it.
void Text(bytes::Writer& out, const std::string& text, size_t field) {
  const size_t kept = text.size() < field ? text.size() : field;
  out.bytes(text.data(), kept);
  out.zeros(field - kept);
}

}  // namespace

std::vector<uint8_t> DealerFileBytes(const std::vector<DealerEntry>& dealers, uint16_t layoutWord) {
  bytes::Writer out;
  // The layout word is the high half and the count the low half: layout 1 with 3 dealers gives
  // 0x00010003.
  out.u32le(static_cast<uint32_t>(layoutWord) << 16 | static_cast<uint16_t>(dealers.size()));
  const bool current = layoutWord != 0;
  // With a nonzero layout word the texts take 224 bytes from offset 20, so value244 falls at 244
  // and a record has 252 bytes. With zero they take 500, and a record has 528.
  const size_t textSizes[5] = {current ? 64u : 100u, current ? 64u : 100u, current ? 32u : 100u,
                               current ? 32u : 100u, current ? 32u : 100u};
  for (const DealerEntry& d : dealers) {
    out.u16le(d.number);
    out.u16le(current ? d.brand : 0);
    out.i32le(d.x);
    out.i32le(d.y);
    out.i32le(d.value12);
    out.i32le(d.value16);
    const std::string* texts[5] = {&d.name, &d.address, &d.third, &d.fourth, &d.fifth};
    for (int i = 0; i < 5; ++i) Text(out, *texts[i], textSizes[i]);
    out.i32le(d.value244);
    out.i32le(d.adminCode);
  }
  return out.data();
}

}  // namespace mapwriter
