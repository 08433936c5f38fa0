// Safety alert texts. The Chinese pieces are GBK bytes, like every map text.
#include "wrn/alert_text.h"

#include <cstdio>
#include <string>

#include "wrn/safety_types.h"

namespace wrn {
namespace {

namespace gbk {
// Hex escapes keep these bytes GBK whatever encoding the source is saved in.
constexpr const char* kComma = "\xA3\xAC";
constexpr const char* kSpeeding = "\xC4\xFA\xD2\xD1\xB3\xAC\xCB\xD9\xA3\xA1";
constexpr const char* kLimitWord = "\xCF\xDE\xCB\xD9";
constexpr const char* kKilometres = "\xB9\xAB\xC0\xEF";
constexpr const char* kAhead = "\xC7\xB0\xB7\xBD";
constexpr const char* kAbout = "\xB4\xF3\xD4\xBC";
constexpr const char* kMetres = "\xC3\xD7";
constexpr const char* kThereIs = "\xD3\xD0";
constexpr const char* kSpeedCamera = "\xCF\xDE\xCB\xD9\xC9\xE3\xCF\xF1\xCD\xB7";
constexpr const char* kViolationCamera = "\xCE\xA5\xD5\xC2\xC9\xE3\xCF\xF1\xCD\xB7";
constexpr const char* kSurveillanceCamera = "\xBC\xE0\xBF\xD8\xC9\xE3\xCF\xF1\xCD\xB7";
constexpr const char* kBusLaneCamera = "\xD7\xA8\xD3\xC3\xB5\xC0\xC9\xE3\xCF\xF1\xCD\xB7";
}  // namespace gbk

// A distance is told only from 50 metres on.
constexpr int32_t kToldDistance = 49;

// Cuts the result at kAlertTextBytes bytes. The arguments go through C varargs, so each must match
// its format exactly: strings as c_str(), never as std::string.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char buffer[kAlertTextBytes + 1];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// kLastZone itself is left out, so type 127 falls through to the empty text in both languages.
bool IsLimitText(int32_t type) { return type == kUserSpeedLimit || (type >= kFirstZone && type < kLastZone); }

// Builds the optional phrases first, each empty when it does not apply, so that one format per
// kind of point covers every combination.
std::string EnglishText(int32_t type, int32_t limit, int32_t distance, int32_t code) {
  const std::string speeding = (code & kSpeedingText) ? " Speeding warning." : "";
  std::string limitPhrase;
  // The limit sentence already says "speed limit", so only the speed camera's phrase repeats the
  // words: a limit of 60 gives ", speed limit, 60 kilometers." there and ", 60 kilometers." for a
  // zone. A limit of 0 or less adds nothing.
  if (limit > 0) limitPhrase = Format(type == kSpeedCamera ? ", speed limit, %d kilometers." : ", %d kilometers.", limit);
  if (IsLimitText(type)) return Format("[n2]Ahead, speed limit%s%s[n0]", limitPhrase.c_str(), speeding.c_str());
  // 50 gives "In about 50 meters,"; 49 gives no distance. The cast to long matches %ld.
  const std::string near = distance > kToldDistance ? Format("In about %ld meters,", long(distance)) : "";
  if (type == kSpeedCamera)
    return Format("[n2]%s speed camera is located%s%s[n0]", near.c_str(), limitPhrase.c_str(), speeding.c_str());
  // These cameras are told without limit or speeding phrase, even when the code asks for the
  // latter.
  if (type == kViolationCamera || type == kSurveillanceCamera || type == kBusLaneCamera)
    return Format("[n2]%s traffic camera is located[n0]", near.c_str());
  // Empty means "no text for this type", for example a sign; WRN_BuildAlertText then leaves the
  // caller's buffer alone.
  return std::string();
}

std::string ChineseText(int32_t type, int32_t limit, int32_t distance, int32_t code) {
  const std::string speeding = (code & kSpeedingText) ? Format("%s%s", gbk::kComma, gbk::kSpeeding) : "";
  const std::string limitPhrase = limit > 0 ? Format("%s%d%s", gbk::kLimitWord, limit, gbk::kKilometres) : "";
  if (IsLimitText(type))
    return Format("[n2]%s%s%d%s%s[n0]", gbk::kAhead, gbk::kLimitWord, limit, gbk::kKilometres, speeding.c_str());
  const std::string near = distance > kToldDistance ? Format("%s%ld%s", gbk::kAbout, long(distance), gbk::kMetres) : "";
  if (type == kSpeedCamera)
    return Format("[n2]%s%s%s%s%s%s[n0]", gbk::kAhead, near.c_str(), gbk::kThereIs, gbk::kSpeedCamera,
                  limitPhrase.c_str(), speeding.c_str());
  // A null camera marks a type without a text, and must be caught before Format, since %s needs a
  // real string.
  const char* camera = type == kViolationCamera      ? gbk::kViolationCamera
                       : type == kSurveillanceCamera ? gbk::kSurveillanceCamera
                       : type == kBusLaneCamera      ? gbk::kBusLaneCamera
                                                     : nullptr;
  if (camera == nullptr) return std::string();
  return Format("[n2]%s%s%s%s[n0]", gbk::kAhead, near.c_str(), gbk::kThereIs, camera);
}

}  // namespace
}  // namespace wrn

// The caller's buffer must hold kAlertTextBytes + 1 bytes. It stays untouched on a return of 0,
// and also on 1 when there is nothing to say, so a caller should set it to an empty string
// beforehand.
int WRN_BuildAlertText(int32_t type, int32_t speedLimit, int32_t distance, int32_t textCode, int32_t language,
                       char* text) {
  if (text == nullptr || type < 0) return 0;
  if (!(textCode & wrn::kMainText)) return 1;
  const std::string built = language == wrn::kEnglish ? wrn::EnglishText(type, speedLimit, distance, textCode)
                                                      : wrn::ChineseText(type, speedLimit, distance, textCode);
  if (!built.empty()) std::snprintf(text, wrn::kAlertTextBytes + 1, "%s", built.c_str());
  return 1;
}
