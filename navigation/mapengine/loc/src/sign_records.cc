/*
 * Turns raw positioning samples into text records for the log. TakeSample copies a typed sample
 * into the zeroed union tagMEKSIGNDATA, FormatSignRecord renders that union as one line of text,
 * and LogSample hands the line to a TextLog, which adds the check field. The type code passed
 * alongside decides how the union is read, so the same code has to accompany a sample from copy to
 * log. Record sizes and time positions come from one table, kLayouts.
 */
#include "loc/sign_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace loc {
namespace {

constexpr int kMaxGyroReadings = 10;
// Words 0 and 1 of a gyro record are the count and the kind, so the readings fill words 2 to 11.
constexpr int kFirstGyroReading = 2;
constexpr size_t kNmeaTextBytes = sizeof(tagMEKSIGNNMEA::text);
constexpr int32_t kUnknownSignCode = 1;
// The gyro line, with 14 numbers of at most 11 characters and their separators, stays under 200.
constexpr size_t kRecordTextSize = 400;

struct SignLayout {
  int32_t type;
  size_t size;
  // Index of the 32-bit word that holds the time, not a byte offset: in an NMEA record 128 bytes
  // of text fill words 0 to 31, so the time is word 32.
  int timeWord;
};

// A type left out of this table, MEK_SIGN_EMPTY included, has size 0 and no time word, so
// TakeSample copies nothing for it.
constexpr SignLayout kLayouts[] = {
    {MEK_SIGN_NMEA, sizeof(tagMEKSIGNNMEA), 32},        {MEK_SIGN_POSITION, sizeof(tagMEKSIGNPOS), 5},
    {MEK_SIGN_AZIMUTH, sizeof(tagMEKSIGNVALUE), 1},     {MEK_SIGN_SPEED, sizeof(tagMEKSIGNVALUE), 1},
    {MEK_SIGN_SATELLITES, sizeof(tagMEKSIGNVALUE), 1},  {MEK_SIGN_ALTITUDE, sizeof(tagMEKSIGNVALUE), 1},
    {MEK_SIGN_DATE, sizeof(tagMEKSIGNTRIPLE), 3},       {MEK_SIGN_TIME, sizeof(tagMEKSIGNTRIPLE), 3},
    {MEK_SIGN_DOP, sizeof(tagMEKSIGNTRIPLE), 3},        {MEK_SIGN_PAC, sizeof(tagMEKSIGNVALUE), 1},
    {MEK_SIGN_BLOCK, sizeof(tagMEKSIGNBLOCK), 25},      {MEK_SIGN_STATUS, sizeof(tagMEKSIGNCHAR), 1},
    {MEK_SIGN_GPS_MODE, sizeof(tagMEKSIGNCHAR), 1},     {MEK_SIGN_COMPASS, sizeof(tagMEKSIGNCOMPASS), 2},
    {MEK_SIGN_TMP, sizeof(tagMEKSIGNVALUE), 1},         {MEK_SIGN_A3D, sizeof(tagMEKSIGNA3D), 4},
    {MEK_SIGN_4WH, sizeof(tagMEKSIGN4WH), 6},           {MEK_SIGN_EXTERNAL_DR, sizeof(tagMEKSIGNEXTDR), 10},
    {MEK_SIGN_GYRO, sizeof(tagMEKSIGNGYRO), 13},        {MEK_SIGN_ODOMETER, sizeof(tagMEKSIGNPULSE), 2},
    {MEK_SIGN_DRR, sizeof(tagMEKSIGNDRR), 7},
};

const SignLayout* LayoutOf(int32_t type) {
  for (const SignLayout& l : kLayouts) {
    if (l.type == type) return &l;
  }
  return nullptr;
}

// The sentence without its trailing carriage returns and line feeds; the text
// need not be terminated within its 128 bytes.
size_t SentenceLength(const tagMEKSIGNNMEA& nmea) {
  size_t n = strnlen(nmea.text, kNmeaTextBytes);
  while (n > 0 && (nmea.text[n - 1] == '\r' || nmea.text[n - 1] == '\n')) --n;
  return n;
}

// Returns the length the full text needs even when size cut it short; FormatSignRecord relies on
// that to detect truncation. A type without a case, such as MEK_SIGN_BLOCK, gives the @ERR line.
int Format(int32_t type, const tagMEKSIGNDATA& s, char* out, size_t size) {
  const int32_t* w = s.words;
  const auto b0 = static_cast<char>(s.position.hemisphere[0]);
  const auto b1 = static_cast<char>(s.position.hemisphere[1]);
  switch (type) {
    case MEK_SIGN_EMPTY: return std::snprintf(out, size, "EMPTY:");
    case MEK_SIGN_NMEA:
      return std::snprintf(out, size, "@NME %ld %.*s", long{s.nmea.time}, static_cast<int>(SentenceLength(s.nmea)),
                           s.nmea.text);
    case MEK_SIGN_POSITION:
      return std::snprintf(out, size, "@POS %ld %c %ld %c %ld %ld %ld", long{w[5]}, b0, long{w[1]}, b1, long{w[2]},
                           long{w[3]}, long{w[4]});
    case MEK_SIGN_AZIMUTH: return std::snprintf(out, size, "@AZI %ld %ld", long{w[1]}, long{w[0]});
    case MEK_SIGN_SPEED:
      // The value is held in hundredths: 1234 prints as 12.34.
      return std::snprintf(out, size, "@SPD %ld %.2f", long{w[1]}, double{static_cast<float>(w[0]) / 100.0f});
    case MEK_SIGN_SATELLITES: return std::snprintf(out, size, "@SAN %d %d", w[1], w[0]);
    case MEK_SIGN_ALTITUDE: return std::snprintf(out, size, "@ALT %ld %.2f", long{w[1]}, w[0] / 100.0);
    case MEK_SIGN_DATE: return std::snprintf(out, size, "@DAT %ld %d %d %d", long{w[3]}, w[0], w[1], w[2]);
    case MEK_SIGN_TIME: return std::snprintf(out, size, "@TIM %ld %d %d %d", long{w[3]}, w[0], w[1], w[2]);
    case MEK_SIGN_DOP: return std::snprintf(out, size, "@DOP %ld %d %d %d", long{w[3]}, w[0], w[1], w[2]);
    case MEK_SIGN_PAC: return std::snprintf(out, size, "@PAC %ld %d", long{w[1]}, w[0]);
    case MEK_SIGN_STATUS: return std::snprintf(out, size, "@STA %ld %c", long{w[1]}, b0);
    case MEK_SIGN_GPS_MODE: return std::snprintf(out, size, "@MOD %ld %c", long{w[1]}, b0);
    case MEK_SIGN_COMPASS:
      return std::snprintf(out, size, "@CPS %ld %d %ld", long{w[2]}, int{s.compass.mounting}, long{w[1]});
    case MEK_SIGN_TMP: return std::snprintf(out, size, "@TMP %ld %d", long{w[1]}, w[0]);
    case MEK_SIGN_A3D: return std::snprintf(out, size, "@A3D %ld %d %d %d %d", long{w[4]}, w[3], w[0], w[1], w[2]);
    case MEK_SIGN_4WH:
      return std::snprintf(out, size, "@4WH %ld %d %d %d %d %d %d", long{w[6]}, w[5], w[0], w[1], w[2], w[3], w[4]);
    case MEK_SIGN_EXTERNAL_DR:
      return std::snprintf(out, size, "@DPD %ld %d %d %d %d %d %d %d %d %d %d", long{w[10]}, w[0], w[1], w[2], w[3],
                           w[4], w[5], w[6], w[7], w[8], w[9]);
    case MEK_SIGN_GYRO:
      return std::snprintf(out, size, "@GYR %ld %d %d %d %d %d %d %d %d %d %d %d %d %d", long{w[13]}, w[1], w[0],
                           w[12], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11]);
    case MEK_SIGN_ODOMETER: return std::snprintf(out, size, "@MOV %ld P %d %d", long{w[2]}, w[1], w[0]);
    case MEK_SIGN_DRR:
      return std::snprintf(out, size, "@DRR %ld %ld %d %d %d %d %d", long{w[0]}, long{w[1]}, w[2], w[3], w[4], w[5],
                           w[6]);
    default: return std::snprintf(out, size, "@ERR %d %d could not recognize sign data", kUnknownSignCode, type);
  }
}

}  // namespace

