// The POI data set the engine's POI module reads: the index dbdata/idx/
// allidx.pdt (header, section table, dictionary, category tree, admin area
// table and cell table; the dictionary may instead go to allidx2.pdt and the
// cell table to allidx1.pdt, both at byte 112) and the area data files with
// their allextern.pdt and allpoi.idx: for data layouts 0 and 1 the national
// dbdata/china/allpoi.pdt, for layout 2 one file per province and for layout
// 3 one per city, in folders named by the area's initials and number
// (dbdata/shs3101/), with the area values of dbdata/idx/extadarea.pdt.
//
// Texts are given as UTF-8 and stored as 16-bit dictionary numbers: each
// listed word is matched first (longest first), every other character gets
// its own character number in order of first use (numbers 1..C are
// characters, C+1..C+W words).
//
// Cell records of the cell table are written as (admin code, POI count)
// pairs, as the index file's own description gives them; the searches that
// read them as (code / 100, block offset) are not what this file states.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapwriter/data_root.h"

namespace mapwriter {

// Romanisation of one character: its syllable ("Bei") and an optional
// English word ("3" for a digit).
struct PoiCharInfo {
  std::string syllable;
  std::string english;  // "" = no English record (number 0)
  std::string variant;  // its form in the second code table; "" = itself
  bool emptyEnglish = false;  // with english "": an English record of length 0 in place of none
};

struct PoiWord {
  std::string text;                   // UTF-8, its characters
  std::vector<std::string> english;   // English words (single-byte coding)
};

struct PoiAdminArea {
  uint8_t number = 0;  // within the parent
  std::string name;
  int32_t x = 0, y = 0;  // representative point, 1e-6 degree
  int32_t poiCount = 0;
  int32_t added = 0;
  int32_t countryCode = 0;
  std::vector<PoiAdminArea> children;
};

struct PoiSubCategory {
  std::string name;
  std::string secondName;  // single-byte text
  uint16_t number = 0;     // second-level number
  uint16_t value = 0;
};

struct PoiCategory {
  uint16_t number = 0;  // class - 1
  std::string name;
  std::string secondName;
  std::vector<PoiSubCategory> children;
};

struct PoiEntry {
  std::string name;
  std::string address;
  uint16_t category4 = 0;   // category code / 100
  int32_t category6 = 0;
  int16_t dx = 0, dy = 0;   // from the block's base point
  int16_t secondDx = 0, secondDy = 0;  // second point, from the first
  int32_t phone = 0;        // 0 = none
  uint8_t district = 0;     // 1-based place among the city's districts; 0 = the city itself
  int16_t meshKey = 0;
  uint8_t priority = 0;     // 0-15
  int32_t extra = 0;
};

struct PoiBlock {
  int32_t baseX = 0, baseY = 0;
  std::vector<PoiEntry> pois;  // ordered by class
};

// A crossing of a road with another road of the same list.
struct PoiCrossing {
  uint16_t otherRoad = 0;  // 0-based number in the list
  uint16_t district = 0;   // 1-based place among the city's districts; 0 = not given
  uint8_t type = 0;
  uint16_t value = 0;
  int32_t x = 0, y = 0;
};

struct PoiRoad {
  std::string name;
  std::vector<PoiCrossing> crossings;
};

// The external data of a city (its allextern.pdt sections): POIs named by
// their number within the city.
struct PoiGate {
  int32_t poi = 0;
  int32_t picture = 0;  // the gate picture's number in the icon store
  std::vector<std::pair<int32_t, int32_t>> points;  // gate x, y
};
struct PoiMember {
  int32_t poi = 0;
  int16_t value16 = 0;
  uint8_t value8 = 0;
};
struct PoiMembership {  // the POIs listed as members of an area POI
  int32_t areaPoi = 0;
  std::vector<PoiMember> members;
};
struct PoiRelation {  // a group: its head and (POI number, admin code) members
  int32_t head = 0;
  std::vector<std::pair<int32_t, int32_t>> members;
};
struct PoiInsideList {  // the POIs inside an area POI
  int32_t areaPoi = 0;
  int32_t word = 0;
  std::vector<PoiMember> members;
};
struct PoiExternal {
  std::vector<PoiGate> gates;
  std::vector<PoiMembership> memberships;
  std::vector<PoiRelation> relations;
  std::vector<PoiInsideList> insides;
  bool empty() const { return gates.empty() && memberships.empty() && relations.empty() && insides.empty(); }
};

// One city with data (layout 0: province and city slots of the admin table).
// A city given roads is written as crossing data: its locator leads to a
// road list in place of an area head, and its blocks are not written. Road
// list: i32 road count n, i32 name bytes L, i32 crossing records m, i32 0;
// n x u16 crossing count, n x u16 number of the road's first crossing
// record, n x u16 name length in characters (low 5 bits); L bytes of names;
// m x 16-byte records (u16 other road, u16 district, u8 type, u8 0, u16
// value, i32 x, i32 y), road by road, so each crossing is listed twice.
struct PoiArea {
  int provinceSlot = 0;
  int citySlot = 0;
  std::vector<PoiBlock> blocks;
  std::string versionText;  // of its own area file (layouts 2, 3); "" = the set's
  std::vector<PoiRoad> roads;
  // Listed in its folder's allpoi.idx with its posting tables (below): the
  // engine then keeps its names on disk.
  bool postings = false;
  // Written to its folder's allextern.pdt; its locator's third word leads there.
  PoiExternal external{};
};

// One entry of an area folder's posting index allpoi.idx (admin code / 100,
// character table offset, initial-pair table offset), as given; the entries
// of the cities written with postings follow them. Layout: the POI module's
// layout/poi/posting_layout.h.
struct PoiPostingEntry {
  int16_t cityCode = 0;
  int32_t postingOffset = 0;
  int32_t pairOffset = 0;
};

// An entry of the mesh table dbdata/idx/allidx3.pdt (the search by mesh
// list): a key within its mesh, the city whose POIs it lists and their POI
// numbers within that city. Layout: the POI module's
// layout/poi/mesh_table_layout.h.
struct PoiMeshEntry {
  uint16_t key = 0;
  int32_t city = 0;  // admin code
  std::vector<int32_t> pois;
};

// A cell record of the user data: a block of one of the set's areas.
struct PoiCellBlock {
  size_t area = 0;   // index in PoiDataSet::areas
  size_t block = 0;  // index in its blocks
};

struct PoiDataSet {
  std::string versionText = "V 19.0.0001.0003";
  uint8_t versionLayout = 1;
  uint8_t dataLayout = 0;
  std::map<std::string, PoiCharInfo> chars;  // UTF-8 character -> romanisation
  std::vector<PoiWord> words;
  // Texts of the guide data only (exit and sign texts, road names), whose
  // characters the dictionary must hold; numbered after every other text.
  std::vector<std::string> signTexts;
  std::vector<PoiAdminArea> provinces;
  std::vector<PoiCategory> categories;
  std::vector<PoiArea> areas;
  std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> cells;  // cell -> (admin code, count)
  // Character pairs (two characters of the dictionary) and phrase pairs,
  // UTF-8; phrase pairs are written only with character pairs.
  std::vector<std::pair<std::string, std::string>> charPairs, phrasePairs;
  // Two single-byte characters held as one dictionary character, its code
  // their two bytes ("XU"): where a text has them side by side they take
  // that character's number.
  std::vector<std::string> byteCharacters;
  std::vector<PoiPostingEntry> postingEntries;  // of every allpoi.idx written
  bool dictionaryInIndex = true;  // else allidx2.pdt
  bool cellsInIndex = true;       // else allidx1.pdt
  // extadarea.pdt: (province number, value) and (admin code, value) records.
  std::vector<std::pair<int32_t, int32_t>> provinceValues, cityValues;
  int32_t blockNameLimit = 65536;
  std::optional<int32_t> blockNameCapacity;  // of the count block; unset: the limit
  int32_t blockPoiCapacity = 4096;
  // A user data set: written under <folder>userpoi/ without the dbdata
  // level, with no category tree, pairs, extadarea.pdt, allextern.pdt or
  // allpoi.idx; area folders keep the initials' case; its cell table lists
  // blockCells as (area code / 100, offset of the block's descriptor in
  // china/allpoi.pdt) records (layouts 0 and 1).
  bool userData = false;
  std::map<uint32_t, std::vector<PoiCellBlock>> blockCells;
  // The mesh table, written when not empty: mesh number -> its entries.
  std::map<uint32_t, std::vector<PoiMeshEntry>> meshEntries;
};

// Dictionary numbering of a data set: the characters and words in number order.
struct PoiDictionary {
  std::vector<std::string> chars;  // number k -> chars[k - 1] (UTF-8)
  std::vector<std::string> words;  // number C + 1 + i -> words[i]
  std::vector<uint16_t> Encode(const std::string& utf8) const;
};
PoiDictionary NumberPoiDictionary(const PoiDataSet& set);

// Splits UTF-8 text into its characters.
std::vector<std::string> Utf8Chars(const std::string& utf8);

constexpr uint32_t kPoiCellCount = 331776;

std::vector<uint8_t> BuildPoiIndexFile(const PoiDataSet& set);
// The national area file (layouts 0 and 1; layout in the POI module's
// layout/poi/area_layout.h).
std::vector<uint8_t> BuildPoiAreaFile(const PoiDataSet& set);
// The area files of layouts 2 and 3 by folder name ("shs3101").
std::map<std::string, std::vector<uint8_t>> BuildPoiAreaFiles(const PoiDataSet& set);
// The folder of a province (layout 2) or city (layout 3): up to four lowered
// initials of its name, then the province number or the code / 100.
std::string PoiAreaFolder(const PoiDataSet& set, int provinceSlot, int citySlot);
std::vector<uint8_t> BuildPoiExtAdarea(const PoiDataSet& set);
// Whether an area's files lie in a folder ("china" for layouts 0 and 1).
bool PoiAreaInFolder(const PoiDataSet& set, const PoiArea& area, const std::string& folder);
// The mesh table file after the given 112-byte header.
std::vector<uint8_t> BuildPoiMeshTable(const PoiDataSet& set, const std::vector<uint8_t>& header);
// The posting index of an area folder ("china" for layouts 0 and 1) after the given header.
std::vector<uint8_t> BuildPoiPostingFile(const PoiDataSet& set, const std::vector<uint8_t>& header,
                                         const std::string& folder);
// allextern.pdt of an area folder (layout in the POI module's
// layout/poi/extern_layout.h) after the given 112-byte header; the
// heads (when given) receive each area's head offset (0 = none), by its
// index in the set's areas.
std::vector<uint8_t> BuildPoiExternFile(const PoiDataSet& set, const std::vector<uint8_t>& header,
                                        const std::string& folder, std::vector<int32_t>* heads = nullptr);
// The dictionary section alone (as allidx2.pdt holds it, from byte 112).
std::vector<uint8_t> BuildPoiDictionary(const PoiDataSet& set);

// Writes every file of the set under <root><folder>dbdata/, or a user data
// set under <root><folder>userpoi/ (folder "" or ending with '/').
void WritePoiData(const DataRoot& root, const PoiDataSet& set, const std::string& folder = "");

// A small city: province 31 / city 01 (with two districts) and province 11;
// three categories with children (one named like a keyword), ~30 POIs in two
// class-ordered blocks with addresses, phones and second points; the three
// metro stations carry the third levels 0, 1 and 2.
PoiDataSet SyntheticPoiSet();
// The same with POIs in more cities: Beijing (first in the table), the
// city of Shanghai, and the province 32 with two cities (3201, 3205), one
// and two blocks of names that share words with Shanghai's.
PoiDataSet SyntheticNationalPoiSet();
// A user data set (version 12.5.0060.0001) over the same dictionary and admin
// areas: the city's second block alone, listed in the cell of its base point.
PoiDataSet SyntheticUserPoiSet();

}  // namespace mapwriter
