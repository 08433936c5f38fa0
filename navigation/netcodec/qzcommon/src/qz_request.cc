// The request writers: the common parameter string, URL and POST pairs and
// XML fields.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"
#include "guidenet/qz_escape.h"
#include "guidenet/qz_percent.h"
#include "qz_text.h"

namespace {

constexpr size_t kLanguageMax = 10;
constexpr size_t kFromMax = 10;
constexpr size_t kOutputMax = 10;
constexpr size_t kChannelMax = 30;
constexpr const char kDefaultLanguage[] = "zh_CN";
constexpr const char kDefaultChannel[] = "quorvel_navigation";
// The service's own spelling of "true".
constexpr const char kCompressOn[] = "ture";
constexpr const char kCompressOff[] = "false";

constexpr size_t kUrlValueMax = 511;
constexpr size_t kGetValueMax = 128;
// 128 GBK bytes are at most 64 two-byte characters, which take 64 * 3 = 192 bytes in UTF-8.
constexpr size_t kGetUtf8Max = 192;
constexpr size_t kPostValueMax = 1024;
constexpr size_t kXmlValueMax = 1024;
// UTF-8 takes at most 3 bytes for a 2-byte GBK character.
constexpr size_t kUtf8Room = kPostValueMax * 3 / 2 + 1;

// Appends key and '=' unchecked (the caller's buffer is sized for it).
size_t AppendKey(char* output, const char* key) {
  const size_t length = std::strlen(key);
  std::memcpy(output, key, length);
  output[length] = '=';
  return length + 1;
}

// Appends "<key>=<encoded value>" when the value is not empty.
size_t AppendPair(char* output, const char* key, const char* value, size_t limit) {
  // Both checks come before the first write, so a skipped pair leaves output untouched, without
  // even a terminator. Counting the key to one past its maximum detects an overlong key without
  // reading further.
  if (qz::BoundedLength(value, limit) == 0 || strnlen(key, QZ_URL_KEY_MAX + 1) > QZ_URL_KEY_MAX) return 0;
  const size_t at = AppendKey(output, key);
  // Three bytes for each value byte plus the terminator is the worst case, so this size cannot cut
  // the value; a 10-byte field may take 31 bytes after the '='. The output buffer must have that
  // room. The returned length leaves out the terminator, so the next pair overwrites it.
  return at + qz::PercentEncode(value, limit, output + at, limit * 3 + 1);
}

// The GBK value (at most limit bytes) as UTF-8 into utf8 (size bytes); its length.
size_t ToUtf8(const char* value, size_t limit, char* utf8, size_t size) {
  // The hook takes NUL-terminated text, but value may fill its field without a terminator, hence
  // this bounded copy. Limits above kPostValueMax are cut to the buffer.
  char gbk[kPostValueMax + 1];
  qz::CopyBounded(value, limit, gbk, sizeof gbk);
  return qz::Convert(g_CodeTransToUtf8, gbk, utf8, size);
}

}  // namespace

namespace qz {

// Writes text with the five XML special characters replaced by entities and returns the length
// without the terminator. Text must not be null and room must be at least 1, because the
// terminator is stored even when nothing else fits.
size_t EscapeXml(const char* text, char* output, size_t room) {
  size_t written = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    const char* escape = nullptr;
    switch (*c) {
      case '&': escape = "&amp;"; break;
      case '<': escape = "&lt;"; break;
      case '>': escape = "&gt;"; break;  // so no "]]>" can close a section
      case '"': escape = "&quot;"; break;
      case '\'': escape = "&apos;"; break;
      default: break;
    }
    const size_t length = escape != nullptr ? std::strlen(escape) : 1;
    // Stopping here, before the copy, keeps an entity whole or leaves it out, and holds one byte
    // for the terminator.
    if (written + length >= room) break;
    std::memcpy(output + written, escape != nullptr ? escape : c, length);
    written += length;
  }
  output[written] = '\0';
  return written;
}

}  // namespace qz

