// The route-event channels of the element lists a frame consumer reads.
#include "guidemid/midview.h"
#include "view_fixture.h"

namespace {

using EventLists = viewtest::OpenView;

// Channels 0, 4 and 5 hand the route-event path's own list and count,
// empty or not, and answer 0; a view without that path hands an empty list.
TEST_F(EventLists, ChannelsZeroFourAndFiveHandTheRouteEventPath) {
  tagMEKPATHICON icons[4] = {};
  for (const int32_t channel : {0, 4, 5}) {
    SCOPED_TRACE(channel);
    view_->routeEventPath.icons = icons + 1;
    view_->routeEventPath.iconCount = 3;
    void* list = nullptr;
    int32_t count = 77;
    EXPECT_EQ(MidView_GetElementList(channel, &list, &count), 0);
    EXPECT_EQ(list, icons + 1);
    EXPECT_EQ(count, 3);
    view_->routeEventPath = tagMEKPATHOBJECT{};
    list = icons;
    EXPECT_EQ(MidView_GetElementList(channel, &list, &count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
  }
}

}  // namespace
