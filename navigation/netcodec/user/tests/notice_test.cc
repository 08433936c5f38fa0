// Notifications, the call center and feedback: requests byte-exact, the two
// bounded form builders, and answers (one list fetched from a real HTTP
// server on 127.0.0.1).
#include <string>

#include "gtest/gtest.h"
#include "guidenet/user_notice.h"
#include "loopback_http.h"
#include "qz_test_hooks.h"
#include "user_test_util.h"

namespace {

using usertest::Put;
using usertest::Text;

// A builder that returns 1 has written the whole path into g_buffer. One that returns 0 must not
// have touched it, which shows as a '#' still in its first byte.
TEST(NoticeRequests, ListClearAndDelete) {
  // Type 0 is written as the word all, a positive type as its number, and a negative one is
  // refused.
  const struct {
    int32_t type;
    int written;
    const char* text;
  } clears[] = {{0, 1, "/notification/clear/?language=zh-cn&from=nav&type=all"},
                {3, 1, "/notification/clear/?language=zh-cn&from=nav&type=3"},
                {-1, 0, ""}};
  for (const auto& clear : clears) {
    // The header is made anew on each pass because that puts the '#' back. The pass before left a
    // path starting with '/', and the refused type -1 could not be told from it otherwise.
    NoticeClearRequest request{clear.type, usertest::Header(), usertest::g_buffer};
    ASSERT_EQ(QZ_ClearNoti_CombStr(request), clear.written) << clear.type;
    if (clear.written == 1) {
      EXPECT_EQ(Text(), clear.text);
    } else {
      EXPECT_EQ(usertest::g_buffer[0], '#');
    }
  }
  // The 0 is the page size and leaves its key out of the text, while page number 3 is written. A
  // page size of 10, as in ListFetchedFromAServer, does appear.
  NoticeListRequest list{2, usertest::Header("nav", "en", "xml"), 0, 3, usertest::g_buffer};
  ASSERT_EQ(QZ_GetNoti_CombStr(list), 1);
  EXPECT_EQ(Text(), "/notification/get/?language=en&from=nav&out=xml&type=2&pagenum=3");
  // Type 0 means all when clearing but is refused when listing.
  list.type = 0;
  EXPECT_EQ(QZ_GetNoti_CombStr(list), 0);

  NoticeDeleteRequest del{};
  usertest::SetCommon(&del);
  EXPECT_EQ(QZ_DelNoti_CombStr(del), 0);
  // The '&' has to become %26, or the id would end at "n" and the rest would read as another key.
  Put(del.id, "n&1");
  ASSERT_EQ(QZ_DelNoti_CombStr(del), 1);
  EXPECT_EQ(Text(), "/notification/delete/?language=zh-cn&from=nav&id=n%261");
}

TEST(NoticeRequests, CallCenterCarriesNoFrom) {
  CallCenterPoiRequest poi{};
  Put(poi.user_id, "u1");
  Put(poi.poi_id, "B0");
  poi.use_type = 2;
  // The empty language still gives language=zh-cn, and "nav" must appear nowhere in the text,
  // although the common part carries it.
  usertest::SetCommon(&poi, "nav", "", "xml");
  ASSERT_EQ(QZ_CallCenterPoiCombStr(poi), 1);
  EXPECT_EQ(Text(), "/archive/callcenter_sendpoi_to_user/?language=zh-cn&out=xml&user_id=u1&poi_id=B0"
                    "&use_type=destination");
  // Use type 2 is written as the word destination; 3 has no word and refuses the whole request.
  poi.use_type = 3;
  // Filling the common part again restores the '#', since the request that succeeded above left a
  // '/' in the first byte.
  usertest::SetCommon(&poi);
  EXPECT_EQ(QZ_CallCenterPoiCombStr(poi), 0);
  EXPECT_EQ(usertest::g_buffer[0], '#');

  CallCenterParkRequest park{};
  Put(park.user_id, "u1");
  usertest::SetCommon(&park);
  EXPECT_EQ(QZ_CallCenterParkCombStr(park), 0) << "no parking id";
  Put(park.parking_id, "K9");
  ASSERT_EQ(QZ_CallCenterParkCombStr(park), 1);
  EXPECT_EQ(Text(), "/archive/callcenter_send_dynparking_to_user/?language=zh-cn&user_id=u1&parking_id=K9");

  CallCenterLocationRequest location{};
  Put(location.user_id, "u2");
  usertest::SetCommon(&location);
  ASSERT_EQ(QZ_CallCenterLocationCombStr(location), 1);
  EXPECT_EQ(Text(), "/archive/callcenter_query_location/?language=zh-cn&user_id=u2");
  CallCenterAuthRequest auth{};
  // Both special characters matter: a bare '+' in a query may be read as a space, so it goes out
  // as %2B and the real space as %20.
  Put(auth.number, "+86 139");
  usertest::SetCommon(&auth);
  ASSERT_EQ(QZ_CallCenterAuthCombStr(auth), 1);
  EXPECT_EQ(Text(), "/auth/callcenter_query_user/?language=zh-cn&number=%2B86%20139");
}

// Unlike the path builders, these two get the buffer and its length in the request and return the
// number of characters written, 0 for a refused request or -1 when the text does not fit.
TEST(NoticeRequests, FormBuildersStayWithinTheirLength) {
  qztest::Hooks hooks(false, true);
  NoticeSetRequest set{};
  set.fields.type = 1;
  Put(set.fields.id, "7");
  // D6 D0 is one Chinese character in GBK. It must leave as its UTF-8 bytes E4 B8 AD,
  // percent-encoded.
  Put(set.fields.subject, "\xD6\xD0");
  Put(set.fields.expiration, "2026-12-31");
  // The flag is written as the word True, not as 1.
  set.fields.cycle = 1;
  set.fields.cycle_seconds = 60;
  set.buffer = usertest::SetHeader(&set.fields.common);
  set.bufferLength = static_cast<int>(usertest::kBufferSize);
  const std::string setText =
      "language=zh-cn&from=nav&id=7&type=1&expiration=2026-12-31&cycle=True&cycle_seconds=60&subject=%E4%B8%AD";
  ASSERT_EQ(QZ_SetNoti_CombStr(set), static_cast<int>(setText.size()));
  EXPECT_EQ(Text(), setText) << "no path";
  set.fields.type = 0;
  EXPECT_EQ(QZ_SetNoti_CombStr(set), 0);

  FeedbackRequest feedback{};
  Put(feedback.fields.body, "map is old");
  Put(feedback.fields.type, "bug");
  Put(feedback.fields.device_id, "D1");
  // The key in the text is spelled exactly like this field, so a change of spelling here would
  // change the request.
  Put(feedback.fields.promotion_channle, "store");
  feedback.buffer = usertest::SetHeader(&feedback.fields.common);
  feedback.bufferLength = static_cast<int>(usertest::kBufferSize);
  const std::string feedbackText =
      "language=zh-cn&from=nav&type=bug&body=map%20is%20old&device_id=D1&promotion_channle=store";
  ASSERT_EQ(QZ_Feedback_CombStr(feedback), static_cast<int>(feedbackText.size()));
  EXPECT_EQ(Text(), feedbackText);
  // The buffer is filled with '#' once more so that the last check can tell an untouched byte from
  // one left by the full text.
  feedback.buffer = usertest::SetHeader(&feedback.fields.common);
  // The language, from and type keys take 14 + 9 + 9 = 32 characters. With one byte kept for the
  // terminator 34 fit, so the text ends in "&b", the terminator sits at index 34 and index 35 must
  // still hold '#'.
  feedback.bufferLength = 35;
  EXPECT_EQ(QZ_Feedback_CombStr(feedback), -1) << "the body does not fit";
  EXPECT_EQ(Text(), feedbackText.substr(0, 34)) << "the keys before it stay, cut at the length less one";
  EXPECT_EQ(usertest::g_buffer[35], '#');
}

// The answer mixes the cases the parser must tell apart: line breaks between items, a negative
// status, an item with an id only, and a second total after the list.
const std::string kListAnswer = usertest::Answer(
    "notification",
    "<result>OK</result><total>4</total><list>\n"
    "<item><notice_id>n1</notice_id><type>2</type><subject>\xE4\xB8\xAD</subject><status>-3</status>"
    "<cycle>True</cycle><cycle_seconds>30</cycle_seconds></item>\n"
    "<item><notice_id>n2</notice_id></item>\n</list><total>9</total>");

// The path built in g_buffer is what gets sent, and the body that comes back over the socket is
// what gets parsed, so builder and parser are checked in one exchange.
TEST(NoticeAnswers, ListFetchedFromAServer) {
  qztest::Hooks hooks(false, true);
  NoticeListRequest request{1, usertest::Header(), 10, 1, usertest::g_buffer};
  ASSERT_EQ(QZ_GetNoti_CombStr(request), 1);
  const loopback::Exchange exchange = loopback::Fetch(Text(), kListAnswer);
  // Everything before the first line break is the request line, which shows that the path reached
  // the server unchanged.
  EXPECT_EQ(exchange.request.substr(0, exchange.request.find("\r\n")),
            "GET /notification/get/?language=zh-cn&from=nav&type=1&pagesize=10&pagenum=1 HTTP/1.1");
  NotificationList list{};
  ASSERT_EQ(QZ_GetNoti_Parse(exchange.body.data(), static_cast<int>(exchange.body.size()), &list, nullptr), 0);
  EXPECT_EQ(list.total, 4) << "the total after the list is not read";
  ASSERT_EQ(list.count, 2) << "packed: white space takes no slot";
  EXPECT_STREQ(list.items[0].notice_id, "n1");
  EXPECT_EQ(list.items[0].type, 2);
  EXPECT_STREQ(list.items[0].subject, "\xD6\xD0");
  EXPECT_EQ(list.items[0].status, 0) << "below 1 stored as 0";
  EXPECT_EQ(list.items[0].cycle_seconds, 30);
  EXPECT_STREQ(list.items[1].notice_id, "n2");
  // The parser hands over the item array and the caller releases it, after the last read of any
  // item.
  QZ_Free_GetNoti(list.items);

  // The values 5 and 6 are markers. An empty list counts as success yet writes neither field, so a
  // caller must set the record up before the call.
  NotificationList untouched{5, 6, nullptr};
  const std::string emptyList = usertest::Result("notification", "OK", "<list></list><total>2</total>");
  ASSERT_EQ(QZ_GetNoti_Parse(emptyList.data(), static_cast<int>(emptyList.size()), &untouched, nullptr), 0);
  EXPECT_EQ(untouched.count, 5);
  EXPECT_EQ(untouched.total, 6);
}

// Each notification answer goes through both parsers. They differ on X_NOTFOUND_Y only: the list
// parser finds NOTFOUND inside the longer text and gives 26, the plain one wants the whole word
// and falls back to 1. A wrong root gives 4 even when the result is OK.
TEST(NoticeAnswers, ResultTexts) {
  const struct {
    const char* root;
    const char* result;
    int noti;
    int getNoti;
  } notices[] = {{"notification", "OK", 0, 0},        {"auth", "NOLOGIN", 6, 6},
                 {"notification", "NOTFOUND", 26, 26}, {"notification", "X_NOTFOUND_Y", 1, 26},
                 {"notification", "PARAMS_ERROR", 8, 8}, {"notification", "UNKNOWN_ERROR", 7, 7},
                 {"notification", "BUSY", 1, 1},         {"other", "OK", 4, 4}};
  for (const auto& c : notices) {
    const std::string answer = usertest::Result(c.root, c.result);
    // A fresh zeroed record on each pass keeps the release below from seeing an array that an
    // earlier pass has already freed.
    NotificationList list{};
    EXPECT_EQ(QZ_NotiParse(answer.data(), static_cast<int>(answer.size()), nullptr), c.noti) << c.result;
    EXPECT_EQ(QZ_GetNoti_Parse(answer.data(), static_cast<int>(answer.size()), &list, nullptr), c.getNoti)
        << c.result;
    QZ_Free_GetNoti(list.items);
  }
  // Each missing thing has a code of its own; a word outside the table, such as DONE, gives the
  // general 1.
  const struct {
    const char* result;
    int code;
  } sends[] = {{"OK", 0}, {"USER_NOTEXIST", 19}, {"POI_NOTEXIST", 20}, {"PARKING_NOTEXIST", 21}, {"DONE", 1}};
  for (const auto& c : sends) {
    const std::string answer = usertest::Result("archive", c.result);
    EXPECT_EQ(QZ_Call_Send_Parse(answer.data(), static_cast<int>(answer.size()), nullptr), c.code) << c.result;
  }
  const std::string feedback = usertest::Result("feedback", "NOCONTENT");
  EXPECT_EQ(QZ_FeedBack_Parse(feedback.data(), static_cast<int>(feedback.size()), nullptr), 25);
  // A null answer of length 0 is reported as 2 rather than read.
  EXPECT_EQ(QZ_FeedBack_Parse(nullptr, 0, nullptr), 2);
}

TEST(NoticeAnswers, PositionsAndUsers) {
  // The spaces around the location are text entries of the list. The count of 1 below shows that
  // they take no slot here.
  const std::string positions = usertest::Result(
      "archive", "OK",
      "<location_list> <location><longitude>116.25</longitude><latitude>-39.5</latitude><speed>40</speed>"
      "<is_offset>true</is_offset><last_update>2026-12-14</last_update></location> </location_list>");
  int count = -1;
  ReportedPosition* array = nullptr;
  ASSERT_EQ(QZ_Call_GetLocation_Parse(positions.data(), static_cast<int>(positions.size()), &count, &array, nullptr),
            0);
  ASSERT_EQ(count, 1);
  // Degrees are stored as whole millionths, so 116.25 becomes 116250000, and the sign is kept.
  // Speed and offset flag stay text.
  EXPECT_EQ(array[0].longitude, 116250000);
  EXPECT_EQ(array[0].latitude, -39500000);
  EXPECT_STREQ(array[0].speed, "40");
  EXPECT_STREQ(array[0].is_offset, "true");
  QZ_Free_GetLocation(array);
  const std::string none = usertest::Result("archive", "OK");
  ASSERT_EQ(QZ_Call_GetLocation_Parse(none.data(), static_cast<int>(none.size()), &count, &array, nullptr), 0);
  // The count was 1 from the call before, so this 0 was written by the parser: an OK answer
  // without a list resets it.
  EXPECT_EQ(count, 0);
  const std::string notFound = usertest::Result("archive", "NOTFOUND");
  // The same word NOTFOUND gives 18 here but 26 in the notification parsers.
  EXPECT_EQ(QZ_Call_GetLocation_Parse(notFound.data(), static_cast<int>(notFound.size()), &count, &array, nullptr),
            18);

  // The stray "x" stands before the item on purpose. Unlike positions and notifications, users get
  // a slot for text too, so a caller can meet empty records and must not take the first slot for
  // the first user.
  const std::string users = usertest::Result(
      "auth", "True", "<user_list>x<item><id>1</id><username>al</username><mobile>139</mobile></item></user_list>");
  CallCenterUser* found = nullptr;
  ASSERT_EQ(QZ_Call_GetUsrInfo_Parse(users.data(), static_cast<int>(users.size()), &count, &found, nullptr), 0);
  ASSERT_EQ(count, 2) << "one slot per entry: the text takes an empty one";
  EXPECT_STREQ(found[0].id, "");
  EXPECT_STREQ(found[1].username, "al");
  EXPECT_STREQ(found[1].mobile, "139");
  QZ_Free_GetUser(found);

  // Every field of a user its own value; the real name arrives in GBK.
  qztest::Hooks conversions(false, true);
  const std::string whole = usertest::Result(
      "auth", "True",
      "<user_list><item><id>7</id><username>bo</username><uid>U8</uid><car_phone>1381</car_phone>"
      "<mobile>1392</mobile><realname>\xE4\xB8\xAD</realname></item></user_list>");
  ASSERT_EQ(QZ_Call_GetUsrInfo_Parse(whole.data(), static_cast<int>(whole.size()), &count, &found, nullptr), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(found[0].id, "7");
  EXPECT_STREQ(found[0].username, "bo");
  EXPECT_STREQ(found[0].uid, "U8");
  EXPECT_STREQ(found[0].car_phone, "1381");
  EXPECT_STREQ(found[0].mobile, "1392");
  EXPECT_STREQ(found[0].realname, "\xD6\xD0") << "GBK";
  QZ_Free_GetUser(found);
}

}  // namespace
