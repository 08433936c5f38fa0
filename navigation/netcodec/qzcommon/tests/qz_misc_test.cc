// Base64, signatures with the signing settings, and T_NaviLog.
#include <cutils/properties.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_sign.h"
#include "platform/root_testing.h"
#include "qz_test_hooks.h"

namespace {

// The return value sets the length of the result. The buffer is larger than the encoding needs: 57
// bytes give 76 characters and a line break, 78 in all, against 122 bytes here.
std::string Encode(const std::string& data) {
  std::vector<char> out(data.size() * 2 + 8, '#');
  const int n = PRB_Base64Encode(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()),
                                 out.data());
  return std::string(out.data(), static_cast<size_t>(n));
}

TEST(QzBase64, EncodesWithLineBreaksAndDecodesBack) {
  const std::pair<std::string, std::string> vectors[] = {
      {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Encode(plain), encoded) << plain;
  std::string line;
  // The 24 bits of FB EF BE split into four groups of 62, the '+' of the alphabet. Nineteen groups
  // of three bytes fill one line of 76 characters.
  for (int i = 0; i < 19; ++i) line += "\xFB\xEF\xBE";  // "++++"
  EXPECT_EQ(Encode(line), std::string(76, '+') + "\r\n") << "a full line ends with CR LF";
  // One byte more starts a second line behind the break.
  EXPECT_EQ(Encode(line + "f"), std::string(76, '+') + "\r\nZg==");

  std::string data;
  // The product is cut to a byte and gives 200 different values, many of them outside ASCII. As
  // 200 is not a multiple of three, the text ends in padding, and it is long enough to contain
  // line breaks.
  for (int i = 0; i < 200; ++i) data += static_cast<char>(i * 7);
  const std::string text = Encode(data);
  std::vector<uint8_t> back(data.size() + 3);
  int count = 0;
  // Succeeding here requires the decoder to pass over the CR LF pairs that Encode left in the
  // text.
  ASSERT_EQ(PRB_Base64Decode(text.data(), static_cast<int>(text.size()), &count, back.data()), 1);
  ASSERT_EQ(count, static_cast<int>(data.size()));
  EXPECT_EQ(std::string(back.begin(), back.begin() + count), data);
  count = 0;
  // Padding in the middle does not end the decoding: "Zm8=" gives "fo" and "Zg==" then adds "f".
  EXPECT_EQ(PRB_Base64Decode("Zm8=Zg==", 8, &count, back.data()), 1);
  EXPECT_EQ(std::string(back.begin(), back.begin() + count), "fof");
  count = 0;
  EXPECT_EQ(PRB_Base64Decode("Zm9v*Zm8=", 9, &count, back.data()), 0) << "outside the alphabet";
  // The three bytes decoded before the '*' are still counted, although the call reports failure.
  EXPECT_EQ(count, 3);
}

TEST(QzSign, Md5HookUpperCaseAndConversion) {
  char digest[QZ_SIGN_DIGEST_SIZE];
  // This must run before a hook is installed, because g_MD5 is null at the start.
  EXPECT_EQ(MD5Func(digest, sizeof digest, "abc"), 0) << "no MD5 hook";
  // Without the conversion hook the text is digested byte for byte, so the published MD5 values
  // apply.
  qztest::Hooks md5Only(true, false);
  const std::pair<const char*, const char*> rfc1321[] = {{"", "D41D8CD98F00B204E9800998ECF8427E"},
                                                         {"a", "0CC175B9C0F1B6A831C399E269772661"},
                                                         {"abc", "900150983CD24FB0D6963F7D28E17F72"},
                                                         {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"}};
  for (const auto& [text, hex] : rfc1321) {
    ASSERT_EQ(MD5Func(digest, sizeof digest, text), 1);
    EXPECT_STREQ(digest, hex) << text;
  }
  char direct[QZ_SIGN_DIGEST_SIZE];
  qztest::Hooks both(true, true);
  // The GBK character D6 D0 is E4 B8 AD in UTF-8, so the digest must equal the one taken directly
  // over those three bytes.
  ASSERT_EQ(MD5Func(digest, sizeof digest, "\xD6\xD0"), 1);
  qztest::OpenSslMd5(direct, sizeof direct, "\xE4\xB8\xAD");
  // MD5Func returns upper case, so the direct digest is raised to match. The cast matters because
  // toupper is undefined for negative char values.
  for (char& c : direct) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_STREQ(digest, direct) << "digested as UTF-8";
  // FF FF is not a GBK character, so the conversion fails and no digest is made.
  EXPECT_EQ(MD5Func(digest, sizeof digest, "\xFF\xFF"), 0) << "a failed conversion";
}

// The signing constants are settings: a 33-character value is used, any
// other falls back to the default.
TEST(QzSign, ConstantsComeFromTheSettings) {
  platform::ScopedRoot root;
  std::filesystem::create_directories(root.path() + "/dev/__properties__");
  qztest::Hooks hooks(true, false);
  // Computes the expected signature without MD5Func, so that Sign is checked against an
  // independent result.
  const auto expected = [](const std::string& text) {
    char hex[QZ_SIGN_DIGEST_SIZE];
    qztest::OpenSslMd5(hex, sizeof hex, text.c_str());
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(hex);
  };
  char digest[QZ_SIGN_DIGEST_SIZE];
  char constant[qz::kSigningConstantLength + 1];
  qz::SigningConstant(qz::SigningFamily::kServices, constant);
  ASSERT_EQ(std::strlen(constant), 33u);
  ASSERT_TRUE(qz::Sign(qz::SigningFamily::kServices, "user1116.5", digest));
  // The constant goes behind the fields, and the digest covers both as one text.
  EXPECT_EQ(digest, expected(std::string("user1116.5") + constant));

  char eventDefault[qz::kSigningConstantLength + 1];
  // Read before the property is set, so this is the fallback that the unusable values below must
  // lead back to.
  qz::SigningConstant(qz::SigningFamily::kTrafficEvents, eventDefault);
  // One marker character and 32 digits, the exact length that SigningConstant accepts.
  const std::string configured = "K0123456789abcdef0123456789ABCDEF";
  ASSERT_EQ(property_set("persist.navi.sign.event", configured.c_str()), 0);
  ASSERT_TRUE(qz::Sign(qz::SigningFamily::kTrafficEvents, "ch", digest));
  EXPECT_EQ(digest, expected("ch" + configured));
  // The property set above belongs to the event family, so the services family must go on signing
  // with its own constant.
  ASSERT_TRUE(qz::Sign(qz::SigningFamily::kServices, "ch", digest));
  EXPECT_NE(digest, expected("ch" + configured)) << "each family has its own";

  // Three ways to be refused: 5 characters are too few, 34 too many, and 33 spaces have the right
  // length but are not printable by the rule used.
  for (const std::string& unusable : {std::string("short"), configured + "X", std::string(33, ' ')}) {
    ASSERT_EQ(property_set("persist.navi.sign.event", unusable.c_str()), 0);
    qz::SigningConstant(qz::SigningFamily::kTrafficEvents, constant);
    EXPECT_STREQ(constant, eventDefault) << unusable;
  }
  g_MD5 = nullptr;
  // A missing hook shows up as false, which a caller must check before using digest.
  EXPECT_FALSE(qz::Sign(qz::SigningFamily::kServices, "ch", digest)) << "unsigned without the hook";
}

TEST(QzNaviLog, AppendsToTheCallersFile) {
  platform::ScopedRoot root;
  // The directory has to exist beforehand; the last check shows that a missing one is not created.
  std::filesystem::create_directories(root.path() + "/data");
  EXPECT_EQ(T_NaviLog("one\n", "/data/navi.log"), 1);
  EXPECT_EQ(T_NaviLog("two\n", "/data/navi.log"), 1);
  std::ifstream in(root.path() + "/data/navi.log");
  // Both texts in order show that the second call appended and did not truncate.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "one\ntwo\n");
  EXPECT_EQ(T_NaviLog("x", "navi.log"), 0) << "relative";
  EXPECT_EQ(T_NaviLog("x", "/missing/navi.log"), 0);
}

}  // namespace
