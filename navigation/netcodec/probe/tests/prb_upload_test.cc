// The probe upload service: bodies byte-exact, answers read into the
// module's state, and a trace that never holds the PIN or PID.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "each_block_refused.h"
#include "gtest/gtest.h"
#include "guidenet/prb_upload.h"
#include "guidenet/qz_common.h"
#include "guidenet/qznet.h"
#include "loopback_http.h"
#include "platform/root_testing.h"

namespace {

// Checks the probe service in both directions: request builders against exact body text, and
// answer parsers against their return value, the results they hand out and the stored error code.
// Codes read at logon stay in globals and go into later requests, so tests either parse a logon
// answer first or set the codes directly. The fixture clears parsed results and the error code
// around this shared state. Upload bodies are also decoded back to the binary probe record to
// check its bytes.
const std::string kPrbHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

int Parse(const std::string& answer) { return PRB_LogonParse(answer.data(), static_cast<int>(answer.size())); }

// The probe record inside an upload body's gpsdata value.
std::vector<uint8_t> RecordOf(const std::string& body) {
  // The marker is eight characters long, and the value runs to the next '&'. Percent-encoding
  // keeps that character out of the value itself.
  const size_t start = body.find("gpsdata=") + 8;
  const std::string value = body.substr(start, body.find('&', start) - start);
  std::string base64;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%') {
      base64 += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
      // Skips the two hex digits; the loop's own step then passes the '%'. For example, "%2B"
      // becomes one '+', and reading resumes three characters on.
      i += 2;
    } else {
      base64 += value[i];
    }
  }
  // Base64 turns four characters into at most three bytes, so a buffer of the text's length is
  // enough; it is cut to the decoded count afterwards.
  std::vector<uint8_t> record(base64.size());
  int count = 0;
  PRB_Base64Decode(base64.data(), static_cast<int>(base64.size()), &count, record.data());
  record.resize(static_cast<size_t>(count));
  return record;
}

class ProbeUpload : public ::testing::Test {
 protected:
  // Parsed results and the error code live in the module and outlast a call, so a test must not
  // start with those of the one before.
  void SetUp() override {
    PRB_ParseRealse();
    PRB_ClearErrorCode();
  }
  void TearDown() override { PRB_ParseRealse(); }
};

TEST_F(ProbeUpload, LogonRequestAndAnswer) {
  PrbLogonInput input{};
  // Two bytes are copied without a terminator; the zeroed input supplies it.
  std::memcpy(input.userCode, "u1", 2);
  std::memcpy(input.deviceId, "d-9 x", 5);
  char out[PRB_LOGON_REQUEST_MAX];
  ASSERT_EQ(PRB_LogonCombStr(&input, out), 1);
  // The '-' of the device id stays while the space becomes %20. PRB_URLEnGBKCode, tested below,
  // encodes both.
  EXPECT_STREQ(out, "cmdtype=logon&usercode=u1&userbatch=0&deviceid=d-9%20x");
  // Fills the field to its last byte, leaving no terminator inside it, and the request must be
  // refused.
  std::memset(input.userCode, 'u', sizeof input.userCode);  // 101 characters
  EXPECT_EQ(PRB_LogonCombStr(&input, out), 0);

  // A readable status other than 0 fails the logon and becomes the error code itself.
  EXPECT_EQ(Parse(kPrbHead + "<response type=\"logon_v2\"><status>3</status></response>"), 0);
  EXPECT_EQ(PRB_GetErrorCode(), 3);
  ASSERT_EQ(Parse(kPrbHead + "<response type=\"logon_v2\"><status>0</status><pincode>P1</pincode>"
                              "<pid>4242</pid></response>"),
            1)
      << "the type need only contain logon";
  EXPECT_STREQ(g_pincode, "P1");
  EXPECT_STREQ(g_pidcode, "4242");
  EXPECT_EQ(Parse(kPrbHead + "<response type=\"logon\"><status>0</status><pincode>" + std::string(300, 'p') +
                  "</pincode><pid>1</pid></response>"),
            0);
  EXPECT_STREQ(g_pincode, "P1") << "a code too long keeps the codes";
  EXPECT_EQ(Parse(kPrbHead + "<response type=\"logon\"><status>12345678901</status></response>"), 0);
  EXPECT_EQ(Parse("<response"), 0);
  EXPECT_EQ(PRB_LogonParse(nullptr, 40), 0) << "no answer";
  EXPECT_EQ(PRB_LogonParse("<response/>", 0), 0) << "an empty answer";
  EXPECT_EQ(PRB_GetErrorCode(), PRB_STATUS_NOT_PARSED);
}

