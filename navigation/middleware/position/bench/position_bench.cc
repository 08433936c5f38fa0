// Positioning input as the host feeds it. NMEA: 100,000 sentences of a drive
// log (GGA, GSA, three GSV and RMC a fix) handed over a fix at a time in GPS
// mode, against a plain parser that checks each sentence's checksum, splits
// it with strtok and reads its numbers with strtod into a record. Binary
// module: 1 MB of frames of the four kinds in 512-byte chunks, each chunk
// framed and its messages taken from the queue, against a framer that finds
// the markers with memchr and checks, unescapes and queues the same frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "gnss_frame.h"
#include "gnss_frames.h"
#include "guidemid/midloc.h"
#include "nmea_sentence.h"

namespace {

constexpr int kSentences = 100000;
// Must equal the number of sentences DriveLog() puts into each string.
constexpr int kSentencesAFix = 6;
constexpr size_t kGnssBytes = size_t{1} << 20;
// The stream is 2048 such chunks. Frames do not line up with them, so a framer has to carry a
// partial frame over to the next chunk.
constexpr size_t kChunk = 512;

// One fix's sentences a string; a drive north-east at about 40 km/h.
const std::vector<std::string>& DriveLog() {
  // Built on the first call and kept. The benchmarks fetch it before their timed loop, so building
  // it is not measured.
  static const std::vector<std::string> log = [] {
    std::vector<std::string> fixes;
    // The division rounds down to 16,666 fixes, one second apart; fix 3661 has the time 010101.
    for (int fix = 0; fix < kSentences / kSentencesAFix; ++fix) {
      char time[16];
      std::snprintf(time, sizeof time, "%02d%02d%02d", (fix / 3600) % 24, (fix / 60) % 60, fix % 60);
      const std::string lat = NmeaDegrees(39.9 + fix * 1e-4, 2);
      const std::string lon = NmeaDegrees(116.3 + fix * 1e-4, 3);
      std::string text = Sentence("GPGGA," + std::string(time) + "," + lat + ",N," + lon + ",E,1,08,0.9,45.3,M,-7.1,M,,");
      text += Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
      text += Sentence("GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");
      text += Sentence("GPGSV,3,2,12,15,35,102,40,17,55,155,44,19,11,270,38,22,60,045,50");
      text += Sentence("GPGSV,3,3,12,24,05,190,33,25,70,010,52,31,25,300,41,32,45,130,47");
      text += Sentence("GPRMC," + std::string(time) + ",A," + lat + ",N," + lon + ",E,022.4,084.4,230394,003.1,W,A");
      fixes.push_back(text);
    }
    return fixes;
  }();
  return log;
}

void BM_MidLocNmea(benchmark::State& state) {
  const std::vector<std::string>& log = DriveLog();
  int64_t rounds = 0;
  for (auto _ : state) {
    // The library gets all six sentences of a fix in one call. Summing the results gives
    // DoNotOptimize something that depends on every call.
    for (const std::string& fix : log) rounds += MidLoc_ParseNmea(kMidGpsModeGps, fix.c_str());
  }
  benchmark::DoNotOptimize(rounds);
  state.SetItemsProcessed(state.iterations() * kSentences);
}

// The plain parser's record.
struct PlainFix {
  double time, latitude, longitude, speed, course, dilution, altitude;
  int satellites, inUse[12], inView;
  double snr[12];
};

// The checksum is the XOR of the bytes between '$' and '*', so "$AB*03" matches: 0x41 ^ 0x42 =
// 0x03. An empty stretch has no star and is refused before its first byte is read. strtoul stops
// by itself at the '\r' after the hex digits.
bool ChecksumMatches(const char* sentence, size_t length) {
  const char* star = static_cast<const char*>(std::memchr(sentence, '*', length));
  if (star == nullptr || sentence[0] != '$') return false;
  unsigned sum = 0;
  for (const char* c = sentence + 1; c < star; ++c) sum ^= static_cast<unsigned char>(*c);
  return std::strtoul(star + 1, nullptr, 16) == sum;
}

// strtok writes terminators into the sentence, so the caller must pass a copy it can spare. Kinds
// other than the four leave the record as it was.
void ParsePlainSentence(char* sentence, PlainFix* fix) {
  std::vector<char*> fields;
  for (char* token = std::strtok(sentence, ",*"); token != nullptr; token = std::strtok(nullptr, ",*")) {
    fields.push_back(token);
  }
  if (fields.empty()) return;
  // Skips '$' and the two-letter talker: "$GPRMC" becomes "RMC".
  const char* kind = fields[0] + 3;
  // A field beyond the end of the sentence reads as 0.
  auto number = [&](size_t i) { return i < fields.size() ? std::strtod(fields[i], nullptr) : 0.0; };
  if (std::strncmp(kind, "RMC", 3) == 0) {
    fix->time = number(1);
    fix->latitude = number(3);
    fix->longitude = number(5);
    // Knots to km/h: the log's 22.4 becomes about 41.5.
    fix->speed = number(7) * 1.852;
    fix->course = number(8);
  } else if (std::strncmp(kind, "GGA", 3) == 0) {
    fix->satellites = static_cast<int>(number(7));
    fix->dilution = number(8);
    fix->altitude = number(9);
  } else if (std::strncmp(kind, "GSA", 3) == 0) {
    for (size_t i = 3; i < fields.size() && i < 15; ++i) fix->inUse[i - 3] = static_cast<int>(number(i));
  } else if (std::strncmp(kind, "GSV", 3) == 0) {
    fix->inView = static_cast<int>(number(3));
    // Each satellite takes four fields with its signal strength last, so the strengths are fields
    // 7, 11, 15 and 19: 46, 41, 39 and 45 in the log's first GSV.
    for (size_t i = 7, s = 0; i < fields.size() && s < 12; i += 4, ++s) fix->snr[s] = number(i);
  }
}

void BM_StrtokNmea(benchmark::State& state) {
  const std::vector<std::string>& log = DriveLog();
  PlainFix fix{};
  char line[128];
  for (auto _ : state) {
    for (const std::string& text : log) {
      for (size_t start = text.find('$'); start != std::string::npos; start = text.find('$', start + 1)) {
        const size_t end = text.find('\r', start);
        const size_t length = end - start;
        // The size test has to come first. Without a '\r', `end` is npos and the length is huge,
        // and the checksum would then read past the text. It also leaves room in `line` for the
        // terminator, so at most 127 characters pass.
        if (length >= sizeof line || !ChecksumMatches(text.data() + start, length)) continue;
        std::memcpy(line, text.data() + start, length);
        line[length] = '\0';
        ParsePlainSentence(line, &fix);
      }
    }
    benchmark::DoNotOptimize(fix);
  }
  state.SetItemsProcessed(state.iterations() * kSentences);
}

// 1 MB of frames of the four kinds, their bodies counting up so that some
// bytes need escaping.
const std::vector<uint8_t>& GnssStream() {
  static const std::vector<uint8_t> stream = [] {
    // Identifier and body length of each kind. A whole unescaped frame is five bytes longer, which
    // gives the 51, 43, 23 and 12 that MemchrFramer::Check expects.
    const std::pair<uint16_t, size_t> kinds[] = {{0x3002, 46}, {0x3102, 38}, {0x3201, 18}, {0x3301, 7}};
    std::vector<uint8_t> bytes;
    for (uint32_t n = 0; bytes.size() < kGnssBytes; ++n) {
      const auto& [identifier, bodyLength] = kinds[n % 4];
      gnsstest::Bytes body(bodyLength);
      for (size_t i = 0; i < bodyLength; ++i) body[i] = static_cast<uint8_t>(n * 7 + i * 13);
      const gnsstest::Bytes frame = gnsstest::Frame(identifier, body);
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    // Cuts the stream to exactly 1 MB, so its last frame may be incomplete.
    bytes.resize(kGnssBytes);
    return bytes;
  }();
  return stream;
}

void BM_MidLocGnssFrames(benchmark::State& state) {
  const std::vector<uint8_t>& stream = GnssStream();
  int64_t messages = 0;
  midloc::GnssQueued taken{};
  for (auto _ : state) {
    // The queue is emptied after each chunk, before the next one is fed, and the reference below
    // is driven in the same way.
    for (size_t at = 0; at < stream.size(); at += kChunk) {
      midloc::GnssFeedChunk(stream.data() + at, std::min(kChunk, stream.size() - at));
      while (midloc::GnssTakeOldest(&taken)) ++messages;
    }
  }
  benchmark::DoNotOptimize(messages);
  state.SetBytesProcessed(int64_t(state.iterations() * stream.size()));
}

// The reference framer: start and end markers by memchr, the stretch summed,
// unescaped and its identifier and length checked, then queued.
class MemchrFramer {
 public:
  // Appends the chunk to what was left over, checks every complete stretch from a start to an end
  // marker and keeps an unfinished one. If a frame starts 22 bytes before the end of a chunk,
  // those 22 bytes stay and the next call searches 534.
  void Feed(const uint8_t* data, size_t length) {
    pending_.insert(pending_.end(), data, data + length);
    size_t consumed = 0;
    // Taken after the insert, which may move the storage. It stays valid through the loop because
    // Check() only touches the queue.
    const uint8_t* base = pending_.data();
    while (true) {
      const auto* start = static_cast<const uint8_t*>(std::memchr(base + consumed, 0x81, pending_.size() - consumed));
      // Without a start marker nothing left can begin a frame, so all of it is dropped. This also
      // ends the loop once everything is consumed.
      if (start == nullptr) {
        consumed = pending_.size();
        break;
      }
      const size_t from = size_t(start - base);
      const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0x82, pending_.size() - from));
      // The frame's end has not arrived yet: bytes before the start marker go, the rest waits for
      // the next chunk.
      if (end == nullptr) {
        consumed = from;
        break;
      }
      Check(start, size_t(end - start) + 1);
      consumed = size_t(end - base) + 1;
    }
    // Erasing once after the loop keeps `base` valid and moves the remaining bytes only once per
    // chunk.
    pending_.erase(pending_.begin(), pending_.begin() + long(consumed));
  }
  // Hands out messages in order of arrival by moving an index. The vector is cleared only when all
  // have been read, which keeps its capacity for the next chunk.
  bool Take(midloc::GnssQueued* out) {
    if (taken_ == queue_.size()) {
      queue_.clear();
      taken_ = 0;
      return false;
    }
    *out = queue_[taken_++];
    return true;
  }

