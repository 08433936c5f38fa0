// The user's report: the multipart body byte-exact (sent to a loopback
// server), its signature, and the fields it refuses.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "evr_test_util.h"
#include "gtest/gtest.h"
#include "guidenet/evr_event.h"
#include "guidenet/qz_sign.h"
#include "loopback_http.h"

namespace {

// Written out instead of taken from the source, so a changed token fails the test. It has two more
// dashes than the boundary named in the Content-Type header below.
const std::string kLine = "-----------------------------7ddcc1a3104a0";

std::string Part(const std::string& name, const std::string& value) {
  return kLine + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// Builds the expected signature independently: the joined fields and the constant are hashed with
// OpenSSL, then put in upper case. The constant's buffer has one byte more for its NUL.
std::string EventSignature(const std::string& fields) {
  char constant[qz::kSigningConstantLength + 1];
  qz::SigningConstant(qz::SigningFamily::kTrafficEvents, constant);
  char hex[40];
  qztest::OpenSslMd5(hex, sizeof hex, (fields + constant).c_str());
  std::string digest = hex;
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return digest;
}

// A report that is accepted as it stands. It starts zeroed, so the copies without a terminator
// still end in a NUL. The address goes in as GBK and is expected as UTF-8 in the body.
EvrReport Report() {
  EvrReport report{};
  std::memcpy(report.channel, "ch1", 3);
  std::memcpy(report.appid, "app7", 4);
  report.longitude = 116397128;
  report.latitude = 39916527;
  report.layerid = 1050;
  report.layertag = 3;
  const std::string address = evrtest::Gbk("长安街");
  std::memcpy(report.address, address.data(), address.size());
  std::memcpy(report.content, "jam", 3);
  return report;
}

// Sends the report to a buffer sized by its photo and checks the result. The text is taken by
// length because a photo may contain NUL bytes; a refused report gives an empty string.
std::string Body(const EvrReport& report, int expected = 1) {
  std::vector<char> out(EVR_UPLOAD_BODY_MAX(report.photoLength));
  int length = -1;
  EXPECT_EQ(EVR_UserTrafficUpload_CombStr(&report, out.data(), &length), expected);
  return expected == 1 ? std::string(out.data(), static_cast<size_t>(length)) : std::string();
}

TEST(EvrReports, MultipartBodies) {
  evrtest::Hooks hooks(true, true);
  EvrReport report = Report();
  // Latitude comes before longitude in the parts, but the signed text is "ch1", "116.397128",
  // "39.916527".
  const std::string fields = Part("output", "json") + Part("appid", "app7") + Part("latitude", "39.916527") +
                             Part("longitude", "116.397128") + Part("content", "jam") + Part("layerid", "1050") +
                             Part("layertag", "3") + Part("address", "长安街") + Part("channel", "ch1") +
                             Part("sign", EventSignature("ch1116.39712839.916527"));
  EXPECT_EQ(Body(report), fields + kLine + "--\r\n") << "without a photo the closing line follows the sign part";

  // Holds a NUL and a CR LF on purpose: the photo is copied by length and is not subject to the
  // check on text values.
  const uint8_t photo[] = {0xFF, 0xD8, 0x00, 0x0D, 0x0A, 0xFF, 0xD9};
  report.photo = photo;
  report.photoLength = sizeof photo;
  const std::string body = Body(report);
  const std::string photoPart = kLine +
      "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"EVR.jpg\"\r\nContent-Type: image/jpg\r\n\r\n" +
      std::string(reinterpret_cast<const char*>(photo), sizeof photo) + "\r\n";
  EXPECT_EQ(body, fields + photoPart + kLine + "--\r\n") << "the length counts the photo's NUL byte";

  const loopback::Exchange exchange = loopback::Post(
      "/event/upload", "multipart/form-data; boundary=---------------------------7ddcc1a3104a0", body,
      "{\"result\":\"true\"}");
  // The server must have received the body to the last byte, so the request has to end with it.
  EXPECT_EQ(exchange.request.substr(exchange.request.size() - body.size()), body);
}

TEST(EvrReports, RefusedReports) {
  struct Case {
    const char* what;
    void (*change)(EvrReport&);
    int result;
  };
  // One field is changed at a time in a report that is otherwise accepted, so the result can be
  // traced to that field.
  const Case cases[] = {
      {"no appid", [](EvrReport& r) { r.appid[0] = '\0'; }, 2},
      {"longitude 0", [](EvrReport& r) { r.longitude = 0; }, 2},
      {"negative latitude", [](EvrReport& r) { r.latitude = -5; }, 2},
      {"layerid 0", [](EvrReport& r) { r.layerid = 0; }, 2},
      {"layertag 0", [](EvrReport& r) { r.layertag = 0; }, 2},
      {"CR LF in the content", [](EvrReport& r) { std::memcpy(r.content, "a\r\nb", 5); }, 2},
      {"a line feed in the channel", [](EvrReport& r) { std::memcpy(r.channel, "c\n", 3); }, 2},
      {"the boundary in the address",
       [](EvrReport& r) { std::snprintf(r.address, sizeof r.address, "x---------------------------7ddcc1a3104a0"); },
       2},
  };
  // No conversion hook is needed: the texts are copied as they are, and these refusals come before
  // signing.
  evrtest::Hooks hooks(true, false);
  for (const Case& c : cases) {
    EvrReport report = Report();
    c.change(report);
    std::vector<char> out(EVR_UPLOAD_BODY_MAX(0));
    int length = 0;
    EXPECT_EQ(EVR_UserTrafficUpload_CombStr(&report, out.data(), &length), c.result) << c.what;
  }
  const EvrReport report = Report();
  // A null pointer is answered with 0 before the fields are looked at, even when the report is a
  // good one.
  EXPECT_EQ(EVR_UserTrafficUpload_CombStr(&report, nullptr, nullptr), 0);
  EXPECT_EQ(EVR_UserTrafficUpload_CombStr(nullptr, nullptr, nullptr), 0);
}

// Reports failure, since a result above 0 counts as converted, and writes nothing.
int FailingConversion(char*, int, const char*) { return 0; }

TEST(EvrReports, SigningNeedsTheHooks) {
  const EvrReport report = Report();
  {
    // Conversion works but there is no digest function, so signing fails with 3. The inner scope
    // ends these hooks before the next set is made.
    evrtest::Hooks hooks(false, true);
    Body(report, 3);
  }
  evrtest::Hooks hooks(true, false);
  // Set after the hooks, which leaves MD5 in place. Address and content become empty and pass the
  // field checks, so the 3 comes from the failed conversion of the signed text.
  EVR_SetCodeTransFunc(FailingConversion, nullptr);
  Body(report, 3);
}

}  // namespace
