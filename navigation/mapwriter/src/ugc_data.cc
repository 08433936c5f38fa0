// The user POI store, written from its layout.
#include "mapwriter/ugc_data.h"

#include <algorithm>
#include <cstring>

#include "bytes/bytes.h"
#include "mapwriter/formats.h"
#include "ugc/ugc_layout.h"

namespace mapwriter {

tagMEKUGCPOI UgcPoi(int32_t id, int32_t areaCode, uint8_t syncStatus, uint32_t category, int32_t x, int32_t y,
                    const std::string& gbkName) {
  tagMEKUGCPOI poi{};
  poi.id = id;
  poi.areaCode = areaCode;
  poi.year = 26;
  poi.month = 12;
  poi.syncStatus = syncStatus;
  poi.category = category;
  poi.x = x;
  poi.y = y;
  // The record starts zeroed and the copy stops one byte short of the field, so the name keeps a
  // closing zero.
  std::memcpy(poi.name, gbkName.data(), std::min(gbkName.size(), sizeof poi.name - 1));
  std::memcpy(poi.text5, "kept", 4);
  return poi;
}

std::vector<tagMEKUGCPOI> SampleUgcPois() {
  return {UgcPoi(1, 110101, 0, 0x1, 116400000, 39900000, Gbk("天安门")),
          UgcPoi(2, 110200, 2, 0x2, 116500000, 39950000, Gbk("北京站")),
          UgcPoi(3, 120000, 3, 0x1, 117200000, 39100000, Gbk("天津站"))};
}

// A negative count means the real number of records; any other value is written as given, even if
// it disagrees with the records. The size word always follows the real number.
std::vector<uint8_t> BuildUgcPoiFile(const std::string& version, const std::vector<tagMEKUGCPOI>& records,
                                     int64_t count) {
  bytes::Writer out;
  out.u32le(ugclayout::kLeadWord);
  std::vector<uint8_t> text(ugclayout::kVersionBytes, 0);
  std::memcpy(text.data(), version.data(), std::min<size_t>(version.size(), ugclayout::kVersionBytes - 1));
  out.bytes(text.data(), text.size());
  // Pads up to the next fixed position. What was written before must not reach past it, as the
  // unsigned difference would wrap.
  out.zeros(ugclayout::kSizeAt - out.size());
  out.u32le(uint32_t(ugclayout::kRecordsAt + ugclayout::kRecordBytes * records.size()));
  out.zeros(ugclayout::kCountAt - out.size());
  out.u32le(uint32_t(count < 0 ? int64_t(records.size()) : count));
  // Fields are written one by one, so neither struct padding nor the machine's byte order gets
  // into the file. The records follow the count word directly.
  for (const tagMEKUGCPOI& r : records) {
    out.i32le(r.id);
    out.i32le(r.areaCode);
    for (uint8_t b : {r.year, r.month, r.day, r.hour, r.minute, r.second, r.syncStatus, r.type}) out.u8(b);
    out.u32le(r.category);
    out.i32le(r.x);
    out.i32le(r.y);
    out.bytes(r.name, sizeof r.name);
    out.bytes(r.text2, sizeof r.text2);
    out.bytes(r.text3, sizeof r.text3);
    out.bytes(r.text4, sizeof r.text4);
    out.bytes(r.text5, sizeof r.text5);
  }
  return std::move(out.data());
}

}  // namespace mapwriter
