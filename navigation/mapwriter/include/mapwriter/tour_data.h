// Tour data: the index file "touridx.tdt" (character tables, classes, admin
// areas, area descriptions) and the POI file header, under
// <root>tourdata/dbdata/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

struct TourCharacter {
  uint8_t gbk[2];
  uint16_t spelling;  // 0: none
};
struct TourWord {
  std::vector<uint16_t> ids;
  std::vector<uint8_t> spellings;
};
struct TourClassRecord {
  uint16_t code;
  uint16_t value;  // sub-classes: the kept value; groups: ignored (the count is written)
  std::vector<uint16_t> name;
  std::vector<uint16_t> secondName;
};
struct TourGroupRecord {
  TourClassRecord head;  // code = group number - 1
  std::vector<TourClassRecord> subClasses;
};
struct TourAdminRecord {
  uint8_t code;
  uint8_t childCount;
  std::vector<uint16_t> name;
};
struct TourDescriptionRecord {
  uint8_t province;
  std::vector<uint16_t> ids;
};

struct TourIndexContent {
  uint8_t mode = 1;
  std::string version = "TOUR V01.00.0001";
  std::vector<TourCharacter> characters;
  std::vector<TourWord> words;
  std::vector<std::string> spellings;  // upper-case letters
  std::vector<TourGroupRecord> groups;
  uint8_t provinceCount = 0;
  std::vector<TourAdminRecord> admins;  // provinces, then cities, then districts
  std::vector<TourDescriptionRecord> descriptions;
};

// 6 characters (北 京 州 区 市 景), the word 北京 (id 7), 3 spellings (BEI,
// JING, ZHOU), one class group with one sub-class, province 11 (北京) and
// province 44 (州) with city 4401 (州市) and district 440106 (区), and a
// country description.
TourIndexContent SampleTourIndex(uint8_t mode);
std::vector<uint8_t> BuildTourIndex(const TourIndexContent& content);
// The 112-byte file header every tour file starts with.
std::vector<uint8_t> TourFileHeader(uint8_t mode, const std::string& version);
// A POI file with no areas (header and an empty directory).
std::vector<uint8_t> BuildEmptyTourPoiFile(uint8_t mode, const std::string& version);

}  // namespace mapwriter
