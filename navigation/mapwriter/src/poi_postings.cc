// The posting index allpoi.idx of an area folder (layout in the POI
// module's layout/poi/posting_layout.h): the listed entries, then the posting
// tables of every city of the folder that asks for them.
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "bytes/bytes.h"
#include "mapwriter/poi_data.h"
#include "poi/posting_layout.h"

namespace mapwriter {
namespace {

constexpr int kLetters = postinglayout::kLetters;
constexpr int kPairColumns = postinglayout::kPairColumns;
constexpr size_t kPostingTableEntryBytes = postinglayout::kTableEntryBytes;
// POI numbers fit both postings.
constexpr uint32_t kMaxPostingPoi = postinglayout::kPairPoiMask;

// One unit of a name expanded into characters: the character's number and
// the number a next-character list gives it (a word's number at the word's
// first character).
struct NameChar {
  // One-based position in dict.chars; it selects the posting list.
  uint16_t number = 0;
  // Same as number, except at a word's first character, where it is the word's number.
  uint16_t listed = 0;
  char initial = 0;  // 'A'-'Z', or 0
};

// Dictionary numbers run through the characters first, then the words. With 50 characters, number
// 51 is words[0]; a two-character word expands to two items, the first listed as 51 and the second
// as its own character number.
std::vector<NameChar> ExpandName(const PoiDataSet& set, const PoiDictionary& dict, const std::string& name) {
  std::vector<NameChar> out;
  // Each character of a word must also be in dict.chars itself, because PutCityPostings uses the
  // result to index tables of that size.
  const auto charNumber = [&](const std::string& ch) {
    const auto it = std::find(dict.chars.begin(), dict.chars.end(), ch);
    return static_cast<uint16_t>(it - dict.chars.begin() + 1);
  };
  // Gives 0 for a character that is unknown, has no syllable, or whose syllable does not start
  // with a Latin letter.
  const auto initialOf = [&](const std::string& ch) -> char {
    const auto it = set.chars.find(ch);
    if (it == set.chars.end() || it->second.syllable.empty()) return 0;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(it->second.syllable[0])));
    return c >= 'A' && c <= 'Z' ? c : 0;
  };
  for (uint16_t n : dict.Encode(name)) {
    const bool word = n > dict.chars.size();
    const std::vector<std::string> chars =
        word ? Utf8Chars(dict.words.at(n - dict.chars.size() - 1)) : std::vector<std::string>{dict.chars.at(n - 1u)};
    for (size_t i = 0; i < chars.size(); ++i) {
      const uint16_t c = charNumber(chars[i]);
      out.push_back(NameChar{c, word && i == 0 ? n : c, initialOf(chars[i])});
    }
  }
  return out;
}

// The names of a city's POIs in area order, expanded.
std::vector<std::vector<NameChar>> CityNames(const PoiDataSet& set, const PoiDictionary& dict, const PoiArea& area) {
  // A name's index here becomes its POI number in the postings, running on across blocks, so the
  // order must stay that of the area's blocks and entries.
  std::vector<std::vector<NameChar>> names;
  for (const PoiBlock& b : area.blocks)
    for (const PoiEntry& e : b.pois) names.push_back(ExpandName(set, dict, e.name));
  if (names.size() > kMaxPostingPoi) throw std::invalid_argument("too many POIs for postings");
  return names;
}