 private:
  void Check(const uint8_t* frame, size_t length) {
    unsigned sum = 0;
    // The sum runs over the bytes as sent, markers and escapes included, and must be 0 modulo 256.
    for (size_t i = 0; i < length; ++i) sum += frame[i];
    if ((sum & 0xff) != 0 || length > 127) return;
    midloc::GnssQueued message{};
    size_t n = 0;
    for (size_t i = 0; i < length && n < sizeof message.bytes; ++i) {
      // 0x80 escapes the byte after it, which is restored by subtracting 0x80 modulo 256: the pair
      // 0x80 0x01 gives 0x81. The i + 2 test keeps an escape from swallowing the end marker.
      message.bytes[n++] = frame[i] == 0x80 && i + 2 < length ? static_cast<uint8_t>(frame[++i] - 0x80) : frame[i];
    }
    // The identifier follows the start marker, high byte first. The zeroed message keeps this read
    // defined for a very short frame.
    const uint16_t identifier = static_cast<uint16_t>(message.bytes[1] << 8 | message.bytes[2]);
    // `n` is the length after unescaping, so escapes do not disturb the comparison.
    const bool known = (identifier == 0x3002 && n == 51) || (identifier == 0x3102 && n == 43) ||
                       (identifier == 0x3201 && n == 23) || (identifier == 0x3301 && n == 12);
    if (known) queue_.push_back(message);
  }

  std::vector<uint8_t> pending_;
  std::vector<midloc::GnssQueued> queue_;
  size_t taken_ = 0;
};

void BM_MemchrGnssFrames(benchmark::State& state) {
  const std::vector<uint8_t>& stream = GnssStream();
  int64_t messages = 0;
  midloc::GnssQueued taken{};
  for (auto _ : state) {
    // A new framer for each iteration, so no partial frame from the end of the stream runs into
    // its beginning.
    MemchrFramer framer;
    for (size_t at = 0; at < stream.size(); at += kChunk) {
      framer.Feed(stream.data() + at, std::min(kChunk, stream.size() - at));
      while (framer.Take(&taken)) ++messages;
    }
  }
  benchmark::DoNotOptimize(messages);
  state.SetBytesProcessed(int64_t(state.iterations() * stream.size()));
}

BENCHMARK(BM_MidLocNmea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrtokNmea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidLocGnssFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrGnssFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names the library's benchmark first and its reference second, spelled exactly as
  // registered above.
  return benchratio::Main(argc, argv, {{"BM_MidLocNmea", "BM_StrtokNmea"}, {"BM_MidLocGnssFrames", "BM_MemchrGnssFrames"}});
}
