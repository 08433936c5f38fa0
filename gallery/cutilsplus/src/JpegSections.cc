// Maker block reader of hybrid JPEGs.
//
// JPEG head: FF D8, then APP0 (FF E0, u16be length counting itself, payload)
// or directly APP1 (FF E1, u16be length). Behind an APP0 the next segment is
// taken as the APP1. The APP1 payload is scanned for the EXIF tags A0 02 and
// A0 03 (PixelX/YDimension; the u32be value 8 bytes on) and for the maker
// block, which starts with "zelI". Maker block, all words u32le whatever the
// EXIF byte order, counts and sizes signed:
//   +0  "zelI"   +4  0   +8  two words not read   +16  N   +20  N records
// Record: type, a word not read, count or size, then its values from +12:
//   1 condition (16 bytes)              6 calibration data (12 + size)
//   2 count values, VCM first           7 3D tag word (16)
//   3 left, top, width, height (28)     8 orientation, rotation (20)
//   4 seconds, milliseconds (20)        9 OTP calibration data (12 + size)
//   5 focus distance (16)
// Every read stays inside the caller's buffer; the buffer is never written.
#include "cutilsplus/JpegSections.h"

#include <exportguard/export_guard.h>
#include <zellog/zellog.h>

#include <cstddef>
#include <cstring>

#include "bytes/bytes.h"

namespace {

zellog::Gate kLog("ImgUtils");

constexpr size_t kRecordHead = 12;

// Scans the APP1 payload from `start` over `positions` positions for the size
// tags and the maker block. Returns false when the block was not met.
bool FindMakerBlock(bytes::Reader in, size_t start, size_t positions, int32_t* width, int32_t* height,
                    size_t* block) {
  for (size_t i = 0; i < positions; ++i) {
    const size_t p = start + i;
    uint8_t b[4];
    if (!in.seek(p) || !in.copy(b, 2)) return false;
    if (b[0] == 0xA0 && (b[1] == 0x02 || b[1] == 0x03)) {
      uint32_t value;
      if (in.seek(p + 8) && in.u32be(&value)) *(b[1] == 0x02 ? width : height) = int32_t(value);
    }
    if (in.seek(p) && in.copy(b, 4) && std::memcmp(b, "zelI", 4) == 0) {
      *block = p;
      return true;
    }
  }
  return false;
}

// Reads one record at the reader's position into `record` and moves past it.
// `stop` is set for a record type that ends the walk.
bool ReadRecord(bytes::Reader& in, tagEXIF_Data& record, bool* stop) {
  const size_t at = in.pos();
  int32_t type, count;
  if (!in.i32le(&type) || !in.skip(4) || !in.i32le(&count)) {
    ZLOGE(kLog, "Error happens");
    return false;
  }
  const size_t values = at + kRecordHead;
  bool ok = true;
  switch (type) {
    case 1:
      ok = in.i32le(&record.condition);
      if (!ok) break;
      record.conditionOffset = int32_t(values);
      ZLOGE(kLog, "[Dual]condition is %d", record.condition);
      break;
    case 2: {
      // A record without values (count 0 or below) holds no VCM value: it
      // takes only its head, as empty data records do, and the walk goes on.
      if (count < 1) break;
      int32_t vcm;
      ok = in.i32le(&vcm) && in.skip(4 * (size_t(count) - 1));
      if (ok) {
        record.vcm = vcm;
        ZLOGI(kLog, "vcm is %d, count(%d)", vcm, count);
      }
      break;
    }
    case 3: {
      if (count != 4) {
        ZLOGE(kLog, "Focus area data is invalid.");
        return false;
      }
      int32_t area[4];
      for (int32_t& v : area) ok = ok && in.i32le(&v);
      if (!ok) break;
      record.focusAreaX = area[0];
      record.focusAreaY = area[1];
      record.focusAreaWidth = area[2];
      record.focusAreaHeight = area[3];
      for (int i = 0; i < 4; ++i) ZLOGI(kLog, "FocusArea in EXIF %d is %d", i + 1, area[i]);
      break;
    }
    case 4: {
      if (count != 2) {
        ZLOGE(kLog, "Time Stamp data is invalid.");
        return false;
      }
      int32_t sec, msec;
      ok = in.i32le(&sec) && in.i32le(&msec);
      if (!ok) break;
      record.timeStampSec = sec;
      record.timeStampMsec = msec;
      ZLOGI(kLog, "Time Stamp %d(sec)/%d(msec)", sec, msec);
      break;
    }
    case 5:
      ok = in.i32le(&record.focusDistance);
      if (ok) ZLOGI(kLog, "focusDistance is %d", record.focusDistance);
      break;
    case 6:
    case 9: {
      const uint8_t* data = nullptr;
      ok = count <= 0 || in.bytes(size_t(count), &data);
      if (!ok || count <= 0) break;
      if (type == 6) {
        record.calSize = count;
        record.calData = const_cast<uint8_t*>(data);
        ZLOGI(kLog, "calSize is %d", count);
      } else {
        record.OTPcalSize = count;
        record.OTPcalData = const_cast<uint8_t*>(data);
        ZLOGI(kLog, "OTPcalSize is %d", count);
      }
      break;
    }
    case 7:
      ok = in.u32le(&record.tag3D);
      if (!ok) break;
      record.tag3DOffset = int32_t(values);
      ZLOGE(kLog, "3D Tag...%08x (Offset: %d) %p", record.tag3D, record.tag3DOffset, record.calData);
      break;
    case 8: {
      int32_t orientation, rotation;
      ok = in.i32le(&orientation) && in.i32le(&rotation);
      if (!ok) break;
      record.orientation = orientation;
      record.rotation = rotation;
      // The log leads with the word behind the record (0 where the buffer ends).
      int32_t behind = 0;
      if (bytes::Reader next = in; !next.i32le(&behind)) behind = 0;
      ZLOGI(kLog, "orientation/rotation is %d %d %d", behind, orientation, rotation);
      break;
    }
    default:
      *stop = true;
      return true;
  }
  if (!ok) ZLOGE(kLog, "Error happens");
  return ok;
}

}  // namespace

