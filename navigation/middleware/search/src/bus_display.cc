// The shown form of a bus scheme.
#include "bus_display.h"

#include <cstring>

#include "guidemid/midtext_bounded.h"
#include "guidemid/midtext_phrases.h"

namespace midsearch {
namespace {

// Turns a copied bus scheme into the record the host draws. BuildBusDisplay walks the segments and
// their stops once, and the text helpers wrap station and line names in numbered phrases for the
// stops where a passenger boards, changes or arrives. Each text then goes through CopyBusText into
// its fixed 128-byte field. The scheme record points at the segment vector and each segment at its
// own stop vector, so the BusDisplay must outlive the use of the record.
constexpr int32_t kChinese = 0;

template <size_t N>
std::string Field(const char (&text)[N]) {
  // A field filled to its last byte has no terminator, so the length is bounded by the array size.
  return std::string(text, strnlen(text, N));
}

std::string FirstStationText(const BusSegment& s) {
  return BusPhrase(30) + Field(s.startStop) + BusPhrase(33) + BusPhrase(31) + Field(s.lineName) + BusPhrase(32) +
         BusPhrase(36) + Field(s.endStop) + BusPhrase(33);
}

std::string TransferText(const BusSegment& s, const BusSegment& next) {
  return BusPhrase(34) + Field(s.endStop) + BusPhrase(33) + BusPhrase(35) + BusPhrase(36) + Field(next.startStop) +
         BusPhrase(33) + BusPhrase(5);
}

std::string ArrivalText(const BusSegment& s) {
  return BusPhrase(34) + Field(s.endStop) + BusPhrase(33) + BusPhrase(35) + std::to_string(s.walkAfterLength) +
         BusPhrase(25) + BusPhrase(26);
}

}  // namespace

std::string BusPhrase(int32_t index) {
  // A missing phrase becomes an empty string, because building a std::string from null is
  // undefined.
  const char* phrase = MidText_GetPhraseFor(kChinese, index);
  return phrase != nullptr ? phrase : "";
}

void CopyBusText(const std::string& text, char (&out)[128]) {
  CopyBoundedGbkText(out, sizeof out, text.c_str(), text.size() + 1);
  if (text.size() <= kBusTextLimit) return;
  static constexpr char kCutMark[] = "...";
  // Room is left for the mark: at most 127 - 3 = 124 bytes are kept, or 123 when byte 124 would
  // split a two-byte character. Clearing the rest first leaves the terminator behind the mark.
  const size_t kept = GbkFittingLength(out, std::strlen(out), kBusTextLimit - (sizeof kCutMark - 1));
  std::memset(out + kept, 0, sizeof out - kept);
  std::memcpy(out + kept, kCutMark, sizeof kCutMark - 1);
}

void BuildBusDisplay(BusTravelScheme* copy, int32_t index, BusDisplay* out) {
  const int32_t count = copy->segmentCount;  // bounded by the copy
  // Both vectors get their full size before pointers into them are stored below; growing them
  // later would leave those pointers dangling.
  out->segments.assign(static_cast<size_t>(count), tagQBUSSEGMENT{});
  out->stops.assign(static_cast<size_t>(count), {});
  tagQBUSSCHEME& shown = out->scheme;
  shown.index = index;
  shown.firstWalk = copy->firstWalkLengthAgain;
  // In this record x and y carry lengths, not a position; the coordinates are in the stops.
  shown.x = copy->totalLength;
  shown.y = copy->firstWalkLength;
  shown.value = static_cast<int16_t>(copy->lastWalkLength & 0xffff);
  shown.segmentCount = count;
  shown.text = copy->description;
  for (int32_t i = 0; i < count; ++i) {
    const BusSegment& from = copy->segments[i];
    tagQBUSSEGMENT& segment = out->segments[static_cast<size_t>(i)];
    segment.index = i;
    segment.stopCount = from.stopCount;
    segment.length = from.length;
    CopyBusText(Field(from.lineName), segment.lineName);
    CopyBusText(Field(from.startStop), segment.startStop);
    CopyBusText(Field(from.endStop), segment.endStop);
    std::vector<tagQBUSSTOP>& stops = out->stops[static_cast<size_t>(i)];
    stops.resize(static_cast<size_t>(from.stopCount));
    for (int32_t k = 0; k < from.stopCount; ++k) {
      const BusStop& stop = from.stops[k];
      tagQBUSSTOP& shownStop = stops[static_cast<size_t>(k)];
      shownStop.kind = stop.kind;
      shownStop.x = stop.x;
      shownStop.y = stop.y;
      std::string text = Field(stop.name);
      if (k == 0) {
        text = FirstStationText(from);
      } else if (k == from.stopCount - 1 && i + 1 < count) {
        // The last stop of a segment names the next segment's first stop, so this branch needs i +
        // 1 < count.
        text = TransferText(from, copy->segments[i + 1]);
      } else if (k == from.stopCount - 1) {
        text = ArrivalText(from);
        shown.finalWalk = from.walkAfterLength;
      }
      CopyBusText(text, shownStop.text);
    }
    segment.stops = stops.empty() ? nullptr : stops.data();
  }
  shown.segments = out->segments.empty() ? nullptr : out->segments.data();
}

}  // namespace midsearch
