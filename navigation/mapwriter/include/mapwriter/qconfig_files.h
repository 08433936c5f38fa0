// The middleware's configuration files, written from their layouts:
// "TarvoRes/Qconfig.dat" (descriptor tables and two value blocks),
// "Qconfig.ini" (name=value lines) and "QconfigUser.dat" (the user fields
// between two checksums). All numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

constexpr size_t kQconfigBlockBytes = 11064;
constexpr size_t kQconfigDescriptorBytes = 44;
constexpr size_t kQconfigNameBytes = 32;

// One descriptor: field offset and size in the value block, name, type
// (0 and 5 integer, 1 text, 2 and 4 integer pair, 3 four integers).
struct QconfigField {
  uint32_t offset;
  uint32_t size;
  std::string name;  // at most 32 bytes; 32 leaves it unterminated
  uint32_t type;
};

// An 11,064-byte value block; a new one holds 11064 in its first word.
class QconfigBlock {
 public:
  QconfigBlock();
  void SetI32(size_t offset, int32_t value);
  void SetI16(size_t offset, int16_t value);
  void SetText(size_t offset, const std::string& text);  // terminated
  int32_t I32(size_t offset) const;
  int16_t I16(size_t offset) const;
  std::string Text(size_t offset) const;
  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct QconfigDat {
  std::vector<QconfigField> iniKeys;     // table 1
  std::vector<QconfigField> userFields;  // table 2
  std::vector<QconfigField> hostItems;   // table 3
  QconfigBlock defaults;                 // value block 1
  QconfigBlock values;                   // value block 2
};

std::vector<uint8_t> QconfigDatBytes(const QconfigDat& dat);

// The configuration files' checksum, from its description: of the n = size/4
// little-endian words, the first ceil(n/4) XORed; 0 below 4 bytes.
uint32_t QconfigChecksum(const uint8_t* data, size_t size);

// QconfigUser.dat holding, for each table-2 field, its bytes of block.
std::vector<uint8_t> QconfigUserBytes(uint32_t datChecksum, const std::vector<QconfigField>& userFields,
                                      const QconfigBlock& block);

// Qconfig.ini from its lines, each ended with "\r\n".
std::vector<uint8_t> QconfigIniBytes(const std::vector<std::string>& lines);

}  // namespace mapwriter
