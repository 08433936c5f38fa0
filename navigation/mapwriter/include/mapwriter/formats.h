// Byte layouts the engine reads, written from their descriptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"

namespace mapwriter {

// The 112-byte common header that opens every data file: four leading bytes
// (form word or layout bytes, as each file uses them) and a version text from
// byte 4.
constexpr size_t kCommonHeaderBytes = 112;
struct CommonHeader {
  uint8_t lead[4] = {};
  std::string versionText = "V 6.0.01";
};
void PutCommonHeader(bytes::Writer& out, const CommonHeader& header);

// The zlib block frame: i32 packed length, i32 unpacked length, the stream.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data);
void PutFramedBlock(bytes::Writer& out, const std::vector<uint8_t>& unpacked);

// UTF-8 text as GBK bytes (through iconv); throws std::runtime_error when a
// character has no GBK form.
std::string Gbk(const std::string& utf8);

// dbdata/china/map.dat (layout in the common module's layout/comm/map_dat_layout.h):
// the common header, the 260-byte information block and, at the very end, the
// map offset x and y.
struct MapDatInfo {
  std::string textA, textB, textC, textD, textE;  // bytes as stored (GBK)
  std::string versionText = "6.1.2010.0139";
  uint8_t dataByte1 = 0;
  uint8_t dataByte2 = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};
constexpr size_t kInfoBlockBytes = 260;
// MapDatInfo's default version as the engine prints it ("V %d.%d.%04d.%04d"),
// the text that names downloaded picture and block package files.
constexpr const char* kPrintedMapVersion = "V 6.1.2010.0139";
std::vector<uint8_t> BuildMapDat(const MapDatInfo& info);

// A file protected by a byte sum: the little-endian sum of the payload in
// front of it.
std::vector<uint8_t> WithByteSum(const std::vector<uint8_t>& payload);

}  // namespace mapwriter
