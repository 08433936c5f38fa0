// The POI index (dbdata/idx/allidx.pdt), little-endian throughout:
//   0    112 bytes header: byte 0 version layout, byte 2 data layout (0-3),
//        byte 4 on the zero-terminated version text
//   112  section table, 4 x i32: category tree, admin area table, cell table
//        (0 = in allidx1.pdt at 112), dictionary (0 = in allidx2.pdt at 112)
// Dictionary: a 48-byte count block (i32 block name limit, i32 -, i32 block
// name capacity, i32 block POI capacity, i32 -, u16 admin areas, categories,
// characters C, words W, letter records, English records, character pairs P,
// 14 bytes -), then C x u16 code table 1, C x u16 code table 2, 4C bytes -,
// C x u16 letter record numbers, C x u16 English record numbers; W word
// records (u8 n, n bytes of character numbers, n bytes of letter record
// numbers, u8 m, m bytes of English record numbers); letter records (u8 n, n
// bytes each stored as letter - 65); English records (u8 n, n bytes stored as
// byte - 32); with P > 0, P x (u16, u16) character pairs, i32 phrase pair
// count and per pair u8 L1, u8 L2, L1 + L2 bytes.
// Category tree: i32 top count; per top u16 number (class - 1), u16 entry
// count e, u16 L1 + name, u16 L2 + second name, 2 x u16 -; then e - 1
// children: u16 L1 + name, u16 L2 + second name, u16 number, u16 value.
// Admin area table: u8 province count, then one record per admin area in
// level order (provinces, cities, districts): 28 bytes (number, child count,
// name bytes, -, 4 bytes -, x, y, POI count, added value, country code),
// the name and a skipped second text of the same length.
// Cell table: i32 offsets indexed by cell number (below 331,776); the records
// of cell i are the 8-byte (admin code, POI count) pairs between offsets i
// and i + 1. Some searches treat these records as (code / 100, block offset);
// the index file's own layout is what is read here.
//
// Texts longer than their stores (word lists over 12 bytes, syllables over
// 11, names over 64 bytes) are refused with the whole file, never cut; English
// words and phrase sides are cut to 17 and 18 bytes as the format expects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "poi/area_file.h"

namespace poi {

constexpr size_t kIndexHeaderBytes = 112;
constexpr size_t kSectionTableBytes = 16;
constexpr size_t kCountBlockBytes = 48;
constexpr uint32_t kCellCount = 331776;
constexpr size_t kNameStoreBytes = 64;
constexpr size_t kWordListBytes = 12;
constexpr size_t kSyllableBytes = 11;
constexpr size_t kEnglishWordBytes = 17;
constexpr size_t kPhraseSideBytes = 18;
constexpr uint16_t kMaxAdminAreas = 6000;
constexpr uint16_t kMaxCategories = 1000;
constexpr uint16_t kMaxWords = 37800;

enum class Coding : int32_t { kGbk = 0, kEnglish = 1, kGbkSwapped = 2 };

struct IndexHeader {
  uint8_t versionLayout = 0;
  uint8_t dataLayout = 0;
  std::string versionText;
  std::array<int32_t, 4> sections{};  // category tree, admin areas, cells, dictionary
};

struct CountBlock {
  int32_t blockNameLimit = 0;
  int32_t blockNameCapacity = 0;
  int32_t blockPoiCapacity = 0;
  uint16_t adminAreas = 0, categories = 0, characters = 0, words = 0, letters = 0, englishWords = 0,
           charPairs = 0;
};

// A GBK code as held: lead byte << 8 | trail byte.
using GbkCode = uint16_t;

struct WordRecord {
  std::vector<uint16_t> chars;      // character numbers
  std::vector<uint16_t> syllables;  // letter record numbers of those characters
  std::vector<uint16_t> english;    // English record numbers
};

struct PhrasePair {
  std::string side[2];  // GBK or single-byte text by coding
};

struct Dictionary {
  CountBlock counts;
  std::vector<GbkCode> codeA, codeB;
  std::vector<uint16_t> letterNo, englishNo;  // per character, 0 = none
  std::vector<WordRecord> words;
  std::vector<std::string> letters;  // record k at [k - 1]
  std::vector<std::string> english;  // record k at [k - 1]
  std::vector<std::pair<GbkCode, GbkCode>> charPairs;
  std::vector<PhrasePair> phrasePairs;

  uint32_t characters() const { return static_cast<uint32_t>(codeA.size()); }
  uint32_t numberLimit() const { return characters() + static_cast<uint32_t>(words.size()); }
};

struct Category {
  uint8_t number = 0;      // class (top) or second-level number (child)
  uint8_t countOrValue = 0;  // child count (top) or value (child)
  int32_t status = 1;
  std::vector<uint16_t> name;
  std::string secondName;
};

struct CategoryTree {
  std::vector<Category> tops;
  std::vector<Category> children;  // all children, in file order
};

struct AdminArea {
  uint8_t number = 0;
  uint8_t childCount = 0;
  uint8_t status = 1;
  int32_t firstChild = 0;  // index of its first child record
  int32_t x = 0, y = 0, poiCount = 0, added = 0, countryCode = 0;
  int32_t areaValue = 0;
  std::vector<uint16_t> name;
  std::string initials;
};

struct AdminTable {
  uint8_t provinceCount = 0;
  std::vector<AdminArea> areas;  // level order
};

// Record index of the province numbered p, -1 when absent.
int FindProvince(const AdminTable& table, int p);
// Record index of the child numbered n of record parent, -1 when absent.
int FindChild(const AdminTable& table, int parent, int n);
// The folder name of an admin code's area files: "china" for a code of 10000
// or less; for data layout 2 the province's, for layout 3 the city's first
// four initials (lowered when asked) and its number (province number or code
// / 100); "" when the layout has no such folders, the area is not in the
// table or the name fails the engine's folder name rule (initials are
// letter + 65 in the data and may hold '/' or '.').
std::string AreaFolderName(const AdminTable& table, int dataLayout, int32_t code, bool lowerInitials);

bool ReadIndexHeader(bytes::Reader& in, IndexHeader* out);
// Reads a dictionary section at the reader's position; false on damage or
// counts over the limits. Without pairs the character and phrase pairs are
// not read (the user data has none).
bool ReadDictionary(bytes::Reader& in, Coding coding, Dictionary* out, bool withPairs = true);
bool ReadCategoryTree(bytes::Reader& in, uint16_t categories, CategoryTree* out);
bool ReadAdminTable(bytes::Reader& in, const Dictionary& dict, AdminTable* out);
// Records of one cell from a cell table that starts at tableOffset.
std::vector<std::pair<int32_t, int32_t>> ReadCellEntries(const DataFile& file, uint64_t tableOffset, uint32_t cell);

}  // namespace poi
