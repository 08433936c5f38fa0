// Event prompts: the 50 announced ids (a repeat is suppressed, the oldest
// goes when a 51st arrives, a reset forgets them all) and the texts by
// direction, distance and kind in English.
#include <string>

#include "guide_city.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midtext_phrases.h"
#include "mapengine/mapengine.h"

namespace {

TEST(EventPrompts, FiftyIdsAreRemembered) {
  // The announced ids outlive a single call, so the list is emptied first; otherwise an id left
  // from earlier could make a first mark return 1.
  MidTmcPrompt_Reset();
  for (int32_t id = 1; id <= 50; ++id) EXPECT_EQ(MidTmcPrompt_MarkAnnounced(id), 0) << id;
  // A repeat returns 1 without renewing the id's age: 1 is still the oldest when 51 arrives, so 1
  // is dropped and 2 stays.
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(1), 1) << "announced before";
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(50), 1);
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(51), 0) << "the 51st pushes out the oldest";
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(51), 1);
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(2), 1) << "still among the last 50";
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(1), 0) << "dropped when the list was full";
  MidTmcPrompt_Reset();
  EXPECT_EQ(MidTmcPrompt_MarkAnnounced(2), 0);
}

using EventPromptTexts = GuideCity;

TEST_F(EventPromptTexts, ByDirectionDistanceAndKind) {
  MidText_InitPhrases();
  // ASSERT rather than EXPECT, because every text compared below depends on the language being
  // set.
  ASSERT_EQ(MEK_SetParam(34, 1), 1);  // English
  struct Case {
    int32_t offHeading, distance, kind, onRoute;
    std::string text;
  };
  // Negative headings lie to the right, positive to the left. Distances are cut, not rounded: 1250
  // gives 1.2 kilometres and 999 gives 990 meters.
  for (const Case& c : {Case{0, 1250, 0x210801, 1, "ahead1.2kilometreRoad is blocked by a Big Traffic Accident"},
                        Case{3, 999, 0x2109FF, 0, "due ahead990meters traffic accident"},
                        Case{-30, 200, 0x22FFFF, 0, "right ahead200meters Road construction"},
                        Case{40, 200, 0x23FFFF, 0, "left ahead200meters traffic control"},
                        Case{-70, 200, 0x290100, 0, "right200meters traffic jam warning"}}) {
    EXPECT_EQ(MidTmcPrompt_EventText(c.offHeading, c.distance, c.kind, c.onRoute), c.text) << c.kind;
  }
  // The result is an empty string, not null, even though direction and distance are valid.
  EXPECT_STREQ(MidTmcPrompt_EventText(0, 100, 0x123456, 0), "") << "a kind without a phrase";
}

}  // namespace