size_t SignRecordSize(int32_t type) {
  const SignLayout* l = LayoutOf(type);
  return l ? l->size : 0;
}

int SignTimeWord(int32_t type) {
  const SignLayout* l = LayoutOf(type);
  return l ? l->timeWord : -1;
}

// Gives 0 for a type without a time word, which callers can't tell from a stored time of 0.
int32_t SignTime(int32_t type, const tagMEKSIGNDATA& sample) {
  const int word = SignTimeWord(type);
  return word < 0 ? 0 : sample.words[word];
}

// A null sample leaves out all zero; otherwise sample must have SignRecordSize(type) readable
// bytes. Clearing first keeps an earlier, longer sample from showing through behind a short one.
void TakeSample(int32_t type, const void* sample, tagMEKSIGNDATA* out) {
  std::memset(out, 0, sizeof *out);
  if (sample != nullptr) std::memcpy(out, sample, SignRecordSize(type));
  if (type == MEK_SIGN_GYRO && out->gyro.count < kMaxGyroReadings) {
    // A count below zero keeps the count and kind words themselves.
    const int firstUnused = std::max(kFirstGyroReading, out->gyro.count + kFirstGyroReading);
    // A count of 3 clears words 5 to 11 and leaves word 12 and the time in word 13 alone; with 10
    // or more readings there is nothing to clear.
    for (int word = firstUnused; word < kFirstGyroReading + kMaxGyroReadings; ++word) out->words[word] = 0;
  }
}

int32_t FormatSignRecord(int32_t type, const tagMEKSIGNDATA& sample, char* out, size_t size) {
  const int n = Format(type, sample, out, size);
  // The space and the terminator need two bytes beyond n: with size 400, 398 characters pass and
  // 399 are refused. After a refusal out may still hold cut text, so go by the returned 0.
  if (n < 0 || static_cast<size_t>(n) + 1 >= size) return 0;
  out[n] = ' ';
  out[n + 1] = '\0';
  return n + 1;
}

int32_t LogSample(TextLog& log, int32_t type, const tagMEKSIGNDATA& sample) {
  char text[kRecordTextSize];
  const int32_t n = FormatSignRecord(type, sample, text, sizeof text);
  return n > 0 ? log.AppendRecord(text, n) : 0;
}

}  // namespace loc
