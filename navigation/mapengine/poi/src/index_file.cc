/*
 * Turns the binary index into the header, dictionary, category tree and admin table that the POI
 * code works with, and reads single cells of an offset table straight from a data file. The
 * section parsers fill a local value and hand it over only when everything was read, so a refused
 * section leaves the caller's value as it was. The dictionary has to be read before the admin
 * table, which takes its area count from it and decodes initials with it. Stored counts are tested
 * against limits or the bytes left.
 */
#include "poi/index_file.h"

#include <algorithm>

#include "poi/dictionary.h"

namespace poi {
namespace {

// Letters are stored less this bias, so a stored 7 becomes 72, 'H'. English text uses 32 instead,
// which also leaves room for the space and digits: a stored 33 becomes 'A'.
constexpr uint8_t kLetterBias = 65;
constexpr uint8_t kEnglishBias = 32;

// The count is tested against the bytes left before the resize, so a bad count cannot cause a
// large allocation.
bool ReadU16s(bytes::Reader& in, size_t count, std::vector<uint16_t>* out) {
  if (count > in.remaining() / 2) return false;
  out->resize(count);
  for (auto& v : *out)
    if (!in.u16le(&v)) return false;
  return true;
}

bool ReadCodes(bytes::Reader& in, size_t count, std::vector<GbkCode>* out) {
  if (count > in.remaining() / 2) return false;
  out->resize(count);
  for (auto& v : *out)
    if (!in.u16be(&v)) return false;  // stored as its two bytes in text order
  return true;
}

// A list of n bytes of 16-bit numbers; n must be even and within the store.
bool ReadNumberList(bytes::Reader& in, uint8_t n, size_t store, std::vector<uint16_t>* out) {
  if (n % 2 != 0 || n > store) return false;
  return ReadU16s(in, n / 2u, out);
}

// Text longer than keep is refused or cut, as refuseLonger says. When cut, all n bytes are still
// consumed, so the next text is read from its proper start.
bool ReadBiasedText(bytes::Reader& in, uint8_t bias, size_t keep, bool refuseLonger, std::string* out) {
  uint8_t n;
  const uint8_t* p;
  if (!in.u8(&n) || (refuseLonger && n > keep) || !in.bytes(n, &p)) return false;
  out->clear();
  for (size_t i = 0; i < n && i < keep; ++i) out->push_back(static_cast<char>(static_cast<uint8_t>(p[i] + bias)));
  return true;
}

bool ReadCountBlock(bytes::Reader& in, CountBlock* c) {
  bytes::Reader block(nullptr, 0);
  if (!in.sub(kCountBlockBytes, &block)) return false;
  int32_t unused;
  bool ok = block.i32le(&c->blockNameLimit) && block.i32le(&unused) && block.i32le(&c->blockNameCapacity) &&
            block.i32le(&c->blockPoiCapacity) && block.i32le(&unused) && block.u16le(&c->adminAreas) &&
            block.u16le(&c->categories) && block.u16le(&c->characters) && block.u16le(&c->words) &&
            block.u16le(&c->letters) && block.u16le(&c->englishWords) && block.u16le(&c->charPairs);
  if (!ok) return false;
  // The capacity may not exceed the limit, so a larger stored value is lowered rather than
  // refused.
  c->blockNameCapacity = std::min(c->blockNameCapacity, c->blockNameLimit);
  return c->words <= kMaxWords && (c->characters & 0x8000u) == 0 && c->adminAreas <= kMaxAdminAreas &&
         c->categories <= kMaxCategories;
}

// length is in bytes, so an odd one fails. A length of 0 succeeds and leaves the side empty. The
// dictionary's characters and words must already be read, since the numbers are decoded through
// them.
bool ReadPhraseSide(bytes::Reader& in, uint8_t length, const Dictionary& dict, Coding coding, std::string* out) {
  std::vector<uint16_t> numbers;
  if (!ReadNumberList(in, length, 255, &numbers)) return false;
  if (numbers.empty()) return true;
  if (coding == Coding::kEnglish) {
    *out = DecodeEnglish(dict, numbers, kPhraseSideBytes + 1);
  } else {
    *out = CodesToBytes(DecodeCodes(dict, numbers));
    out->resize(std::min(out->size(), kPhraseSideBytes));
  }
  return true;
}

}  // namespace

bool ReadIndexHeader(bytes::Reader& in, IndexHeader* out) {
  const uint8_t* h;
  if (!in.bytes(kIndexHeaderBytes, &h)) return false;
  IndexHeader header;
  header.versionLayout = h[0];
  header.dataLayout = h[2];
  const uint8_t* text = h + 4;
  // The text ends at the first zero or, if there is none, at the end of the header, so it needs no
  // terminator.
  header.versionText.assign(reinterpret_cast<const char*>(text),
                            std::find(text, h + kIndexHeaderBytes, 0) - text);
  for (int32_t& s : header.sections)
    if (!in.i32le(&s)) return false;
  *out = header;
  return true;
}

bool ReadDictionary(bytes::Reader& in, Coding coding, Dictionary* out, bool withPairs) {
  Dictionary d;
  if (!ReadCountBlock(in, &d.counts)) return false;
  const uint16_t c = d.counts.characters;
  if (!ReadCodes(in, c, &d.codeA) || !ReadCodes(in, c, &d.codeB) || !in.skip(4u * c) ||
      !ReadU16s(in, c, &d.letterNo) || !ReadU16s(in, c, &d.englishNo))
    return false;
  // The swap must come before the pairs and phrases below, which are turned into codes through
  // these tables.
  if (coding == Coding::kGbkSwapped) std::swap(d.codeA, d.codeB);
  for (uint16_t w = 0; w < d.counts.words; ++w) {
    WordRecord r;
    uint8_t n, m;
    // One length serves both the characters and the syllables, so the two lists run in parallel;
    // the English list has its own.
    if (!in.u8(&n) || !ReadNumberList(in, n, kWordListBytes, &r.chars) ||
        !ReadNumberList(in, n, kWordListBytes, &r.syllables) || !in.u8(&m) ||
        !ReadNumberList(in, m, 255, &r.english))
      return false;
    // The overlong list is read in full and cut afterwards, which keeps the reader at the start of
    // the next word.
    if (r.english.size() * 2 > kWordListBytes) r.english.resize(kWordListBytes / 2);
    d.words.push_back(std::move(r));
  }
  d.letters.resize(d.counts.letters);
  for (std::string& s : d.letters)
    if (!ReadBiasedText(in, kLetterBias, kSyllableBytes, true, &s)) return false;
  d.english.resize(d.counts.englishWords);
  for (std::string& s : d.english)
    if (!ReadBiasedText(in, kEnglishBias, kEnglishWordBytes, false, &s)) return false;
  if (withPairs && d.counts.charPairs > 0) {
    std::vector<uint16_t> raw;
    if (!ReadU16s(in, 2u * d.counts.charPairs, &raw)) return false;
    // Character numbers count from 1: number 1 is codeA[0], while 0 or a number past the table
    // gives code 0.
    auto code = [&](uint16_t k) -> GbkCode { return k == 0 || k > c ? 0 : d.codeA[k - 1u]; };
    for (size_t i = 0; i < raw.size(); i += 2) d.charPairs.emplace_back(code(raw[i]), code(raw[i + 1]));
    int32_t phrases;
    // Each phrase takes at least its two length bytes, so more phrases than half the bytes left
    // cannot be real.
    if (!in.i32le(&phrases) || phrases < 0 || static_cast<size_t>(phrases) > in.remaining() / 2) return false;
    for (int32_t i = 0; i < phrases; ++i) {
      uint8_t l1, l2;
      PhrasePair pair;
      if (!in.u8(&l1) || !in.u8(&l2) || !ReadPhraseSide(in, l1, d, coding, &pair.side[0]) ||
          !ReadPhraseSide(in, l2, d, coding, &pair.side[1]))
        return false;
      d.phrasePairs.push_back(std::move(pair));
    }
  }
  *out = std::move(d);
  return true;
}

// Tops and children go into two flat lists. A top's children follow those of the tops before it,
// so their start is the sum of the earlier child counts: after tops with 3 and 2 children, the
// third top's begin at 5.
bool ReadCategoryTree(bytes::Reader& in, uint16_t categories, CategoryTree* out) {
  int32_t tops;
  if (!in.i32le(&tops) || tops < 0 || tops > categories) return false;
  CategoryTree tree;
  auto readNames = [&](Category* c) {
    uint16_t l1, l2;
    const uint8_t* second;
    if (!in.u16le(&l1) || l1 > kNameStoreBytes ||
        !ReadNumberList(in, static_cast<uint8_t>(l1), kNameStoreBytes, &c->name))
      return false;
    if (!in.u16le(&l2) || l2 > kNameStoreBytes || !in.bytes(l2, &second)) return false;
    c->secondName.assign(reinterpret_cast<const char*>(second), l2);
    return true;
  };
  for (int32_t t = 0; t < tops; ++t) {
    Category top;
    uint16_t number, entries, unused;
    if (!in.u16le(&number) || !in.u16le(&entries) || entries < 1 || !readNames(&top) || !in.u16le(&unused) ||
        !in.u16le(&unused))
      return false;
    // Top numbers are stored from 0 and kept from 1; child numbers are kept as stored.
    top.number = static_cast<uint8_t>(number + 1);
    top.countOrValue = static_cast<uint8_t>(entries - 1);
    // entries counts the top itself and its children: with 10 categories allowed and 4 taken, a
    // top with 7 entries would make 11 and is refused.
    if (tree.tops.size() + tree.children.size() + entries > categories) return false;
    tree.tops.push_back(top);
    for (uint16_t e = 1; e < entries; ++e) {
      Category child;
      uint16_t value;
      if (!readNames(&child) || !in.u16le(&number) || !in.u16le(&value)) return false;
      child.number = static_cast<uint8_t>(number);
      child.countOrValue = static_cast<uint8_t>(value);
      tree.children.push_back(child);
    }
  }
  *out = std::move(tree);
  return true;
}

// Provinces come first, and each area's children follow in the order of their parents, so
// firstChild is a running sum: two provinces with 3 and 4 children get 2 and 5, and the next
// area's children would start at 9.
bool ReadAdminTable(bytes::Reader& in, const Dictionary& dict, AdminTable* out) {
  AdminTable table;
  if (!in.u8(&table.provinceCount) || table.provinceCount > dict.counts.adminAreas) return false;
  int32_t nextChild = table.provinceCount;
  for (uint16_t i = 0; i < dict.counts.adminAreas; ++i) {
    AdminArea a;
    uint8_t nameBytes, unused;
    const uint8_t* skipped;
    if (!in.u8(&a.number) || !in.u8(&a.childCount) || !in.u8(&nameBytes) || !in.u8(&unused) || !in.skip(4) ||
        !in.i32le(&a.x) || !in.i32le(&a.y) || !in.i32le(&a.poiCount) || !in.i32le(&a.added) ||
        !in.i32le(&a.countryCode) || !ReadNumberList(in, nameBytes, kNameStoreBytes, &a.name) ||
        !in.bytes(nameBytes, &skipped))
      return false;
    a.firstChild = nextChild;
    nextChild += a.childCount;
    a.initials = DecodeInitials(dict, a.name, kAdminInitialsBytes);
    table.areas.push_back(std::move(a));
  }
  // Tested once at the end, this bounds every area's range, because the running sum never falls.
  if (nextChild > static_cast<int32_t>(table.areas.size())) return false;  // children that do not exist
  *out = std::move(table);
  return true;
}

// A cell's records run from its own offset to the next one in the table, so eight bytes at 4 *
// cell give both ends. A bad cell, an empty range and a failed read all answer an empty list.
std::vector<std::pair<int32_t, int32_t>> ReadCellEntries(const DataFile& file, uint64_t tableOffset, uint32_t cell) {
  std::vector<std::pair<int32_t, int32_t>> records;
  std::vector<uint8_t> raw;
  if (cell >= kCellCount || !file.ReadAt(tableOffset + 4u * cell, 8, &raw)) return records;
  bytes::Reader bounds(raw.data(), raw.size());
  uint32_t from = 0, to = 0;
  bounds.u32le(&from);
  bounds.u32le(&to);
  // Only whole 8-byte records are read: a range of 30 bytes gives 24, or three records.
  if (from == 0 || to == 0 || to < from || to - from < 8 || !file.ReadAt(from, (to - from) / 8 * 8, &raw))
    return records;
  bytes::Reader in(raw.data(), raw.size());
  int32_t code, count;
  while (in.i32le(&code) && in.i32le(&count)) records.emplace_back(code, count);
  return records;
}

}  // namespace poi
