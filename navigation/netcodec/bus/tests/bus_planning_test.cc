// The bus planning codec: the query, sent to a loopback server whose fixture
// answer is imported and turned into schemes (GBK texts through an iconv hook).
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/bus_planning.h"
#include "loopback_http.h"

namespace {

// A character takes at most two bytes in GBK and at least one in UTF-8, so twice the input's size
// is always enough room.
std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* at = &out[0];
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  // iconv lowers outLeft by what it writes, so the difference is the converted length. For "西单", 6
  // bytes in UTF-8, out starts with 13 bytes, outLeft ends at 9 and 4 bytes stay.
  out.resize(out.size() - outLeft);
  return out;
}

// The codec's conversion hook: it writes NUL-terminated GBK text within size bytes and returns the
// converted length, which is 0 for empty input.
int IconvHook(char* output, int size, const char* input) {
  const std::string gbk = Gbk(input);
  std::snprintf(output, static_cast<size_t>(size), "%s", gbk.c_str());
  return static_cast<int>(gbk.size());
}

// The valid request that the cases start from. The braces zero it, which matters twice: the memcpy
// calls copy no NUL and rely on the zeros behind the text, and number and batch stay 0, which
// keeps their pairs out of the query.
BusPlanRequest Request() {
  BusPlanRequest request{};
  std::memcpy(request.city, "bei jing", 8);
  request.startLongitude = 116300000;
  request.startLatitude = 39900000;
  request.endLongitude = 116400000;
  request.endLatitude = 39950000;
  request.mode = 2;
  std::memcpy(request.encoding, "utf-8", 5);
  return request;
}

const char kFoot[] = "<segment><attr>foot</attr><route>%s</route><length>%d</length></segment>";

// The whole segment must fit in 255 characters. A longer route would be cut together with the
// closing tags and the answer would no longer be well formed.
std::string Foot(const std::string& route, int length) {
  char text[256];
  std::snprintf(text, sizeof text, kFoot, route.c_str(), length);
  return text;
}

// One stop name fills both busFrom and start, and the other both busTo and end, so a test that
// must tell these fields apart writes its own XML. The texts go in unescaped; passes is a flat
// list of x,y numbers, and names is separated by semicolons.
std::string Ride(const std::string& line, const std::string& from, const std::string& to, const std::string& route,
                 const std::string& passes, const std::string& names, int length) {
  return "<segment><attr>bus</attr><name>" + line + "</name><busFrom>" + from + "</busFrom><busTo>" + to +
         "</busTo><start>" + from + "</start><end>" + to + "</end><route>" + route + "</route><passPos>" + passes +
         "</passPos><passName>" + names + "</passName><length>" + std::to_string(length) + "</length></segment>";
}

// Wraps the schemes in the document shape that the codec accepts: a "bus" root whose Result is
// "OK". Other result words serve the refusal test.
std::string Answer(const std::string& result, const std::string& schemes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bus><Result>" + result + "</Result><schemes>" + schemes +
         "</schemes></bus>";
}

// The codec keeps the imported answer and the conversion hook between calls, so each test starts
// with an init and ends with a release. No answer or hook carries over to the next test.
class BusPlanning : public ::testing::Test {
 protected:
  void SetUp() override {
    NET_ByBusInit();
    Inet_SetCodeTransFunc(IconvHook, nullptr);
  }
  void TearDown() override {
    Inet_SetCodeTransFunc(nullptr, nullptr);
    NET_ByBusRelease();
  }
  int Import(const std::string& answer) { return NET_ByBusImportData(answer.data(), static_cast<int>(answer.size())); }
};

