// Sentence assembly from the receiver's text and the processing round each
// RMC sentence starts: the GGA, GSV and GSA sentences that arrived before it
// are read with it.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "guidemid/midloc.h"
#include "midloc_state.h"
#include "nmea_rounds.h"
#include "guidemid/midloc_testing.h"
#include "nmea_sentences.h"

namespace midloc {
namespace {

constexpr size_t kSentenceBytes = 100;
// A line keeps its terminator inside the 100 bytes: longer sentences are
// abandoned.
constexpr size_t kLongestSentence = kSentenceBytes - 1;
constexpr size_t kGsvSlots = 4;
constexpr size_t kGsvTotalAt = 7;
constexpr size_t kGsvNumberAt = 9;
constexpr int32_t kForcedValidRounds = 10;
constexpr int32_t kForcedValidSatellites = 2;

struct Assembler {
  char line[kSentenceBytes];
  size_t length;
  bool inSentence;
};

struct Stored {
  char text[kSentenceBytes];
  bool pending;
};

struct RoundState {
  Assembler assemblers[2];
  Stored rmc, gga, gsa;
  Stored gsv[kGsvSlots];
  bool gsvPending;
};

RoundState g_round{};
// Counts for the life of the process: only the first rounds are forced.
int32_t g_forcedValid = 0;

void Store(Stored& slot, std::string_view sentence) {
  const size_t length = std::min(sentence.size(), kSentenceBytes - 1);
  std::memcpy(slot.text, sentence.data(), length);
  slot.text[length] = '\0';
}

void StoreOnce(Stored& slot, std::string_view sentence) {
  if (slot.pending) return;
  Store(slot, sentence);
  slot.pending = true;
}

void StoreGsv(std::string_view sentence) {
  if (sentence.size() <= kGsvNumberAt) return;
  const char total = sentence[kGsvTotalAt];
  const char number = sentence[kGsvNumberAt];
  if (number < '1' || number > '4') return;
  if (g_round.gsvPending) return;
  Store(g_round.gsv[number - '1'], sentence);
  if (number == total) g_round.gsvPending = true;
}

// RMC, GGA, the GSV set, GSA; the RMC parser's result (GNSS mode stops the
// set at its first refused sentence).
int RunRound(NmeaFamily family) {
  const int rmc = ParseRmc(family, g_round.rmc.text);
  g_round.rmc.pending = false;
  if (g_round.gga.pending) ParseGga(g_round.gga.text);
  g_round.gga.pending = false;
  if (g_round.gsvPending) {
    const int32_t total = std::clamp(g_round.gsv[0].text[kGsvTotalAt] - '0', 0, static_cast<int32_t>(kGsvSlots));
    for (int32_t slot = 0; slot < total; ++slot) {
      if (ParseGsv(family, g_round.gsv[slot].text, slot == 0) != 0 && family == NmeaFamily::kGnss) break;
    }
  }
  g_round.gsvPending = false;
  if (g_round.gsa.pending) ParseGsa(g_round.gsa.text);
  g_round.gsa.pending = false;
  tagQGPSDATA& gps = CurrentGps();
  if (family == NmeaFamily::kGps && gps.satellitesInUse > kForcedValidSatellites &&
      g_forcedValid < kForcedValidRounds) {
    // The first rounds with satellites in use count as fixes while the
    // receiver is still reporting 'V'.
    ++g_forcedValid;
    gps.status = 'A';
  }
  return rmc;
}

bool Contains(std::string_view line, const char* name) { return line.find(name) != std::string_view::npos; }

// One complete line; true when it was an RMC whose round counts.
bool Classify(NmeaFamily family, std::string_view line) {
  const bool gps = family == NmeaFamily::kGps;
  if (gps ? Contains(line, "$GPRMC") : (Contains(line, "$GNRMC") || Contains(line, "$BDRMC"))) {
    if (!g_round.rmc.pending) Store(g_round.rmc, line);
    g_round.rmc.pending = true;
    const int result = RunRound(family);
    return gps || result == 0;
  }
  if (gps ? Contains(line, "$GPGGA") : (Contains(line, "$BDGGA") || Contains(line, "$GNGGA"))) {
    StoreOnce(g_round.gga, line);
  } else if (gps ? Contains(line, "$GPGSV") : Contains(line, "$BDGSV")) {
    StoreGsv(line);
  } else if (gps ? Contains(line, "$GPGSA") : (Contains(line, "$GNGSA") || Contains(line, "$BDGSA"))) {
    StoreOnce(g_round.gsa, line);
  }
  return false;
}

}  // namespace

int32_t ParseNmeaText(NmeaFamily family, std::string_view text) {
  Assembler& assembler = g_round.assemblers[family == NmeaFamily::kGps ? 0 : 1];
  int32_t result = 0;
  for (const char c : text) {
    if (assembler.length >= kLongestSentence) {
      assembler.inSentence = false;
      assembler.length = 0;
    }
    if (c == '$') {
      assembler.inSentence = true;
      assembler.length = 0;
    }
    if (!assembler.inSentence) continue;
    assembler.line[assembler.length++] = c;
    if (c == '\n' && assembler.length > 2 && assembler.line[assembler.length - 2] == '\r') {
      assembler.inSentence = false;
      if (Classify(family, std::string_view(assembler.line, assembler.length))) result = 1;
      assembler.length = 0;
    }
  }
  return result;
}

const char* KeptRmc() { return g_round.rmc.text; }

void ResetRounds() {
  g_round = RoundState{};
  ResetSentenceState();
}

}  // namespace midloc

namespace midloc_testing {

void RestartForcedRounds() { midloc::g_forcedValid = 0; }

}  // namespace midloc_testing
