// HTTP requests and the logon and batch-info answers.
#include <string>

#include "rt_test_util.h"

namespace {

// Fills a fixed text field as a caller does: NUL-padded, no terminator when full.
template <size_t N>
void Fill(char (&field)[N], const char* text) {
  // A shorter text is padded with zeros and a longer one is cut at N, so the copy never leaves the
  // field.
  std::memset(field, 0, N);
  std::memcpy(field, text, std::min(std::strlen(text), N));
}

using rttest::PackTime;

// Takes provider, user, sid and password in the order in which they appear in the URL.
RTLogonInfo Logon(const char* provider, const char* user, const char* sid, const char* password) {
  RTLogonInfo info{};
  Fill(info.provider, provider);
  Fill(info.userId, user);
  Fill(info.sid, sid);
  Fill(info.password, password);
  return info;
}

using HttpRequests = TrafficTest;

TEST_F(HttpRequests, LogonUrlKeepsPlainValuesAndEncodesTheRest) {
  char url[RT_LOGON_URL_SIZE];
  ASSERT_EQ(RT_HttpLogon_CombURL(Logon("qz01", "user7", "S1", "secret"), url), 1);
  EXPECT_STREQ(url, "/trafficplat/logonservice?provider=qz01&userid=user7&sid=S1&pwd=secret");
  // Each value holds a character that would break the query if it went out plain, such as '&' or
  // '='. A space becomes %20, not '+', and the byte 0xB1 is escaped as well.
  ASSERT_EQ(RT_HttpLogon_CombURL(Logon("a&b", "x y", "1=2", "p?w#\xB1"), url), 1);
  EXPECT_STREQ(url, "/trafficplat/logonservice?provider=a%26b&userid=x%20y&sid=1%3D2&pwd=p%3Fw%23%B1");
  EXPECT_EQ(RT_HttpLogon_CombURL(Logon("a", "b", "c", "d"), nullptr), 0);
}

// A field that fills its 32 bytes has no terminator: it is read with its
// bound and never runs into the next field.
TEST_F(HttpRequests, LogonFieldsAreReadWithTheirBound) {
  RTLogonInfo info{};
  // No zero byte is left anywhere in the struct, so a read without a bound would run on. '%' is
  // also the longest case: each of the 32 characters grows to three, 96 per field, so the URL
  // buffer has to hold four such values.
  std::memset(&info, '%', sizeof info);
  char url[RT_LOGON_URL_SIZE];
  ASSERT_EQ(RT_HttpLogon_CombURL(info, url), 1);
  std::string encoded;
  for (int i = 0; i < 32; ++i) encoded += "%25";
  EXPECT_EQ(std::string(url), "/trafficplat/logonservice?provider=" + encoded + "&userid=" + encoded + "&sid=" +
                                  encoded + "&pwd=" + encoded);
}

TEST_F(HttpRequests, BatchInfoAndDataUrlsNeedALogon) {
  // Old content that a refused call must replace, so a caller who ignores the result does not send
  // a stale URL.
  char url[RT_DATA_URL_SIZE] = "stale";
  EXPECT_EQ(RT_HttpBatchInfo_CombURL(110105, url), 0);
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_NO_LOGON);
  EXPECT_EQ(RT_HttpGetRTData_CombURL(440305, 1, url), 0);
  EXPECT_STREQ(url, "") << "an empty string is written first";
  // The refused call already changed the state: 440305 was reduced to 440300 and kept.
  EXPECT_EQ(g_nCurCity, 440300) << "the city is stored before the logon check";

  LogOn();
  // The batch-info URL carries the city as given, while the data URL below carries the reduced
  // code.
  ASSERT_EQ(RT_HttpBatchInfo_CombURL(110105, url), 1);
  EXPECT_STREQ(url, "/trafficplat/batchinfoservice?validateid=1234567890123456&citynum=110105");
  ASSERT_EQ(RT_HttpGetRTData_CombURL(440305, 1, url), 1);
  EXPECT_STREQ(url, "/trafficplat/trafficservice?validateid=1234567890123456&citynum=440300&former_batchtime=0");
}

