// The guidance data reader: guideidx0.dat (area names, and per guide road the
// record's offset in its area's guide0.dat with the roundabout bit) and the
// records of guide0.dat (layouts in guide_record_layout.h).
// A reader lives for one operation; it keeps one area file open and one
// record in its buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace guide {

constexpr size_t kRecordBufferBytes = 5120;  // the longest record read
constexpr uint32_t kNoPicture = 1000000;

struct GuideIndexEntry {
  uint32_t offset = 0;  // 0: the road has no record
  uint16_t area = 0;
  bool roundabout = false;
};

class GuideDataReader {
 public:
  // Opens root's dbdata/idx/guideidx0.dat and reads its area names; false
  // when it cannot be opened or its area list is cut short.
  bool Open(const std::string& root);
  // The index entry of a guide road; false past the index's end.
  bool Entry(uint32_t road, GuideIndexEntry* out);
  // Reads a road's record into the buffer: its length, or 0 when the road
  // has no record, its area's file does not open or names a folder outside
  // the engine's rule, or the record is longer than the buffer or cut short.
  // The record of the road already buffered is not read again.
  size_t ReadRecord(uint32_t road, const GuideIndexEntry& entry);
  const uint8_t* record() const { return buffer_.data(); }
  // Records read from the files (for the tests of the one-read rule).
  size_t reads() const { return reads_; }

 private:
  struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  using File = std::unique_ptr<FILE, FileClose>;
  std::string root_;
  File index_, area_;
  std::vector<std::string> areas_;
  long entriesAt_ = 0;
  int openArea_ = -1;
  uint32_t bufferedRoad_ = 0;
  size_t bufferedLength_ = 0;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kRecordBufferBytes);
  size_t reads_ = 0;
};

// One road as decoded for a given next road and travel direction.
struct DecodedGuideRoad {
  uint8_t roadClass = 0;
  uint8_t kind = 0;
  uint8_t widthClass = 0;
  uint8_t flags = 0;        // point flags: bits 0-1 from signs, bit 4 class 20 or above
  uint16_t length = 0;      // metres, with the extra length
  uint16_t roadNo = 0;
  uint32_t mesh = 0;
  std::vector<uint16_t> name;
  std::vector<int32_t> shape;  // x, y pairs in the direction of travel, then the extra points
  uint16_t usedIndex = 0;      // last shape point of the road itself
  int8_t maneuver = 0;
  int8_t leavingLinks = 0;
  uint32_t junctionPictures[3] = {kNoPicture, kNoPicture, kNoPicture};
  uint32_t signpostPictures[2] = {};
  uint32_t signpostRoad = 0;
  uint32_t signValue = 0;
  uint16_t signShape = 0;
  std::string signText;
  uint16_t markMask = 0;
  uint8_t extraKind = 0;
  std::vector<uint8_t> extra;
};

// Decodes a buffered record of road `self` for the next road (0: none) and
// the travel direction (0 along the stored shape, 1 against it); false when
// the record is cut short or its counts run past it.
bool DecodeGuideRecord(const uint8_t* data, size_t size, uint32_t self, uint32_t nextRoad, int direction,
                       bool roundabout, DecodedGuideRoad* out);

// One link of a record as stored: the next road, its maneuver code (before
// the decoding rules), the travel it applies to and its second junction
// picture (kNoPicture when it names none).
struct GuideLink {
  uint32_t road = 0;
  int8_t code = 0;
  uint8_t travel = 0;
  uint32_t secondPicture = kNoPicture;
  bool operator==(const GuideLink& o) const {
    return road == o.road && code == o.code && travel == o.travel && secondPicture == o.secondPicture;
  }
};

// Every link of a record, in stored order; false when cut short.
bool ReadGuideLinks(const uint8_t* data, size_t size, std::vector<GuideLink>* out);

}  // namespace guide