TEST_F(BusPlanning, Queries) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(BusPlanRequest&);
    const char* query;  // null: refused
  };
  const Case cases[] = {
      {"plain", [](BusPlanRequest&) {},
       "city=bei%20jing&slon=116300000&slat=39900000&elon=116400000&elat=39950000&mode=2&encoding=utf-8"},
      {"number and batch are sent 0-based",
       [](BusPlanRequest& r) {
         // The caller counts from 1: number 5 is sent as 4 and batch 1 as 0. A value of 0 means
         // not given, as the plain case shows by having neither pair.
         r.number = 5;
         r.batch = 1;
       },
       "city=bei%20jing&slon=116300000&slat=39900000&elon=116400000&elat=39950000&mode=2&encoding=utf-8&number=4"
       "&batch=0"},
      {"an empty encoding leaves its pair out", [](BusPlanRequest& r) { r.encoding[0] = '\0'; },
       "city=bei%20jing&slon=116300000&slat=39900000&elon=116400000&elat=39950000&mode=2"},
      {"the city is read to 10 characters", [](BusPlanRequest& r) { std::memset(r.city, 'c', sizeof r.city); },
       "city=cccccccccc&slon=116300000&slat=39900000&elon=116400000&elat=39950000&mode=2&encoding=utf-8"},
      {"empty city", [](BusPlanRequest& r) { r.city[0] = '\0'; }, nullptr},
      {"zero coordinate", [](BusPlanRequest& r) { r.endLatitude = 0; }, nullptr},
      {"negative coordinate", [](BusPlanRequest& r) { r.startLongitude = -1; }, nullptr},
  };
  for (const Case& c : cases) {
    // Each case changes its own fresh request, so one case's edit can't reach the next.
    BusPlanRequest request = Request();
    c.change(request);
    char out[256];
    const int length = NET_ByBusReqCombStr(&request, out, sizeof out);
    if (c.query == nullptr) {
      EXPECT_EQ(length, 0) << c.what;
      // A refused request promises only the 0 return, so the output isn't looked at.
      continue;
    }
    EXPECT_EQ(std::string(out), c.query) << c.what;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.query))) << c.what;
  }
  const BusPlanRequest request = Request();
  char out[256];
  const int length = NET_ByBusReqCombStr(&request, out, sizeof out);
  // A buffer of exactly length bytes holds the text but not its NUL and is refused. One byte more
  // is the smallest size that works.
  EXPECT_EQ(NET_ByBusReqCombStr(&request, out, length), 0) << "no room for the NUL";
  EXPECT_EQ(NET_ByBusReqCombStr(&request, out, length + 1), length);
}

