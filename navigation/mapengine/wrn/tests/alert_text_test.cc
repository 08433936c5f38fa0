// Alert texts compared as bytes: English as written, Chinese as the GBK bytes
// that iconv makes of the UTF-8 pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mapwriter/formats.h"
#include "wrn/alert_text.h"

namespace {

using mapwriter::Gbk;

// Checks WRN_BuildAlertText through tables of inputs and exact expected bytes, run by Built, which
// also expects a return of 1. Further tests cover the inputs that must leave the buffer alone and
// the cut at kAlertTextBytes.
struct TextCase {
  int32_t type, limit, distance, code, language;
  std::string expected;
};

std::string Built(const TextCase& c) {
  char text[128];
  // The filler makes a missing terminator show up as trailing x's in the comparison, and the last
  // byte stops the read.
  std::memset(text, 'x', sizeof text);
  text[sizeof text - 1] = '\0';
  EXPECT_EQ(WRN_BuildAlertText(c.type, c.limit, c.distance, c.code, c.language, text), 1);
  return text;
}

TEST(WrnAlertText, EnglishTexts) {
  // The rows at 40 and 50 metres sit on either side of where the distance starts to be spoken.
  const TextCase cases[] = {
      {4, 60, 300, 3, 1, "[n2]In about 300 meters, speed camera is located, speed limit, 60 kilometers. Speeding warning.[n0]"},
      {4, 0, 40, 1, 1, "[n2] speed camera is located[n0]"},
      {4, 0, 50, 1, 1, "[n2]In about 50 meters, speed camera is located[n0]"},
      {101, 80, 90, 3, 1, "[n2]Ahead, speed limit, 80 kilometers. Speeding warning.[n0]"},
      {1, 0, 90, 1, 1, "[n2]Ahead, speed limit[n0]"},
      {5, 60, 120, 3, 1, "[n2]In about 120 meters, traffic camera is located[n0]"},
      {29, 0, 10, 1, 1, "[n2] traffic camera is located[n0]"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Built(c), c.expected) << c.type << " " << c.distance;
}

TEST(WrnAlertText, ChineseTextsAreGbk) {
  // Languages 0 and 2 both give Chinese, and type 101 speaks its limit even when it is 0.
  const TextCase cases[] = {
      {101, 80, 300, 1, 0, "[n2]" + Gbk("前方限速") + "80" + Gbk("公里") + "[n0]"},
      {101, 0, 300, 1, 2, "[n2]" + Gbk("前方限速") + "0" + Gbk("公里") + "[n0]"},
      {4, 60, 300, 3, 0,
       "[n2]" + Gbk("前方大约") + "300" + Gbk("米有限速摄像头限速") + "60" + Gbk("公里，您已超速！") + "[n0]"},
      {5, 0, 30, 1, 0, "[n2]" + Gbk("前方有违章摄像头") + "[n0]"},
      {28, 0, 200, 1, 0, "[n2]" + Gbk("前方大约") + "200" + Gbk("米有监控摄像头") + "[n0]"},
      {29, 0, 30, 1, 0, "[n2]" + Gbk("前方有专用道摄像头") + "[n0]"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Built(c), c.expected) << c.type << " " << c.distance;
}

TEST(WrnAlertText, NothingWrittenWithoutAText) {
  // Having no text to give still returns 1; only a negative type or a null buffer, tested below,
  // returns 0.
  for (const TextCase& c : {TextCase{127, 80, 300, 1, 1, ""}, TextCase{4, 60, 300, 0, 1, ""},
                            TextCase{12, 0, 300, 1, 0, ""}, TextCase{127, 80, 300, 1, 0, ""}}) {
    char text[8] = "keep";
    EXPECT_EQ(WRN_BuildAlertText(c.type, c.limit, c.distance, c.code, c.language, text), 1);
    EXPECT_STREQ(text, "keep") << c.type;
  }
  char text[8] = "keep";
  EXPECT_EQ(WRN_BuildAlertText(-1, 0, 0, 1, 1, text), 0);
  EXPECT_EQ(WRN_BuildAlertText(4, 0, 0, 1, 1, nullptr), 0);
}

TEST(WrnAlertText, LongTextsStopAtTheirLimit) {
  char text[200];
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(WRN_BuildAlertText(4, 1000000, 2000000000, 3, 1, text), 1);
  EXPECT_EQ(std::strlen(text), size_t(wrn::kAlertTextBytes));
  // The terminator sits at kAlertTextBytes, so the byte after it must still be filler.
  EXPECT_EQ(text[wrn::kAlertTextBytes + 1], 'x');
}

}  // namespace