// Writes one city's tables; returns the offsets of its character table and
// its initial-pair table.
std::pair<int32_t, int32_t> PutCityPostings(bytes::Writer& out, const PoiDataSet& set, const PoiDictionary& dict,
                                            const PoiArea& area) {
  const std::vector<std::vector<NameChar>> names = CityNames(set, dict, area);
  const size_t characters = dict.chars.size();
  // Postings by character (ascending POI number, then position) with the
  // next-character numbers beside them.
  std::vector<std::vector<uint32_t>> postings(characters);
  std::vector<std::vector<uint16_t>> nexts(characters);
  std::vector<std::vector<uint32_t>> pairs(kLetters * kPairColumns);
  // Walking POIs and positions in ascending order leaves each list already sorted, with no
  // separate sort.
  for (uint32_t poi = 0; poi < names.size(); ++poi) {
    const std::vector<NameChar>& name = names[poi];
    for (size_t p = 0; p < name.size(); ++p) {
      // Checked before packing, as a larger position would not fit the bits above the POI number.
      if (p > postinglayout::kMaxCharPosition) throw std::invalid_argument("name too long for postings");
      const size_t k = name[p].number - 1u;
      postings[k].push_back(poi | static_cast<uint32_t>(p) << postinglayout::kCharPositionShift);
      // Pushed in step with postings[k], so item i of both lists describes the same occurrence; 0
      // means the name ends here.
      nexts[k].push_back(p + 1 < name.size() ? name[p + 1].listed : 0);
      if (!name[p].initial) continue;
      if (p > postinglayout::kMaxPairPosition) throw std::invalid_argument("name too long for initial pairs");
      const char second = p + 1 < name.size() ? name[p + 1].initial : 0;
      // A third initial counts only if the second exists, so a gap is never skipped over.
      const char third = p + 2 < name.size() && second ? name[p + 2].initial : 0;
      const int column = second ? second - 'A' + 1 : 0;
      const uint32_t following = third ? static_cast<uint32_t>(third - 'A' + 1) : 0;
      // Row is the first initial, column the second, with column 0 for none. For Nan Jing Lu at
      // position 0, N gives row 13, J column 10 and L following 12, so with 27 columns the list is
      // 13 * 27 + 10 = 361. At position 2, L has no successor and goes to column 0 of its row.
      pairs[static_cast<size_t>((name[p].initial - 'A') * kPairColumns + column)].push_back(
          poi | following << postinglayout::kPairFollowingShift |
          static_cast<uint32_t>(p) << postinglayout::kPairPositionShift);
    }
  }
  // Both tables are reserved before any list is written, so their positions are fixed while the
  // lists grow behind them.
  const size_t charTable = out.size();
  out.zeros(kPostingTableEntryBytes * characters);
  const size_t pairTable = out.size();
  out.zeros(kPostingTableEntryBytes * pairs.size());
  for (size_t k = 0; k < characters; ++k) {
    const size_t entry = charTable + kPostingTableEntryBytes * k;
    out.patch_u32le(entry, static_cast<uint32_t>(postings[k].size()));
    // A character without postings gets offset 0, unlike the pair table below, where an empty list
    // still records the current position.
    out.patch_u32le(entry + postinglayout::kTableOffsetAt, static_cast<uint32_t>(postings[k].empty() ? 0 : out.size()));
    for (uint32_t v : postings[k]) out.u32le(v);
    // No offset of their own is stored: they start 4 * count bytes after the list's offset and
    // share its count.
    for (uint16_t v : nexts[k]) out.u16le(v);
  }
  // A row's 27 lists back to back.
  for (size_t e = 0; e < pairs.size(); ++e) {
    const size_t entry = pairTable + kPostingTableEntryBytes * e;
    out.patch_u32le(entry, static_cast<uint32_t>(pairs[e].size()));
    out.patch_u32le(entry + postinglayout::kTableOffsetAt, static_cast<uint32_t>(out.size()));
    for (uint32_t v : pairs[e]) out.u32le(v);
  }
  return {static_cast<int32_t>(charTable), static_cast<int32_t>(pairTable)};
}

}  // namespace

std::vector<uint8_t> BuildPoiPostingFile(const PoiDataSet& set, const std::vector<uint8_t>& header,
                                         const std::string& folder) {
  // Numbered from the whole set, not from the folder's areas, so the character numbers do not
  // depend on which folder is built.
  const PoiDictionary dict = NumberPoiDictionary(set);
  std::vector<const PoiArea*> listed;
  for (const PoiArea& a : set.areas)
    if (a.postings && PoiAreaInFolder(set, a, folder)) listed.push_back(&a);
  bytes::Writer out;
  out.bytes(header.data(), header.size());
  // Counts both the entries supplied with the set and those generated for the folder's cities.
  out.i32le(static_cast<int32_t>(set.postingEntries.size() + listed.size()));
  // Writes fields in sequence, so the bytes must add up to kEntryBytes; the patching below steps
  // by that size. The gap subtracts 4 for the character table offset just written.
  const auto putEntry = [&](int16_t city, int32_t postings, int32_t pairs) {
    out.zeros(postinglayout::kEntryCityAt);
    out.i16le(city);
    out.i32le(postings);
    out.zeros(postinglayout::kEntryPairTableAt - postinglayout::kEntryCharTableAt - 4);
    out.i32le(pairs);
  };
  for (const PoiPostingEntry& e : set.postingEntries) putEntry(e.cityCode, e.postingOffset, e.pairOffset);
  const size_t listedEntries = out.size();
  // Placeholders keep the entry list contiguous; the loop below patches each one once its city's
  // tables have a position.
  for (size_t i = 0; i < listed.size(); ++i) putEntry(0, 0, 0);
  for (size_t i = 0; i < listed.size(); ++i) {
    const PoiArea& a = *listed[i];
    const PoiAdminArea& province = set.provinces.at(static_cast<size_t>(a.provinceSlot));
    // Province number times 100 plus city number: 31 and 1 give 3101. An invalid slot makes at()
    // throw.
    const int32_t city = province.number * 100 + province.children.at(static_cast<size_t>(a.citySlot)).number;
    const auto [chars, pairs] = PutCityPostings(out, set, dict, a);
    const size_t entry = listedEntries + postinglayout::kEntryBytes * i;
    out.patch_u16le(entry + postinglayout::kEntryCityAt, static_cast<uint16_t>(city));
    out.patch_u32le(entry + postinglayout::kEntryCharTableAt, static_cast<uint32_t>(chars));
    out.patch_u32le(entry + postinglayout::kEntryPairTableAt, static_cast<uint32_t>(pairs));
  }
  return out.data();
}

}  // namespace mapwriter
