// The guidance text table (entries 65 to 203): general texts, the text of
// every maneuver code (entry 76 + code) and the phrases of voice prompts, in
// English or in one of the two Chinese settings (GBK).
#pragma once

#include <cstdint>

namespace guide {

constexpr int kLanguageEnglish = 1;
constexpr int kFirstText = 65, kLastText = 203;
constexpr int kManeuverTextBase = 76;  // entry of maneuver code 0
constexpr int kLastManeuverCode = kLastText - kManeuverTextBase;

// Entries the rest of guidance names.
enum GuideText : int {
  kTextNoRoad = 65,
  kTextStart = 66,
  kTextDestination = 67,
  kTextTollGate = 70,
  kTextDirection = 71,
  kTextAirport = 74,
  kTextRoundabout = 75,
  kTextSpeeding = 171,
  kTextDeviating = 172,
  kTextRouteFinished = 175,
  kTextDestinationNear = 176,
  kTextServiceArea2km = 181,
  kTextBand1500 = 185,
  kTextAhead = 191,
  kTextKilometres = 192,
  kTextMetres = 193,
  kTextThen = 194,
  kTextApproachWaypoint = 195,
  kTextNowIs = 196,
  kTextCarIs = 197,
  kTextNearby = 198,
  kTextTowards = 199,
  kTextTo = 200,
};

class TextTable {
 public:
  TextTable() { Fill(0); }
  // Fills the table for a language (1 English; 0 simplified Chinese; any
  // other value Chinese with the second variant of a few entries). English
  // leaves the Chinese-only entries 201 to 203 as they were.
  void Fill(int language);
  // Entry n's text; "" outside 65 to 203.
  const char* Text(int entry) const;
  // The text of a maneuver code (entry code + 76); "" for codes outside 0 to 127.
  const char* Maneuver(int code) const;

 private:
  const char* texts_[kLastText - kFirstText + 1] = {};
};

}  // namespace guide
