// Event and report answers: raw answers from a loopback server, their bodies
// found by EVR_GetJsonString and parsed through cJSON into records.
#include <cstring>
#include <string>

#include "evr_test_util.h"
#include "gtest/gtest.h"
#include "guidenet/evr_event.h"
#include "guidenet/qznet.h"
#include "loopback_http.h"

namespace {

// Checks the result and returns the body. For a refused answer the pointer must be null and the
// length 0; length starts at -1 so that a call which leaves it alone is noticed.
std::string JsonString(const std::string& raw, int expected) {
  char* body = nullptr;
  int length = -1;
  EXPECT_EQ(EVR_GetJsonString(raw.c_str(), &body, &length), expected) << raw;
  if (expected == 0) {
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(length, 0);
    return {};
  }
  const std::string text(body, static_cast<size_t>(length));
  EXPECT_EQ(body[length], '\0');
  // The body belongs to the caller and goes back through qznet_free once it is copied.
  qznet_free(body);
  return text;
}

TEST(EvrAnswers, RawAnswers) {
  struct Case {
    const char* what;
    std::string raw;
    int result;
    std::string body;
  };
  // The cases pin where the body starts and how much of it is taken. In the first one the length 4
  // matches the four bytes of {"a" exactly, while the third asks for 5 and has the same four, so
  // it is refused. A lower-case header name has to be found too.
  const Case cases[] = {
      {"date last", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nDate: Mon, 14 Dec 2026 07:30:00 GMT\r\n\r\n{\"a\"", 1,
       "{\"a\""},
      {"date first: the body starts at the blank line",
       "HTTP/1.1 200 OK\r\nDate: Mon, 14 Dec 2026 07:30:00 GMT\r\nContent-Type: text/json\r\nContent-Length: 2\r\n\r\n{}",
       1, "{}"},
      {"one byte short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{\"a\"", 0, ""},
      {"bytes past the length are not taken", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\n{}junk", 1, "{}"},
      {"no length: the rest", "HTTP/1.1 200 OK\r\nDate: x GMT\r\n\r\n[1,2]", 1, "[1,2]"},
      {"a length that does not read", "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\n[]", 0, ""},
      {"a length too large", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n[]", 0, ""},
      {"no blank line", "HTTP/1.1 200 OK\r\nDate: Mon, 14 Dec 2026 GMT\r\n", 0, ""},
      {"GMT in a body is no head", "HTTP/1.1 200 OK\r\n\r\nGMT\r\n\r\nx", 1, "GMT\r\n\r\nx"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.raw, c.result), c.body) << c.what;
  // A null answer must be refused by its result instead of being read.
  char* body = nullptr;
  int length = 0;
  EXPECT_EQ(EVR_GetJsonString(nullptr, &body, &length), 0);
}

// Places an event at the pixel of a coordinate, in answer-level pixels whatever level was
// requested. x is written as a number and y as a string, so the parser has to accept both forms.
// extra is pasted in as it is and must bring its own leading comma.
std::string EventAt(int id, double latitude, double longitude, const std::string& extra) {
  int x = 0;
  int y = 0;
  LatLongToPixels(latitude, longitude, EVR_ANSWER_LEVEL, &x, &y);
  return "{\"id\":" + std::to_string(id) + ",\"x\":" + std::to_string(x) + ",\"y\":\"" + std::to_string(y) + "\"" +
         extra + "}";
}

TEST(EvrAnswers, EventListThroughTheServer) {
  // No MD5 hook, since event requests carry no signature; the conversion hooks are on because the
  // parsed texts are compared in GBK.
  evrtest::Hooks hooks(false, true);
  // North-west corner, then south-east, longitude first, in micro-degrees; then height 480 and
  // width 800. The level equals the answer level, so the pixels need no scaling.
  EvrEventRequest request{116300000, 39950000, 116400000, 39900000, 480, 800, EVR_ANSWER_LEVEL};
  char body[EVR_EVENT_REQUEST_MAX];
  int length = 0;
  ASSERT_EQ(EVR_GetTraffic_Event_CombStr(&request, body, &length), 1);
  const std::string full = EventAt(7, 39.91, 116.39,
                                   ",\"layer\":1050,\"layertag\":2,\"time\":1700000000,\"uids\":[11,12,13],"
                                   "\"title\":\"拥堵\",\"address\":\"长安街\",\"nick\":\"司机\","
                                   "\"picurl\":\"http://p/1.jpg\"");
  // Events sit in the inner arrays: data array, object, named array, object, named array. The
  // numbers, the strings and the object under "1055" are strays at different depths that have to
  // be skipped, leaving ids 7, 8 and 9.
  const std::string fixture =
      "{\"ac\":\"trafficlist\",\"result\":\"true\",\"desc\":\"成功\",\"errcode\":0,\"data\":["
      "{\"1050\":[{\"1320\":[" + full + "," + EventAt(8, 39.92, 116.38, "") + ",5,\"skip\"]},7]},"
      "\"not an object\",{\"1055\":{\"an object\":[]},\"1060\":[{\"1321\":[" + EventAt(9, 39.93, 116.31, "") +
      "]}]}]}";
  // Runs once with the body measured by Content-Length and once taken as the rest of the answer;
  // both must give the same text.
  for (bool withLength : {true, false}) {
    const loopback::Exchange exchange =
        loopback::Post("/event", "application/x-www-form-urlencoded", body, fixture, withLength);
    // The form body has to arrive unchanged directly after the blank line of the request.
    EXPECT_NE(exchange.request.find(std::string("\r\n\r\n") + body), std::string::npos);
    EXPECT_NE(exchange.raw.find(" GMT\r\n"), std::string::npos);
    const std::string json = JsonString(exchange.raw, 1);
    ASSERT_EQ(json, fixture) << "with Content-Length: " << withLength;

    EvrEventList list{};
    ASSERT_EQ(EVR_GetTraffic_Event_Parse(json.c_str(), 1, &list), 1);
    EXPECT_STREQ(list.ac, "trafficlist");
    EXPECT_STREQ(list.result, "true");
    EXPECT_EQ(list.desc, evrtest::Gbk("成功"));
    ASSERT_EQ(list.count, 3) << "objects at the fifth level only";
    const EvrEvent& event = list.events[0];
    EXPECT_EQ(event.id, 7);
    // One pixel at level 20 is 360 / 268435456 degree, about 1.3 micro-degrees of longitude, so 2
    // covers the rounding.
    EXPECT_NEAR(event.x, 116390000, 2);
    EXPECT_NEAR(event.y, 39910000, 2);
    EXPECT_EQ(event.layer, 1050);
    EXPECT_EQ(event.layertag, 2);
    EXPECT_EQ(event.time, 1700000000);
    EXPECT_EQ(event.uid, 13) << "the last uid";
    EXPECT_EQ(event.title, evrtest::Gbk("拥堵"));
    EXPECT_EQ(event.address, evrtest::Gbk("长安街"));
    EXPECT_EQ(event.nick, evrtest::Gbk("司机"));
    EXPECT_STREQ(event.picurl, "http://p/1.jpg");
    EXPECT_EQ(list.events[1].id, 8);
    EXPECT_EQ(list.events[2].id, 9);
    EXPECT_NEAR(list.events[2].x, 116310000, 2);
    // The list owns its events, so it is freed on each pass before a new one is parsed.
    EVR_FreeGetTraffic(&list);
    EXPECT_EQ(list.events, nullptr);
  }
}

TEST(EvrAnswers, EventPixelsAtACoarserLevel) {
  EvrEventRequest request{116300000, 39950000, 116400000, 39900000, 480, 800, 12};
  char body[EVR_EVENT_REQUEST_MAX];
  int length = 0;
  // Building the request is what sets the level that the parse below uses; without this call the
  // pixels would be read at the level of an earlier request.
  ASSERT_EQ(EVR_GetTraffic_Event_CombStr(&request, body, &length), 1);
  // The keys "l" and "t" are arbitrary: events are found by depth, not by name.
  const std::string json = "{\"data\":[{\"l\":[{\"t\":[" + EventAt(1, 39.91, 116.39, "") + "]}]}]}";
  EvrEventList list{};
  ASSERT_EQ(EVR_GetTraffic_Event_Parse(json.c_str(), 1, &list), 1);
  ASSERT_EQ(list.count, 1);
  // Level 12 pixels are 256 level-20 pixels: about 0.0086 degree of longitude.
  EXPECT_NEAR(list.events[0].x, 116390000, 8600);
  // The event was placed at a multiple of 1000, so a remainder shows that the value went through a
  // coarser pixel.
  EXPECT_NE(list.events[0].x % 1000, 0);
  int x20 = 0;
  int y20 = 0;
  LatLongToPixels(39.91, 116.39, EVR_ANSWER_LEVEL, &x20, &y20);
  int latitude = 0;
  int longitude = 0;
  // Level 20 to 12 is eight halvings, hence the shift by 8. The expected values come from the same
  // conversion, so they can be compared exactly.
  PixelsToLatLong(x20 >> 8, y20 >> 8, 12, &latitude, &longitude);
  EXPECT_EQ(list.events[0].x, longitude);
  EXPECT_EQ(list.events[0].y, latitude);
  EVR_FreeGetTraffic(&list);
}

TEST(EvrAnswers, RefusedEventAnswers) {
  EvrEventList list{};
  // Broken JSON gives 4, while a zero second argument or a null text gives 0.
  EXPECT_EQ(EVR_GetTraffic_Event_Parse("{\"ac\":", 1, &list), 4);
  EXPECT_EQ(EVR_GetTraffic_Event_Parse("{}", 0, &list), 0);
  EXPECT_EQ(EVR_GetTraffic_Event_Parse(nullptr, 1, &list), 0);
  ASSERT_EQ(EVR_GetTraffic_Event_Parse("{\"ac\":\"a-text-longer-than-sixteen\",\"data\":{}}", 1, &list), 1);
  // Fifteen characters remain, which with the NUL fill sixteen bytes.
  EXPECT_STREQ(list.ac, "a-text-longer-t") << "cut to its field";
  EXPECT_EQ(list.count, 0) << "data that is no array holds nothing";
}

TEST(EvrAnswers, ReportAnswers) {
  // The numbers arrive as JSON strings and have to come out as integers, and "true" as 1.
  EvrReportResult result{};
  ASSERT_EQ(EVR_UserTrafficUpload_Parse(
                "{\"version\":\"1.2\",\"result\":\"true\",\"code\":\"0\",\"message\":\"ok\",\"timestamp\":\"1700000001\","
                "\"id\":\"77\"}",
                1, &result),
            1);
  EXPECT_STREQ(result.version, "1.2");
  EXPECT_EQ(result.result, 1);
  EXPECT_EQ(result.code, 0);
  EXPECT_STREQ(result.message, "ok");
  EXPECT_EQ(result.timestamp, 1700000001);
  EXPECT_EQ(result.id, 77);
  // Parsed into the same record, so the result has to go from 1 back to 0 and the code from 0 to
  // 12.
  ASSERT_EQ(EVR_UserTrafficUpload_Parse("{\"result\":\"false\",\"code\":\"12\"}", 1, &result), 1);
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(result.code, 12);
  EXPECT_EQ(EVR_UserTrafficUpload_Parse("not json", 1, &result), 4);
}

}  // namespace
