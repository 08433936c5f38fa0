// The guide flags over a guided route with the engine's posts ahead scripted
// at its boundary (a link seam): bit 1 for a guide post, bit 2 for a sign
// post nearer than 501 m, both together, neither without posts.
#include "guide_city.h"
#include "guidemid/midguide.h"
#include "mapengine/mapengine_guide.h"

namespace {

struct Posts {
  bool scripted = false;
  int guidePosts = 0;
  int signPosts = 0;
  int32_t signDistance = 0;
} g_posts;

}  // namespace

extern "C" {
int __real_MEK_GetGuidePost(tagMEKGUIDEPOST* out, int32_t n);
int __wrap_MEK_GetGuidePost(tagMEKGUIDEPOST* out, int32_t n) {
  if (!g_posts.scripted) return __real_MEK_GetGuidePost(out, n);
  for (int i = 0; i < g_posts.guidePosts && i < n; ++i) out[i] = tagMEKGUIDEPOST{100 * (i + 1), 7, 0, "exit"};
  return g_posts.guidePosts < n ? g_posts.guidePosts : n;
}
int __real_MEK_GetSignPost(tagMEKSIGNPOST* out, int32_t n, int32_t toManeuver);
int __wrap_MEK_GetSignPost(tagMEKSIGNPOST* out, int32_t n, int32_t toManeuver) {
  if (!g_posts.scripted) return __real_MEK_GetSignPost(out, n, toManeuver);
  if (g_posts.signPosts > 0 && n > 0) out[0] = tagMEKSIGNPOST{116300000, 39970000, g_posts.signDistance, {0, 0}};
  return g_posts.signPosts;
}
}

namespace {

class GuideFlagsTest : public GuideCity {
 protected:
  void TearDown() override {
    g_posts = Posts{};
    GuideCity::TearDown();
  }
};

TEST_F(GuideFlagsTest, PostsAheadSetTheirBits) {
  ASSERT_GT(PlanCityRoute(true), 0);
  struct Case {
    int guidePosts, signPosts;
    int32_t signDistance;
    int flags;
  };
  const Case cases[] = {
      {0, 0, 0, 0},   {1, 0, 0, 2},     {3, 0, 0, 2},     {0, 1, 500, 4}, {0, 1, 501, 0},
      {0, 1, 0, 4},   {2, 1, 499, 6},   {1, 1, 501, 2},   {0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.guidePosts << " guide posts, " << c.signPosts << " sign posts at "
                                    << c.signDistance << " m");
    g_posts = {true, c.guidePosts, c.signPosts, c.signDistance};
    int flags = -1;
    ASSERT_EQ(QZMID_GetGuideFlags(&flags), 0);
    EXPECT_EQ(flags, c.flags);
  }
}

}  // namespace
