// The host's play-wave, cross-area and sound callbacks as the parts below
// guidance reach them.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midguide.h"
#include "guidemid/midhost_callbacks.h"
#include "guidemid/midjourney.h"

namespace {

// The callbacks below are lambdas without captures, so they can record only into a variable of
// static storage like this one. One string per call keeps both the argument and the order of the
// calls.
std::vector<std::string> g_heard;

TEST(HostCallbacks, ReachedUntilCleanUp) {
  // Holds only if nothing earlier in the same process left a callback registered.
  EXPECT_EQ(MidHost_GetPlayWaveCallback(), nullptr);
  EXPECT_EQ(MidHost_GetSpeechTextCallback(), nullptr);
  MidLoc_CallCrossArea(110108);  // nothing registered: nothing called

  const MidPlayWaveCallback wave{[](int32_t sound) { g_heard.push_back("wave " + std::to_string(sound)); }};
  const MidSoundCallback speech{
      [](const char* text, tagQSPEACHTEXT kind) { g_heard.push_back(std::string(text) + " " + std::to_string(kind)); }};
  ASSERT_EQ(QZMID_SetPlayWaveCallback(&wave), 0);
  ASSERT_EQ(QZMID_SetSoundCallback(&speech), 0);
  ASSERT_EQ(QZMID_SetCrossAreaCallback([](int32_t code) { g_heard.push_back("area " + std::to_string(code)); }), 0);
  MidHost_GetPlayWaveCallback()(3);
  MidHost_GetSpeechTextCallback()("\xb5\xe7\xd7\xd3\xd1\xdb", 4);  // GBK bytes pass unchanged
  MidLoc_CallCrossArea(110108);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"wave 3", "\xb5\xe7\xd7\xd3\xd1\xdb 4", "area 110108"}));

  // Null is answered as a bad argument, yet it still drops the callback held until then.
  EXPECT_EQ(QZMID_SetPlayWaveCallback(nullptr), kMidBadArgument);
  EXPECT_EQ(MidHost_GetPlayWaveCallback(), nullptr) << "null forgets it";
  // Registered again so that the reset has a callback to remove; otherwise the null check after it
  // would prove nothing.
  ASSERT_EQ(QZMID_SetPlayWaveCallback(&wave), 0);
  MidGuide_ResetHostCallbacks();
  EXPECT_EQ(MidHost_GetPlayWaveCallback(), nullptr);
  EXPECT_EQ(QZMID_SetCrossAreaCallback(nullptr), kMidBadArgument);
  // Drops the three entries from above, so an empty list shows that the next call reached no
  // callback.
  g_heard.clear();
  MidLoc_CallCrossArea(310000);
  EXPECT_TRUE(g_heard.empty());
}

}  // namespace
