// Byte layouts: the area file's in the POI module's layout/poi/area_layout.h;
// the others in mapwriter/poi_data.h and the readers in
// navigation/mapengine/poi, which state them field by field.
#include "mapwriter/poi_data.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "bytes/bytes.h"
#include "mapwriter/formats.h"
#include "poi/area_layout.h"

namespace mapwriter {
namespace {

// Declared ahead because BuildPoiAreaFile and BuildPoiIndexFile call them before their definitions
// further down.
std::vector<uint8_t> BuildNationalAreaFile(const PoiDataSet& set, std::vector<size_t>* heads);
std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> CellRecords(const PoiDataSet& set);

constexpr size_t kHeaderBytes = kCommonHeaderBytes;
constexpr size_t kMaxNameNumbers = 31;  // five bits of the flag word

// The set's own version text is used unless an area brings one of its own.
void PutHeader(bytes::Writer& out, const PoiDataSet& set, const std::string& versionText = "") {
  CommonHeader header;
  header.lead[0] = set.versionLayout;
  header.lead[2] = set.dataLayout;
  header.versionText = versionText.empty() ? set.versionText : versionText;
  PutCommonHeader(out, header);
}

// Every text of the set, in the order the dictionary numbers them.
std::vector<std::string> AllTexts(const PoiDataSet& set) {
  std::vector<std::string> texts;
  for (const PoiWord& w : set.words) texts.push_back(w.text);
  std::vector<const PoiAdminArea*> queue;
  for (const PoiAdminArea& p : set.provinces) queue.push_back(&p);
  // The queue grows while it is walked, which yields all provinces before their children. It holds
  // pointers into the set, so its own reallocation does not invalidate them.
  for (size_t i = 0; i < queue.size(); ++i) {
    texts.push_back(queue[i]->name);
    for (const PoiAdminArea& c : queue[i]->children) queue.push_back(&c);
  }
  for (const PoiCategory& c : set.categories) {
    texts.push_back(c.name);
    for (const PoiSubCategory& s : c.children) texts.push_back(s.name);
  }
  for (const PoiArea& a : set.areas) {
    for (const PoiBlock& b : a.blocks)
      for (const PoiEntry& e : b.pois) {
        texts.push_back(e.name);
        texts.push_back(e.address);
      }
    for (const PoiRoad& r : a.roads) texts.push_back(r.name);
  }
  for (const auto& [ch, info] : set.chars) texts.push_back(ch);
  for (const auto* pairs : {&set.charPairs, &set.phrasePairs})
    for (const auto& [first, second] : *pairs) {
      texts.push_back(first);
      texts.push_back(second);
    }
  texts.insert(texts.end(), set.signTexts.begin(), set.signTexts.end());
  return texts;
}

// Breadth first: provinces A with two children and B with one give A, B, A1, A2, B1. The table
// written from this order has no parent links; the child counts alone tell which entries belong
// together.
std::vector<const PoiAdminArea*> AdminLevelOrder(const PoiDataSet& set) {
  std::vector<const PoiAdminArea*> order;
  for (const PoiAdminArea& p : set.provinces) order.push_back(&p);
  for (size_t i = 0; i < order.size(); ++i)
    for (const PoiAdminArea& c : order[i]->children) order.push_back(&c);
  return order;
}

void PutNumbers(bytes::Writer& out, const std::vector<uint16_t>& numbers) {
  for (uint16_t n : numbers) out.u16le(n);
}

// Converts a count of 16-bit numbers to bytes and checks it against a limit in bytes. With limit
// 64, 32 numbers pass and 33 throw. Callers keep the limit at 255 or below, so the result fits its
// byte.
uint8_t ByteLength(size_t numbers, size_t limit, const char* what) {
  if (numbers * 2 > limit) throw std::invalid_argument(std::string(what) + " too long for its store");
  return static_cast<uint8_t>(numbers * 2);
}

// Gives each distinct text a number in order of first use, starting at 1 because 0 stands for no
// text. With keepEmpty an empty text gets a record and a number like any other.
struct NumberedTexts {
  std::vector<std::string> texts;  // record k -> texts[k - 1]
  // 0 for an empty text unless keepEmpty.
  uint16_t Number(const std::string& text, bool keepEmpty = false) {
    if (text.empty() && !keepEmpty) return 0;
    auto it = std::find(texts.begin(), texts.end(), text);
    if (it != texts.end()) return static_cast<uint16_t>(it - texts.begin() + 1);
    texts.push_back(text);
    return static_cast<uint16_t>(texts.size());
  }
};

// Numbers all syllables and English texts before writing a byte, because the head of the
// dictionary states how many there are. The columns that follow have one entry per character, in
// the order of dict.chars, and carry no keys, so their order must not differ. Words, syllables,
// English texts and pairs come after them.
void PutDictionary(bytes::Writer& out, const PoiDataSet& set, const PoiDictionary& dict) {
  NumberedTexts letters, english;
  std::vector<uint16_t> letterNo, englishNo;
  std::vector<std::string> codes, variants;
  for (const std::string& ch : dict.chars) {
    auto it = set.chars.find(ch);
    // A character without a variant is listed as its own variant, which keeps the column complete.
    variants.push_back(Gbk(it == set.chars.end() || it->second.variant.empty() ? ch : it->second.variant));
    letterNo.push_back(it == set.chars.end() ? 0 : letters.Number(it->second.syllable));
    englishNo.push_back(it == set.chars.end() ? 0 : english.Number(it->second.english, it->second.emptyEnglish));
    std::string gbk = Gbk(ch);
    if (gbk.size() != 2) throw std::invalid_argument("dictionary characters are two-byte GBK: " + ch);
    codes.push_back(gbk);
  }
  std::vector<std::vector<uint16_t>> wordEnglish;
  for (const PoiWord& w : set.words) {
    std::vector<uint16_t> numbers;
    // Words share the number space of the characters' English texts, so a text used by both is
    // stored once.
    for (const std::string& e : w.english) numbers.push_back(english.Number(e));
    wordEnglish.push_back(numbers);
  }
  const uint16_t c = static_cast<uint16_t>(dict.chars.size());
  out.i32le(set.blockNameLimit);
  out.i32le(0);
  // Without a capacity of its own the set writes the name limit twice.
  out.i32le(set.blockNameCapacity.value_or(set.blockNameLimit));
  out.i32le(set.blockPoiCapacity);
  out.i32le(0);
  out.u16le(static_cast<uint16_t>(AdminLevelOrder(set).size()));
  size_t categories = 0;
  // A category counts itself as well as its subcategories.
  for (const PoiCategory& cat : set.categories) categories += 1 + cat.children.size();
  out.u16le(static_cast<uint16_t>(categories));
  out.u16le(c);
  out.u16le(static_cast<uint16_t>(dict.words.size()));
  out.u16le(static_cast<uint16_t>(letters.texts.size()));
  out.u16le(static_cast<uint16_t>(english.texts.size()));
  out.u16le(static_cast<uint16_t>(set.charPairs.size()));
  out.zeros(14);
  for (const std::string& code : codes) out.bytes(code.data(), 2);
  for (const std::string& code : variants) {
    if (code.size() != 2) throw std::invalid_argument("variant characters are two-byte GBK");
    out.bytes(code.data(), 2);
  }
  out.zeros(4u * c);
  PutNumbers(out, letterNo);
  PutNumbers(out, englishNo);
  for (size_t i = 0; i < set.words.size(); ++i) {
    std::vector<uint16_t> chars;
    // Numbers are positions plus one. A character that is not in dict.chars would get the size
    // plus one, and letterNo.at below throws for it.
    for (const std::string& ch : Utf8Chars(set.words[i].text))
      chars.push_back(static_cast<uint16_t>(std::find(dict.chars.begin(), dict.chars.end(), ch) - dict.chars.begin() + 1));
    std::vector<uint16_t> syllables;
    for (uint16_t k : chars) syllables.push_back(letterNo.at(k - 1u));
    // Twelve bytes allow six characters. The syllable list has the same length as the character
    // list, so this one length byte serves both.
    out.u8(ByteLength(chars.size(), 12, "word"));
    PutNumbers(out, chars);
    PutNumbers(out, syllables);
    out.u8(ByteLength(wordEnglish[i].size(), 255, "English word list"));
    PutNumbers(out, wordEnglish[i]);
  }
  for (const std::string& s : letters.texts) {
    if (s.size() > 11) throw std::invalid_argument("syllable too long: " + s);
    out.u8(static_cast<uint8_t>(s.size()));
    // Letters are stored as their distance from 'A': 'C' becomes 2.
    for (char ch : s) out.u8(static_cast<uint8_t>(static_cast<uint8_t>(ch) - 65));
  }
  for (const std::string& s : english.texts) {
    if (s.size() > 255) throw std::invalid_argument("English word too long");
    out.u8(static_cast<uint8_t>(s.size()));
    // Stored as the distance from the space character: a space becomes 0 and 'A' becomes 33.
    for (char ch : s) out.u8(static_cast<uint8_t>(static_cast<uint8_t>(ch) - 32));
  }
  // A set without character pairs ends its dictionary here, so the phrase count and the phrase
  // pairs are not written either.
  if (set.charPairs.empty()) return;
  for (const auto& [first, second] : set.charPairs)
    for (const std::string& ch : {first, second}) {
      std::vector<uint16_t> n = dict.Encode(ch);
      // Word numbers start above c, so this refuses a text that Encode matched as a one-character
      // word, as well as one of several characters.
      if (n.size() != 1 || n[0] > c) throw std::invalid_argument("a character pair holds two characters: " + ch);
      out.u16le(n[0]);
    }
  out.i32le(static_cast<int32_t>(set.phrasePairs.size()));
  for (const auto& [first, second] : set.phrasePairs) {
    const std::vector<uint16_t> a = dict.Encode(first), b = dict.Encode(second);
    // Both lengths precede both texts, so a reader knows the size of the whole pair before its
    // numbers begin.
    out.u8(ByteLength(a.size(), 255, "phrase"));
    out.u8(ByteLength(b.size(), 255, "phrase"));
    PutNumbers(out, a);
    PutNumbers(out, b);
  }
}

void PutText(bytes::Writer& out, const PoiDictionary& dict, const std::string& text, size_t limit) {
  std::vector<uint16_t> numbers = dict.Encode(text);
  out.u16le(ByteLength(numbers.size(), limit, "category name"));
  PutNumbers(out, numbers);
}

// Second names are written as raw bytes with a byte length; they do not pass through the
// dictionary.
void PutSecondName(bytes::Writer& out, const std::string& text) {
  if (text.size() > 64) throw std::invalid_argument("category second name too long");
  out.u16le(static_cast<uint16_t>(text.size()));
  out.bytes(text.data(), text.size());
}

// Writes each category as a run of entries of one shape, with the category itself as the first.
// The stored count is therefore one more than the number of children, and a category without
// children has a count of 1.
void PutCategoryTree(bytes::Writer& out, const PoiDataSet& set, const PoiDictionary& dict) {
  out.i32le(static_cast<int32_t>(set.categories.size()));
  for (const PoiCategory& cat : set.categories) {
    out.u16le(cat.number);
    out.u16le(static_cast<uint16_t>(cat.children.size() + 1));
    PutText(out, dict, cat.name, 64);
    PutSecondName(out, cat.secondName);
    // The category's own entry has zeros where a subcategory has its number and value.
    out.u16le(0);
    out.u16le(0);
    for (const PoiSubCategory& sub : cat.children) {
      PutText(out, dict, sub.name, 64);
      PutSecondName(out, sub.secondName);
      out.u16le(sub.number);
      out.u16le(sub.value);
    }
  }
}

// Only the province count is stated up front. A reader gets the number of cities by adding up the
// provinces' child counts, which is why the entries must keep the order of AdminLevelOrder.
void PutAdminTable(bytes::Writer& out, const PoiDataSet& set, const PoiDictionary& dict) {
  out.u8(static_cast<uint8_t>(set.provinces.size()));
  for (const PoiAdminArea* a : AdminLevelOrder(set)) {
    std::vector<uint16_t> name = dict.Encode(a->name);
    out.u8(a->number);
    out.u8(static_cast<uint8_t>(a->children.size()));
    out.u8(ByteLength(name.size(), 64, "admin area name"));
    out.zeros(5);
    out.i32le(a->x);
    out.i32le(a->y);
    out.i32le(a->poiCount);
    out.i32le(a->added);
    out.i32le(a->countryCode);
    PutNumbers(out, name);
    // A blank of the same length follows the name, so an entry's text takes four bytes per number:
    // a name of 3 numbers takes 12.
    out.zeros(name.size() * 2);
  }
}

// A cell's records run from its own offset to the next cell's offset; no count is stored. The map
// yields cells in ascending order, so the data of neighbouring entries is contiguous.
void PutCellTable(bytes::Writer& out, const PoiDataSet& set,
                  const std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>>& cells) {
  // One offset per cell and an end word, so that the last cell ends too.
  const size_t table = out.size();
  out.zeros(4 * (static_cast<size_t>(kPoiCellCount) + 1));
  for (const auto& [cell, records] : cells) {
    if (cell >= kPoiCellCount) throw std::invalid_argument("cell number out of range");
    out.patch_u32le(table + 4 * cell, static_cast<uint32_t>(out.size()));
    for (const auto& [code, count] : records) {
      out.i32le(code);
      out.i32le(count);
    }
    // Writes the cell's end as the start of the next one, which makes an empty next cell look
    // empty. With one 8-byte record each in cells 5 and 7 and the first at t, words 5 to 8 hold t,
    // t + 8, t + 8 and t + 16. When the next cell has records, its own patch stores the same value
    // again.
    out.patch_u32le(table + 4 * (cell + 1), static_cast<uint32_t>(out.size()));
  }
}

// Packs the name length into bits 0 to 4, the address length into 5 to 9, the district into 10 to
// 14 and a phone mark into bit 15. Lengths count dictionary numbers, not bytes. A name of 4, an
// address of 6, district 2 and a phone give 4 + 192 + 2048 + 32768 = 35012. Values above 31 would
// spill into the neighbouring field, so they throw.
uint16_t FlagWord(const PoiDictionary& dict, const PoiEntry& e) {
  size_t name = dict.Encode(e.name).size(), address = dict.Encode(e.address).size();
  if (name > kMaxNameNumbers || address > kMaxNameNumbers || e.district > 31)
    throw std::invalid_argument("POI text too long for its flag word: " + e.name);
  return static_cast<uint16_t>(name | address << 5 | unsigned(e.district) << 10 | (e.phone ? 0x8000u : 0u));
}

// Stores both distances as sign and magnitude, not two's complement: dy in bits 0 to 10 with its
// sign in 11, dx in 12 to 22 with its sign in 23, and the priority in the top four bits.
// Magnitudes up to 2047 fit. dy = -5, dx = 3 and priority 1 give 0x10003805.
uint32_t SecondPointWord(const PoiEntry& e) {
  auto magnitude = [](int16_t v) { return static_cast<uint32_t>(v < 0 ? -v : v) & 0x7FFu; };
  return magnitude(e.secondDy) | (e.secondDy < 0 ? 1u << 11 : 0u) | magnitude(e.secondDx) << 12 |
         (e.secondDx < 0 ? 1u << 23 : 0u) | uint32_t(e.priority & 15u) << 28;
}

// Encodes the names before writing because the head states their total size. The data then follows
// in columns, one value per road: crossing count, first crossing and name length, then the names
// and the crossing records. Returns the offset of the head, as PutArea does.
size_t PutRoadList(bytes::Writer& out, const PoiArea& area, const PoiDictionary& dict) {
  const size_t head = out.size();
  std::vector<std::vector<uint16_t>> names;
  size_t nameBytes = 0, records = 0;
  for (const PoiRoad& r : area.roads) {
    names.push_back(dict.Encode(r.name));
    if (names.back().size() > kMaxNameNumbers) throw std::invalid_argument("road name too long: " + r.name);
    nameBytes += 2 * names.back().size();
    records += r.crossings.size();
  }
  out.i32le(static_cast<int32_t>(area.roads.size()));
  out.i32le(static_cast<int32_t>(nameBytes));
  out.i32le(static_cast<int32_t>(records));
  out.i32le(0);
  for (const PoiRoad& r : area.roads) out.u16le(static_cast<uint16_t>(r.crossings.size()));
  size_t first = 0;
  // A running sum: roads with 3, 2 and 4 crossings get 0, 3 and 5 as their first record.
  for (const PoiRoad& r : area.roads) {
    out.u16le(static_cast<uint16_t>(first));
    first += r.crossings.size();
  }
  // Lengths here count numbers, while the total in the head is in bytes.
  for (const auto& n : names) out.u16le(static_cast<uint16_t>(n.size()));
  for (const auto& n : names) PutNumbers(out, n);
  for (const PoiRoad& r : area.roads)
    for (const PoiCrossing& c : r.crossings) {
      out.u16le(c.otherRoad);
      out.u16le(c.district);
      out.u8(c.type);
      // The zero byte brings the value to offset 6 and the coordinates to 8, for a record of 16
      // bytes.
      out.u8(0);
      out.u16le(c.value);
      out.i32le(c.x);
      out.i32le(c.y);
    }
  return head;
}

// One area: head, descriptors, flag words, records, names, addresses, phones
// and the blocks' own heads, appended to out; returns the head's offset.
size_t PutArea(bytes::Writer& out, const PoiArea& area, const PoiDictionary& dict) {
  // An area with roads is written as a road list alone; its blocks are then ignored.
  if (!area.roads.empty()) return PutRoadList(out, area, dict);
  const size_t head = out.size();
  size_t poiCount = 0;
  for (const PoiBlock& b : area.blocks) poiCount += b.pois.size();
  // The head names the places of parts that are not written yet, so their offsets are computed
  // from the sizes. They count from the start of out, which must therefore already hold all that
  // precedes the area in its file. A 32-byte head at 1000 with two 128-byte descriptors puts the
  // flag words at 1288; five POIs with 20-byte records then put the names at 1288 + 10 + 100 =
  // 1398.
  const size_t flags = head + poiarealayout::kAreaHeadBytes + poiarealayout::kBlockDescriptorBytes * area.blocks.size();
  const size_t names = flags + 2 * poiCount + poiarealayout::kPoiRecordBytes * poiCount;
  size_t nameBytes = 0;
  for (const PoiBlock& b : area.blocks)
    for (const PoiEntry& e : b.pois) nameBytes += 2 * dict.Encode(e.name).size();
  // Serves the area and, later, each block. A block's head has its own POI count and name offset
  // but repeats the area's flag word offset and name end.
  auto putHead = [&](size_t blockCount, size_t count, size_t nameOffset) {
    out.i16le(static_cast<int16_t>(blockCount));
    out.i16le(0);
    out.i32le(static_cast<int32_t>(count));
    out.i32le(static_cast<int32_t>(flags));
    out.i32le(0);
    out.i32le(static_cast<int32_t>(nameOffset));
    out.i32le(static_cast<int32_t>(names + nameBytes));
    out.zeros(8);
  };
  putHead(area.blocks.size(), poiCount, names);
  const size_t descriptors = out.size();
  // Reserved now and patched at the end of each block, since the address, phone and block head
  // offsets are known only then.
  out.zeros(poiarealayout::kBlockDescriptorBytes * area.blocks.size());
  // Flag words, records, names, addresses and phones all follow the same order of blocks and POIs.
  // The texts have no offsets of their own: a reader adds up the lengths in the preceding flag
  // words, so changing one order breaks the others.
  for (const PoiBlock& b : area.blocks)
    for (const PoiEntry& e : b.pois) out.u16le(FlagWord(dict, e));
  for (const PoiBlock& b : area.blocks)
    for (const PoiEntry& e : b.pois) {
      out.i16le(e.meshKey);
      out.u16le(e.category4);
      out.i32le(e.category6);
      out.i16le(e.dx);
      out.i16le(e.dy);
      out.u32le(SecondPointWord(e));
      out.i32le(e.extra);
    }
  std::vector<size_t> blockNames;
  for (const PoiBlock& b : area.blocks) {
    // Remembered for the block's head and descriptor; the names of all blocks form one run before
    // the first address.
    blockNames.push_back(out.size());
    for (const PoiEntry& e : b.pois) PutNumbers(out, dict.Encode(e.name));
  }
  size_t first = 0;
  for (size_t i = 0; i < area.blocks.size(); ++i) {
    const PoiBlock& b = area.blocks[i];
    const size_t addresses = out.size();
    for (const PoiEntry& e : b.pois) PutNumbers(out, dict.Encode(e.address));
    const size_t phones = out.size();
    for (const PoiEntry& e : b.pois)
      if (e.phone) out.i32le(e.phone);
    const size_t blockHead = out.size();
    putHead(1, b.pois.size(), blockNames[i]);
    std::vector<int32_t> words(poiarealayout::kBlockDescriptorBytes / 4, 0);
    words[0] = b.baseX;
    words[1] = b.baseY;
    words[2] = static_cast<int32_t>(b.pois.size());
    // The number of POIs in the blocks before this one, so it indexes the area's flag words and
    // records.
    words[3] = static_cast<int32_t>(first);
    words[4] = static_cast<int32_t>(blockHead);
    words[5] = static_cast<int32_t>(blockNames[i]);
    words[6] = static_cast<int32_t>(addresses);
    words[7] = static_cast<int32_t>(phones);
    // Counts the block's POIs by class behind the eight fixed words, with class 1 in words[8]. A
    // category6 of 123456 is class 12 and adds to words[19]. The class is checked before it is
    // used as an index.
    for (const PoiEntry& e : b.pois) {
      int cls = e.category6 / 10000;
      if (cls < 1 || cls > static_cast<int>(poiarealayout::kCategoryClasses)) throw std::invalid_argument("category class out of range");
      ++words[7 + cls];
    }
    for (size_t w = 0; w < words.size(); ++w)
      out.patch_u32le(descriptors + poiarealayout::kBlockDescriptorBytes * i + 4 * w, static_cast<uint32_t>(words[w]));
    first += b.pois.size();
  }
  return head;
}

}  // namespace

// Splits by the lead byte alone and does not examine the bytes after it, so the text has to be
// valid UTF-8. A lead of 0x41 takes one byte and 0xE4 takes three. At the end of the text substr
// returns what is left.
std::vector<std::string> Utf8Chars(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// Encodes greedily from left to right, trying the longest matching word first, then a two-byte
// character, then a single character. Characters have the numbers from 1 to chars.size() and words
// those after them: with 100 characters, the word at index 4 becomes 105. A text may thus yield
// fewer numbers than it has characters, so callers measure the result and not the text. A
// character found nowhere throws.
std::vector<uint16_t> PoiDictionary::Encode(const std::string& utf8) const {
  std::vector<std::string> chs = Utf8Chars(utf8);
  std::vector<uint16_t> numbers;
  for (size_t i = 0; i < chs.size();) {
    size_t best = 0, bestLen = 0;
    for (size_t w = 0; w < words.size(); ++w) {
      std::vector<std::string> wc = Utf8Chars(words[w]);
      // The strict comparison keeps the earlier of two matching words with the same length.
      if (wc.size() > bestLen && i + wc.size() <= chs.size() &&
          std::equal(wc.begin(), wc.end(), chs.begin() + static_cast<std::ptrdiff_t>(i))) {
        best = w;
        bestLen = wc.size();
      }
    }
    if (bestLen > 0) {
      numbers.push_back(static_cast<uint16_t>(chars.size() + 1 + best));
      i += bestLen;
      continue;
    }
    // Two single-byte characters count as one only if the dictionary lists them as a pair;
    // otherwise the first is looked up by itself.
    const bool bytePair = i + 1 < chs.size() && chs[i].size() == 1 && chs[i + 1].size() == 1 &&
                          std::find(chars.begin(), chars.end(), chs[i] + chs[i + 1]) != chars.end();
    const std::string ch = bytePair ? chs[i] + chs[i + 1] : chs[i];
    auto it = std::find(chars.begin(), chars.end(), ch);
    if (it == chars.end()) throw std::invalid_argument("character not in the dictionary: " + ch);
    numbers.push_back(static_cast<uint16_t>(it - chars.begin() + 1));
    i += bytePair ? 2 : 1;
  }
  return numbers;
}

// Numbers characters by their first appearance in AllTexts and words by their place in the set.
// The result depends on the set alone, so the builders, which call this separately, agree on the
// numbers they write into different files. Reordering AllTexts changes the encoding in all of
// them.
PoiDictionary NumberPoiDictionary(const PoiDataSet& set) {
  PoiDictionary dict;
  const auto add = [&dict](const std::string& ch) {
    if (std::find(dict.chars.begin(), dict.chars.end(), ch) == dict.chars.end()) dict.chars.push_back(ch);
  };
  for (const std::string& pair : set.byteCharacters) {
    if (pair.size() != 2 || static_cast<unsigned char>(pair[0]) >= 0x80 || static_cast<unsigned char>(pair[1]) >= 0x80)
      throw std::invalid_argument("a byte character is two single-byte characters: " + pair);
  }
  for (const std::string& text : AllTexts(set)) {
    const std::vector<std::string> chs = Utf8Chars(text);
    for (size_t i = 0; i < chs.size(); ++i) {
      const std::string pair = i + 1 < chs.size() ? chs[i] + chs[i + 1] : std::string();
      if (std::find(set.byteCharacters.begin(), set.byteCharacters.end(), pair) != set.byteCharacters.end()) {
        add(pair);
        // Steps over the second half, which would otherwise be added as a character of its own.
        ++i;
      } else {
        add(chs[i]);
      }
    }
  }
  for (const PoiWord& w : set.words) dict.words.push_back(w.text);
  return dict;
}

std::vector<uint8_t> BuildPoiDictionary(const PoiDataSet& set) {
  bytes::Writer out;
  PutDictionary(out, set, NumberPoiDictionary(set));
  return out.data();
}

// Reserves four section offsets behind the header and patches each just before its section is
// written: categories at 0, admin areas at 4, cells at 8 and the dictionary at 12. A section that
// is left out keeps offset 0. The sections lie in the file in another order, with the dictionary
// first, so they are to be found by offset and not by position.
std::vector<uint8_t> BuildPoiIndexFile(const PoiDataSet& set) {
  const PoiDictionary dict = NumberPoiDictionary(set);
  if (set.userData && (!set.charPairs.empty() || !set.categories.empty() || !set.dictionaryInIndex))
    throw std::invalid_argument("user data has its dictionary in the index and no pairs or categories");
  bytes::Writer out;
  PutHeader(out, set);
  const size_t sections = out.size();
  out.zeros(16);
  if (set.dictionaryInIndex) {
    out.patch_u32le(sections + 12, static_cast<uint32_t>(out.size()));
    PutDictionary(out, set, dict);
  }
  if (!set.userData) {
    out.patch_u32le(sections + 0, static_cast<uint32_t>(out.size()));
    PutCategoryTree(out, set, dict);
  }
  out.patch_u32le(sections + 4, static_cast<uint32_t>(out.size()));
  PutAdminTable(out, set, dict);
  if (set.cellsInIndex) {
    out.patch_u32le(sections + 8, static_cast<uint32_t>(out.size()));
    PutCellTable(out, set, CellRecords(set));
  }
  return out.data();
}

// Joins up to four syllable initials of the area's name with its number. The initials stop at the
// first character without a syllable instead of skipping it. In layout 3 the folder belongs to a
// city, otherwise to a province: initials ab with province 12 and city 3 give ab1203 or ab12. User
// data keeps the case of the initials, other data lowers it.
std::string PoiAreaFolder(const PoiDataSet& set, int provinceSlot, int citySlot) {
  const PoiAdminArea& province = set.provinces.at(static_cast<size_t>(provinceSlot));
  const bool perCity = set.dataLayout == 3;
  const PoiAdminArea& area = perCity ? province.children.at(static_cast<size_t>(citySlot)) : province;
  std::string initials;
  for (const std::string& ch : Utf8Chars(area.name)) {
    auto it = set.chars.find(ch);
    if (initials.size() == 4 || it == set.chars.end() || it->second.syllable.empty()) break;
    const char initial = it->second.syllable[0];
    initials += set.userData ? initial : static_cast<char>(std::tolower(static_cast<unsigned char>(initial)));
  }
  return initials + std::to_string(perCity ? province.number * 100 + area.number : province.number);
}

// Must pick the same folder as the writers do: the national layouts share one, layout 2 has one
// per province and layout 3 one per city.
bool PoiAreaInFolder(const PoiDataSet& set, const PoiArea& area, const std::string& folder) {
  if (set.dataLayout < 2) return folder == "china";
  return PoiAreaFolder(set, area.provinceSlot, set.dataLayout == 3 ? area.citySlot : 0) == folder;
}

namespace {

// The allextern.pdt head offsets of the set's areas, by area index.
std::vector<int32_t> ExternHeads(const PoiDataSet& set) {
  std::vector<int32_t> heads(set.areas.size(), 0), folderHeads;
  // A set, because areas of the same province share a folder in layout 2 and it needs to be built
  // once.
  std::set<std::string> folders;
  for (const PoiArea& a : set.areas)
    folders.insert(set.dataLayout < 2 ? "china" : PoiAreaFolder(set, a.provinceSlot, set.dataLayout == 3 ? a.citySlot : 0));
  for (const std::string& folder : folders) {
    // Run for the head offsets alone; the file itself is dropped. The zero bytes stand in for the
    // header, whose length matters here because it shifts the offsets.
    BuildPoiExternFile(set, std::vector<uint8_t>(kHeaderBytes, 0), folder, &folderHeads);
    // Areas of other folders have 0 in this result, so the nonzero values of all folders merge
    // into one list.
    for (size_t i = 0; i < heads.size(); ++i)
      if (folderHeads[i] != 0) heads[i] = folderHeads[i];
  }
  return heads;
}

}  // namespace

// Writes the split layouts, keyed by folder: layout 3 makes a file for each area, layout 2 one for
// each province that has areas. Offsets count from the start of the particular file, so PutArea
// gets a fresh writer for each.
std::map<std::string, std::vector<uint8_t>> BuildPoiAreaFiles(const PoiDataSet& set) {
  if (set.dataLayout != 2 && set.dataLayout != 3) throw std::invalid_argument("only the area layouts are split");
  const PoiDictionary dict = NumberPoiDictionary(set);
  const std::vector<int32_t> externHeads = ExternHeads(set);
  std::map<std::string, std::vector<uint8_t>> files;
  if (set.dataLayout == 3) {
    for (const PoiArea& a : set.areas) {
      bytes::Writer out;
      PutHeader(out, set, a.versionText);
      out.zeros(poiarealayout::kLocatorBytes);
      // The locator's space is reserved first, so PutArea appends behind it and its returned
      // offset is then patched in.
      out.patch_u32le(poiarealayout::kLocatorsAt, static_cast<uint32_t>(PutArea(out, a, dict)));
      // The index of a within set.areas comes from its address, which works because the loop takes
      // it by reference.
      out.patch_u32le(poiarealayout::kLocatorsAt + poiarealayout::kLocatorExternAt,
                      static_cast<uint32_t>(externHeads[static_cast<size_t>(&a - set.areas.data())]));
      files[PoiAreaFolder(set, a.provinceSlot, a.citySlot)] = out.data();
    }
    return files;
  }
  for (size_t p = 0; p < set.provinces.size(); ++p) {
    const size_t cities = set.provinces[p].children.size();
    std::string version;
    // A province file takes the first version text that is not empty among its areas.
    for (const PoiArea& a : set.areas)
      if (a.provinceSlot == static_cast<int>(p) && version.empty()) version = a.versionText;
    bytes::Writer out;
    PutHeader(out, set, version);
    out.u8(static_cast<uint8_t>(cities));
    // There is a locator for each city of the province, with data or without; those without stay
    // zero.
    out.zeros(poiarealayout::kLocatorBytes * cities);
    bool any = false;
    for (const PoiArea& a : set.areas)
      if (a.provinceSlot == static_cast<int>(p)) {
        const size_t locator =
            poiarealayout::kSlotLocatorsAt + poiarealayout::kLocatorBytes * static_cast<size_t>(a.citySlot);
        out.patch_u32le(locator, static_cast<uint32_t>(PutArea(out, a, dict)));
        out.patch_u32le(locator + poiarealayout::kLocatorExternAt,
                        static_cast<uint32_t>(externHeads[static_cast<size_t>(&a - set.areas.data())]));
        any = true;
      }
    if (any) files[PoiAreaFolder(set, static_cast<int>(p), 0)] = out.data();
  }
  return files;
}

// Writes two lists of key and value pairs, provinces before cities, each led by its count.
std::vector<uint8_t> BuildPoiExtAdarea(const PoiDataSet& set) {
  bytes::Writer out;
  PutHeader(out, set);
  for (const auto* records : {&set.provinceValues, &set.cityValues}) {
    out.i32le(static_cast<int32_t>(records->size()));
    for (const auto& [key, value] : *records) {
      out.i32le(key);
      out.i32le(value);
    }
  }
  return out.data();
}

std::vector<uint8_t> BuildPoiAreaFile(const PoiDataSet& set) { return BuildNationalAreaFile(set, nullptr); }

namespace {

// Writes the national file: province offsets, then for each province with data a city count, the
// locators and the areas. If heads is given, it receives the offset of each area's head by area
// index, which CellRecords needs.
std::vector<uint8_t> BuildNationalAreaFile(const PoiDataSet& set, std::vector<size_t>* heads) {
  if (set.dataLayout > 1) throw std::invalid_argument("only the national layouts are written");
  const PoiDictionary dict = NumberPoiDictionary(set);
  const std::vector<int32_t> externHeads = ExternHeads(set);
  if (heads) heads->assign(set.areas.size(), 0);
  bytes::Writer out;
  PutHeader(out, set);
  // This byte puts the province offsets at an odd position; the offsets that DamagePoiArea uses
  // count it as well.
  out.u8(0);
  const size_t provinceOffsets = out.size();
  out.zeros(4 * set.provinces.size());
  for (size_t p = 0; p < set.provinces.size(); ++p) {
    // Sorts the areas into their city slots, so the file follows slot order whatever the order in
    // the set. Of two areas with the same slot the later one is written, and a slot beyond the
    // province's children throws.
    std::vector<const PoiArea*> cities(set.provinces[p].children.size(), nullptr);
    for (const PoiArea& a : set.areas)
      if (a.provinceSlot == static_cast<int>(p)) cities.at(static_cast<size_t>(a.citySlot)) = &a;
    // The province's offset stays 0, which FindCity takes as no data.
    if (std::none_of(cities.begin(), cities.end(), [](const PoiArea* a) { return a != nullptr; })) continue;
    out.patch_u32le(provinceOffsets + 4 * p, static_cast<uint32_t>(out.size()));
    out.u8(static_cast<uint8_t>(cities.size()));
    const size_t locators = out.size();
    out.zeros(poiarealayout::kLocatorBytes * cities.size());
    for (size_t c = 0; c < cities.size(); ++c) {
      if (!cities[c]) continue;
      const size_t head = PutArea(out, *cities[c], dict);
      const size_t locator = locators + poiarealayout::kLocatorBytes * c;
      out.patch_u32le(locator, static_cast<uint32_t>(head));
      out.patch_u32le(locator + poiarealayout::kLocatorExternAt,
                      static_cast<uint32_t>(externHeads[static_cast<size_t>(cities[c] - set.areas.data())]));
      if (heads) (*heads)[static_cast<size_t>(cities[c] - set.areas.data())] = head;
    }
  }
  return out.data();
}

// The cell records: as given, or for user data the blocks' descriptors.
std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> CellRecords(const PoiDataSet& set) {
  // Without block references the given records are used unchanged.
  if (set.blockCells.empty()) return set.cells;
  std::vector<size_t> heads;
  // Builds the area file a second time just to learn where its heads lie. The same set gives the
  // same bytes, so the offsets also fit the file that WritePoiData stores. Layouts above 1 throw
  // here, so block references work only with a national file.
  BuildNationalAreaFile(set, &heads);
  std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> cells;
  for (const auto& [cell, blocks] : set.blockCells)
    for (const PoiCellBlock& b : blocks) {
      const PoiArea& area = set.areas.at(b.area);
      const PoiAdminArea& province = set.provinces.at(static_cast<size_t>(area.provinceSlot));
      // Province 12 and city 3 give 1203.
      const int32_t code = province.number * 100 + province.children.at(static_cast<size_t>(area.citySlot)).number;
      // The second value is the file offset of the block's descriptor. With a head at 1000, block
      // 2 lies at 1000 + 32 + 256 = 1288.
      cells[cell].emplace_back(code, static_cast<int32_t>(heads[b.area] + poiarealayout::kAreaHeadBytes + poiarealayout::kBlockDescriptorBytes * b.block));
    }
  return cells;
}

}  // namespace

// Writes all files of the set below one folder. The builders number the dictionary anew from the
// same set, so the files match only if they are written together; after a change to the set, all
// of them have to be written again.
void WritePoiData(const DataRoot& root, const PoiDataSet& set, const std::string& folder) {
  const std::string data = folder + (set.userData ? "userpoi/" : "dbdata/");
  root.Write(data + "idx/allidx.pdt", BuildPoiIndexFile(set));
  bytes::Writer header;
  PutHeader(header, set);
  if (!set.dictionaryInIndex) {
    // A copy of the header, so the original remains usable for the files below. The dictionary and
    // the cell table move to these separate files only when the index does not hold them.
    bytes::Writer dictionary(header);
    PutDictionary(dictionary, set, NumberPoiDictionary(set));
    root.Write(data + "idx/allidx2.pdt", dictionary.data());
  }
  if (!set.cellsInIndex) {
    bytes::Writer cells(header);
    // The cell offsets count from the start of this file, header included, because the table is
    // appended to the copied header.
    PutCellTable(cells, set, CellRecords(set));
    root.Write(data + "idx/allidx1.pdt", cells.data());
  }
  if (!set.meshEntries.empty()) root.Write(data + "idx/allidx3.pdt", BuildPoiMeshTable(set, header.data()));
  std::map<std::string, std::vector<uint8_t>> areas;
  if (set.dataLayout < 2) {
    areas["china"] = BuildPoiAreaFile(set);
  } else {
    areas = BuildPoiAreaFiles(set);
    if (!set.userData) root.Write(data + "idx/extadarea.pdt", BuildPoiExtAdarea(set));
  }
  for (const auto& [name, bytes] : areas) {
    root.Write(data + name + "/allpoi.pdt", bytes);
    // User data has no extern or posting files, only its areas.
    if (set.userData) continue;
    root.Write(data + name + "/allextern.pdt", BuildPoiExternFile(set, header.data(), name));
    root.Write(data + name + "/allpoi.idx", BuildPoiPostingFile(set, header.data(), name));
  }
}

}  // namespace mapwriter
