/*
 * Holds the byte formats that file writers build on: the common header, compressed blocks with
 * their sizes in front, GBK text, the map information file and a payload with its byte sum. Most
 * of it appends to a bytes::Writer, so the order of the calls is the order in the file.
 */
#include "mapwriter/formats.h"

#include <iconv.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "comm/map_dat_layout.h"

namespace mapwriter {
namespace {
// A text longer than its field is refused and not cut. One that just fits has no zero after it.
void PutText(bytes::Writer& out, const std::string& text, size_t field) {
  if (text.size() > field) throw std::invalid_argument("text does not fit its field: " + text);
  out.bytes(text.data(), text.size());
  out.zeros(field - text.size());
}
}  // namespace

void PutCommonHeader(bytes::Writer& out, const CommonHeader& header) {
  constexpr size_t kLeadBytes = 4;
  out.bytes(header.lead, kLeadBytes);
  PutText(out, header.versionText, kCommonHeaderBytes - kLeadBytes);
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  // compressBound gives the worst case, which compress then replaces with the real size. The
  // result is a zlib stream with its own header and checksum.
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> packed(size);
  if (compress(packed.data(), &size, data.data(), data.size()) != Z_OK)
    throw std::runtime_error("deflate failed");
  packed.resize(size);
  return packed;
}

// The packed size comes first, then the unpacked one, so a frame is 8 bytes longer than its packed
// data.
void PutFramedBlock(bytes::Writer& out, const std::vector<uint8_t>& unpacked) {
  std::vector<uint8_t> packed = Deflate(unpacked);
  out.i32le(static_cast<int32_t>(packed.size()));
  out.i32le(static_cast<int32_t>(unpacked.size()));
  out.bytes(packed.data(), packed.size());
}

std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK converter");
  std::string in = utf8;
  // Room enough: ASCII stays one byte, and a Chinese character goes from three bytes to two.
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("text has no GBK form: " + utf8);
  // iconv lowers dstLeft as it writes, so the difference is the length produced.
  out.resize(out.size() - dstLeft);
  return out;
}

std::vector<uint8_t> BuildMapDat(const MapDatInfo& info) {
  static_assert(kInfoBlockBytes == mapdatlayout::kInfoBytes, "the information block");
  bytes::Writer out;
  PutCommonHeader(out, CommonHeader{});
  const size_t block = mapdatlayout::kInfoAt;
  // Fields must be put in rising order of offset. The gap is an unsigned difference and would wrap
  // to a huge count if the writer were already past the field.
  const auto putField = [&](size_t at, const std::string& text) {
    out.zeros(block + at - out.size());
    PutText(out, text, mapdatlayout::kTextBytes);
  };
  putField(mapdatlayout::kTextAAt, info.textA);
  putField(mapdatlayout::kTextBAt, info.textB);
  putField(mapdatlayout::kTextCAt, info.textC);
  putField(mapdatlayout::kTextDAt, info.textD);
  putField(mapdatlayout::kVersionTextAt, info.versionText);
  putField(mapdatlayout::kTextEAt, info.textE);
  out.zeros(block + mapdatlayout::kDataByte1At - out.size());
  out.u8(info.dataByte1);
  out.zeros(block + mapdatlayout::kDataByte2At - out.size());
  out.u8(info.dataByte2);
  out.zeros(block + kInfoBlockBytes - out.size());
  // The two offsets come straight after the information block and are not part of it.
  out.i32le(info.offsetX);
  out.i32le(info.offsetY);
  return out.data();
}

// The sum covers the payload only and wraps at 32 bits. Payload 1, 2, 255 gives 258, stored in
// front as 02 01 00 00.
std::vector<uint8_t> WithByteSum(const std::vector<uint8_t>& payload) {
  uint32_t sum = 0;
  for (uint8_t b : payload) sum += b;
  bytes::Writer out;
  out.u32le(sum);
  out.bytes(payload.data(), payload.size());
  return out.data();
}

}  // namespace mapwriter