TEST_F(BusPlanning, OneRideWithWalksThroughTheServer) {
  const BusPlanRequest request = Request();
  char query[256];
  ASSERT_GT(NET_ByBusReqCombStr(&request, query, sizeof query), 0);
  const std::string fixture =
      Answer("OK", "<scheme><segments>" + Foot("1,2,3,4,5", 300) +
                       Ride("1路", "西单", "东单", "10,20,11,21,12,22", "100,200,101,201", "甲;乙", 5000) +
                       Foot("7,8", 200) + "</segments><expense>2</expense><bound>1,2,30,40</bound></scheme>");
  const loopback::Exchange exchange = loopback::Fetch(std::string("/bus?") + query, fixture);
  // rfind with position 0 can match only at the start, so this checks that the request line begins
  // with the query exactly as it was built.
  EXPECT_EQ(exchange.request.rfind(std::string("GET /bus?") + query + " HTTP/1.1", 0), 0u);
  ASSERT_EQ(Import(exchange.body), 1);

  BusTravelScheme* schemes = nullptr;
  int count = 0;
  ASSERT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 1);
  ASSERT_EQ(count, 1);
  const BusTravelScheme& scheme = schemes[0];
  EXPECT_EQ(scheme.id, 1000);
  // 300 + 5000 + 200: both walks and the ride count.
  EXPECT_EQ(scheme.totalLength, 5500);
  EXPECT_EQ(scheme.firstWalkLength, 300);
  EXPECT_EQ(scheme.firstWalkLengthAgain, 300);
  EXPECT_EQ(scheme.lastWalkLength, 200);
  EXPECT_EQ(scheme.expense, 2);
  EXPECT_EQ(scheme.bound[2], 30);
  EXPECT_EQ(scheme.bound[3], 40);
  // "1,2,3,4,5" gives the pairs (1,2) and (3,4).
  ASSERT_EQ(scheme.firstWalkPointCount, 2) << "the odd last number is dropped";
  // Points lie flat as x,y pairs, so index 3 is the second point's y.
  EXPECT_EQ(scheme.firstWalkPoints[3], 4);
  // The ride counts 3 stops: the two passed and the one where the passenger gets off. The boarding
  // stop isn't counted.
  EXPECT_STREQ(scheme.description,
               Gbk("步行300米，到达西单站，乘1路坐3站，到达东单站下车，再步行200米左右，到达目的地。").c_str());

  // Only the ride becomes a segment. The walks are kept in the scheme's first and last walk fields
  // and in the ride's walk-after fields.
  ASSERT_EQ(scheme.segmentCount, 1);
  const BusSegment& ride = scheme.segments[0];
  EXPECT_EQ(ride.id, 1000);
  EXPECT_EQ(ride.lineName, Gbk("1路"));
  EXPECT_EQ(ride.busFrom, Gbk("西单"));
  EXPECT_EQ(ride.length, 5000);
  EXPECT_EQ(ride.routePointCount, 3);
  // The closing walk shows up twice, here on the ride before it and as the scheme's
  // lastWalkLength.
  EXPECT_EQ(ride.walkAfterLength, 200);
  ASSERT_EQ(ride.walkAfterPointCount, 1);
  EXPECT_EQ(ride.walkAfterPoints[1], 8);
  ASSERT_EQ(ride.stopCount, 4);
  EXPECT_EQ(scheme.stopCount, 4);
  struct Stop {
    int kind;
    std::string name;
    int x;
    int y;
  };
  // The boarding stop (kind 0) takes the route's first point and the alighting stop (kind 1) its
  // last. The stops between (kind 2) pair the names with passPos in order: "甲" with 100,200 and
  // "乙" with 101,201.
  const Stop expected[] = {{0, "西单", 10, 20}, {2, "甲", 100, 200}, {2, "乙", 101, 201}, {1, "东单", 12, 22}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ride.stops[i].kind, expected[i].kind) << i;
    EXPECT_EQ(ride.stops[i].name, Gbk(expected[i].name)) << i;
    EXPECT_EQ(ride.stops[i].x, expected[i].x) << i;
    EXPECT_EQ(ride.stops[i].y, expected[i].y) << i;
  }
  NET_ByBusFreeTravelScheme(schemes);
  // Freeing the schemes also drops the imported answer, so another get needs another import first.
  EXPECT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 0) << "the free releases the tree";
}

