/*
 * Serialises a block of settings, its field descriptors and a plain list of text lines into the
 * bytes of configuration files. A QconfigBlock is one fixed-size byte image: the setters store
 * little-endian values at byte offsets and the getters read them back, with out-of-range access
 * reported by an exception. QconfigDatBytes writes table sizes, descriptor tables and two whole
 * blocks. QconfigUserBytes copies just the spans that the given descriptors name, between a
 * checksum from the caller and one of its own.
 */
#include "mapwriter/qconfig_files.h"

#include <algorithm>
#include <stdexcept>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

void CheckInside(size_t offset, size_t size) {
  if (offset + size > kQconfigBlockBytes) throw std::out_of_range("field outside the value block");
}

void PutField(bytes::Writer& out, const QconfigField& field) {
  // A name may fill the whole field and then has no zero after it; a longer one would make the
  // padding count below wrap around.
  if (field.name.size() > kQconfigNameBytes) throw std::length_error("descriptor name over 32 bytes");
  out.u32le(field.offset);
  out.u32le(field.size);
  out.bytes(field.name.data(), field.name.size());
  out.zeros(kQconfigNameBytes - field.name.size());
  out.u32le(field.type);
}

}  // namespace

// The first four bytes hold the block's own size, so a fresh block is not all zero and a write at
// offset 0 replaces that size.
QconfigBlock::QconfigBlock() : bytes_(kQconfigBlockBytes, 0) { SetI32(0, static_cast<int32_t>(kQconfigBlockBytes)); }

void QconfigBlock::SetI32(size_t offset, int32_t value) {
  CheckInside(offset, 4);
  const auto word = static_cast<uint32_t>(value);
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(word >> (8 * i));
}

void QconfigBlock::SetI16(size_t offset, int16_t value) {
  CheckInside(offset, 2);
  const auto half = static_cast<uint16_t>(value);
  bytes_[offset] = static_cast<uint8_t>(half);
  bytes_[offset + 1] = static_cast<uint8_t>(half >> 8);
}

void QconfigBlock::SetText(size_t offset, const std::string& text) {
  // The extra byte is the closing zero, so four characters need five free bytes before the block's
  // end.
  CheckInside(offset, text.size() + 1);
  std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  bytes_[offset + text.size()] = 0;
}

int32_t QconfigBlock::I32(size_t offset) const {
  int32_t value = 0;
  bytes::Reader reader(bytes_.data(), bytes_.size());
  if (!reader.seek(offset) || !reader.i32le(&value)) throw std::out_of_range("field outside the value block");
  return value;
}

int16_t QconfigBlock::I16(size_t offset) const {
  int16_t value = 0;
  bytes::Reader reader(bytes_.data(), bytes_.size());
  if (!reader.seek(offset) || !reader.i16le(&value)) throw std::out_of_range("field outside the value block");
  return value;
}

std::string QconfigBlock::Text(size_t offset) const {
  CheckInside(offset, 0);
  auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
  // Text that meets no zero runs to the end of the block.
  return std::string(begin, std::find(begin, bytes_.end(), uint8_t{0}));
}

std::vector<uint8_t> QconfigDatBytes(const QconfigDat& dat) {
  bytes::Writer out;
  out.u32le(static_cast<uint32_t>(dat.iniKeys.size()));
  out.u16le(static_cast<uint16_t>(dat.userFields.size()));
  out.u16le(static_cast<uint16_t>(dat.hostItems.size()));
  for (const auto* table : {&dat.iniKeys, &dat.userFields, &dat.hostItems}) {
    for (const QconfigField& field : *table) PutField(out, field);
  }
  out.bytes(dat.defaults.bytes().data(), kQconfigBlockBytes);
  out.bytes(dat.values.bytes().data(), kQconfigBlockBytes);
  return out.data();
}

uint32_t QconfigChecksum(const uint8_t* data, size_t size) {
  const size_t words = size / 4;
  // A quarter of the whole words, rounded up, enters the sum: 40 bytes are 10 words, of which the
  // first 3 are XORed. Fewer than 4 bytes give 0.
  const size_t taken = (words + 3) / 4;
  uint32_t sum = 0;
  bytes::Reader reader(data, size);
  for (size_t i = 0; i < taken; ++i) {
    uint32_t word = 0;
    reader.u32le(&word);
    sum ^= word;
  }
  return sum;
}

std::vector<uint8_t> QconfigUserBytes(uint32_t datChecksum, const std::vector<QconfigField>& userFields,
                                      const QconfigBlock& block) {
  bytes::Writer out;
  out.u32le(datChecksum);
  for (const QconfigField& field : userFields) {
    CheckInside(field.offset, field.size);
    out.bytes(block.bytes().data() + field.offset, field.size);
  }
  // The sum is taken before it is appended, so it covers the leading checksum and the field bytes
  // but not itself.
  out.u32le(QconfigChecksum(out.data().data(), out.size()));
  return out.data();
}

std::vector<uint8_t> QconfigIniBytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace mapwriter
