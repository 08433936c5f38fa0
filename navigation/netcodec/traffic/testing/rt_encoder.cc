/*
 * Builds the bytes of traffic messages and wraps them in the answers a decoder has to read.
 * EncodeMessage gathers the labels as single bits, rounds them up to 32-bit groups and puts a
 * header byte and the fixed event fields before them. EncodeMessages joins such messages without
 * separators, and HttpDataAnswer or UdpPacket puts a header in front. The HTTP answers are first
 * written with zeros in bytes 0-1, which Seal then overwrites with the CRC, so a later change to
 * covered bytes calls for sealing again. Numbers are written high byte first.
 */
#include "rt_encoder.h"

#include "bytes/bytes.h"
#include "guidenet/rt_crc.h"

namespace rttest {
namespace {

// Width of the field after each 4-bit label, indexed by label. Labels 14 and 15 have no field.
constexpr int kFieldBits[16] = {3, 3, 5, 5, 5, 8, 8, 8, 8, 11, 16, 16, 16, 16, 0, 0};

// Collects bits, highest bit of each value first, since labels and fields do not fall on byte
// boundaries.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) bits_.push_back((value >> i & 1) != 0);
  }
  size_t size() const { return bits_.size(); }
  // The bits padded with zeros to whole 32-bit groups.
  std::vector<uint8_t> Groups(size_t groups) const {
    std::vector<uint8_t> out(groups * 4, 0);
    // Bits beyond the requested groups are dropped, which lets a test cut a label off at the end
    // of the message.
    for (size_t i = 0; i < bits_.size() && i < out.size() * 8; ++i) {
      if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
    return out;
  }

 private:
  std::vector<bool> bits_;
};

// The count is a single byte, so a text must not exceed 255 bytes for count and content to agree.
void PutCounted(bytes::Writer* out, const std::string& text) {
  out->u8(static_cast<uint8_t>(text.size()));
  out->bytes(text.data(), text.size());
}

}  // namespace