TEST_F(BusPlanning, TransfersCountAStopOnce) {
  // Two schemes with the same lines: in the first, B leaves from the stop where A ends; in the
  // second, a 50 long walk leads from s2 to another stop, s4.
  const std::string direct = Ride("A", "s1", "s2", "1,1,2,2", "5,5", "p", 1000) +
                             Ride("B", "s2", "s3", "2,2,3,3", "", "", 2000);
  const std::string walked = Ride("A", "s1", "s2", "1,1,2,2", "", "", 1000) + Foot("2,2,4,4", 50) +
                             Ride("B", "s4", "s3", "4,4,3,3", "", "", 2000);
  ASSERT_EQ(Import(Answer("OK", "<scheme><segments>" + direct + "</segments></scheme><scheme><segments>" + walked +
                                    "</segments></scheme>")),
            1);
  BusTravelScheme* schemes = nullptr;
  int count = 0;
  ASSERT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 1);
  ASSERT_EQ(count, 2);
  // Ids count up within their list, here from 2000, while the lone scheme of the test above had
  // 1000.
  EXPECT_EQ(schemes[0].id, 2000);
  EXPECT_EQ(schemes[1].id, 2001);
  ASSERT_EQ(schemes[0].segmentCount, 2);
  EXPECT_EQ(schemes[0].segments[1].id, 2001);
  EXPECT_EQ(schemes[0].segments[1].stops[0].kind, 3) << "boarding after a transfer";
  EXPECT_EQ(schemes[0].segments[0].stops[2].kind, 2) << "alighting before a transfer";
  // A has s1, p and s2, and B has s2 and s3. The shared s2 is taken off once, which leaves 4.
  EXPECT_EQ(schemes[0].stopCount, 3 + 2 - 1) << "the direct transfer's stop counts once";
  // Without a leading walk the text still opens with one of 0 metres. A has three stops and so
  // rides 2, and B has two and rides 1.
  EXPECT_STREQ(schemes[0].description,
               Gbk("步行0米，到达s1站，乘A坐2站，到达s2站下车，在s2站转乘B坐1站，到达s3站下车").c_str());
  // Here s2 and s4 are different stops, so nothing is taken off.
  EXPECT_EQ(schemes[1].stopCount, 2 + 2);
  // The last walk is the last one found in the scheme, even when a ride follows it.
  EXPECT_EQ(schemes[1].lastWalkLength, 50);
  EXPECT_STREQ(schemes[1].description,
               Gbk("步行0米，到达s1站，乘A坐1站，到达s2站下车，再步行50米左右，到达s4站，在s4站转乘B坐1站，到达s3站下车")
                   .c_str());
  NET_ByBusFreeTravelScheme(schemes);
}

// The scheme's total length adds the answer's lengths without passing 32 bits.
TEST_F(BusPlanning, TotalLengthHeldWithinItsRange) {
  // Both lengths fit in 32 bits but their sums, 4000000000 and -4000000000, don't. The total then
  // stops at the nearest limit instead of wrapping to the other sign.
  const struct {
    int first;
    int second;
    int total;
  } cases[] = {{1000, 2000, 3000}, {2000000000, 2000000000, INT32_MAX}, {-2000000000, -2000000000, INT32_MIN}};
  for (const auto& c : cases) {
    const std::string segments = Ride("A", "s1", "s2", "1,1,2,2", "", "", c.first) + Foot("2,2,4,4", c.second);
    ASSERT_EQ(Import(Answer("OK", "<scheme><segments>" + segments + "</segments></scheme>")), 1);
    BusTravelScheme* schemes = nullptr;
    int count = 0;
    ASSERT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(schemes[0].totalLength, c.total) << c.first << " + " << c.second;
    // Each pass frees its schemes, and the answer with them, before the next import.
    NET_ByBusFreeTravelScheme(schemes);
  }
}

// A child of "segments" without a kind is no segment: its length is not
// counted and the walk after it is still the scheme's first.
TEST_F(BusPlanning, AChildWithoutAKindIsNoSegment) {
  const std::string segments =
      "<segment><length>900</length></segment>" + Foot("1,1,2,2", 300) + Ride("A", "s1", "s2", "2,2,3,3", "", "", 1000);
  ASSERT_EQ(Import(Answer("OK", "<scheme><segments>" + segments + "</segments></scheme>")), 1);
  BusTravelScheme* schemes = nullptr;
  int count = 0;
  ASSERT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 1);
  ASSERT_EQ(count, 1);
  // The 300 walk comes second in the list but is still the first walk, because the child before it
  // is skipped.
  EXPECT_EQ(schemes[0].firstWalkLength, 300);
  // 300 + 1000; counting the skipped child would give 2200.
  EXPECT_EQ(schemes[0].totalLength, 1300);
  EXPECT_EQ(schemes[0].segmentCount, 1);
  NET_ByBusFreeTravelScheme(schemes);
}