TEST_F(ProbeUpload, BoardPictureRequests) {
  // The space in the PIN code makes its encoding visible in each expected body.
  ASSERT_EQ(Parse(kPrbHead + "<response type=\"logon\"><status>0</status><pincode>P 1</pincode>"
                              "<pid>7</pid></response>"),
            1);
  struct Case {
    PrbBoardInput input;
    const char* body;  // null: refused
  };
  // The city code is rounded down to the code of its picture: 110105 becomes 110000 and 500231
  // becomes 500000, losing four digits, while 320102 becomes 320100, losing two. A scale flag of 2
  // counts as true, like any nonzero value. Codes of zero or below are refused.
  const Case cases[] = {
      {{110105, 480, 272, 1}, "cmdtype=boardpic&pincode=P%201&picid=110000&size=480*272&whscale=true"},
      {{500231, 800, 480, 0}, "cmdtype=boardpic&pincode=P%201&picid=500000&size=800*480&whscale=false"},
      {{320102, 320, 240, 2}, "cmdtype=boardpic&pincode=P%201&picid=320100&size=320*240&whscale=true"},
      {{0, 480, 272, 1}, nullptr},
      {{-5, 480, 272, 1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.city);
    char out[PRB_BOARD_REQUEST_MAX];
    // The filler and the length of -1 are values the builder would not produce, so a refused call
    // can be seen to have written neither.
    std::memset(out, '#', sizeof out);
    int length = -1;
    if (c.body == nullptr) {
      EXPECT_EQ(PRB_BoardPicCombStr(&c.input, out, &length), 0);
      EXPECT_EQ(out[0], '#');
      EXPECT_EQ(length, -1);
      continue;
    }
    ASSERT_EQ(PRB_BoardPicCombStr(&c.input, out, &length), 1);
    EXPECT_STREQ(out, c.body);
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.body)));
  }
  char out[PRB_BOARD_REQUEST_MAX];
  EXPECT_EQ(PRB_BoardPicCombStr(nullptr, out, nullptr), 0);
}

// Letters and digits stay, every other byte (GBK too) becomes %XX; nothing
// terminates the output.
TEST_F(ProbeUpload, UrlEncodingWithoutTerminator) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // The GBK pair has bytes above 0x7F, which are negative where char is signed; the expected
  // %D6%D0 holds only if they are converted as unsigned. Empty text gives length 0 and writes
  // nothing.
  const Case cases[] = {
      {"Ab9", "Ab9"}, {"a b", "a%20b"}, {"\xD6\xD0", "%D6%D0"}, {"-._~", "%2D%2E%5F%7E"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[32];
    std::memset(out, '#', sizeof out);
    const size_t length = std::strlen(c.encoded);
    ASSERT_EQ(PRB_URLEnGBKCode(c.text, out), static_cast<int>(length));
    // The output has no terminator, so the string is built from the returned length. The filler
    // must still stand right behind it.
    EXPECT_EQ(std::string(out, length), c.encoded);
    EXPECT_EQ(out[length], '#');
  }
  char out[4];
  EXPECT_EQ(PRB_URLEnGBKCode(nullptr, out), 0);
  EXPECT_EQ(PRB_URLEnGBKCode("a", nullptr), 0);
}

