// The tour index file "touridx.tdt" (layout in layout/tur/tour_layout.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tur/tour_layout.h"

namespace tur {

constexpr size_t kHeaderBytes = tourlayout::kHeaderBytes;
constexpr size_t kVersionOffset = tourlayout::kVersionAt;
constexpr size_t kVersionBytes = tourlayout::kVersionBytes;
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
