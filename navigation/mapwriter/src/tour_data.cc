#include "mapwriter/tour_data.h"

#include <algorithm>
#include <utility>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kCountsEnd = 144;
constexpr size_t kVersionOffset = 4;
constexpr size_t kVersionBytes = 32;
constexpr size_t kPoiDirectoryOffset = 124;

void PutIds(bytes::Writer* w, const std::vector<uint16_t>& ids) {
  for (uint16_t id : ids) w->u16le(id);
}

void PutName16(bytes::Writer* w, const std::vector<uint16_t>& ids) {
  w->u16le(uint16_t(ids.size() * 2));
  PutIds(w, ids);
}

void PutClass(bytes::Writer* w, const TourClassRecord& c, uint16_t second) {
  w->u16le(c.code);
  w->u16le(second);
  PutName16(w, c.name);
  PutName16(w, c.secondName);
}

}  // namespace

std::vector<uint8_t> TourFileHeader(uint8_t mode, const std::string& version) {
  std::vector<uint8_t> header(kHeaderBytes, 0);
  header[0] = mode;
  std::copy_n(version.begin(), std::min(version.size(), kVersionBytes - 1), header.begin() + kVersionOffset);
  return header;
}

std::vector<uint8_t> BuildTourIndex(const TourIndexContent& c) {
  bytes::Writer w;
  const std::vector<uint8_t> header = TourFileHeader(c.mode, c.version);
  w.bytes(header.data(), header.size());
  size_t classCount = 0;
  for (const auto& g : c.groups) classCount += 1 + g.subClasses.size();
  w.u16le(uint16_t(c.admins.size()));
  w.u16le(uint16_t(classCount));
  w.u16le(uint16_t(c.characters.size()));
  w.u16le(uint16_t(c.words.size()));
  w.u16le(uint16_t(c.spellings.size()));
  w.u16le(0);
  const size_t offsets = w.size();
  w.zeros(kCountsEnd - offsets);

  const size_t characterOffset = w.size();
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
    spellings.resize(word.ids.size() * 2, 0);
    w.bytes(spellings.data(), spellings.size());
  }
  for (const auto& spelling : c.spellings) {
    w.u8(uint8_t(spelling.size()));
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
    w.zeros(13);
    PutIds(&w, a.name);
    w.zeros(a.name.size() * 2);
  }

  const size_t descriptionOffset = w.size();
  w.u8(uint8_t(c.descriptions.size()));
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

  w.patch_u32le(offsets + 0, uint32_t(classOffset));
  w.patch_u32le(offsets + 4, uint32_t(adminOffset));
  w.patch_u32le(offsets + 8, uint32_t(characterOffset));
  w.patch_u32le(offsets + 16, uint32_t(descriptionOffset));
  return std::move(w.data());
}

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
  c.descriptions = {{0, {7, 6}}};
  return c;
}

std::vector<uint8_t> BuildEmptyTourPoiFile(uint8_t mode, const std::string& version) {
  std::vector<uint8_t> file = TourFileHeader(mode, version);
  file.resize(kPoiDirectoryOffset + 1, 0);  // directory count 0
  return file;
}

}  // namespace mapwriter
