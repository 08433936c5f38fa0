/*
 * Alters POI files that already exist on disk, changing one chosen field or cutting the file short
 * so that its contents contradict each other. For the area file, FindCity follows the province
 * offset and the city's locator to the area head, and the fields it reads there tell where to
 * patch or cut. The index file is reached through the section offsets behind its header. Changes
 * are made in place, so a later call works on what an earlier one left behind.
 */
#include "mapwriter/poi_damage.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bytes/bytes.h"

namespace mapwriter {
namespace {

constexpr const char* kAreaFile = "dbdata/china/allpoi.pdt";
constexpr const char* kExternFile = "dbdata/china/allextern.pdt";
constexpr const char* kIndexFile = "dbdata/idx/allidx.pdt";
constexpr size_t kSectionsAt = 112;  // i32 category tree, admin area table, cell table, dictionary
constexpr size_t kFirstTopEntriesAt = 6;  // i32 top count, u16 number, u16 entries
constexpr size_t kFirstTopNameAt = 10;    // then u16 name bytes and the name
constexpr size_t kFirstAdminAreaAt = 1;   // u8 province count, then the 28-byte records
// One byte separates the 112-byte header from the province offsets.
constexpr size_t kProvinceBases = 113;
constexpr size_t kLocatorBytes = 12;
constexpr size_t kLocatorExternAt = 8;
constexpr size_t kHeadBytes = 32;
constexpr size_t kDescriptorBytes = 128;
constexpr size_t kHeadPoiCountAt = 4, kHeadNameOffsetAt = 16, kHeadNameEndAt = 20;
constexpr size_t kDescriptorPoiCountAt = 8, kDescriptorAddressesAt = 24;
// The largest value that the five name length bits of a flag word can hold.
constexpr uint16_t kLongestName = 31;

uint32_t U32At(const DataRoot& root, size_t at, const std::string& file) {
  const std::vector<uint8_t> raw = root.Read(file, at, 4);
  bytes::Reader in(raw.data(), raw.size());
  uint32_t v = 0;
  in.u32le(&v);
  return v;
}

void PatchI32(const DataRoot& root, const std::string& file, size_t at, int32_t value) {
  bytes::Writer out;
  out.i32le(value);
  root.Patch(file, at, out.data());
}

// File offsets of the city's locator and area head, with the head values as they were before any
// damage.
struct CityHead {
  size_t locator = 0;
  size_t at = 0;  // of the area head
  int16_t blockCount = 0;
  int32_t poiCount = 0, flagWords = 0, nameEnd = 0;
};

// Follows two offsets and throws where one is zero, which marks a province or city without data.
// The byte at the province's base is its city count, so the slot must lie below it. Province slot
// 2 is read at 113 + 8 = 121, and city slot 3 has its locator at base + 1 + 36.
CityHead FindCity(const DataRoot& root, const std::string& file, int provinceSlot, int citySlot) {
  if (provinceSlot < 0 || citySlot < 0) throw std::logic_error("negative slot");
  const uint32_t base = U32At(root, kProvinceBases + 4 * static_cast<size_t>(provinceSlot), file);
  if (base == 0 || root.Read(file, base, 1)[0] <= citySlot) throw std::logic_error("no such city in allpoi.pdt");
  const size_t locator = base + 1 + kLocatorBytes * static_cast<size_t>(citySlot);
  const uint32_t head = U32At(root, locator, file);
  if (head == 0) throw std::logic_error("the city has no data");
  const std::vector<uint8_t> raw = root.Read(file, head, kHeadBytes);
  bytes::Reader in(raw.data(), raw.size());
  CityHead c;
  c.locator = locator;
  c.at = head;
  int32_t unused = 0;
  in.i16le(&c.blockCount);
  // Skips bytes 2 and 3 so that the POI count is read at 4; the two unused words cover 12 to 19
  // and leave the name end at 20.
  in.skip(2);
  in.i32le(&c.poiCount);
  in.i32le(&c.flagWords);
  in.i32le(&unused);
  in.i32le(&unused);
  in.i32le(&c.nameEnd);
  return c;
}

}  // namespace

void DamagePoiArea(const DataRoot& root, int provinceSlot, int citySlot, PoiAreaDamage damage,
                   const std::string& areaFile) {
  const std::string file = areaFile.empty() ? std::string(kAreaFile) : areaFile;
  const CityHead c = FindCity(root, file, provinceSlot, citySlot);
  const uintmax_t fileBytes = std::filesystem::file_size(root / file);
  switch (damage) {
    case PoiAreaDamage::kHeadPastFile:
      // The head starts inside the file, but only 8 of its 32 bytes fit.
      PatchI32(root, file, c.locator, static_cast<int32_t>(fileBytes - 8));
      return;
    case PoiAreaDamage::kCountsPastFile:
      // At two bytes per flag word, this many POIs would fill about the whole file by themselves,
      // and the words start well inside it.
      PatchI32(root, file, c.at + kHeadPoiCountAt, static_cast<int32_t>(fileBytes / 2));
      return;
    case PoiAreaDamage::kNameEndPastFile:
      PatchI32(root, file, c.at + kHeadNameEndAt, static_cast<int32_t>(fileBytes + 2));
      return;
    case PoiAreaDamage::kNameOffsetNegative:
      PatchI32(root, file, c.at + kHeadNameOffsetAt, -2);
      return;
    case PoiAreaDamage::kNameLengthPastBlob: {
      // The flag word of the area's last POI, so the area must hold at least one.
      const size_t last = static_cast<size_t>(c.flagWords) + 2 * (static_cast<size_t>(c.poiCount) - 1);
      const std::vector<uint8_t> flag = root.Read(file, last, 2);
      bytes::Writer out;
      // Setting the low five bits raises the name length to 31 and leaves the address length,
      // district and phone bits as they were.
      out.u16le(static_cast<uint16_t>((flag[0] | flag[1] << 8) | kLongestName));
      root.Patch(file, last, out.data());
      return;
    }
    case PoiAreaDamage::kAddressOffsetNegative:
      for (int16_t b = 0; b < c.blockCount; ++b)
        PatchI32(root, file, c.at + kHeadBytes + kDescriptorBytes * static_cast<size_t>(b) + kDescriptorAddressesAt, -1);
      return;
    case PoiAreaDamage::kCutInNames:
      // Leaves the last two bytes of the names, one number, outside the file.
      std::filesystem::resize_file(root / file, static_cast<uintmax_t>(c.nameEnd) - 2);
      return;
    case PoiAreaDamage::kLastBlockPastPois: {
      // Adds one POI to the last block alone, so the blocks together claim more than the area head
      // does.
      const size_t count = c.at + kHeadBytes + kDescriptorBytes * (static_cast<size_t>(c.blockCount) - 1) + kDescriptorPoiCountAt;
      PatchI32(root, file, count, static_cast<int32_t>(U32At(root, count, file)) + 1);
      return;
    }
    case PoiAreaDamage::kCutAfterFirstDescriptor:
      std::filesystem::resize_file(root / file, c.at + kHeadBytes + kDescriptorBytes);
      return;
    case PoiAreaDamage::kNoBlocks:
    case PoiAreaDamage::kBlocksBelowZero: {
      bytes::Writer out;
      // The block count is the first field of the head, so it is patched at the head's own offset.
      out.i16le(damage == PoiAreaDamage::kNoBlocks ? 0 : -1);
      root.Patch(file, c.at, out.data());
      return;
    }
    case PoiAreaDamage::kExternHeadPastFile:
      // The offset comes from the size of the extern file, since that is the file this locator
      // word points into.
      PatchI32(root, file, c.locator + kLocatorExternAt,
               static_cast<int32_t>(std::filesystem::file_size(root / kExternFile) - 16));
      return;
  }
}

// A road list starts with these three counts where an area head has its block and POI counts.
// FindCity can still locate it; the other values it returns have no meaning for a road list and
// are not used.
void SetPoiRoadListCounts(const DataRoot& root, int provinceSlot, int citySlot, int32_t roads, int32_t nameBytes,
                          int32_t records) {
  const CityHead c = FindCity(root, kAreaFile, provinceSlot, citySlot);
  PatchI32(root, kAreaFile, c.at, roads);
  PatchI32(root, kAreaFile, c.at + 4, nameBytes);
  PatchI32(root, kAreaFile, c.at + 8, records);
}

void DamagePoiIndex(const DataRoot& root, PoiIndexDamage damage) {
  // Both section offsets are read before the file is touched.
  const size_t categories = U32At(root, kSectionsAt, kIndexFile);
  const size_t adminAreas = U32At(root, kSectionsAt + 4, kIndexFile);
  switch (damage) {
    case PoiIndexDamage::kCutInCategories:
      // Keeps the two length bytes of the first name and one byte of its text; all that follows in
      // the file is lost too.
      std::filesystem::resize_file(root / kIndexFile, categories + kFirstTopNameAt + 3);
      return;
    case PoiIndexDamage::kTopWithoutEntries:
      root.Patch(kIndexFile, categories + kFirstTopEntriesAt, {0, 0});
      return;
    case PoiIndexDamage::kCutInAdminAreas:
      // Ten of the first record's 28 bytes remain.
      std::filesystem::resize_file(root / kIndexFile, adminAreas + kFirstAdminAreaAt + 10);
      return;
    case PoiIndexDamage::kCutInHeader:
      std::filesystem::resize_file(root / kIndexFile, kSectionsAt - 12);
      return;
    case PoiIndexDamage::kCutInSections:
      // One byte short of the four section offsets, which take 16.
      std::filesystem::resize_file(root / kIndexFile, kSectionsAt + 15);
      return;
  }
}

}  // namespace mapwriter