// The former batch time goes out as hhmmss when kept and valid; a new city
// or keep 0 starts over; an invalid time (hour 24) goes out as "0".
TEST_F(HttpRequests, DataUrlFormerBatchTime) {
  LogOn();
  char url[RT_DATA_URL_SIZE];
  const std::string prefix = "/trafficplat/trafficservice?validateid=1234567890123456&citynum=";
  // Only the first case keeps the time: same city, keep 1 and a valid time. 8:30:14 survives
  // packing because its seconds are even. 310115 becomes 310000, which differs from the current
  // 110000, and 0xC000 >> 11 is hour 24.
  struct Case {
    int city;
    int keep;
    uint16_t former;
    std::string expected;
  } cases[] = {
      {110000, 1, PackTime(8, 30, 14), prefix + "110000&former_batchtime=083014"},
      {110000, 0, PackTime(8, 30, 14), prefix + "110000&former_batchtime=0"},
      {310115, 1, PackTime(8, 30, 14), prefix + "310000&former_batchtime=0"},
      {110000, 1, 0xC000, prefix + "110000&former_batchtime=0"},
  };
  for (const Case& c : cases) {
    // Set again for each case, because the call itself stores a new current city.
    g_nCurCity = 110000;
    g_usTimeFormerBatch = c.former;
    ASSERT_EQ(RT_HttpGetRTData_CombURL(c.city, c.keep, url), 1);
    EXPECT_EQ(url, c.expected);
  }
  EXPECT_EQ(RT_HttpGetRTData_CombURL(99999, 1, url), 0);
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_BAD_INPUT);
}

TEST_F(HttpRequests, CityCodesAreNormalised) {
  LogOn();
  char url[RT_DATA_URL_SIZE];
  // Codes starting with 11, 12, 31 or 50 lose their last four digits, the others shown only their
  // last two: 310115 becomes 310000, but 440305 becomes 440300.
  const std::pair<int, int> cases[] = {{110105, 110000}, {120223, 120000}, {310115, 310000}, {500112, 500000},
                                       {440305, 440300}, {100000, 100000}, {999999, 999900}, {130181, 130100}};
  for (const auto& [city, normalised] : cases) {
    ASSERT_EQ(RT_HttpGetRTData_CombURL(city, 1, url), 1) << city;
    EXPECT_EQ(g_nCurCity, normalised) << city;
  }
  // Only six-digit positive codes pass; these lie just below and just above that range or are
  // negative.
  for (int bad : {99999, 1000000, -110000}) EXPECT_EQ(RT_HttpGetRTData_CombURL(bad, 1, url), 0) << bad;
}

using HttpAnswers = TrafficTest;

// The id is kept as text of fixed width: a longer number loses its leading digits and a shorter
// one is filled with zeros.
TEST_F(HttpAnswers, LogonKeepsSixteenDigits) {
  std::vector<uint8_t> answer = rttest::HttpLogonAnswer(~0ull);
  ASSERT_EQ(RT_HttpLogon_Parse(answer.data(), 12), 1);
  EXPECT_STREQ(g_szHttpValidateID, "6744073709551615") << "the last 16 digits of 18446744073709551615";
  EXPECT_EQ(g_nLogon, 1);
  answer = rttest::HttpLogonAnswer(42);
  ASSERT_EQ(RT_HttpLogon_Parse(answer.data(), 12), 1);
  EXPECT_STREQ(g_szHttpValidateID, "0000000000000042");
}