TEST_F(ProbeUpload, UploadBodies) {
  // Sets the codes as a logon would have left them; the copied lengths include the terminators.
  std::memcpy(g_pincode, "P1", 3);
  std::memcpy(g_pidcode, "4242", 5);
  std::vector<PrbGpsRecord> gps(12);
  for (int i = 0; i < 12; ++i) {
    gps[i].longitude = 116000000 + i;
    gps[i].latitude = 40000000;
    gps[i].hour = 8;
    gps[i].second = static_cast<uint8_t>(i);
    gps[i].heading = 90;
    // Twelve records are given but only ten are sent. This speed does not fit in a byte and sits
    // past the tenth, so it would show if the builder had altered it.
    gps[i].speed = i == 11 ? 300 : 20;
  }
  // Pairs of x and y in millionths of a degree, so 116000000 is written as 116.000000. The count
  // below is in points, not in numbers.
  const int32_t shape[] = {116000000, 40000000, 50000000, 40000000, 117000000, 41000000};
  PrbUploadInput input{};
  input.gps = gps.data();
  input.gpsCount = 12;
  input.shapePoints = shape;
  input.shapeCount = 3;
  input.incident = 1;
  char* body = nullptr;
  int length = 0;
  ASSERT_EQ(PRB_UploadPCDCombStr(&input, &body, &length), 1);
  const std::string text(body, static_cast<size_t>(length));
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(text.rfind("cmdtype=trafficinfo&pincode=P1&datatype=2&gpsdata=", 0), 0u);
  const std::string tail = "&compress=0&frontcoords=116.000000,40.000000;117.000000,41.000000&flag=16";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "x = 50000000 is left out";
  const std::vector<uint8_t> record = RecordOf(text);
  // With last direction the header takes 1 + 2 + 8 + 1 + 4 + 4 + 2 + 1 = 23 bytes, and the nine
  // older points take 6 each: 23 + 54 = 77.
  ASSERT_EQ(record.size(), 77u) << "the first ten records, with last direction";
  // The state word follows the length byte, low byte first. 0x1000 is last direction, 0x0100
  // version 1, 0xC0 id and route, and 0x06 loaded and reliable. Bit 0 is clear because 8 o'clock
  // is before noon.
  EXPECT_EQ(record[1] | record[2] << 8, 0x11C6) << "reliable, loaded, has route, has id, version 1, last direction";
  // The length, state word and user id take 1 + 2 + 8 bytes, so the heading is at index 11.
  EXPECT_EQ(record[11], 45) << "heading / 2 of the newest (record 9)";
  EXPECT_EQ(gps[11].speed, 300) << "records past the tenth are not touched";

  input.incident = 0;
  input.forceUpload = 1;
  input.fullVolume = 1;
  input.shapePoints = nullptr;
  ASSERT_EQ(PRB_UploadPCDCombStr(&input, &body, &length), 1);
  // These 18 characters also show that frontcoords is gone: without shape points the flag follows
  // compress directly. Force upload and full volume together give 9.
  EXPECT_EQ(std::string(body).substr(std::strlen(body) - 18), "&compress=0&flag=9");
  // The count still says twelve; a null record pointer is refused all the same.
  input.gps = nullptr;
  EXPECT_EQ(PRB_UploadPCDCombStr(&input, &body, &length), 0);
}

TEST_F(ProbeUpload, UploadAnswers) {
  // Of the three items only the first becomes a road. The second is a clear section holding the
  // word NULL, and the third is plain text rather than a clear section. The update time 083015 is
  // split into 8, 30 and 15.
  const std::string good = kPrbHead +
      "<response><status>0</status><updatetime>083015</updatetime><front>"
      "<item><![CDATA[jam on ring 3]]></item><item><![CDATA[NULL]]></item><item>plain</item></front>"
      "<url>http://board/1.png</url></response>";
  PrbUploadResult result{};
  ASSERT_EQ(PRB_UploadPCDResultParse(good.data(), static_cast<int>(good.size()), &result), 1);
  ASSERT_EQ(result.roadCount, 1);
  EXPECT_STREQ(result.roads[0].text, "jam on ring 3");
  EXPECT_EQ(result.roads[0].hour, 8);
  EXPECT_EQ(result.roads[0].minute, 30);
  EXPECT_EQ(result.roads[0].second, 15);
  EXPECT_EQ(result.roads[0].valid, 1);
  ASSERT_EQ(result.hasBoard, 1);
  EXPECT_STREQ(result.board->url, "http://board/1.png");

  const std::string expired = kPrbHead + "<response><status>2</status></response>";
  EXPECT_EQ(PRB_UploadPCDResultParse(expired.data(), static_cast<int>(expired.size()), &result), 0);
  EXPECT_EQ(PRB_UploadPCDResultParse(expired.data(), static_cast<int>(expired.size()), &result), 0);
  // Each answer with status 2 adds one expiry, so two in a row give 2.
  EXPECT_EQ(g_nSessionExpiryNum, 2);
  EXPECT_EQ(g_pRoadDesc, nullptr);
  // Status 0 with neither items nor a URL still returns 0, under an error code of its own, but it
  // ends the run of expiries and sets the count back to zero.
  const std::string empty = kPrbHead + "<response><status>0</status></response>";
  EXPECT_EQ(PRB_UploadPCDResultParse(empty.data(), static_cast<int>(empty.size()), &result), 0);
  EXPECT_EQ(PRB_GetErrorCode(), PRB_STATUS_NO_CONTENT);
  EXPECT_EQ(g_nSessionExpiryNum, 0);

  // No answer, and answers the reader or the status cannot give a status
  // from: not parsed, nothing handed out.
  struct Refused {
    const char* what;
    std::string answer;
    // A length of -2 stands for the answer's real size; other values are passed on as they are.
    int length;
  };
  const Refused refused[] = {
      {"no answer", "", 0},
      {"a negative length", good, -1},
      {"no status", kPrbHead + "<response><updatetime>1</updatetime></response>", -2},
      {"a status too long", kPrbHead + "<response><status>1234567890123</status></response>", -2},
      {"not XML", kPrbHead + "<response><status>0</x>", -2},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    // Starts from an empty result, so that roads or a board left by an earlier answer cannot hide
    // what this call did.
    result = PrbUploadResult{};
    const int length = r.length == -2 ? static_cast<int>(r.answer.size()) : r.length;
    // The empty answer is passed as a null pointer, which is the case its name describes.
    EXPECT_EQ(PRB_UploadPCDResultParse(r.answer.empty() ? nullptr : r.answer.data(), length, &result), 0);
    EXPECT_EQ(result.roads, nullptr);
    EXPECT_EQ(result.hasBoard, 0);
    if (r.length == -2) {
      EXPECT_EQ(PRB_GetErrorCode(), PRB_STATUS_NOT_PARSED);
    }
  }

  // A new start of the module forgets the expiries counted so far.
  EXPECT_EQ(PRB_UploadPCDResultParse(expired.data(), static_cast<int>(expired.size()), &result), 0);
  // The count was 0 before the refused answers, so a count of 1 here also shows that none of them
  // was left counted as an expiry.
  ASSERT_EQ(g_nSessionExpiryNum, 1);
  EXPECT_EQ(PRB_ParseInit(), 1);
  EXPECT_EQ(g_nSessionExpiryNum, 0);
}

