// What the common module reads of dbdata/china/map.dat (layout in
// layout/comm/map_dat_layout.h): the information block's texts and
// data bytes and the map offset; and which of the thirteen expected data
// files exist under dbdata.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bytes/bytes.h"
#include "comm/common_context.h"
#include "comm/owned_file.h"
#include "comm/paths.h"
#include "comm/versions.h"
#include "exportguard/export_guard.h"
#include "comm/map_dat_layout.h"
#include "mapengine/mapengine.h"

namespace {

// The information block follows the header directly, so the block's offset is also the header's
// length.
constexpr size_t kHeaderBytes = mapdatlayout::kInfoAt;
constexpr size_t kInfoBytes = mapdatlayout::kInfoBytes;
constexpr size_t kTextBytes = mapdatlayout::kTextBytes;
// Block bytes that make up the 8-byte map code, in order.
constexpr size_t kMapCodeBytes[] = {98, 99, 101, 102, 104, 105, 161, 162};
constexpr size_t kMapCodeLength = sizeof kMapCodeBytes / sizeof kMapCodeBytes[0];

using File = comm::OwnedFile;

// Gives an empty handle both when the path cannot be built and when the file cannot be opened, so
// callers need a single test.
File OpenMapDat(const char* root) {
  std::string path;
  if (!COMM_BuildPath(&path, root, {"dbdata", "china", "map.dat"})) return nullptr;
  return File(std::fopen(path.c_str(), "rb"));
}

// Reads the information block; false when the file is missing or too short.
bool ReadInfoBlock(const char* root, uint8_t (&block)[kInfoBytes]) {
  File file = OpenMapDat(root);
  if (!file) return false;
  uint8_t header[kHeaderBytes];
  // The header bytes are read only to bring the file position to the block; their content is not
  // used.
  return std::fread(header, 1, sizeof header, file.get()) == sizeof header &&
         std::fread(block, 1, kInfoBytes, file.get()) == kInfoBytes;
}

// A text field copied as a terminated text of at most 31 characters.
void CopyText(char (&dst)[kTextBytes], const uint8_t* block, size_t offset) {
  bytes::Reader reader(block + offset, kTextBytes);
  reader.copy(dst, kTextBytes - 1);
  dst[kTextBytes - 1] = '\0';
}

}  // namespace

// Resets info before reading, so a failed read leaves default values and not those of an earlier
// call. The engine version is filled in last, so it too stays at its default when map.dat cannot
// be read.
int COMM_GetDataInfo(const char* mapDataRoot, tagMEKDATAINFO* info) {
  if (info == nullptr) return 0;
  *info = tagMEKDATAINFO{};
  uint8_t block[kInfoBytes];
  if (!ReadInfoBlock(mapDataRoot, block)) return 0;
  CopyText(info->textC, block, mapdatlayout::kTextCAt);
  CopyText(info->textE, block, mapdatlayout::kTextEAt);
  CopyText(info->textD, block, mapdatlayout::kTextDAt);
  CopyText(info->textA, block, mapdatlayout::kTextAAt);
  CopyText(info->textB, block, mapdatlayout::kTextBAt);
  char versionText[kTextBytes];
  CopyText(versionText, block, mapdatlayout::kVersionTextAt);
  // The version is stored as text; it goes through CopyText first because the raw field need not
  // end in a zero byte.
  COMM_ParseVersionText(&info->dataVersion, versionText);
  info->dataByte1 = block[mapdatlayout::kDataByte1At];
  info->dataByte2 = block[mapdatlayout::kDataByte2At];
  COMM_GetMapEngineVer(&info->engineVersion);
  return 1;
}

// Takes the same version text as COMM_GetDataInfo but skips the other fields, and refuses a null
// root before version is touched.
int COMM_GetDataVer(const char* mapDataRoot, tagMEKVERSION* version) {
  if (mapDataRoot == nullptr || version == nullptr) return 0;
  *version = tagMEKVERSION{};
  uint8_t block[kInfoBytes];
  if (!ReadInfoBlock(mapDataRoot, block)) return 0;
  char versionText[kTextBytes];
  CopyText(versionText, block, mapdatlayout::kVersionTextAt);
  COMM_ParseVersionText(version, versionText);
  return 1;
}

