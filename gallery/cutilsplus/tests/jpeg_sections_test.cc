/*
 * Exercises readJpegSections, which finds the picture size and the maker records in a JPEG head
 * and stores them in a tagEXIF_Data. Inputs come from HybridJpegBuilder, whose Layout tells where
 * each record lies, or from HandJpeg and Block, which put bytes together by hand so that lengths
 * and counts can lie. Read clears the result record and then calls the parser, so a field that is
 * still zero afterwards was not found. A LogCapture created before the call holds the log lines
 * that the checks look for. Results are 1 for a head read to its end and 0 for a refused one.
 */
#include "cutilsplus/JpegSections.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hybridjpeg/HybridJpeg.h"
#include "platform/log_capture.h"

namespace {

using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::Layout;
using hybridjpeg::MakerRecord;

constexpr char kTag[] = "ImgUtils";

// The record is zeroed here so that values from an earlier call cannot pass for freshly read ones;
// several tests reuse one record for file after file. The buffer must outlive the record, because
// calData points into it.
int Read(Bytes& file, tagEXIF_Data* record) {
  std::memset(record, 0, sizeof *record);
  return readJpegSections(file.data(), uint32_t(file.size()), *record);
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Writes 32-bit words low byte first, the order of the maker block: 1000 becomes E8 03 00 00. The
// cast to unsigned gives negative counts their two's complement bytes.
Bytes Le(std::initializer_list<int32_t> words) {
  Bytes b;
  for (int32_t v : words)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return b;
}

// A JPEG head made by hand: SOI, APP1 with `payload`, then EOI.
Bytes HandJpeg(const Bytes& payload) {
  // The segment length is big-endian and counts its own two bytes: an empty 20-byte block gives
  // 22, stored as 00 16. The payload therefore starts at offset 6 of the file.
  const uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)};
  const uint8_t tail[] = {0xFF, 0xD9};
  Bytes f(sizeof head + payload.size() + sizeof tail);
  std::memcpy(f.data(), head, sizeof head);
  std::copy(payload.begin(), payload.end(), f.begin() + sizeof head);
  std::memcpy(f.data() + sizeof head + payload.size(), tail, sizeof tail);
  return f;
}

// Builds a maker block: four tag letters, then four words, the last being the record count, which
// makes a 20-byte head before the records. With the default count of -1 the true number of records
// is written; a count of zero or more is written as given, so it can disagree with the records
// that follow.
Bytes Block(int32_t reserved, const std::vector<Bytes>& records, int32_t count = -1) {
  Bytes b = {'z', 'e', 'l', 'I'};
  Bytes head = Le({reserved, 1, 0, count < 0 ? int32_t(records.size()) : count});
  b.insert(b.end(), head.begin(), head.end());
  for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
  return b;
}

const Bytes kCalibration = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6};
const Bytes kOtp = {0x0A, 0x0B, 0x0C};

// The order matters to the tests: they address records by index, such as 2 for the focus area, 5
// for the calibration and 6 for the 3D tag, and rely on which ones come before a damaged one.
HybridJpegBuilder EveryRecordKind() {
  HybridJpegBuilder b;
  b.width = 96;
  b.height = 64;
  b.records = {MakerRecord::Condition(5),
               MakerRecord::Vcm({321, 7, 8}),
               MakerRecord::FocusArea(10, 20, 30, 40),
               MakerRecord::TimeStamp(1500000000, 250),
               MakerRecord::FocusDistance(1234),
               MakerRecord::Calibration(kCalibration),
               MakerRecord::Tag3D(0x10020000u),
               MakerRecord::Orientation(270, 1),
               MakerRecord::OtpCalibration(kOtp)};
  return b;
}