// A named child's first entry gives its text: a text node, a clear section
// (CDATA, kept verbatim) or an attribute's value, its double quotes removed
// (single quotes stay: only double ones are removed).
TEST_F(BusPlanning, TextsFromCdataAndAttributes) {
  // Each field uses a different form. The elements with only an attribute have no text node, so
  // the attribute is their first entry and its value becomes the text.
  const std::string ride =
      "<segment><attr>bus</attr><name><![CDATA[Line <1> & 2]]></name><busFrom at=\"North Gate\"/>"
      "<busTo at='South'/><start at=\"s1\"></start><end><![CDATA[s2]]></end><route>1,1,2,2</route>"
      "<passPos></passPos><passName></passName><length>700</length></segment>";
  ASSERT_EQ(Import(Answer("OK", "<scheme><segments>" + ride + "</segments></scheme>")), 1);
  BusTravelScheme* schemes = nullptr;
  int count = 0;
  ASSERT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 1);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(schemes[0].segmentCount, 1);
  const BusSegment& segment = schemes[0].segments[0];
  // The first stop is expected as "s1" and not "North Gate", so stop names come from start and
  // end, not from busFrom and busTo.
  const struct {
    const char* field;
    const char* text;
    const char* expected;
  } cases[] = {{"line name", segment.lineName, "Line <1> & 2"}, {"busFrom", segment.busFrom, "North Gate"},
               {"busTo", segment.busTo, "'South'"},           {"start stop", segment.startStop, "s1"},
               {"end stop", segment.endStop, "s2"},           {"first stop", segment.stops[0].name, "s1"}};
  for (const auto& c : cases) EXPECT_STREQ(c.text, c.expected) << c.field;
  EXPECT_EQ(segment.length, 700);
  NET_ByBusFreeTravelScheme(schemes);
}

// The module's error word: nothing sets it, so it reads 0 after failures
// of every kind, and clearing it leaves 0.
TEST_F(BusPlanning, ErrorWordStaysClear) {
  // Too small on purpose: the query doesn't fit in 8 bytes.
  char query[8];
  EXPECT_EQ(NET_ByBusReqCombStr(nullptr, query, sizeof query), 0);
  const BusPlanRequest request = Request();
  EXPECT_EQ(NET_ByBusReqCombStr(&request, query, sizeof query), 0);  // too long for the output
  // The quote after x= is never closed, so the XML doesn't parse and no tree is there for the get
  // below.
  EXPECT_EQ(Import("<bus><Result>OK</Result><schemes x=\"1></bus>"), 0);
  BusTravelScheme* schemes = nullptr;
  int count = 0;
  EXPECT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 0);
  EXPECT_EQ(NET_ByBusGetLastError(), 0);
  NET_ByBusClearError();
  EXPECT_EQ(NET_ByBusGetLastError(), 0);
}

// All three answers are well-formed XML, so the import succeeds and the refusal comes from the
// get. The first has a result other than "OK", the second no Result and the third a root that
// isn't "bus".
TEST_F(BusPlanning, UnusableAnswers) {
  const std::string cases[] = {
      Answer("ERROR", "<scheme><segments>" + Foot("1,1", 5) + "</segments></scheme>"),
      "<?xml version=\"1.0\"?><bus><schemes/></bus>",
      "<?xml version=\"1.0\"?><train><Result>OK</Result><schemes/></train>",
  };
  for (const std::string& answer : cases) {
    ASSERT_EQ(Import(answer), 1) << answer;
    // The values 1 and 7 are junk set beforehand, so the checks prove that a failing get clears
    // both outputs. The pointer is never followed.
    BusTravelScheme* schemes = reinterpret_cast<BusTravelScheme*>(1);
    int count = 7;
    EXPECT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 0) << answer;
    EXPECT_EQ(schemes, nullptr);
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(Import("<bus><Result>OK</Result><schemes x=\"1></bus>"), 0) << "malformed";
  BusTravelScheme* schemes = nullptr;
  int count = 0;
  EXPECT_EQ(NET_ByBusGetTravelScheme(&schemes, &count), 0);
}

}  // namespace