TEST_F(HttpAnswers, LogonFailures) {
  // The length is passed apart from the bytes, so the first case offers 11 of 12. An id of 0 is
  // refused even with status 0. Status 3 gives RT_ERR_STATUS_4, and 9 stands for the values
  // without an error of their own.
  struct Case {
    std::vector<uint8_t> answer;
    int length;
    int error;
  } cases[] = {
      {rttest::HttpLogonAnswer(1), 11, RT_ERR_BAD_INPUT},
      {rttest::HttpLogonAnswer(0), 12, RT_ERR_CONTROL_MARK_1},
      {rttest::HttpLogonAnswer(1, 0, 0x85), 12, RT_ERR_BLOCK_ID},
      {rttest::HttpLogonAnswer(1, 1), 12, RT_ERR_STATUS_1},
      {rttest::HttpLogonAnswer(1, 2), 12, RT_ERR_STATUS_2},
      {rttest::HttpLogonAnswer(1, 3), 12, RT_ERR_STATUS_4},
      {rttest::HttpLogonAnswer(1, 9), 12, RT_ERR_HTTP_LOGON_STATUS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RT_HttpLogon_Parse(c.answer.data(), c.length), 0) << c.error;
    EXPECT_EQ(RT_HttpGetErrorCode(), c.error);
    EXPECT_EQ(g_nLogon, 0);
  }
  std::vector<uint8_t> corrupt = rttest::HttpLogonAnswer(7);
  // Changes the last byte of the id after sealing, so only the CRC can give it away.
  corrupt[11] ^= 1;
  EXPECT_EQ(RT_HttpLogon_Parse(corrupt.data(), 12), 0);
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_CRC);
  EXPECT_EQ(RT_HttpLogon_Parse(nullptr, 12), 0);
  LogOn();
  EXPECT_EQ(RT_HttpGetErrorCode(), 0) << "a logon clears the error word";
}

TEST_F(HttpAnswers, BatchInfo) {
  std::vector<uint8_t> answer = rttest::HttpBatchInfoAnswer(0, PackTime(17, 45, 58), 10);
  answer.push_back(0xEE);  // more bytes are ignored
  // Length 7 with the CRC made over 6 bytes: the parser must check the first 6 only, or the extra
  // byte would fail it.
  ASSERT_EQ(RT_HttpBatchInfo_Parse(answer.data(), 7), 1);
  EXPECT_EQ(g_usTimeCurBatch, PackTime(17, 45, 58));
  uint16_t span = 0;
  EXPECT_EQ(RT_HttpGetTimeSpan(&span), 1);
  EXPECT_EQ(span, 10);
  char text[RT_BATCH_TIME_TEXT_SIZE];
  ASSERT_EQ(RT_HttpGetFormerBatchTime(text), 1);
  EXPECT_STREQ(text, "174558");

  // Status 1 to 4 give 1017 to 1020, but 5 gives 1022, so the sum does not hold beyond 4.
  for (int status = 1; status <= 5; ++status) {
    answer = rttest::HttpBatchInfoAnswer(static_cast<uint8_t>(status), 0, 0);
    EXPECT_EQ(RT_HttpBatchInfo_Parse(answer.data(), 6), 0);
    EXPECT_EQ(RT_HttpGetErrorCode(), status <= 4 ? 1016 + status : 1022) << status;
  }
  answer = rttest::HttpBatchInfoAnswer(0, 0xC000, 1);
  // Byte 5 is the time span, changed after sealing. The same bytes passed with length 5 then
  // report bad input, so the length is checked before the CRC.
  answer[5] ^= 1;
  EXPECT_EQ(RT_HttpBatchInfo_Parse(answer.data(), 6), 0);
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_CRC);
  EXPECT_EQ(RT_HttpBatchInfo_Parse(answer.data(), 5), 0);
  EXPECT_EQ(RT_HttpGetErrorCode(), RT_ERR_BAD_INPUT);

  // Setting the current batch time alone makes the call fail, so the text is made from that value
  // and not from the former one.
  g_usTimeCurBatch = 0xC000;  // hour 24
  EXPECT_EQ(RT_HttpGetFormerBatchTime(text), 0);
  EXPECT_STREQ(RT_HttpGetProtocalVersion(), "0.04.06.202");
}

}  // namespace