TEST(ReadJpegSections, ReadsEveryRecordKindFromWriterMadeFiles) {
  for (bool app0 : {false, true}) {
    SCOPED_TRACE(app0 ? "APP0 then APP1" : "APP1 first");
    HybridJpegBuilder b = EveryRecordKind();
    b.app0 = app0;
    Layout l;
    Bytes file = b.Build(&l);
    // The parser takes a writable pointer, so a copy is kept to show that reading changes nothing
    // in the file.
    const Bytes untouched = file;
    platform::LogCapture log;
    tagEXIF_Data r;
    ASSERT_EQ(Read(file, &r), 1);
    EXPECT_EQ(file, untouched);

    EXPECT_EQ(r.width, 96);
    EXPECT_EQ(r.height, 64);
    EXPECT_EQ(r.condition, 5);
    // A record's value follows its 12-byte head of three words, so the offset is the record's
    // start plus 12.
    EXPECT_EQ(r.conditionOffset, int32_t(l.records[0] + 12));
    EXPECT_EQ(r.vcm, 321);
    EXPECT_EQ(r.focusAreaX, 10);
    EXPECT_EQ(r.focusAreaY, 20);
    EXPECT_EQ(r.focusAreaWidth, 30);
    EXPECT_EQ(r.focusAreaHeight, 40);
    EXPECT_EQ(r.timeStampSec, 1500000000);
    EXPECT_EQ(r.timeStampMsec, 250);
    EXPECT_EQ(r.focusDistance, 1234);
    EXPECT_EQ(r.calSize, int32_t(kCalibration.size()));
    // The calibration is handed out as a pointer into the caller's buffer, not as a copy.
    EXPECT_EQ(r.calData, file.data() + l.records[5] + 12);
    EXPECT_EQ(Bytes(r.calData, r.calData + r.calSize), kCalibration);
    EXPECT_EQ(r.tag3D, 0x10020000u);
    EXPECT_EQ(r.tag3DOffset, int32_t(l.records[6] + 12));
    EXPECT_EQ(Le32(file.data() + r.tag3DOffset), r.tag3D);  // where the depth service patches it
    EXPECT_EQ(r.orientation, 270);
    EXPECT_EQ(r.rotation, 1);
    EXPECT_EQ(r.OTPcalSize, int32_t(kOtp.size()));
    EXPECT_EQ(Bytes(r.OTPcalData, r.OTPcalData + r.OTPcalSize), kOtp);

    // The JFIF line must appear for the APP0 variant and be absent when APP1 comes first, so this
    // one check covers both passes.
    EXPECT_EQ(log.Contains(ANDROID_LOG_INFO, kTag, "JEIF length[16] in readJpegSections"), app0);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, "Total tag = 9"));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, "[Dual]condition is 5"));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, kTag, "vcm is 321, count(3)"));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, kTag, "FocusArea in EXIF 4 is 40"));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, kTag, "Time Stamp 1500000000(sec)/250(msec)"));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag,
                             "3D Tag...10020000 (Offset: " + std::to_string(r.tag3DOffset) + ")"));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, kTag, "OTPcalSize is 3"));
  }
}

// A JPEG with two records of its own is embedded behind a main image that has all nine. Parsing
// from the embedded start must give the same 3D tag offset as the stand-alone layout, and a zero
// vcm shows that nothing was taken from the main image.
TEST(ReadJpegSections, OffsetsOfTheSecondaryImageCountFromItsOwnStart) {
  HybridJpegBuilder second;
  second.records = {MakerRecord::TimeStamp(99, 1), MakerRecord::Tag3D(0x2)};
  second.secondaryImage = false;
  Layout secondLayout;
  Bytes secondBytes = second.Build(&secondLayout);

  HybridJpegBuilder b = EveryRecordKind();
  b.secondary = secondBytes;
  Layout l;
  Bytes file = b.Build(&l);
  Bytes sub(file.begin() + long(l.secondary), file.end());
  tagEXIF_Data r;
  ASSERT_EQ(Read(sub, &r), 1);
  EXPECT_EQ(r.timeStampSec, 99);
  EXPECT_EQ(r.tag3DOffset, int32_t(secondLayout.records[1] + 12));
  EXPECT_EQ(r.vcm, 0);
}

struct Outcome {
  const char* name;
  Bytes file;
  int result;
  const char* log;  // an error line the call must write; null for none
};

TEST(ReadJpegSections, RefusesFilesWithoutAUsableHead) {
  Bytes dqt = HybridJpegBuilder().Build();
  // Byte 3 is the second byte of the first marker after the start of image, so this turns APP1
  // into a quantisation table segment.
  dqt[3] = 0xDB;
  Bytes notJpeg = HybridJpegBuilder().Build();
  notJpeg[1] = 0xD9;
  Bytes noBlock = [] {
    HybridJpegBuilder b;
    b.makerBlock = false;
    return b.Build();
  }();
  const std::vector<Outcome> cases = {
      {"two bytes", {0xFF, 0xD8}, 0, "No valid data array"},
      {"no start of image", notJpeg, 0, nullptr},
      {"first segment a quantisation table", dqt, 0, "No valid header 37\n"},
      {"no maker block", noBlock, 0, "Error happens"},
      {"cut inside the SOI segment marker", {0xFF, 0xD8, 0xFF}, 0, "No valid header 37\n"},
      {"cut inside the APP1 length", {0xFF, 0xD8, 0xFF, 0xE1, 0x01}, 0, "Error happens"},
      {"cut inside the APP0 length", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}, 0, "Error happens"},
      {"APP0 pointing past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 0, 0}, 0, "Error happens"},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LogCapture log;
    // Read needs a writable buffer, while the table entry is const.
    Bytes file = c.file;
    tagEXIF_Data r;
    EXPECT_EQ(Read(file, &r), c.result);
    if (c.log) {
      EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, c.log));
    } else {
      // An entry without a log line demands complete silence, not merely the absence of one
      // message.
      EXPECT_TRUE(log.Records().empty());
    }
  }
  // A null pointer is refused even when the size given with it, 100, looks usable.
  tagEXIF_Data r{};
  platform::LogCapture log;
  EXPECT_EQ(readJpegSections(nullptr, 100, r), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, "No valid data array"));
}

