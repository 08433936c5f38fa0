/*
 * Cuts the log at newlines, recomputes the check digits of each line and decodes the payload
 * through a table of field layouts. ReadLog hands a line to ReadRecord, which strips the "!"
 * trailer, handles "@NME " apart because its payload is free text, and otherwise finds the tag in
 * Specs() and lets ReadFields fill a zeroed sample. The type stays -1 when the payload does not
 * decode, whatever the check digits say.
 */
#include "log_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace loctest {
namespace {

// How one field of a record maps back to the sample.
enum class Field { kWord, kHundredths, kByte, kSignedByte, kLiteralP };
struct FieldSpec {
  Field kind;
  int index;  // word or byte index
};
// Fields stand in the order they are printed, and each index says where the value goes in the
// sample, so "@SPD 5000 30.00 " puts 5000 in word 1 and 3000 in word 0.
struct RecordSpec {
  const char* tag;
  int32_t type;
  std::vector<FieldSpec> fields;
};

FieldSpec W(int i) { return {Field::kWord, i}; }
FieldSpec H(int i) { return {Field::kHundredths, i}; }
FieldSpec B(int i) { return {Field::kByte, i}; }

const std::vector<RecordSpec>& Specs() {
  static const std::vector<RecordSpec> specs = {
      {"@POS", MEK_SIGN_POSITION, {W(5), B(0), W(1), B(1), W(2), W(3), W(4)}},
      {"@AZI", MEK_SIGN_AZIMUTH, {W(1), W(0)}},
      {"@SPD", MEK_SIGN_SPEED, {W(1), H(0)}},
      {"@SAN", MEK_SIGN_SATELLITES, {W(1), W(0)}},
      {"@ALT", MEK_SIGN_ALTITUDE, {W(1), H(0)}},
      {"@DAT", MEK_SIGN_DATE, {W(3), W(0), W(1), W(2)}},
      {"@TIM", MEK_SIGN_TIME, {W(3), W(0), W(1), W(2)}},
      {"@DOP", MEK_SIGN_DOP, {W(3), W(0), W(1), W(2)}},
      {"@PAC", MEK_SIGN_PAC, {W(1), W(0)}},
      {"@STA", MEK_SIGN_STATUS, {W(1), B(0)}},
      {"@MOD", MEK_SIGN_GPS_MODE, {W(1), B(0)}},
      {"@CPS", MEK_SIGN_COMPASS, {W(2), {Field::kSignedByte, 0}, W(1)}},
      {"@TMP", MEK_SIGN_TMP, {W(1), W(0)}},
      {"@A3D", MEK_SIGN_A3D, {W(4), W(3), W(0), W(1), W(2)}},
      {"@4WH", MEK_SIGN_4WH, {W(6), W(5), W(0), W(1), W(2), W(3), W(4)}},
      {"@DPD", MEK_SIGN_EXTERNAL_DR, {W(10), W(0), W(1), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(9)}},
      {"@GYR", MEK_SIGN_GYRO, {W(13), W(1), W(0), W(12), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(9), W(10), W(11)}},
      {"@MOV", MEK_SIGN_ODOMETER, {W(2), {Field::kLiteralP, 0}, W(1), W(0)}},
      {"@DRR", MEK_SIGN_DRR, {W(0), W(1), W(2), W(3), W(4), W(5), W(6)}},
  };
  return specs;
}

// On false the sample may be partly written, so the caller must discard it.
bool ReadFields(const RecordSpec& spec, std::istringstream& in, tagMEKSIGNDATA* s) {
  auto* bytes = reinterpret_cast<uint8_t*>(s);
  for (const FieldSpec& f : spec.fields) {
    std::string token;
    if (!(in >> token)) return false;
    switch (f.kind) {
      case Field::kWord: s->words[f.index] = static_cast<int32_t>(std::stol(token)); break;
      // Rounding matters here: 0.29 * 100 is just under 29 in doubles and a plain cast would give
      // 28.
      case Field::kHundredths: s->words[f.index] = static_cast<int32_t>(std::lround(std::stod(token) * 100)); break;
      case Field::kByte:
        if (token.size() != 1) return false;
        bytes[f.index] = static_cast<uint8_t>(token[0]);
        break;
      case Field::kSignedByte: bytes[f.index] = static_cast<uint8_t>(std::stoi(token)); break;
      case Field::kLiteralP:
        if (token != "P") return false;
        break;
    }
  }
  // A token left over means the record does not have the layout of its tag.
  std::string extra;
  return !(in >> extra);
}

LogRecord ReadRecord(const std::string& line) {
  LogRecord r{line, false, -1, {}};
  const size_t bang = line.rfind('!');
  // Searching from the right lets the text itself hold a "!"; exactly two characters must follow
  // the last one.
  if (bang == std::string::npos || bang + 3 != line.size()) return r;
  r.text = line.substr(0, bang);
  uint8_t check = 0;
  // Starts at 1 because the leading "@" is not part of the check.
  for (size_t i = 1; i < r.text.size(); ++i) check ^= static_cast<uint8_t>(r.text[i]);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", check);
  r.checkOk = line.compare(bang + 1, 2, hex) == 0 && !r.text.empty() && r.text.back() == ' ';
  if (r.text.rfind("@NME ", 0) == 0) {
    long time = 0;
    int consumed = 0;
    // %n stores how far the scan got and is not counted in the result, so 1 means the time was
    // read.
    if (std::sscanf(r.text.c_str(), "@NME %ld %n", &time, &consumed) == 1) {
      r.type = MEK_SIGN_NMEA;
      r.sample.nmea.time = static_cast<int32_t>(time);
      const std::string sentence = r.text.substr(consumed, r.text.size() - 1 - consumed);
      std::memcpy(r.sample.nmea.text, sentence.data(), std::min(sentence.size(), sizeof r.sample.nmea.text));
    }
    return r;
  }
  for (const RecordSpec& spec : Specs()) {
    if (r.text.compare(0, 5, std::string(spec.tag) + " ") != 0) continue;
    std::istringstream in(r.text.substr(5));
    tagMEKSIGNDATA s{};
    if (ReadFields(spec, in, &s)) {
      r.type = spec.type;
      r.sample = s;
    }
    // Tags are distinct, so a failed decode ends the search as well.
    break;
  }
  return r;
}

}  // namespace

std::vector<LogRecord> ReadLog(const std::string& log) {
  std::vector<LogRecord> records;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    // The last line may lack its newline; a final newline adds no empty record.
    if (end == std::string::npos) end = log.size();
    records.push_back(ReadRecord(log.substr(at, end - at)));
    at = end + 1;
  }
  return records;
}

}  // namespace loctest
