/*
 * Checks how sign samples become text records and how the log that gathers them fills and drains.
 * A table of samples with their expected text drives two tests: one formats each sample directly,
 * the other passes samples through TakeSample, LogSample and Drain, then parses the text with
 * ReadLog and compares bytes. The remaining tests cover the check at a record's end, line ends in
 * NMEA text, short gyro bursts, header records, partial drains and a full log. Each test builds
 * its own data, so they share no state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "log_reader.h"
#include "loc/sign_records.h"
#include "loc/text_log.h"

namespace {

using loc::TextLog;

// The buffer has the log's full capacity, so one Drain takes everything; the string is then cut to
// the byte count Drain returned. The log is empty afterwards.
std::string DrainAll(TextLog& log) {
  std::string out(TextLog::kCapacity, '\0');
  out.resize(log.Drain(out.data(), static_cast<int32_t>(out.size())));
  return out;
}

// Lays the values over the sample as consecutive 32-bit words, so they must follow the record's
// field order and fit in the words array. Words after the list stay zero.
tagMEKSIGNDATA Words(std::initializer_list<int32_t> words) {
  tagMEKSIGNDATA s{};
  int i = 0;
  for (int32_t w : words) s.words[i++] = w;
  return s;
}

// Overwrites the first two bytes of the first word, which is why callers pass 0 for that word. An
// omitted b1 still clears the second byte.
tagMEKSIGNDATA WithBytes(tagMEKSIGNDATA s, char b0, char b1 = 0) {
  auto* bytes = reinterpret_cast<char*>(&s);
  bytes[0] = b0;
  bytes[1] = b1;
  return s;
}

// strncpy zero-fills the rest of the field, but text as long as the field gets no terminator.
tagMEKSIGNDATA Nmea(const char* text, int32_t time) {
  tagMEKSIGNDATA s{};
  std::strncpy(s.nmea.text, text, sizeof s.nmea.text);
  s.nmea.time = time;
  return s;
}

// One sample of every type the log knows, with the record text it makes.
struct FormatCase {
  int32_t type;
  tagMEKSIGNDATA sample;
  const char* text;
};
// The text puts the time right after the tag even where the sample holds it last: Words({4500,
// 1010}) gives "@AZI 1010 4500 ". Speed and altitude are held in hundredths, so 3612 prints as
// 36.12. An unknown type gives an @ERR record that carries the type number, as 99 shows.
std::vector<FormatCase> FormatCases() {
  return {
      {MEK_SIGN_EMPTY, {}, "EMPTY: "},
      {MEK_SIGN_NMEA, Nmea("$GPRMC,1,A*00", 900), "@NME 900 $GPRMC,1,A*00 "},
      {MEK_SIGN_POSITION, WithBytes(Words({0, 116400000, 39900000, 116399000, 39899000, 1000}), 'E', 'N'),
       "@POS 1000 E 116400000 N 39900000 116399000 39899000 "},
      {MEK_SIGN_AZIMUTH, Words({4500, 1010}), "@AZI 1010 4500 "},
      {MEK_SIGN_SPEED, Words({3612, 1020}), "@SPD 1020 36.12 "},
      {MEK_SIGN_SATELLITES, Words({7, 1030}), "@SAN 1030 7 "},
      {MEK_SIGN_ALTITUDE, Words({-1250, 1040}), "@ALT 1040 -12.50 "},
      {MEK_SIGN_DATE, Words({2026, 12, 14, 1050}), "@DAT 1050 2026 12 14 "},
      {MEK_SIGN_TIME, Words({6, 7, 8, 1060}), "@TIM 1060 6 7 8 "},
      {MEK_SIGN_DOP, Words({120, 90, 150, 1070}), "@DOP 1070 120 90 150 "},
      {MEK_SIGN_PAC, Words({-3, 1080}), "@PAC 1080 -3 "},
      {MEK_SIGN_STATUS, WithBytes(Words({0, 1090}), 'A'), "@STA 1090 A "},
      {MEK_SIGN_GPS_MODE, WithBytes(Words({0, 1100}), 'D'), "@MOD 1100 D "},
      {MEK_SIGN_COMPASS, WithBytes(Words({0, 27000, 1110}), static_cast<char>(-2)), "@CPS 1110 -2 27000 "},
      {MEK_SIGN_TMP, Words({25, 1120}), "@TMP 1120 25 "},
      {MEK_SIGN_A3D, Words({1, 2, 3, 4, 1130}), "@A3D 1130 4 1 2 3 "},
      {MEK_SIGN_4WH, Words({1, 2, 3, 4, 5, 6, 1140}), "@4WH 1140 6 1 2 3 4 5 "},
      {MEK_SIGN_EXTERNAL_DR, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1150}), "@DPD 1150 1 2 3 4 5 6 7 8 9 10 "},
      {MEK_SIGN_GYRO, Words({10, 2, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 100, 1160}),
       "@GYR 1160 2 10 100 11 12 13 14 15 16 17 18 19 20 "},
      {MEK_SIGN_ODOMETER, Words({-4, 9, 1170}), "@MOV 1170 P 9 -4 "},
      {MEK_SIGN_DRR, Words({1180, 1, 2, 3, 4, 5, 6, 0}), "@DRR 1180 1 2 3 4 5 6 "},
      {MEK_SIGN_BLOCK, Words({}), "@ERR 1 26 could not recognize sign data "},
      {99, Words({}), "@ERR 1 99 could not recognize sign data "},
  };
}

TEST(SignRecords, EveryTypeFormatsItsRecord) {
  for (const FormatCase& c : FormatCases()) {
    char text[400];
    const int32_t n = loc::FormatSignRecord(c.type, c.sample, text, sizeof text);
    EXPECT_EQ(std::string(text, n), c.text) << "type " << c.type;
  }
}

// The check is the XOR of the characters between '@' and '!', here 0x63. The 7 characters of "@SMO
// 2 " plus "!63" and the line break make the 11 that AppendFormatted returns.
TEST(SignRecords, EachRecordEndsInItsCheck) {
  // S, M, O, space, 2, space
  const uint8_t check = 'S' ^ 'M' ^ 'O' ^ ' ' ^ '2' ^ ' ';
  char expected[32];
  std::snprintf(expected, sizeof expected, "@SMO 2 !%02X\n", check);
  TextLog log;
  EXPECT_EQ(log.AppendFormatted("@SMO %d ", 2), 11);
  EXPECT_EQ(DrainAll(log), expected);
}

TEST(SignRecords, DrainedLogReadsBackIntoItsSamples) {
  TextLog log;
  std::vector<FormatCase> cases;
  for (const FormatCase& c : FormatCases()) {
    // These cases have no sample that could be read back and compared.
    if (c.type == MEK_SIGN_EMPTY || loc::SignRecordSize(c.type) == 0 || c.type == MEK_SIGN_BLOCK) continue;
    tagMEKSIGNDATA taken;
    // The comparison below uses the taken copy, because that is what gets logged.
    loc::TakeSample(c.type, &c.sample, &taken);
    EXPECT_GT(loc::LogSample(log, c.type, taken), 0);
    cases.push_back({c.type, taken, c.text});
  }
  const std::vector<loctest::LogRecord> records = loctest::ReadLog(DrainAll(log));
  // Must stop the test on a mismatch, since the loop indexes both vectors by the same i.
  ASSERT_EQ(records.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(records[i].text);
    EXPECT_TRUE(records[i].checkOk);
    ASSERT_EQ(records[i].type, cases[i].type);
    // Compares just the bytes that belong to the type's record, not the whole union-sized sample.
    EXPECT_EQ(std::memcmp(&records[i].sample, &cases[i].sample, loc::SignRecordSize(cases[i].type)), 0);
  }
  EXPECT_EQ(log.length(), 0);
}

TEST(SignRecords, NmeaTextLosesLineEndsAndNeedNotBeTerminated) {
  char text[400];
  tagMEKSIGNDATA s = Nmea("$GPGGA,1*5A\r\n", 7);
  EXPECT_EQ(std::string(text, loc::FormatSignRecord(MEK_SIGN_NMEA, s, text, sizeof text)), "@NME 7 $GPGGA,1*5A ");

  std::memset(s.nmea.text, 'x', sizeof s.nmea.text);  // no zero in the 128 bytes
  s.nmea.time = 8;
  // The format call is an argument, so it has filled text before the string constructor copies
  // from it.
  const std::string record(text, loc::FormatSignRecord(MEK_SIGN_NMEA, s, text, sizeof text));
  EXPECT_EQ(record, "@NME 8 " + std::string(128, 'x') + " ");
}

// A count of 3 keeps readings 11, 12 and 13 and zeroes the other seven. A negative count keeps no
// reading, yet count and kind are stored unchanged.
TEST(SignRecords, ShortGyroBurstIsZeroedBeforeLoggingAndStoring) {
  const tagMEKSIGNDATA burst = Words({3, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 100, 5000});
  tagMEKSIGNDATA taken;
  loc::TakeSample(MEK_SIGN_GYRO, &burst, &taken);
  EXPECT_EQ(std::vector<int32_t>(taken.gyro.readings, taken.gyro.readings + 10),
            (std::vector<int32_t>{11, 12, 13, 0, 0, 0, 0, 0, 0, 0}));
  char text[400];
  EXPECT_EQ(std::string(text, loc::FormatSignRecord(MEK_SIGN_GYRO, taken, text, sizeof text)),
            "@GYR 5000 1 3 100 11 12 13 0 0 0 0 0 0 0 ");

  const tagMEKSIGNDATA negative = Words({-4, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 100, 5000});
  loc::TakeSample(MEK_SIGN_GYRO, &negative, &taken);
  EXPECT_EQ(taken.gyro.count, -4);
  EXPECT_EQ(taken.gyro.kind, 1);
  EXPECT_EQ(taken.gyro.readings[0], 0);
}

TEST(SignRecords, TakeSampleReadsNoFurtherThanTheTypesRecord) {
  // An 8-byte speed record at the very end of its buffer: ASan sees any read past it.
  std::vector<int32_t> record = {3612, 1020};
  tagMEKSIGNDATA taken;
  loc::TakeSample(MEK_SIGN_SPEED, record.data(), &taken);
  EXPECT_EQ(taken.value.value, 3612);
  EXPECT_EQ(taken.value.time, 1020);
  // taken starts uninitialised, so this zero shows that TakeSample clears what lies beyond the
  // record.
  EXPECT_EQ(taken.words[2], 0);
}

TEST(TextLog, HeaderRecordsNameTheEngineVersion) {
  TextLog log;
  tagMEKVERSION version{6, 1, 2010, 139, {}};
  loc::AppendHeaderRecords(log, version);
  const auto records = loctest::ReadLog(DrainAll(log));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "@HAD N Quorvel Log File ");
  EXPECT_EQ(records[1].text, "@HAD V 0.1 ");
  // The last part is padded to four digits: 139 becomes 0139.
  EXPECT_EQ(records[2].text, "@HAD E 6.1.2010.0139 ");
  for (const auto& r : records) EXPECT_TRUE(r.checkOk) << r.text;
}

TEST(TextLog, DrainsInPiecesAndMovesTheRestToTheFront) {
  TextLog log;
  std::string written;
  for (int i = 0; i < 250; ++i) written += static_cast<char>('a' + i % 26);
  log.Append(written.data(), 250);
  char out[1000];
  EXPECT_EQ(log.Drain(out, 100), 100);
  EXPECT_EQ(std::string(out, 100), written.substr(0, 100));
  EXPECT_EQ(log.length(), 150);
  EXPECT_EQ(log.Drain(out, 1000), 150);
  EXPECT_EQ(std::string(out, 150), written.substr(100));
  EXPECT_EQ(log.Drain(out, 1000), 0);
  log.Append("x", 1);
  // A null buffer or a zero size takes nothing, and the one byte stays in the log.
  EXPECT_EQ(log.Drain(nullptr, 10), 0);
  EXPECT_EQ(log.Drain(out, 0), 0);
  EXPECT_EQ(log.length(), 1);
}

TEST(TextLog, OverflowLeavesLstMarksAndNeverSplitsARecord) {
  TextLog log;
  const std::string filler(32760, '.');
  log.Append(filler.data(), static_cast<int32_t>(filler.size()));
  log.Append("0123456789", 10);  // does not fit: the drop mark instead
  EXPECT_EQ(log.length(), 32765);
  EXPECT_EQ(std::string(log.data() + 32760, 5), "@LST\n");
  // Another five-byte mark would end at 32770, past the capacity, so the mark overwrites the tail.
  // Its leading line break ends whatever text the overwrite cuts through.
  log.Append("0123456789", 10);  // no room for another mark: the last six bytes
  EXPECT_EQ(log.length(), TextLog::kCapacity);
  EXPECT_EQ(std::string(log.data() + TextLog::kCapacity - 6, 6), "\n@LST\n");
  log.Append("abc", 3);
  EXPECT_EQ(log.length(), TextLog::kCapacity);
  EXPECT_EQ(std::string(log.data() + TextLog::kCapacity - 6, 6), "\n@LST\n");

  TextLog exact;
  const std::string fits(TextLog::kCapacity - 4, '.');
  exact.Append(fits.data(), static_cast<int32_t>(fits.size()));
  // The limit is inclusive: a record that ends exactly at the capacity is kept whole, with no drop
  // mark.
  exact.Append("abcd", 4);  // exactly fills the log
  EXPECT_EQ(exact.length(), TextLog::kCapacity);
  EXPECT_EQ(std::string(exact.data() + TextLog::kCapacity - 4, 4), "abcd");
}

}  // namespace
