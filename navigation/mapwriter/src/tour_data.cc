/*
 * Builds the tour index, POI and picture files. Texts are lists of 16-bit ids, stored with lengths
 * in bytes. Offsets count from the start of the file, so the builders mostly reserve zeroed slots,
 * append the data and patch the slots afterwards. The mode decides how area blocks nest in a POI
 * file: one bare block, a city directory, or provinces that lead to city directories.
 * WriteSampleTourData combines the builders with the sample content.
 */
#include "mapwriter/tour_data.h"

#include <algorithm>
#include <utility>

#include "bytes/bytes.h"
#include "mapwriter/data_root.h"
#include "tur/tour_layout.h"

namespace mapwriter {
namespace {

// Dividing and multiplying by this step reduces an area code to its province: 440100 becomes
// 440000.
constexpr int32_t kProvinceStep = 10000;

void PutIds(bytes::Writer* w, const std::vector<uint16_t>& ids) {
  for (uint16_t id : ids) w->u16le(id);
}

void PutName16(bytes::Writer* w, const std::vector<uint16_t>& ids) {
  w->u16le(uint16_t(ids.size() * 2));
  PutIds(w, ids);
}

// The second word differs by use: for a group's head it is the number of subclasses that follow,
// for a subclass its own value.
void PutClass(bytes::Writer* w, const TourClassRecord& c, uint16_t second) {
  w->u16le(c.code);
  w->u16le(second);
  PutName16(w, c.name);
  PutName16(w, c.secondName);
}

// A text at the end of the file: 32-bit byte length and the ids.
uint32_t PutText(bytes::Writer* w, const std::vector<uint16_t>& ids) {
  const uint32_t at = uint32_t(w->size());
  w->u32le(uint32_t(ids.size() * 2));
  PutIds(w, ids);
  return at;
}

// Writes a record padded to a fixed size, so that routes can be found by index. The name's byte
// length has one byte, which limits it to 127 ids.
void PutRoute(bytes::Writer* w, const TourRoute& r) {
  const size_t start = w->size();
  w->u8(uint8_t(r.name.size() * 2));
  w->u8(r.cls);
  w->u8(uint8_t(r.refs.size()));
  w->u8(0);
  w->u32le(r.value);
  w->zeros(start + tourlayout::kRouteRefsAt - w->size());
  for (uint32_t ref : r.refs) w->u32le(ref);
  // The min keeps the difference from wrapping when the refs already reach past the name's place;
  // the padding is then zero and the name follows the refs directly.
  w->zeros(start + tourlayout::kRouteNameAt - std::min(w->size(), start + tourlayout::kRouteNameAt));
  PutIds(w, r.name);
  w->zeros(start + tourlayout::kRouteRecordBytes - std::min(w->size(), start + tourlayout::kRouteRecordBytes));
}

// An area block at the writer's end: head, level table, description, then
// the level lists, the route list and the detail texts. Offsets are of the file.
uint32_t PutAreaBlock(bytes::Writer* w, const TourAreaBlock& b) {
  const size_t at = w->size();
  uint32_t total = 0;
  for (const auto& level : b.levels) total += uint32_t(level.sights.size());
  // A nonzero override replaces the sum of the sights, so the stored total may be made to disagree
  // with the lists.
  w->u32le(b.totalOverride != 0 ? b.totalOverride : total);
  w->zeros(at + tourlayout::kLevelTableAt - w->size());
  const size_t table = w->size();
  // The table is reserved before any list exists and filled in as lists are written. Entries
  // without a list stay zero.
  w->zeros(tourlayout::kLevelEntryBytes * (tourlayout::kRouteList + 1));
  w->u16le(0);
  w->u16le(b.descriptionValue);
  w->u32le(uint32_t(b.description.size() * 2));
  w->zeros(8);
  PutIds(w, b.description);

  // Detail texts come after all the lists, so the place of each key is remembered until its text's
  // offset is known. The pointers refer into the area block, which outlives the loop.
  std::vector<std::pair<size_t, const std::vector<uint16_t>*>> details;  // (where the key goes, text)
  for (size_t e = 0; e < b.levels.size() && e < tourlayout::kLevelLists; ++e) {
    const TourLevel& level = b.levels[e];
    const size_t entry = table + tourlayout::kLevelEntryBytes * e;
    // An entry holds the code at byte 0, the count at byte 2 and the list's offset at byte 4. An
    // empty level still gets an offset, the one where its list would start.
    w->data()[entry] = level.code;
    w->patch_u16le(entry + 2, uint16_t(level.sights.size()));
    w->patch_u32le(entry + 4, uint32_t(w->size()));
    // Positions for the whole level come first at 16 bytes a sight, so sight n lies at n * 16
    // without stepping over the names, whose lengths vary. y is written before x.
    for (const TourSight& s : level.sights) {
      w->i32le(s.y);
      w->i32le(s.x);
      w->u32le(s.third);
      w->u32le(s.fourth);
    }
    for (const TourSight& s : level.sights) {
      w->u8(s.cls);
      w->u8(s.subClass);
      w->zeros(2);
      w->u32le(uint32_t(s.name.size() * 2));
      // The remembered place is that of the first key, which the text's offset later replaces.
      // Without a detail text the sight's own value stays.
      if (!s.detail.empty()) details.emplace_back(w->size(), &s.detail);
      w->u32le(s.first);
      w->u32le(s.second);
      PutIds(w, s.name);
    }
  }
  if (!b.routes.empty()) {
    const size_t entry = table + tourlayout::kLevelEntryBytes * tourlayout::kRouteList;
    w->data()[entry] = 7;
    w->patch_u16le(entry + 2, uint16_t(b.routes.size()));
    w->patch_u32le(entry + 4, uint32_t(w->size()));
    for (const TourRoute& r : b.routes) {
      // The key is the route's value word, which sits behind the four leading bytes of its record.
      if (!r.detail.empty()) details.emplace_back(w->size() + 4, &r.detail);
      PutRoute(w, r);
    }
  }
  for (const auto& [key, text] : details) w->patch_u32le(key, PutText(w, *text));
  return uint32_t(at);
}

// A directory: count byte and (code, offset) entries, offsets patched later.
size_t PutDirectory(bytes::Writer* w, const std::vector<int32_t>& codes) {
  // The count has a single byte, so a directory can describe at most 255 entries.
  w->u8(uint8_t(codes.size()));
  const size_t entries = w->size();
  for (int32_t code : codes) {
    w->i32le(code);
    w->u32le(0);
  }
  return entries;
}

void PutCityDirectoryAndBlocks(bytes::Writer* w, const std::vector<const TourAreaBlock*>& blocks) {
  std::vector<int32_t> codes;
  for (const TourAreaBlock* b : blocks) codes.push_back(b->code);
  // All entries are reserved before the first block, because block sizes vary and an offset is
  // known just when its block is written.
  const size_t entries = PutDirectory(w, codes);
  for (size_t i = 0; i < blocks.size(); ++i)
    w->patch_u32le(entries + tourlayout::kDirectoryEntryBytes * i + 4, PutAreaBlock(w, *blocks[i]));
}

}  // namespace

std::vector<uint8_t> TourFileHeader(uint8_t mode, const std::string& version) {
  std::vector<uint8_t> header(tourlayout::kHeaderBytes, 0);
  header[0] = mode;
  // The version is cut one byte short of its field, so a zero always ends it.
  std::copy_n(version.begin(), std::min(version.size(), tourlayout::kVersionBytes - 1),
              header.begin() + tourlayout::kVersionAt);
  return header;
}

std::vector<uint8_t> BuildTourIndex(const TourIndexContent& c) {
  bytes::Writer w;
  const std::vector<uint8_t> header = TourFileHeader(c.mode, c.version);
  w.bytes(header.data(), header.size());
  size_t classCount = 0;
  // A group counts as its head plus its subclasses, so one group with one subclass adds 2.
  for (const auto& g : c.groups) classCount += 1 + g.subClasses.size();
  w.u16le(uint16_t(c.admins.size()));
  w.u16le(uint16_t(classCount));
  w.u16le(uint16_t(c.characters.size()));
  w.u16le(uint16_t(c.words.size()));
  w.u16le(uint16_t(c.spellings.size()));
  w.u16le(0);
  const size_t offsets = w.size();
  w.zeros(tourlayout::kCountsEnd - offsets);

  const size_t characterOffset = w.size();
  // Characters are stored as five consecutive tables, not as records: with 6 characters a table
  // takes 12 bytes, and the spelling table starts 48 bytes in.
  for (int table = 0; table < 5; ++table) {
    for (const auto& ch : c.characters) {
      if (table == 0) w.u16le(uint16_t(ch.gbk[0] | ch.gbk[1] << 8));
      else if (table == 4) w.u16le(ch.spelling);
      else w.u16le(0xEEEE);  // tables not read
    }
  }
  for (const auto& word : c.words) {
    w.u8(uint8_t(word.ids.size() * 2));
    PutIds(&w, word.ids);
    std::vector<uint8_t> spellings = word.spellings;
    // The spellings are cut or zero-filled to two bytes per id, which lets the length byte alone
    // give the record's size: two ids take 1 + 4 + 4 = 9 bytes.
    spellings.resize(word.ids.size() * 2, 0);
    w.bytes(spellings.data(), spellings.size());
  }
  for (const auto& spelling : c.spellings) {
    w.u8(uint8_t(spelling.size()));
    // Letters are stored as distances from 'A', so \"BEI\" becomes 1, 4, 8. Input must be upper
    // case.
    for (char letter : spelling) w.u8(uint8_t(letter - 'A'));
  }

  const size_t classOffset = w.size();
  w.i32le(int32_t(c.groups.size()));
  for (const auto& g : c.groups) {
    PutClass(&w, g.head, uint16_t(g.subClasses.size()));
    for (const auto& s : g.subClasses) PutClass(&w, s, s.value);
  }

  const size_t adminOffset = w.size();
  w.u8(c.provinceCount);
  for (const auto& a : c.admins) {
    w.u8(a.code);
    w.u8(a.childCount);
    w.u8(uint8_t(a.name.size() * 2));
    // Completes a 16-byte fixed part. The name follows, then as many zero bytes again, so a two-id
    // name makes a 24-byte record.
    w.zeros(13);
    PutIds(&w, a.name);
    w.zeros(a.name.size() * 2);
  }

  const size_t descriptionOffset = w.size();
  w.u8(uint8_t(c.descriptions.size()));
  // Text offsets are computed ahead, so the second loop must write the same texts in the same
  // order. Two descriptions of two ids each start 17 and 25 bytes into this section.
  size_t textAt = descriptionOffset + 1 + 8 * c.descriptions.size();
  for (const auto& d : c.descriptions) {
    w.u8(d.province);
    w.zeros(3);
    w.u32le(uint32_t(textAt));
    textAt += 4 + d.ids.size() * 2;
  }
  for (const auto& d : c.descriptions) {
    w.u32le(uint32_t(d.ids.size() * 2));
    PutIds(&w, d.ids);
  }

  // The offsets are filled in once the sections are placed. The slot at byte 12 is left at zero.
  w.patch_u32le(offsets + 0, uint32_t(classOffset));
  w.patch_u32le(offsets + 4, uint32_t(adminOffset));
  w.patch_u32le(offsets + 8, uint32_t(characterOffset));
  w.patch_u32le(offsets + 16, uint32_t(descriptionOffset));
  return std::move(w.data());
}

// Ids 1 to 6 are the characters in order, and words are numbered on from there. A character's
// spelling counts from 1 into the spellings, with 0 for none. The two provinces lead the admin
// list; 44 has one child, 1, which in turn has one child, 6.
TourIndexContent SampleTourIndex(uint8_t mode) {
  TourIndexContent c;
  c.mode = mode;
  // 北 京 州 区 市 景
  c.characters = {{{0xB1, 0xB1}, 1}, {{0xBE, 0xA9}, 2}, {{0xD6, 0xDD}, 3},
                  {{0xC7, 0xF8}, 0}, {{0xCA, 0xD0}, 0}, {{0xBE, 0xB0}, 0}};
  c.words = {{{1, 2}, {1, 2}}};  // 北京, id 7
  c.spellings = {"BEI", "JING", "ZHOU"};
  c.groups = {{{0, 0, {6}, {}}, {{1, 9, {6, 5}, {3}}}}};
  c.provinceCount = 2;
  c.admins = {{11, 0, {7}}, {44, 1, {3}}, {1, 1, {3, 5}}, {6, 0, {4}}};
  c.descriptions = {{0, {7, 6}}, {44, {3, 4}}};
  return c;
}

std::vector<uint8_t> BuildEmptyTourPoiFile(uint8_t mode, const std::string& version) {
  std::vector<uint8_t> file = TourFileHeader(mode, version);
  file.resize(tourlayout::kAreaDirectoryAt + 1, 0);  // directory count 0
  return file;
}

std::vector<uint8_t> BuildTourPoiFile(uint8_t mode, const std::string& version,
                                      const std::vector<TourAreaBlock>& blocks) {
  bytes::Writer w;
  const std::vector<uint8_t> header = TourFileHeader(mode, version);
  w.bytes(header.data(), header.size());
  w.zeros(tourlayout::kAreaDirectoryAt - tourlayout::kHeaderBytes);
  std::vector<const TourAreaBlock*> all;
  for (const auto& b : blocks) all.push_back(&b);
  // This mode has no directory and takes the first block alone; with no blocks the file ends where
  // the block would start.
  if (mode == 3) {
    if (!blocks.empty()) PutAreaBlock(&w, blocks[0]);
  } else if (mode == 2) {
    PutCityDirectoryAndBlocks(&w, all);
  } else {
    std::vector<int32_t> provinces;
    for (const auto& b : blocks)
      if (std::find(provinces.begin(), provinces.end(), b.code / kProvinceStep * kProvinceStep) == provinces.end())
        provinces.push_back(b.code / kProvinceStep * kProvinceStep);
    // Provinces keep the order of first appearance: blocks 440100, 110100 and 440300 give 440000
    // with two cities, then 110000 with one.
    const size_t entries = PutDirectory(&w, provinces);
    for (size_t p = 0; p < provinces.size(); ++p) {
      w.patch_u32le(entries + tourlayout::kDirectoryEntryBytes * p + 4, uint32_t(w.size()));
      std::vector<const TourAreaBlock*> cities;
      for (const TourAreaBlock* b : all)
        if (b->code / kProvinceStep * kProvinceStep == provinces[p]) cities.push_back(b);
      PutCityDirectoryAndBlocks(&w, cities);
    }
  }
  return std::move(w.data());
}

std::vector<uint8_t> BuildTourPicFile(uint8_t mode, const std::string& version,
                                      const std::vector<std::vector<std::vector<uint8_t>>>& pictures) {
  bytes::Writer w;
  const std::vector<uint8_t> header = TourFileHeader(mode, version);
  w.bytes(header.data(), header.size());
  w.u32le(0);
  w.u32le(uint32_t(pictures.size()));
  w.u32le(0);
  const size_t directory = w.size();
  // Picture offsets are reserved here and patched as each picture is written. A picture is a count
  // byte and its parts, each behind a 32-bit length.
  w.zeros(4 * pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    w.patch_u32le(directory + 4 * i, uint32_t(w.size()));
    w.u8(uint8_t(pictures[i].size()));
    for (const auto& part : pictures[i]) {
      w.u32le(uint32_t(part.size()));
      w.bytes(part.data(), part.size());
    }
  }
  return std::move(w.data());
}

TourAreaBlock SampleTourArea() {
  TourAreaBlock b;
  b.code = 440100;
  b.descriptionValue = 3;
  b.description = {6, 4};  // 景区
  TourSight first;
  first.cls = 1;
  first.subClass = 1;
  first.x = 113300000;
  first.y = 23100000;
  first.third = 11;
  first.fourth = 12;
  first.second = 77;
  first.name = {7, 6};     // 北京景
  first.detail = {3, 6};   // 州景
  TourSight second;
  second.cls = 2;
  second.x = 113310000;
  second.y = 23110000;
  second.name = {3, 6, 4};  // 州景区
  TourSight third;
  third.cls = 1;
  third.subClass = 1;
  third.x = 113200000;
  third.y = 23000000;
  third.name = {6, 5};  // 景市
  // Lists count from 0 while codes count from 1, so list 4 has code 5 and holds two sights, and
  // list 2 has code 3 and holds one. The other lists are empty, and the total comes to 3.
  b.levels = {{1, {}}, {2, {}}, {3, {third}}, {4, {}}, {5, {first, second}}, {6, {}}};
  TourRoute route;
  route.cls = 1;
  route.refs = {4, 2};  // sight 0 of list 4, sight 0 of list 2
  route.name = {3, 6};
  route.detail = {6, 4};
  b.routes = {route};
  return b;
}

// The first part is the folder's name, so the picture files of different folders can be told
// apart.
std::vector<std::vector<uint8_t>> SampleTourPicture(const std::string& folder) {
  return {std::vector<uint8_t>(folder.begin(), folder.end()), {0xFF, 0xD8, 0xFF, 0xD9}};
}

void WriteSampleTourData(const DataRoot& root, uint8_t mode) {
  // The version goes to the POI and picture files; the index is built with the one its sample
  // content carries.
  const std::string version = "TOUR V01.00.000" + std::to_string(mode);
  root.Write("tourdata/dbdata/touridx.tdt", BuildTourIndex(SampleTourIndex(mode)));
  // The folder follows the sample area's code 440100: none for mode 1, its first two digits for
  // mode 2 and its first four otherwise.
  const std::string area = mode == 1 ? "" : mode == 2 ? "z44/" : "z4401/";
  root.Write("tourdata/dbdata/" + area + "tpoi.tdt", BuildTourPoiFile(mode, version, {SampleTourArea()}));
  for (const char* folder : {"restr196_180", "restr400_400", "restr800_480"})
    root.Write(std::string("tourdata/") + folder + "/" + area + "tpic.tdt",
               BuildTourPicFile(mode, version, {SampleTourPicture(folder)}));
}

}  // namespace mapwriter
