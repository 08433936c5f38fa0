// The calendar and news services: requests byte-exact, answers fetched from
// a real HTTP server on 127.0.0.1 and read into records.
#include <string>

#include "gtest/gtest.h"
#include "guidenet/vas_calendar_news.h"
#include "loopback_http.h"
#include "qz_test_hooks.h"

namespace {

// The builders write into this one buffer, which the tests share. Each CalendarCommon call
// overwrites it, so a text has to be checked before the next request is prepared.
char g_out[CALENDAR_NEWS_REQUEST_MAX];

QZCommonParam CalendarCommon() {
  QZCommonParam common{};
  // The '#' filling makes writes visible: a builder that refuses a request must leave it in place,
  // and a text without its terminator would run on into it and fail the string comparison.
  std::memset(g_out, '#', sizeof g_out);
  common.buffer = g_out;
  return common;
}

// Builds each request in steps, from one the builder refuses to one with its fields set, and
// compares the whole text. This pins the order and spelling of the parameters as well as their
// values.
TEST(CalendarNewsRequests, TextsAsTheServiceReadsThem) {
  CalendarListRequest calendar{};
  calendar.common = CalendarCommon();
  std::memcpy(calendar.start, "2013-05-01", 10);
  EXPECT_EQ(QZ_CalendarList_CombStr(calendar), 0) << "both dates";
  // A refused request must not write even the path.
  EXPECT_EQ(g_out[0], '#');
  std::memcpy(calendar.end, "2013-05-31", 10);
  ASSERT_EQ(QZ_CalendarList_CombStr(calendar), 1);
  EXPECT_STREQ(g_out, "/fulcalendar/calendarList?language=zh-cn&start=2013-05-01&end=2013-05-31");

  NewsCategoryRequest categories{};
  categories.common = CalendarCommon();
  ASSERT_EQ(QZ_NewsCategoryList_CombStr(categories), 1);
  EXPECT_STREQ(g_out, "/news/category/?language=zh-cn") << "only the path and the short prefix";

  NewsListRequest list{};
  list.common = CalendarCommon();
  EXPECT_EQ(QZ_NewsList_CombStr(list), 0) << "a category is needed";
  list.category = 7;
  list.pagesize = 10;
  ASSERT_EQ(QZ_NewsList_CombStr(list), 1);
  EXPECT_STREQ(g_out, "/news/browse/?language=zh-cn&category=7&pagesize=10");
  // These are set after category and pagesize, yet qt and id come out ahead of pagesize. The order
  // in the text is the builder's own and does not follow the assignments.
  list.qt = 2;
  list.id = 5;
  list.pagenum = 3;
  list.orderby = 1;
  std::memcpy(list.source, "xinhua", 6);
  ASSERT_EQ(QZ_NewsList_CombStr(list), 1);
  EXPECT_STREQ(g_out, "/news/browse/?language=zh-cn&source=xinhua&qt=2&category=7&id=5&pagesize=10&pagenum=3"
                      "&orderby=1");
}

const std::string kCalendarHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Runs the whole way once: build the request, fetch the answer over the loopback server, parse the
// received body and free the records. The answer mixes complete, shortened and missing fields to
// fix what each one leaves in the record.
TEST(CalendarAnswers, EventsWithTheirTimesAndPlaces) {
  qztest::Hooks hooks(false, true);
  const std::string answer = kCalendarHead +
      "<notification><result>OK</result><list>note\n"
      "<item><event_id>77</event_id><title>\xE4\xBC\x9A</title><start>2013-05-01 08:30:00</start>"
      "<end>2013-05</end><allDay>true</allDay><url>http://x/?a&amp;b</url><priority>high</priority>"
      "<place>\xE5\x8C\x97</place><reminder>15</reminder><latitude>39.9</latitude>"
      "<longitude>116.397128</longitude></item>"
      "<item><start>2013-05-02</start></item></list><list><item/></list></notification>";
  CalendarListRequest request{};
  request.common = CalendarCommon();
  std::memcpy(request.start, "2013-05-01", 10);
  std::memcpy(request.end, "2013-05-31", 10);
  ASSERT_EQ(QZ_CalendarList_CombStr(request), 1);
  const loopback::Exchange exchange = loopback::Fetch(g_out, answer);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // request line begins with exactly the built text.
  EXPECT_EQ(exchange.request.rfind(std::string("GET ") + g_out + " HTTP/1.1\r\n", 0), 0u);
  CalendarEvent* events = nullptr;
  int count = 0;
  ASSERT_EQ(QZ_CalendarList_Parse(exchange.body.data(), static_cast<int>(exchange.body.size()), &events, &count,
                                  nullptr),
            0);
  // The first list has three entries, the text and two items. The item in the second list does not
  // add to the count, or it would be 3.
  ASSERT_EQ(count, 2) << "the text entry sizes the array, only elements count";
  const CalendarEvent& e = events[0];
  EXPECT_EQ(e.event_id, 77);
  // The title is sent as UTF-8 and expected in GBK, so three bytes come back as two.
  EXPECT_STREQ(e.title, "\xBB\xE1");
  EXPECT_EQ(e.start.year, 2013);
  EXPECT_EQ(e.start.month, 5);
  EXPECT_EQ(e.start.day, 1);
  EXPECT_STREQ(e.start.time, "08:30:00") << "terminated by the word behind it";
  EXPECT_EQ(e.end.year, 2013);
  EXPECT_EQ(e.end.month, 0) << "without the second '-' the month is not read";
  // The field keeps just the first character of "true".
  EXPECT_EQ(e.allDay, 't');
  EXPECT_STREQ(e.url, "http://x/?a&b");
  EXPECT_STREQ(e.priority, "high");
  EXPECT_STREQ(e.place, "\xB1\xB1");
  EXPECT_EQ(e.reminder, 15);
  // The expected value goes through the same conversion and truncation as a product of doubles, so
  // the test does not depend on how 39.9 * 1000000 is rounded.
  EXPECT_EQ(e.latitude, static_cast<int>(Myatof("39.9") * 1000000.0));
  EXPECT_EQ(e.longitude, static_cast<int>(Myatof("116.397128") * 1000000.0));
  // This start has its second '-', so the month is read, unlike the end date of the first event.
  EXPECT_EQ(events[1].start.month, 5);
  EXPECT_EQ(events[1].start.day, 0) << "no space, no day";
  EXPECT_EQ(QZ_FreeCalendarList(events, count), 1);
}

TEST(NewsAnswers, CategoriesAndArticles) {
  qztest::Hooks hooks(false, true);
  const std::string categories = kCalendarHead +
      "<news><result>OK</result><category_list><c><id>3</id><name>\xE4\xBD\x93\xE8\x82\xB2</name></c>"
      "<c><id>-4x</id></c></category_list></news>";
  NewsCategory* list = nullptr;
  NewsItem* items = nullptr;
  int count = 0;
  ASSERT_EQ(QZ_News_Parse(categories.data(), static_cast<int>(categories.size()), &list, &items, &count, nullptr,
                          NEWS_KIND_CATEGORIES),
            0);
  ASSERT_EQ(count, 2);
  // The kind decides which list is filled; the other pointer stays as it was.
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(list[0].id, 3);
  EXPECT_STREQ(list[0].name, "\xCC\xE5\xD3\xFD");
  // Reading the number stops at the first character that does not belong to it, so "-4x" gives -4.
  EXPECT_EQ(list[1].id, -4);
  QZ_FreeCategoryList(list);

  // Reading the category answer as articles is a success without records, not an error.
  EXPECT_EQ(QZ_News_Parse(categories.data(), static_cast<int>(categories.size()), &list, &items, &count, nullptr,
                          NEWS_KIND_ARTICLES),
            0);
  EXPECT_EQ(count, 0) << "no list for articles";

  const std::string articles = kCalendarHead +
      "<news><result>OK</result><list><a><id>12</id><type>t</type><title>\xE6\x96\xB0</title><summary>s</summary>"
      "<body>b&lt;</body><resources>r</resources><timestamp>2024</timestamp></a></list></news>";
  ASSERT_EQ(QZ_News_Parse(articles.data(), static_cast<int>(articles.size()), &list, &items, &count, nullptr,
                          NEWS_KIND_ARTICLES),
            0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(items[0].id, 12);
  EXPECT_STREQ(items[0].title, "\xD0\xC2");
  // The entity in the body has to arrive as the plain character.
  EXPECT_STREQ(items[0].body, "b<");
  EXPECT_STREQ(items[0].timestamp, "2024");
  EXPECT_EQ(QZ_FreeNewsList(items, count), 1);
  char message[QZ_MESSAGE_TEXT_SIZE] = "";
  const std::string bad = kCalendarHead + "<auth><result>NOLOGIN</result><message>who</message></auth>";
  // The root is "auth" instead of "news", and still the result in it decides the status and its
  // message reaches the caller's buffer.
  EXPECT_EQ(QZ_News_Parse(bad.data(), static_cast<int>(bad.size()), &list, &items, &count, message, 2), QZ_NOLOGIN);
  EXPECT_STREQ(message, "who");
}

}  // namespace
