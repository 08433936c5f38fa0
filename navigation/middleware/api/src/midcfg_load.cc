// Loading the configuration: Qconfig.dat, then Qconfig.ini and
// QconfigUser.dat over its live block.
//
// Qconfig.dat (little-endian):
//   0  u32  count 1: descriptors of table 1 (keys of Qconfig.ini)
//   4  u16  count 2: descriptors of table 2 (fields of QconfigUser.dat)
//   6  u16  count 3: descriptors of table 3 (host items)
//   8  44 x (count 1 + count 2 + count 3) descriptors, tables in order:
//      u32 field offset, u32 field size, 32-byte name, u32 type
//   then value block 1 (defaults; its first u32 is 11064) and value block 2
//   (the values in force), 11064 bytes each.
// A descriptor must lie inside the value block and table 2 must fit the
// user file's buffer; a file that breaks either, or ends early, loads as a
// missing one.
#include <cstring>
#include <new>

#include "bytes/bytes.h"
#include "guidemid/midsys.h"
#include "midcfg_record.h"

namespace midcfg {
namespace {

constexpr const char* kDatFile = "TarvoRes/Qconfig.dat";

// National bounds of a stored origin (1e-6 degree).
constexpr int32_t kOriginMinX = 73968124;
constexpr int32_t kOriginMaxX = 140914035;
constexpr int32_t kOriginMinYExclusive = 9754399;
constexpr int32_t kOriginMaxY = 54132600;

struct DefaultFolder {
  size_t offset;
  const char* folder;
};
constexpr DefaultFolder kDefaultFolders[] = {
    {kMapDataPath, "data/"},      {kPoiDataPath, "data/"},   {kResPath, "TarvoRes/"},
    {kUserDataPath, "Favorite/"}, {kUserConfigPath, "Config/"}, {kLogoPath, "TarvoRes/logo.png"}};
constexpr size_t kOptionalPaths[] = {kTourDataPath, kUserPoiPath, kSafetyUserPath};
// The live paths completed from value block 1, in order.
constexpr size_t kLivePaths[] = {kMapDataPath,    kPoiDataPath, kResPath,    kUserDataPath,  kUserConfigPath,
                                 kLogoPath,       kTourDataPath, kUserPoiPath, kSafetyUserPath};

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
  const MidSysStream file(MidSys_Fopen(path, "rb"));
  if (file == nullptr) return false;
  const long size = MidSys_FileSize(file.get());
  if (size < 0 || size > INT32_MAX) return false;
  out->resize(static_cast<size_t>(size));
  return size == 0 || MidSys_Fread(out->data(), static_cast<int32_t>(size), file.get()) == 1;
}

bool ReadDescriptors(bytes::Reader& reader, uint32_t count, std::vector<Descriptor>* table) {
  if (static_cast<uint64_t>(count) * kMidDescriptorSize > reader.remaining()) return false;
  table->reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Descriptor descriptor;
    const uint8_t* name = nullptr;
    if (!reader.u32le(&descriptor.offset) || !reader.u32le(&descriptor.size) ||
        !reader.bytes(kMidDescriptorNameSize, &name) || !reader.u32le(&descriptor.type)) {
      return false;
    }
    const auto* text = reinterpret_cast<const char*>(name);
    descriptor.name.assign(text, strnlen(text, kMidDescriptorNameSize));
    if (static_cast<uint64_t>(descriptor.offset) + descriptor.size > kMidValueBlockSize) return false;
    table->push_back(std::move(descriptor));
  }
  return true;
}

uint64_t TotalSize(const std::vector<Descriptor>& table) {
  uint64_t total = 0;
  for (const Descriptor& descriptor : table) total += descriptor.size;
  return total;
}

// Step 1: the file into the record. Value block 1 keeps whatever was read.
bool LoadDat(Record& record, const char* basePath) {
  record = Record{};
  char path[kMidPathSize];
  if (!JoinPath(basePath, kDatFile, path)) return false;
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, &file)) return false;
  record.fileChecksum = MidSys_Checksum(file.data(), static_cast<int32_t>(file.size()));

  bytes::Reader reader(file.data(), file.size());
  uint32_t count1 = 0;
  uint32_t counts23 = 0;
  if (!reader.u32le(&count1) || !reader.u32le(&counts23)) return false;
  const uint32_t counts[3] = {count1, counts23 & 0xFFFFu, counts23 >> 16};
  for (int table = 0; table < 3; ++table) {
    if (!ReadDescriptors(reader, counts[table], &record.tables[table])) return false;
  }
  if (!reader.copy(record.defaults.data(), kMidValueBlockSize)) return false;
  if (static_cast<uint32_t>(ReadI32(record.defaults.data(), kBlockSizeWord)) != kMidValueBlockSize) return false;
  if (TotalSize(record.tables[kUserFields]) > kMidUserFieldsMax) return false;
  return reader.copy(record.live.data(), kMidValueBlockSize);
}