TEST(ReadJpegSections, DamagedMakerBlocksFailAfterWhatWasAlreadyRead) {
  platform::LogCapture log;
  HybridJpegBuilder b = EveryRecordKind();
  // A nonzero reserved word makes the block head invalid, so none of its records is read.
  b.blockReserved = 1;
  Bytes file = b.Build();
  tagEXIF_Data r;
  EXPECT_EQ(Read(file, &r), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, "Failed to find necessary head"));
  EXPECT_EQ(r.width, 96);  // stored before the head check
  EXPECT_EQ(r.height, 64);

  b = EveryRecordKind();
  // A focus area needs four values; this record declares and carries three. The walk fails there,
  // which leaves the time stamp behind it at zero.
  b.records[2] = MakerRecord::Raw(3, 3, Le({1, 2, 3}));
  file = b.Build();
  EXPECT_EQ(Read(file, &r), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, "Focus area data is invalid."));
  EXPECT_EQ(r.vcm, 321);  // the records before it stay read
  EXPECT_EQ(r.timeStampSec, 0);

  b = EveryRecordKind();
  // A time stamp needs seconds and milliseconds, but this record holds one word. The focus area
  // just before it must survive the failure.
  b.records[3] = MakerRecord::Raw(4, 1, Le({1}));
  file = b.Build();
  EXPECT_EQ(Read(file, &r), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, kTag, "Time Stamp data is invalid."));
  EXPECT_EQ(r.focusAreaWidth, 30);
}

TEST(ReadJpegSections, RecordWalkEdgeCases) {
  HybridJpegBuilder b = EveryRecordKind();
  b.records.clear();
  Bytes file = b.Build();
  tagEXIF_Data r;
  ASSERT_EQ(Read(file, &r), 1);  // N = 0: only the size
  tagEXIF_Data sizeOnly{};
  sizeOnly.width = 96;
  sizeOnly.height = 64;
  // Comparing the whole record catches a write to any other field, which checks on single fields
  // could miss.
  EXPECT_EQ(std::memcmp(&r, &sizeOnly, sizeof r), 0);

  b = EveryRecordKind();
  // Type 12 is unknown, so its length cannot be relied on to find the next record. The walk ends
  // with success, and the condition of 9 behind it stays unread.
  b.records = {MakerRecord::FocusDistance(77), MakerRecord::Raw(12, 1, Le({0})), MakerRecord::Condition(9)};
  file = b.Build();
  ASSERT_EQ(Read(file, &r), 1);  // an unknown type ends the walk
  EXPECT_EQ(r.focusDistance, 77);
  EXPECT_EQ(r.condition, 0);

  b = EveryRecordKind();
  // A size of 0 or -5 must advance the walk by the 12-byte head alone; otherwise the focus
  // distance behind these two records would be missed.
  b.records = {MakerRecord::Calibration({}), MakerRecord::Raw(9, -5, {}), MakerRecord::FocusDistance(5)};
  file = b.Build();
  ASSERT_EQ(Read(file, &r), 1);  // empty data records take only their head
  EXPECT_EQ(r.calSize, 0);
  EXPECT_EQ(r.calData, nullptr);
  EXPECT_EQ(r.OTPcalData, nullptr);
  EXPECT_EQ(r.focusDistance, 5);

  // VCM records without values take only their head and hold no VCM value.
  for (int32_t count : {0, -3}) {
    SCOPED_TRACE(count);
    b = EveryRecordKind();
    // The focus distance is the witness that a count of -3 neither moves the walk backwards nor
    // skips ahead.
    b.records = {MakerRecord::Raw(2, count, {}), MakerRecord::FocusDistance(6)};
    file = b.Build();
    ASSERT_EQ(Read(file, &r), 1);
    EXPECT_EQ(r.vcm, 0);
    EXPECT_EQ(r.focusDistance, 6);
  }

  // The orientation log leads with the word behind the record: here the
  // next record's type, 5.
  platform::LogCapture log;
  b = EveryRecordKind();
  b.records = {MakerRecord::Raw(8, 2, Le({90, 3})), MakerRecord::FocusDistance(6)};
  file = b.Build();
  ASSERT_EQ(Read(file, &r), 1);
  EXPECT_EQ(r.orientation, 90);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_INFO, kTag, "orientation/rotation is 5 90 3"));
}

