// The configuration record behind midcfg.h, shared by its loading, saving and
// accessor units. Fields of the value blocks are read and written
// little-endian, byte by byte, never by casting.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "guidemid/midcfg.h"
#include "guidemid/midsys.h"

namespace midcfg {

// A screen rectangle (four words) and point (two words) of the layouts.
constexpr size_t kRectBytes = 16;
constexpr size_t kPointBytes = 8;

struct Descriptor {
  uint32_t offset;
  uint32_t size;
  std::string name;
  uint32_t type;
};

using ValueBlock = std::array<uint8_t, kMidValueBlockSize>;


int32_t ReadI32(const uint8_t* block, size_t offset);
void WriteI32(uint8_t* block, size_t offset, int32_t value);
int16_t ReadI16(const uint8_t* block, size_t offset);
void WriteI16(uint8_t* block, size_t offset, int16_t value);
// A text field of the block (kMidPathSize bytes unless said otherwise).
char* TextAt(uint8_t* block, size_t offset);
const char* TextAt(const uint8_t* block, size_t offset);
// Copies a text into a field of size bytes, cut to fit and terminated.
void CopyText(char* field, size_t size, const char* text);
// head + tail into out (kMidPathSize bytes); false, out unchanged, when the
// result would not fit.
bool JoinPath(const char* head, const char* tail, char* out);

struct Record {
  int32_t loaded = 0;
  uint32_t fileChecksum = 0;
  std::array<std::vector<Descriptor>, 3> tables;  // ini keys, user fields, host items
  ValueBlock defaults{};                          // value block 1, default paths filled in
  ValueBlock live{};                              // value block 2: the values in force
  std::array<std::array<char, kMidPathSize>, 8> pathCopies{};
  std::array<char, kMidSerialPortSize> serialPort{};
  std::array<std::array<char, kMidPathSize>, 2> textCopies{};
  // QconfigUser.dat is there but could not be read whole: the settings in
  // force never held it, so no save may replace it.
  bool userFileUnread = false;
};

enum Table { kIniKeys = 0, kUserFields = 1, kHostItems = 2 };

// The one record of the process, and what the configuration keeps beside it.
Record& TheRecord();
char* BasePath();

// The path copies, in the order of kPathCopyOffsets.
enum PathCopy { kDataCopy, kPoiCopy, kResCopy, kUserCopy, kUserConfigCopy, kTourCopy, kUserPoiCopy, kSafetyCopy };
// The live offsets whose path copies are taken at load, in copy order.
inline constexpr std::array<size_t, 8> kPathCopyOffsets = {
    kMapDataPath, kPoiDataPath, kResPath, kUserDataPath, kUserConfigPath, kTourDataPath, kUserPoiPath,
    kSafetyUserPath};

// Loading steps (midcfg_load.cc, midcfg_ini.cc, midcfg_user.cc).
void LoadAll();
void ApplyIni(Record& record, const char* basePath);
void ApplyUserFile(Record& record, const char* basePath);
// Writes QconfigUser.dat from the live block; false when nothing was written.
bool WriteUserFile(const Record& record, const char* basePath);
// The path of QconfigUser.dat into out (kMidPathSize bytes); false when it
// does not fit.
bool UserFilePath(const Record& record, const char* basePath, char* out);

}  // namespace midcfg