TEST_F(ProbeUpload, TheTraceHoldsNoCodesAndNoPositions) {
  platform::ScopedRoot root;
  // The trace path is given as seen inside the temporary root, so its directory has to exist there
  // before tracing starts.
  std::filesystem::create_directories(root.path() + "/data");
  ASSERT_EQ(QZNetParseSetParam(QZNET_PARAM_TRACE_PATH, "/data/prb.log"), 1);
  // The switch travels in the pointer argument itself: the value 1 turns the trace on, and null
  // turns it off.
  QZNetParseSetParam(QZNET_PARAM_TRACE_ON, reinterpret_cast<const void*>(1));
  Parse(kPrbHead + "<response type=\"logon\"><status>0</status><pincode>PIN77</pincode><pid>PID88</pid></response>");
  PrbGpsRecord gps{};
  gps.longitude = 116123456;
  gps.latitude = 40654321;
  PrbUploadInput input{};
  input.gps = &gps;
  input.gpsCount = 1;
  char* body = nullptr;
  int length = 0;
  ASSERT_EQ(PRB_UploadPCDCombStr(&input, &body, &length), 1);
  // Trace settings are global and would outlive the temporary root, so both are reset before the
  // file is read.
  QZNetParseSetParam(QZNET_PARAM_TRACE_ON, nullptr);
  QZNetParseSetParam(QZNET_PARAM_TRACE_PATH, "");
  std::ifstream in(root.path() + "/data/prb.log");
  const std::string trace((std::istreambuf_iterator<char>(in)), {});
  // These two lines must be present first. An empty or missing trace would pass the search for
  // secrets without proving anything.
  EXPECT_NE(trace.find("PRB Logon Success"), std::string::npos);
  EXPECT_NE(trace.find("Gps number:1"), std::string::npos);
  for (const char* secret : {"PIN77", "PID88", "116123456", "40654321"}) {
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
  }
}

}  // namespace