TEST(ReadJpegSections, LaterSizeTagWinsAndScanStopsAtTheBlock) {
  // Hand-made 12-byte directory entries in big-endian order: tag, type, count and a four-byte
  // value. The second width must replace the first, so the result is 512 and not 256.
  Bytes payload = {0xA0, 0x02, 0, 4, 0, 0, 0, 1, 0, 0, 0x01, 0x00,   // width 256
                   0xA0, 0x02, 0, 4, 0, 0, 0, 1, 0, 0, 0x02, 0x00,   // width 512
                   0xA0, 0x03, 0, 4, 0, 0, 0, 1, 0, 0, 0x00, 0x30};  // height 48
  Bytes block = Block(0, {});
  payload.insert(payload.end(), block.begin(), block.end());
  // A second height entry, 0x0999 or 2457, placed behind the block. The expected height of 48
  // shows that the scan did not go on past the block.
  const Bytes after = {0xA0, 0x03, 0, 4, 0, 0, 0, 1, 0, 0, 0x09, 0x99};
  payload.insert(payload.end(), after.begin(), after.end());
  Bytes file = HandJpeg(payload);
  tagEXIF_Data r;
  ASSERT_EQ(Read(file, &r), 1);
  EXPECT_EQ(r.width, 512);
  EXPECT_EQ(r.height, 48);
}

TEST(ReadJpegSections, LengthsAndCountsThatLieStayInsideTheBuffer) {
  // Each file is copied into a block of exactly its size, so the sanitizer
  // sees any read past the end.
  auto check = [](const char* name, const Bytes& file, int expected) {
    SCOPED_TRACE(name);
    Bytes exact(file.begin(), file.end());
    tagEXIF_Data r;
    EXPECT_EQ(Read(exact, &r), expected);
  };
  // The record claims 1000 calibration bytes but only 10 follow, then the end marker. The later
  // VCM count of 0x40000000 is chosen just as deliberately: at four bytes a value it comes to
  // 2^32, which wraps to 0 in 32-bit arithmetic.
  const Bytes tail = Block(0, {Le({6, 0, 1000}), Bytes(10, 1)});
  check("calibration size past the end", HandJpeg(tail), 0);
  check("OTP size past the end", HandJpeg(Block(0, {Le({9, 0, 0x7FFFFFFF})})), 0);
  check("VCM count past the end", HandJpeg(Block(0, {Le({2, 0, 0x40000000, 5})})), 0);
  // A VCM record without values is its 12-byte head: the one record is read.
  check("VCM count of zero", HandJpeg(Block(0, {Le({2, 0, 0})})), 1);
  // The negative count makes this record its head alone. The word 5 behind it is left over, since
  // the block declares a single record.
  check("VCM count negative", HandJpeg(Block(0, {Le({2, 0, -3, 5})})), 1);
  // The block promises 1000 records and holds one of 16 bytes. After it only the two end marker
  // bytes remain, too few for another head.
  check("more records than bytes", HandJpeg(Block(0, {Le({5, 0, 1, 7})}, 1000)), 0);
  // Only 9 of the block head's 20 bytes are present, although the segment length of 0x30 promises
  // more.
  check("block head cut off", [] {
    Bytes f = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x30, 'z', 'e', 'l', 'I', 0, 0, 0, 0, 1};
    return f;
  }(), 0);
  // Zeroing bytes 4 and 5 clears the length field. The block is still found because it sits at the
  // very start of the payload.
  check("APP1 length 0 (the first position is still examined)", [] {
    Bytes f = HandJpeg(Block(0, {}));
    f[4] = f[5] = 0;
    return f;
  }(), 1);

  HybridJpegBuilder b = EveryRecordKind();
  b.app1LengthField = 0xFFFF;  // longer than the file; the block still comes first
  Bytes file = b.Build();
  check("APP1 length past the end", file, 1);
  b.makerBlock = false;
  check("APP1 length past the end, no block", b.Build(), 0);

  // Every truncation of a complete main JPEG head ends in 0 or 1, never past the end.
  Layout l;
  Bytes full = EveryRecordKind().Build(&l);
  // The last record is the OTP one: its start, its 12-byte head and its three data bytes mark the
  // first length at which everything declared is present.
  const size_t recordsEnd = l.records.back() + 12 + kOtp.size();
  for (size_t n = 0; n <= recordsEnd + 1; ++n) {
    Bytes cut(full.begin(), full.begin() + long(n));
    tagEXIF_Data r;
    std::memset(&r, 0, sizeof r);
    // An empty vector need not have a usable data pointer, so the cut at 0 passes null explicitly.
    // Each cut is its own allocation, which lets the sanitizer see a read past that length.
    int result = readJpegSections(cut.empty() ? nullptr : cut.data(), uint32_t(n), r);
    EXPECT_EQ(result, n >= recordsEnd ? 1 : 0) << "cut at " << n;
  }
}

}  // namespace
