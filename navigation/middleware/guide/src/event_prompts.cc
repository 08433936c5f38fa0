// Traffic event prompts: the text of one event (direction, distance, event
// phrase in the engine's language) and the list of the last 50 announced
// event ids that keeps an event from being spoken twice.
#include <cstdio>
#include <cstring>

#include "guidemid/midevent_prompts.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine.h"

namespace {

constexpr int32_t kAnnouncedIds = 50;
constexpr size_t kPromptTextSize = 260;
constexpr uint32_t kEngineLanguageParam = 34;

struct EventPhrase {
  int32_t kind;
  int32_t phrase;
};
constexpr EventPhrase kEventPhrases[] = {{0x210801, 72}, {0x2108FF, 61}, {0x210901, 62}, {0x2109FF, 60}, {0x22FF01, 64},
                                         {0x22FFFF, 63}, {0x230401, 66}, {0x230501, 68}, {0x23FF01, 59}, {0x23FFFF, 58},
                                         {0x240F01, 76}, {0x240FFF, 75}, {0x241101, 80}, {0x2411FF, 79}, {0x270201, 78},
                                         {0x270801, 77}, {0x271901, 81}, {0x290100, 73}, {0x290200, 74}};

// Direction phrases: ahead on the route, and by the angle off the car's heading.
constexpr int32_t kAhead = 57, kDueAhead = 52, kLeftAhead = 53, kRightAhead = 54, kLeft = 55, kRight = 56;
constexpr int32_t kKilometre = 70, kMeters = 25;

int32_t g_announced[kAnnouncedIds] = {};
char g_text[kPromptTextSize] = {};

const char* Phrase(int32_t language, int32_t index) {
  const char* text = MidText_GetPhraseFor(language, index);
  return text != nullptr ? text : "";
}

int32_t DirectionPhrase(int32_t offHeading, int32_t onRoute) {
  if (onRoute != 0) return kAhead;
  if (offHeading >= -5 && offHeading <= 5) return kDueAhead;
  if (offHeading >= -50 && offHeading <= -6) return kRightAhead;
  if (offHeading >= 6 && offHeading <= 50) return kLeftAhead;
  if (offHeading >= -90 && offHeading <= -51) return kRight;
  return kLeft;
}

}  // namespace

extern "C" {

const char* MidTmcPrompt_EventText(int32_t offHeading, int32_t distance, int32_t kind, int32_t onRoute) {
  std::memset(g_text, 0, sizeof g_text);
  int32_t phrase = -1;
  for (const EventPhrase& e : kEventPhrases) {
    if (e.kind == kind) phrase = e.phrase;
  }
  if (phrase < 0) return g_text;
  const int32_t language = static_cast<int32_t>(MEK_GetParam(kEngineLanguageParam));
  char part[64];
  if (distance > 1000) {
    const float kilometres = static_cast<float>(distance / 1000) + static_cast<float>(distance % 1000 / 100) * 0.1f;
    std::snprintf(part, sizeof part, "%0.1f%s", static_cast<double>(kilometres), Phrase(language, kKilometre));
  } else {
    std::snprintf(part, sizeof part, "%d%s", distance / 10 * 10, Phrase(language, kMeters));
  }
  std::snprintf(g_text, sizeof g_text, "%s%s%s", Phrase(language, DirectionPhrase(offHeading, onRoute)), part,
                Phrase(language, phrase));
  return g_text;
}

// A repeat is looked for before anything moves, so asking about an id
// already kept never pushes another one out.
int32_t MidTmcPrompt_MarkAnnounced(int32_t id) {
  int32_t kept = 0;
  while (kept < kAnnouncedIds && g_announced[kept] != 0) ++kept;
  for (int32_t i = 0; i < kept; ++i) {
    if (g_announced[i] == id) return 1;
  }
  if (kept == kAnnouncedIds) {  // full: the oldest id goes
    std::memmove(g_announced, g_announced + 1, sizeof g_announced - sizeof g_announced[0]);
    kept = kAnnouncedIds - 1;
  }
  g_announced[kept] = id;
  return 0;
}

void MidTmcPrompt_Reset(void) { std::memset(g_announced, 0, sizeof g_announced); }

}  // extern "C"