namespace {

TEST_F(ProbeUpload, ConfigurationRequestAndAnswer) {
  // The '&' in the area would start a new field if it were left as it is, so it has to come out as
  // %26.
  PrbConfigInput input{1, "bei jing&x"};
  char out[PRB_CONFIG_REQUEST_MAX];
  ASSERT_EQ(PRB_ConfigfileCombStr(&input, out), 1);
  EXPECT_STREQ(out, "cmdtype=configfile&public=1&userbatch=0&area=bei%20jing%26x");
  EXPECT_EQ(PRB_ConfigfileCombStr(nullptr, out), 0);

  const std::string fixture = kPrbHead +
      "<response><status>0</status><timestamp>20260101123456789</timestamp>"
      "<public ver=\"12\"><citylist><city adcode=\"110000\" name=\"Beijing\"/><other/>"
      "<city adcode=\"310000\" name=\"Shanghai-with-a-name-longer-than-32\"/></citylist>"
      "<fcdconfig><interval>60</interval></fcdconfig></public></response>";
  // The request goes through a local HTTP exchange that answers with the fixture, so the body is
  // checked as it was sent and the parser reads what came back.
  const loopback::Exchange exchange = loopback::Post("/probe", "application/x-www-form-urlencoded", out, fixture);
  EXPECT_NE(exchange.request.find("\r\n\r\ncmdtype=configfile&public=1&userbatch=0&area=bei%20jing%26x"),
            std::string::npos);
  const std::string& answer = exchange.body;
  PrbConfigResult result{};
  ASSERT_EQ(PRB_ConfigfileParse(answer.data(), static_cast<int>(answer.size()), &result), 1);
  EXPECT_EQ(result.status, 0);
  EXPECT_STREQ(result.timestamp, "202601011234567") << "cut to a terminated 16-byte field";
  ASSERT_NE(result.publicConfig, nullptr);
  const PrbPublicConfig& config = *result.publicConfig;
  EXPECT_EQ(config.version, 12);
  ASSERT_EQ(config.cityCount, 2) << "one entry per city element";
  EXPECT_EQ(config.cities[0].adcode, 110000);
  EXPECT_STREQ(config.cities[0].name, "\"Beijing\"") << "the name as stored";
  EXPECT_EQ(config.cities[1].adcode, 310000);
  // The opening quote counts toward the field: 31 characters and a terminator fill 32 bytes, which
  // leaves 30 characters of the name and drops the closing quote.
  EXPECT_STREQ(config.cities[1].name, "\"Shanghai-with-a-name-longer-th") << "cut to the field";
  ASSERT_NE(config.interval, nullptr);
  EXPECT_EQ(*config.interval, 60);

  const std::string bare = kPrbHead + "<response><status>4</status></response>";
  // Unlike logon, a nonzero status is a successful parse here. The caller has to look at the
  // status and must expect a null configuration, even in a result reused from an earlier answer.
  ASSERT_EQ(PRB_ConfigfileParse(bare.data(), static_cast<int>(bare.size()), &result), 1);
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.publicConfig, nullptr);
  const std::string other = kPrbHead + "<answer><status>0</status></answer>";
  EXPECT_EQ(PRB_ConfigfileParse(other.data(), static_cast<int>(other.size()), &result), 0);
  EXPECT_EQ(PRB_ConfigfileParse("<response", 9, &result), 0);
  EXPECT_EQ(PRB_GetErrorCode(), PRB_STATUS_NOT_PARSED);
}

// Each block of the configuration's reading refused in turn: a configuration
// whose cities or interval got no memory is not handed out (the answer is
// not parsed); one handed out holds both.
TEST_F(ProbeUpload, AConfigurationWithoutMemoryForAPartIsNone) {
  const std::string answer = kPrbHead +
      "<response><status>0</status><public ver=\"12\"><citylist><city adcode=\"110000\" name=\"Beijing\"/>"
      "</citylist><fcdconfig><interval>60</interval></fcdconfig></public></response>";
  PrbConfigResult result{};
  int parsed = 0;
  fieldmemory::EachBlockRefused(
      [&] {
        // Each run starts from an empty result, so a pointer from the run before cannot pass for
        // one handed out now.
        result = PrbConfigResult{};
        return parsed = PRB_ConfigfileParse(answer.data(), static_cast<int>(answer.size()), &result);
      },
      [&] {
        // After a failed parse the only question is whether a configuration was handed out anyway;
        // 0 means that none was.
        if (parsed == 0) return result.publicConfig != nullptr ? 1 : 0;
        const PrbPublicConfig* config = result.publicConfig;
        EXPECT_NE(config, nullptr);
        // EXPECT does not stop the run, and ASSERT cannot be used in a lambda that returns a
        // value, so null is checked again before it is read.
        if (config == nullptr) return 0;
        EXPECT_EQ(config->cityCount, 1);
        if (config->cityCount == 1) {
          EXPECT_EQ(config->cities[0].adcode, 110000);
        }
        EXPECT_NE(config->interval, nullptr);
        if (config->interval != nullptr) {
          EXPECT_EQ(*config->interval, 60);
        }
        return 1;
      },
      fieldmemory::Whole{1, {0}, 1});
}