int readJpegSections(uint8_t* buffer, uint32_t length, tagEXIF_Data& record) try {
  if (buffer == nullptr || length < 3) {
    ZLOGE(kLog, "No valid data array");
    return 0;
  }
  bytes::Reader in(buffer, length);
  uint16_t soi, marker;
  if (!in.u16be(&soi) || soi != 0xFFD8) return 0;
  if (!in.u16be(&marker) || (marker != 0xFFE0 && marker != 0xFFE1)) {
    ZLOGE(kLog, "No valid header %d\n", 37);
    return 0;
  }
  size_t app1 = 2;
  if (marker == 0xFFE0) {
    uint16_t app0Length;
    if (!in.u16be(&app0Length)) {
      ZLOGE(kLog, "Error happens");
      return 0;
    }
    ZLOGI(kLog, "JEIF length[%d] in readJpegSections", app0Length);
    app1 = 4 + size_t(app0Length);
  }
  uint16_t app1Length;
  if (!in.seek(app1 + 2) || !in.u16be(&app1Length)) {
    ZLOGE(kLog, "Error happens");
    return 0;
  }
  ZLOGI(kLog, "App1 length[%d] in readJpegSections", app1Length);

  int32_t width = 0, height = 0;
  size_t block = 0;
  const size_t positions = app1Length > 3 ? size_t(app1Length) - 3 : 1;
  if (!FindMakerBlock(in, app1 + 4, positions, &width, &height, &block)) {
    ZLOGE(kLog, "Error happens");
    return 0;
  }
  record.width = width;
  record.height = height;
  ZLOGI(kLog, "%x", unsigned(block));

  uint32_t reserved;
  int32_t total;
  if (!in.seek(block + 4) || !in.u32le(&reserved) || reserved != 0 || !in.skip(8) || !in.i32le(&total)) {
    ZLOGE(kLog, "Failed to find necessary head");
    return 0;
  }
  ZLOGE(kLog, "Total tag = %d", total);
  for (int32_t i = 0; i < total; ++i) {
    bool stop = false;
    if (!ReadRecord(in, record, &stop)) return 0;
    if (stop) break;
  }
  return 1;
} EXPORT_GUARD(0)