int COMM_GetMapOffset(const char* mapDataRoot, int32_t* offsetX, int32_t* offsetY) {
  constexpr long kTrailerBytes = mapdatlayout::kTrailerBytes;
  if (mapDataRoot == nullptr || offsetX == nullptr || offsetY == nullptr) return 0;
  *offsetX = 0;
  *offsetY = 0;
  File file = OpenMapDat(mapDataRoot);
  // The trailer is found by counting back from the end of the file, so its place does not depend
  // on what precedes it. In a file shorter than the trailer the seek fails and both offsets stay
  // 0.
  if (!file || std::fseek(file.get(), -kTrailerBytes, SEEK_END) != 0) return 0;
  uint8_t trailer[kTrailerBytes];
  if (std::fread(trailer, 1, sizeof trailer, file.get()) != sizeof trailer) return 0;
  bytes::Reader reader(trailer, sizeof trailer);
  int32_t x = 0, y = 0;
  // Both values go into locals first, so the caller gets either the complete pair or two zeros.
  if (!reader.i32le(&x) || !reader.i32le(&y)) return 0;
  *offsetX = x;
  *offsetY = y;
  return 1;
}

// Writes exactly eight bytes and no terminator: code needs room for eight and is not a C string
// afterwards. On failure code is not written at all.
int COMM_GetMapCode(const char* mapDataRoot, char* code) {
  if (code == nullptr) return 0;
  uint8_t block[kInfoBytes];
  if (!ReadInfoBlock(mapDataRoot, block)) return 0;
  for (size_t i = 0; i < kMapCodeLength; ++i) code[i] = static_cast<char>(block[kMapCodeBytes[i]]);
  return 1;
}

// Answers a bit mask of the files that can be opened, or -1 when all thirteen can. With only the
// three allidx files present the result is 0x1 | 0x2 | 0x4 = 0x7. Bit 0x400 is not assigned, so
// the full mask would be 0x3BFF; present is counted separately to recognise the complete set. 0
// means that no file was found or that there is no root.
int COMM_GetNaviDataStatus(const char* mapDataRoot) {
  struct DataFile {
    int bit;
    const char* folder;
    const char* name;
  };
  static constexpr DataFile kDataFiles[] = {
      {0x1, "idx", "allidx1.pdt"},   {0x2, "idx", "allidx2.pdt"},    {0x4, "idx", "allidx.pdt"},
      {0x8, "idx", "guideidx0.dat"}, {0x10, "idx", "mapidx0.dat"},   {0x20, "idx", "mapidx1.dat"},
      {0x40, "idx", "mapidx2.dat"},  {0x80, "idx", "rouidx.dat"},    {0x100, "idx", "adcode.dat"},
      {0x200, "china", "china.dat"}, {0x800, "china", "map2.dat"},   {0x1000, "china", "map.dat"},
      {0x2000, "china", "roumesh.dat"},
  };
  constexpr int kAllPresent = -1;
  // A null root falls back to the one the common module holds.
  const char* root = mapDataRoot != nullptr ? mapDataRoot : COMM_GetMapDataRoot();
  if (root == nullptr) return 0;
  int status = 0;
  size_t present = 0;
  for (const DataFile& f : kDataFiles) {
    std::string path;
    // A path that cannot be built counts as a missing file, and the search goes on with the next
    // one.
    if (!COMM_BuildPath(&path, root, {"dbdata", f.folder, f.name})) continue;
    // The handle is a temporary that ends with the test, so the files are not held open together.
    if (File(std::fopen(path.c_str(), "rb"))) {
      status |= f.bit;
      ++present;
    }
  }
  return present == sizeof kDataFiles / sizeof kDataFiles[0] ? kAllPresent : status;
}

int MEK_GetVersion(const char* mapDataRoot, tagMEKDATAINFO* info) try {
  return COMM_GetDataInfo(mapDataRoot, info);
} EXPORT_GUARD(0)
int MEK_GetDataVer(const char* mapDataRoot, tagMEKVERSION* version) try {
  return COMM_GetDataVer(mapDataRoot, version);
} EXPORT_GUARD(0)
int MEK_GetNaviDataStatus(const char* mapDataRoot) try {
  return COMM_GetNaviDataStatus(mapDataRoot);
} EXPORT_GUARD(0)
int MEK_GetMapOffset(const char* mapDataRoot, int32_t* offsetX, int32_t* offsetY) try {
  return COMM_GetMapOffset(mapDataRoot, offsetX, offsetY);
} EXPORT_GUARD(0)
int MEK_GetMapCode4Trask(const char* mapDataRoot, char* code) try {
  return COMM_GetMapCode(mapDataRoot, code);
} EXPORT_GUARD(0)