// Empty: base + folder; beginning with a dot: resolved against base.
void DefaultSubPath(uint8_t* block, size_t offset, const char* basePath, const char* folder) {
  char* field = TextAt(block, offset);
  if (field[0] == '\0') {
    JoinPath(basePath, folder, field);
  } else if (field[0] == '.') {
    MidCfg_ResolvePath(basePath, field, field);
  }
}

// Empty: the resolved default of value block 1; beginning with a dot: resolved.
void DefaultPath(Record& record, size_t offset, const char* basePath) {
  char* field = TextAt(record.live.data(), offset);
  if (field[0] == '\0') {
    CopyText(field, kMidPathSize, TextAt(record.defaults.data(), offset));
  } else if (field[0] == '.') {
    MidCfg_ResolvePath(basePath, field, field);
  }
}

void CheckOrigin(Record& record) {
  uint8_t* live = record.live.data();
  int32_t x = ReadI32(live, kOriginX);
  int32_t y = ReadI32(live, kOriginY);
  if (x >= kOriginMinX && x <= kOriginMaxX && y > kOriginMinYExclusive && y <= kOriginMaxY) return;
  for (size_t offset : {kOriginX, kOriginY, kOriginHeading}) WriteI32(live, offset, ReadI32(record.defaults.data(), offset));
}

void TakeCopies(Record& record) {
  uint8_t* live = record.live.data();
  for (size_t i = 0; i < kPathCopyOffsets.size(); ++i) {
    CopyText(record.pathCopies[i].data(), kMidPathSize, TextAt(live, kPathCopyOffsets[i]));
  }
  std::memcpy(record.serialPort.data(), live + kSerialPort, kMidSerialPortSize);
  CopyText(record.textCopies[0].data(), kMidPathSize, TextAt(live, kText0xd01));
  CopyText(record.textCopies[1].data(), kMidPathSize, TextAt(live, kLogoPath));
}

bool LoadSteps(Record& record, const char* basePath) {
  if (!LoadDat(record, basePath)) return false;
  for (const DefaultFolder& folder : kDefaultFolders) {
    DefaultSubPath(record.defaults.data(), folder.offset, basePath, folder.folder);
  }
  for (size_t offset : kOptionalPaths) {
    char* field = TextAt(record.defaults.data(), offset);
    if (field[0] == '.') MidCfg_ResolvePath(basePath, field, field);
  }
  ApplyIni(record, basePath);
  ApplyUserFile(record, basePath);
  for (size_t offset : kLivePaths) DefaultPath(record, offset, basePath);
  return true;
}

}  // namespace

constexpr const char* kUserFile = "QconfigUser.dat";

bool UserFilePath(const Record& record, const char* basePath, char* out) {
  // The folder as the load completes it, so that the load reads the file
  // where the save writes it.
  char folder[kMidPathSize];
  CopyText(folder, sizeof folder, TextAt(record.live.data(), kUserConfigPath));
  if (folder[0] == '\0') {
    CopyText(folder, sizeof folder, TextAt(record.defaults.data(), kUserConfigPath));
  } else if (folder[0] == '.') {
    MidCfg_ResolvePath(basePath, folder, folder);
  }
  return JoinPath(folder[0] != '\0' ? folder : basePath, kUserFile, out);
}

void LoadAll() {
  Record& record = TheRecord();
  const char* basePath = BasePath();
  bool loaded = false;
  try {
    loaded = LoadSteps(record, basePath);
  } catch (const std::bad_alloc&) {
    loaded = false;  // out of memory: the load completes with the default values
  }
  if (loaded) {
    CheckOrigin(record);
  } else {
    record.tables = {};
    record.live = record.defaults;
  }
  TakeCopies(record);
}

}  // namespace midcfg