extern "C" {

// Writes the path and then the parameters, returning the total length. The buffer's size is not
// checked here: the caller provides room for the path and the encoded parameters. Language,
// channel and compress are written even when unset, from and output just when they have a value.
int QZ_CombineParamString(const char* path, QZCommonParam param) try {
  if (path == nullptr || param.buffer == nullptr) return 0;
  char* out = param.buffer;
  size_t at = std::strlen(path);
  // The path's terminator is not copied; the language pair that follows ends the string.
  std::memcpy(out, path, at);
  const bool hasLanguage = qz::BoundedLength(param.language, kLanguageMax) > 0;
  at += AppendPair(out + at, "?language", hasLanguage ? param.language : kDefaultLanguage, kLanguageMax);
  at += AppendPair(out + at, "&from", param.from, kFromMax);
  at += AppendPair(out + at, "&output", param.output, kOutputMax);
  const bool hasChannel = qz::BoundedLength(param.channel, kChannelMax) > 0;
  at += AppendPair(out + at, "&channel", hasChannel ? param.channel : kDefaultChannel, kChannelMax);
  // Any value other than 1 gives "false". The limit of 6 covers both words.
  at += AppendPair(out + at, "&compress", param.compress == 1 ? kCompressOn : kCompressOff, sizeof kCompressOff);
  return static_cast<int>(at);
} EXPORT_GUARD(0)

int QZ_CombineUrlString(const char* key, const char* value, int length, char* output) try {
  if (key == nullptr || output == nullptr || length <= 0) return 0;
  // The length is tested for being positive before this cast, since a negative int would turn into
  // a huge size_t.
  const size_t limit = static_cast<size_t>(length) < kUrlValueMax ? static_cast<size_t>(length) : kUrlValueMax;
  return static_cast<int>(AppendPair(output, key, value, limit));
} EXPORT_GUARD(0)

int QZ_CombineGbkString_GET(const char* name, const char* value, int length, char* output) try {
  // A bound of 1 is enough to tell a null or empty value from one with text, without reading
  // further.
  if (name == nullptr || output == nullptr || length <= 0 || qz::BoundedLength(value, 1) == 0 ||
      strnlen(name, QZ_URL_KEY_MAX + 1) > QZ_URL_KEY_MAX) {
    return 0;
  }
  const size_t limit = static_cast<size_t>(length) < kGetValueMax ? static_cast<size_t>(length) : kGetValueMax;
  char utf8[kGetUtf8Max + 1];
  // Conversion runs before the first write, so a failure leaves the caller's output as it was.
  if (ToUtf8(value, limit, utf8, sizeof utf8) == 0) return 0;
  output[0] = '&';
  const size_t at = 1 + AppendKey(output + 1, name);
  return static_cast<int>(at + qz::PercentEncode(utf8, kGetUtf8Max, output + at, kGetUtf8Max * 3 + 1));
} EXPORT_GUARD(0)

int QZ_CombineGbkString_POST(const char* name, const char* value, int length, char* output, int outputSize,
                             int* overflow) try {
  if (name == nullptr || output == nullptr || length <= 0 || outputSize <= 0 || qz::BoundedLength(value, 1) == 0) {
    return 0;
  }
  const size_t room = static_cast<size_t>(outputSize);
  const size_t head = std::strlen(name) + 2;  // '&', name, '='
  // Overflow is reported when the name alone leaves no byte for the terminator: "longname" needs
  // 10 bytes, too many for a room of 8. A value cut short further down does not set the flag, and
  // the flag is not cleared on success.
  if (head >= room) {
    if (overflow != nullptr) *overflow = 1;
    return 0;
  }
  const size_t limit = static_cast<size_t>(length) < kPostValueMax ? static_cast<size_t>(length) : kPostValueMax;
  char utf8[kUtf8Room];
  if (ToUtf8(value, limit, utf8, sizeof utf8) == 0) return 0;
  output[0] = '&';
  AppendKey(output + 1, name);
  // The encoder gets what the head leaves over. With a room of 8 and the name "k", head is 3 and 5
  // bytes remain: four characters and the terminator, so 7 is returned.
  return static_cast<int>(head + qz::PercentEncode(utf8, sizeof utf8, output + head, room - head));
} EXPORT_GUARD(0)

int QZ_CombineXML(int convert, const char* name, const char* value, int length, char* output, int outputSize,
                  int* overflow) try {
  if (name == nullptr || output == nullptr || length <= 0 || outputSize <= 0 || qz::BoundedLength(value, 1) == 0) {
    return 0;
  }
  const size_t room = static_cast<size_t>(outputSize);
  const size_t nameLength = std::strlen(name);
  const size_t openTag = nameLength + 2;
  const size_t closeTag = nameLength + 3;
  // Both tags and the terminator must fit before anything is written. This also guarantees that
  // the room passed to EscapeXml below is at least 1.
  if (openTag + closeTag >= room) {
    if (overflow != nullptr) *overflow = 1;
    return 0;
  }
  const size_t limit = static_cast<size_t>(length) < kXmlValueMax ? static_cast<size_t>(length) : kXmlValueMax;
  char text[kUtf8Room];
  if (convert == 1 && g_CodeTransToUtf8 != nullptr) {
    if (ToUtf8(value, limit, text, sizeof text) == 0) return 0;
  } else {
    qz::CopyBounded(value, limit, text, sizeof text);
  }
  size_t at = 0;
  output[at++] = '<';
  std::memcpy(output + at, name, nameLength);
  at += nameLength;
  output[at++] = '>';
  // The closing tag's bytes are held back, so a long value is cut but the element is still closed.
  // With a room of 12 and the name "t", 12 - 3 - 4 leaves 5: "ab" fits, a following "&amp;" does
  // not, and the result is "<t>ab</t>".
  at += qz::EscapeXml(text, output + at, room - at - closeTag);
  output[at++] = '<';
  output[at++] = '/';
  std::memcpy(output + at, name, nameLength);
  at += nameLength;
  output[at++] = '>';
  output[at] = '\0';
  return static_cast<int>(at);
} EXPORT_GUARD(0)

int T_EnCodeChineseWord(const char* text, char* output) try {
  if (text == nullptr || output == nullptr) return 0;
  const size_t length = std::strlen(text);
  // The output must hold three times the text's length plus one. Here punctuation is escaped too,
  // so '_' becomes %5F.
  return static_cast<int>(
      qz::PercentEncode(text, length, output, length * 3 + 1, qz::KeepAsIs::kAlphanumeric));
} EXPORT_GUARD(0)

}  // extern "C"
