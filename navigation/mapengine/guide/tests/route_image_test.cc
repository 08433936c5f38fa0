// The route object's saved image: a planned route's 6,724 bytes at the
// original target's offsets, read back byte-exact; damaged images refused
// with the caller's record untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "route_fixture.h"

namespace route_image_test {

using guidetest::RoutePtr;

// Plans a route over the synthetic city, fills some fields by hand so that they hold known values,
// and checks the image writer and reader against each other. SetUp runs before each test, so each
// test gets a route of its own. One test compares words of the written image with the route, then
// reads the image and writes it again. The other spoils copies of a good image and expects the
// reader to reject them.
class RouteImage : public guidetest::CityRoutes {
 protected:
  void SetUp() override {
    CityRoutes::SetUp();
    const mapwriter::CityRoad& north = Road(116.29, 39.85, 116.29, 39.88);
    const mapwriter::CityRoad& onward = Road(116.33, 39.88, 116.33, 39.91);
    route_ = Plan(3, {On(north, 0, 0.5), On(onward, 0, 0.5, 0, 500)});
    ASSERT_NE(route_, nullptr);
    // Filling the second city entry lets the test check the table's entry size as well as its
    // start.
    route_->cityCount = 2;
    route_->cities[1][0] = 2;
    route_->cities[1][1] = 110102;
    route_->journeyPois[0].x = route_->journey[0].x;
    std::strcpy(route_->journeyPois[0].name, "Start");
    std::strcpy(route_->journey[6].name, "End");
  }
  // Nothing here checks the image's length, so the caller must keep offset + 4 within it.
  static int32_t WordAt(const std::vector<uint8_t>& image, size_t offset) {
    int32_t v = 0;
    bytes::Reader in(image.data() + offset, 4);
    in.i32le(&v);
    return v;
  }
  RoutePtr route_;
};

TEST_F(RouteImage, RoundTripIsByteExact) {
  const std::vector<uint8_t> image = guide::WriteRouteImage(*route_);
  ASSERT_EQ(image.size(), guide::kRouteImageBytes);
  // A few fields at the offsets the middleware reads them from.
  EXPECT_EQ(WordAt(image, 0), route_->pointCount);
  // Entries of 8 bytes start at 32, so the second word of entry 1 lies at 44.
  EXPECT_EQ(WordAt(image, 32 + 8 + 4), 110102);
  EXPECT_EQ(WordAt(image, 1632), route_->statistic.length);
  EXPECT_EQ(WordAt(image, 1632 + 80), route_->statistic.minutesAhead);
  EXPECT_EQ(WordAt(image, 1716), 7);
  EXPECT_EQ(WordAt(image, 1720), route_->journey[0].x);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 1720 + 40)), "Start");
  // The destination sits in slot 6 even for a journey of two records: 4688 + 6 * 268 + 28 = 6324.
  EXPECT_EQ(WordAt(image, 4688 + 6 * 268 + 28), route_->journey[6].x);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 4688 + 6 * 268 + 68)), "End");
  EXPECT_EQ(WordAt(image, 6564 + 6 * 16 + 8), route_->journey[6].x);
  EXPECT_EQ(WordAt(image, 6676), route_->destinationSide);
  EXPECT_EQ(WordAt(image, 6680 + 6 * 4), route_->joinPoint[6]);
  EXPECT_EQ(WordAt(image, 6712), 3);
  EXPECT_EQ(WordAt(image, 6720), 0);

  tagMEKROUTE read{};
  ASSERT_TRUE(guide::ReadRouteImage(image.data(), image.size(), &read));
  EXPECT_EQ(read.points, nullptr);
  // Writing the read record again compares every byte, including fields not checked by offset
  // above.
  EXPECT_EQ(guide::WriteRouteImage(read), image);
  EXPECT_EQ(std::memcmp(&read.journey, &route_->journey, sizeof read.journey), 0);
}

TEST_F(RouteImage, DamagedImagesAreRefused) {
  const std::vector<uint8_t> good = guide::WriteRouteImage(*route_);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Stores the low byte first, so 201 becomes C9 00 00 00.
  auto word = [](size_t at, int32_t v) {
    return [at, v](std::vector<uint8_t>& b) {
      for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    };
  };
  // The city table runs from 32 to 1632, room for 200 entries of 8 bytes, so 201 is the first
  // count too many. The name cases fill the whole field, leaving no terminating zero.
  const Case cases[] = {
      {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"one byte long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"negative point count", word(0, -1)},
      {"201 cities", word(28, 201)},
      {"eight journey records", word(1716, 8)},
      {"plan kind 6", word(6712, 6)},
      {"destination side 3", word(6676, 3)},
      {"join index past the points", word(6680 + 6 * 4, 1000)},
      {"POI name without its end", [](std::vector<uint8_t>& b) { std::memset(b.data() + 1720 + 40, 'A', 128); }},
      {"road name without its end",
       [](std::vector<uint8_t>& b) { std::memset(b.data() + 4688 + 68, 'A', 200); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.damage(image);
    tagMEKROUTE out{};
    // A marker value that shows whether a refused read wrote to the record.
    out.pointCount = 12345;
    EXPECT_FALSE(guide::ReadRouteImage(image.data(), image.size(), &out)) << c.name;
    EXPECT_EQ(out.pointCount, 12345) << c.name;
  }
  // The size is right here, so only the null pointer can cause the refusal.
  tagMEKROUTE out{};
  EXPECT_FALSE(guide::ReadRouteImage(nullptr, guide::kRouteImageBytes, &out));
}

}  // namespace route_image_test