// Hours sit from bit 11, minutes from bit 5, and seconds are halved, so an odd second is lost.
// 9:15:00 gives 18432 + 480 = 0x49E0.
uint16_t PackTime(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

std::vector<uint8_t> EncodeMessage(const Message& m) {
  BitWriter content;
  for (const Label& label : m.labels) {
    if (label.label == Label::kGroupEnd) {
      const size_t at = content.size();
      content.Put(0, 4);
      content.Put(0, 3);
      // The 7 marker bits may cross a group border. A marker at bit 0 pads to 36 / 32 * 32 = 32,
      // but one at bit 28 ends at bit 35 and pads to 64.
      const size_t next = (at + 36) / 32 * 32;
      while (content.size() < next) content.Put(0, 1);
      continue;
    }
    content.Put(static_cast<uint32_t>(label.label), 4);
    content.Put(label.field, kFieldBits[label.label]);
  }
  const size_t contentGroups = (content.size() + 31) / 32;
  // The first group holds the fixed event fields, hence the 1. A count set by the caller wins: it
  // cuts surplus label bits or adds zero groups.
  const int groups = m.groups > 0 ? m.groups : static_cast<int>(1 + contentGroups);
  const bool extension = m.coordinates || m.oneByte || m.twoBytes || m.detailText || m.skipped1 || m.skipped2;

  bytes::Writer out;
  // Groups in the top 3 bits, duration in bits 2-4, extension flag in bit 1. One group, duration 3
  // and an extension give 0x2E.
  out.u8(static_cast<uint8_t>(groups << 5 | (m.duration & 7) << 2 | (extension ? 2 : 0)));
  out.u32be(static_cast<uint32_t>(m.diversion & 1) << 31 | static_cast<uint32_t>(m.direction & 1) << 30 |
            static_cast<uint32_t>(m.extent & 7) << 27 | static_cast<uint32_t>(m.eventCode & 0x7FF) << 16 |
            static_cast<uint32_t>(m.location & 0xFFFF));
  if (groups > 1) {
    const std::vector<uint8_t> rest = content.Groups(static_cast<size_t>(groups - 1));
    out.bytes(rest.data(), rest.size());
  }
  if (extension) {
    // The parts follow in flag order from the top bit down. An optional text that is set but empty
    // still raises its flag and writes a count of 0.
    uint8_t flags = 0;
    if (m.coordinates) flags |= 0x80;
    if (m.oneByte) flags |= 0x40;
    if (m.twoBytes) flags |= 0x20;
    if (m.detailText) flags |= 0x10;
    if (m.skipped1) flags |= 0x08;
    if (m.skipped2) flags |= 0x04;
    out.u8(flags);
    if (m.coordinates) {
      out.u32be(m.coordinates->first);
      out.u32be(m.coordinates->second);
    }
    if (m.oneByte) out.u8(0xAA);
    if (m.twoBytes) out.u16be(0xBBBB);
    if (m.detailText) PutCounted(&out, *m.detailText);
    if (m.skipped1) PutCounted(&out, *m.skipped1);
    if (m.skipped2) PutCounted(&out, *m.skipped2);
  }
  return out.data();
}

std::vector<uint8_t> EncodeMessages(const std::vector<Message>& messages) {
  std::vector<uint8_t> out;
  for (const Message& m : messages) {
    const std::vector<uint8_t> one = EncodeMessage(m);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

namespace {

// Bytes 0-1 take the CRC over bytes `from` onward.
void Seal(std::vector<uint8_t>* answer, size_t from) {
  // The answer must hold at least `from` bytes, as the length is a subtraction. `from` is 2 or
  // more, so the CRC never covers its own bytes.
  const uint16_t crc = HttpGetCRC16Code(answer->data() + from, static_cast<int>(answer->size() - from));
  (*answer)[0] = static_cast<uint8_t>(crc >> 8);
  (*answer)[1] = static_cast<uint8_t>(crc);
}

}  // namespace

// Bytes 2-8 of the header lie outside this CRC, unlike in the logon and batch-info answers, which
// are covered from byte 2.
void SealDataAnswer(std::vector<uint8_t>* answer) { Seal(answer, 9); }

// The header takes 9 bytes: CRC, control mark, block id, two filler bytes, batch time in bytes 6-7
// and one more filler byte.
std::vector<uint8_t> HttpDataAnswer(const std::vector<uint8_t>& messages, uint16_t batchTime, uint8_t controlMark,
                                    uint8_t blockId) {
  bytes::Writer out;
  out.u16be(0);
  out.u8(controlMark);
  out.u8(blockId);
  out.u16be(0x5A5A);
  out.u16be(batchTime);
  out.u8(0x5A);
  out.bytes(messages.data(), messages.size());
  std::vector<uint8_t> answer = out.data();
  SealDataAnswer(&answer);
  return answer;
}

// Always 12 bytes. The block id is in byte 2 and the status in byte 3, whereas a data answer has
// its block id in byte 3.
std::vector<uint8_t> HttpLogonAnswer(uint64_t validateId, uint8_t status, uint8_t blockId) {
  bytes::Writer out;
  out.u16be(0);
  out.u8(blockId);
  out.u8(status);
  out.u32be(static_cast<uint32_t>(validateId >> 32));
  out.u32be(static_cast<uint32_t>(validateId));
  std::vector<uint8_t> answer = out.data();
  Seal(&answer, 2);
  return answer;
}

// Always 6 bytes, with the status in byte 2, the time in bytes 3-4 and the span in byte 5. There
// is no block id.
std::vector<uint8_t> HttpBatchInfoAnswer(uint8_t status, uint16_t batchTime, uint8_t timeSpan) {
  bytes::Writer out;
  out.u16be(0);
  out.u8(status);
  out.u16be(batchTime);
  out.u8(timeSpan);
  std::vector<uint8_t> answer = out.data();
  Seal(&answer, 2);
  return answer;
}

// The header takes 11 bytes. Bytes 0-1 stay zero, as no CRC is written for a packet.
std::vector<uint8_t> UdpPacket(uint8_t count, uint8_t index, uint16_t former, uint16_t current,
                               const std::vector<uint8_t>& messages, uint8_t controlMark) {
  bytes::Writer out;
  out.u16be(0);
  out.u8(controlMark);
  out.u8(0);
  out.u8(count);
  out.u8(index);
  out.u16be(former);
  out.u16be(current);
  out.u8(0);
  out.bytes(messages.data(), messages.size());
  return out.data();
}

}  // namespace rttest
