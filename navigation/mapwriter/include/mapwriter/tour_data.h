// Tour data: the index file "touridx.tdt" (character tables, classes, admin
// areas, area descriptions), the POI files "tpoi.tdt" (area blocks with
// sights, tour routes and detail texts) and the picture files "tpic.tdt",
// under <root>tourdata/.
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
// province 44 (州) with city 4401 (州市) and district 440106 (区), and the
// descriptions of the country (北京景) and of province 44 (州区).
TourIndexContent SampleTourIndex(uint8_t mode);
std::vector<uint8_t> BuildTourIndex(const TourIndexContent& content);
// The 112-byte file header every tour file starts with.
std::vector<uint8_t> TourFileHeader(uint8_t mode, const std::string& version);
// A POI file with no areas (header and an empty directory).
std::vector<uint8_t> BuildEmptyTourPoiFile(uint8_t mode, const std::string& version);

// One sight of a level list. When detail is not empty its text is written
// into the file and `first` becomes its offset (the key a detail request
// passes back).
struct TourSight {
  uint8_t cls = 0;
  uint8_t subClass = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t third = 0;   // third and fourth words of the position entry
  uint32_t fourth = 0;
  uint32_t first = 0;   // first and second values of the sight head
  uint32_t second = 0;
  std::vector<uint16_t> name;
  std::vector<uint16_t> detail;
};
struct TourLevel {
  uint8_t code = 0;  // 1..6
  std::vector<TourSight> sights;
};
// A tour route: sight references r (sight r / 10 of level list r mod 10).
struct TourRoute {
  uint8_t cls = 0;
  uint32_t value = 0;
  std::vector<uint32_t> refs;  // at most 8 fit the 160-byte record
  std::vector<uint16_t> name;
  std::vector<uint16_t> detail;  // written like a sight's; `value` becomes its offset
};
struct TourAreaBlock {
  int32_t code = 0;  // city code PPCC00
  uint16_t descriptionValue = 0;
  std::vector<uint16_t> description;
  std::vector<TourLevel> levels;  // level table entries 0..5
  std::vector<TourRoute> routes;  // entry 6
  uint32_t totalOverride = 0;     // block head total when nonzero (else the sight count)
};
// tpoi.tdt of layout mode 1 (province directory, city directories, blocks),
// 2 (city directory, blocks) or 3 (the one block at 124).
std::vector<uint8_t> BuildTourPoiFile(uint8_t mode, const std::string& version,
                                      const std::vector<TourAreaBlock>& blocks);
// tpic.tdt: pictures numbered from 1, each a list of parts.
std::vector<uint8_t> BuildTourPicFile(uint8_t mode, const std::string& version,
                                      const std::vector<std::vector<std::vector<uint8_t>>>& pictures);

// City 440100 of the sample index: description 景区 (value 3), level lists
// 1 to 6 at entries 0 to 5 with three sights (北京景 level 5 class 1 sub 1
// with a detail text 州景; 州景区 level 5 class 2; 景市 level 3 class 1 sub
// 1), and one route 州景 (class 1, detail 景区) over 北京景 and 景市.
TourAreaBlock SampleTourArea();
// Picture 1 of the sample: a 2-part picture whose first part names the
// folder it was written to.
std::vector<std::vector<uint8_t>> SampleTourPicture(const std::string& folder);

class DataRoot;
// The sample index, POI files and picture files of a layout mode (1, 2 or 3)
// under <root>tourdata/, pictures in all three resolution folders; area
// folders as the mode wants them ("z44/" for mode 2, "z4401/" for mode 3).
void WriteSampleTourData(const DataRoot& root, uint8_t mode);

}  // namespace mapwriter