TEST_F(ProbeUpload, FrontTrafficAnswer) {
  const std::string answer = kPrbHead +
      "<response><status>0</status><timestamp>123</timestamp><cities ver=\"v7\">"
      "<city adcode=\"440300\" name=\"Shenzhen\" ver=\"3\"/><city adcode=\"110000\" name=\"Beijing\" ver=\"5\"/>"
      "</cities></response>";
  PrbFrontTrafficResult result{};
  ASSERT_EQ(PRB_FrontTrafficConfigParse(answer.data(), static_cast<int>(answer.size()), &result), 1);
  EXPECT_STREQ(result.timestamp, "123");
  EXPECT_STREQ(result.version, "v7") << "quotes removed";
  ASSERT_EQ(result.cityCount, 2);
  EXPECT_EQ(result.cities[0].adcode, 440300);
  // This parser strips the quotes from attribute values, while the configuration parser above
  // keeps them.
  EXPECT_STREQ(result.cities[0].name, "Shenzhen");
  EXPECT_STREQ(result.cities[1].version, "5");
  // The caller gives the city list back once it has read it; the strings checked above must not be
  // used after this.
  PRB_FrontTrafficCityListRealse(result.cities);

  PrbFrontTrafficResult refused{};
  // The answer does carry a city, so the null list below shows that a nonzero status alone holds
  // the list back.
  const std::string busy = kPrbHead + "<response><status>5</status><cities><city adcode=\"1\"/></cities></response>";
  EXPECT_EQ(PRB_FrontTrafficConfigParse(busy.data(), static_cast<int>(busy.size()), &refused), 0);
  EXPECT_EQ(PRB_GetErrorCode(), 5);
  EXPECT_EQ(refused.cities, nullptr);
  EXPECT_EQ(PRB_FrontTrafficConfigParse("<<", 2, &refused), 0);
  EXPECT_EQ(PRB_GetErrorCode(), PRB_STATUS_NOT_PARSED);
}

TEST_F(ProbeUpload, BoardPictureErrorAnswer) {
  struct Case {
    std::string answer;
    int result;
    int32_t status;
  };
  // The return value says only whether a status could be read: 7 and 0 both give 1. An overlong,
  // absent or unparsable status gives 0.
  const Case cases[] = {
      {kPrbHead + "<response><status>7</status></response>", 1, 7},
      {kPrbHead + "<response><status>0</status></response>", 1, 0},
      {kPrbHead + "<response><status>12345678901</status></response>", 0, PRB_STATUS_NOT_PARSED},
      {kPrbHead + "<response><nostatus/></response>", 0, PRB_STATUS_NOT_PARSED},
      {"<response", 0, PRB_STATUS_NOT_PARSED},
  };
  for (const Case& c : cases) {
    // No case expects -5, so the check shows that the parser writes the status on failure too,
    // with the same value as the error code.
    int32_t status = -5;
    EXPECT_EQ(PRB_BoardPicErrorParse(c.answer.data(), static_cast<int>(c.answer.size()), &status), c.result)
        << c.answer;
    EXPECT_EQ(status, c.status) << c.answer;
    EXPECT_EQ(PRB_GetErrorCode(), c.status) << c.answer;
  }
}

TEST_F(ProbeUpload, AnswerAccessors) {
  XmlAccessorOps ops{};
  XmlFileAccessor accessor{};
  const std::string answer = kPrbHead + "<response type=\"logon\"><status>3</status><pid>9</pid></response>";
  ASSERT_EQ(PRB_ImportXMLData(&ops, &accessor, answer.data(), static_cast<int>(answer.size())), 1);
  PtxNode* type = PRB_GetPcdType(&accessor, &ops);
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(static_cast<PtxAttribute*>(type->data)->value, "\"logon\"");
  PtxNode* status = PRB_GetPCDStatus(&accessor, &ops, "status");
  ASSERT_NE(status, nullptr);
  // The lookup returns the text node inside the named element, not the element, so its data is
  // read as text.
  EXPECT_STREQ(static_cast<PtxText*>(status->data)->text, "3");
  PtxNode* pid = PRB_GetPcdLogon(&accessor, &ops, "pid");
  ASSERT_NE(pid, nullptr);
  EXPECT_STREQ(static_cast<PtxText*>(pid->data)->text, "9");
  // A field the answer lacks comes back as null, so callers must check before they use the node's
  // data.
  EXPECT_EQ(PRB_GetPcdLogon(&accessor, &ops, "pincode"), nullptr);
  PRB_ReleaseXmlFileAccessor(&accessor);
}

}  // namespace
