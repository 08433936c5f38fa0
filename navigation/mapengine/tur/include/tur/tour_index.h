// The tour index file "touridx.tdt" (all values little-endian):
//   0..111   file header: layout mode (byte 0: 1 national, 2 per province,
//            3 per city; any other value is damage), version text at 4
//            (32 bytes)
//   112      counts (16-bit): admin records A (< 6001), class records K
//            (<= 1000), characters N, words W (< 37801), spellings S, one
//            not read; then offsets (32-bit): class table, admin table,
//            character tables, one not read, area description directory
//   character tables: 5 x N 16-bit values (GBK code, three not read,
//            spelling number); W words (byte count L <= 12, L bytes of ids,
//            L bytes of spelling numbers); S spellings (L <= 11 letters,
//            0 = 'A')
//   class table: group count (32-bit); per group code, sub-class count,
//            name (16-bit byte count + ids), second name; then its
//            sub-classes: code, a kept value, name, second name
//   admin table: province count P (1 byte); A records of a 16-byte head
//            (code, child count, name byte count L, 13 bytes) + L bytes of
//            ids + L bytes not read; provinces first, then their cities,
//            then the cities' districts
//   description directory: count (1 byte); entries of province number
//            (1 byte, 0 = country), 3 bytes, offset of (32-bit length, ids)
// Texts are 16-bit ids: 1..N a character, above N word id - N - 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tur {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kVersionOffset = 4;
constexpr size_t kVersionBytes = 32;
constexpr size_t kMaxAdmins = 6000;
constexpr size_t kMaxClasses = 1000;
constexpr size_t kMaxWords = 37800;
constexpr size_t kMaxWordBytes = 12;
constexpr size_t kMaxSpellingBytes = 11;
constexpr size_t kMaxNameIds = 32;      // 64 bytes of ids kept per name
constexpr size_t kMaxSubClasses = 35;   // sub-classes handed out per group
constexpr size_t kMaxChildren = 47;     // children handed out per area
constexpr size_t kMaxInitials = 32;

using Ids = std::vector<uint16_t>;

struct TourClass {
  uint16_t code = 0;      // group: stored code (+1 = group number); sub-class: its code
  uint16_t countOrValue = 0;  // group: sub-class count; sub-class: the kept value
  Ids name;
  Ids secondName;
};

struct TourAdmin {
  uint8_t code = 0;  // province number, or number within the parent
  uint8_t childCount = 0;
  uint32_t firstChild = 0;  // index of the first child record
  Ids name;
  std::string initials;  // upper-case first letters of the name's spellings
};

struct TourDescription {
  uint8_t province = 0;  // 0: the whole country
  uint32_t offset = 0;
};

struct TourIndex {
  std::array<uint8_t, kHeaderBytes> header{};
  uint32_t characterCount = 0;
  std::vector<uint16_t> gbk;          // per character, GBK bytes low byte first
  std::vector<uint16_t> spellingOf;   // per character, 0 = none
  std::vector<Ids> words;
  std::vector<Ids> wordSpellings;
  std::vector<std::string> spellings;  // numbered from 1
  size_t groupCount = 0;
  std::vector<TourClass> classes;  // groups first, then the sub-classes in group order
  size_t provinceCount = 0;
  std::vector<TourAdmin> admins;
  std::vector<TourDescription> descriptions;

  uint8_t mode() const { return header[0]; }
};

// Whether a header's byte 0 names a layout mode (1, 2 or 3).
constexpr bool IsLayoutMode(uint8_t mode) { return mode >= 1 && mode <= 3; }

// Parses the whole index; false (out untouched) for damage or counts out of
// range. Child ranges that run past the records are cut to what exists.
bool ParseTourIndex(const uint8_t* data, size_t size, TourIndex* out);

// The admin record of a province number, or -1.
int32_t FindProvince(const TourIndex& index, int32_t province);
// The admin record of a child (by its code within the parent), or -1.
int32_t FindChild(const TourIndex& index, int32_t parent, int32_t code);

// GBK text of ids (two bytes a character); unknown ids are skipped.
std::string DecodeIds(const TourIndex& index, const Ids& ids);
// Reads a description (32-bit byte length, ids) at offset of data.
bool ReadDescriptionIds(const uint8_t* data, size_t size, uint32_t offset, Ids* out);

}  // namespace tur
