// MD5Func and the request signatures.
#include "guidenet/qz_sign.h"

#include <cutils/properties.h>

#include <cstdio>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qz_common.h"
#include "qz_text.h"

namespace qz {
namespace {

constexpr size_t kWorkSize = 512;

// A system property and the text used when its value is unusable. The fallback must have
// kSigningConstantLength characters, because SigningConstant copies exactly that many.
struct SigningSetting {
  const char* property;
  const char* defaultValue;
};

// Placeholders of the services' constants: a deployment sets the values its
// services expect (one marker character and 32 hexadecimal digits).
constexpr SigningSetting kServicesSetting = {"persist.navi.sign.service", "S00000000000000000000000000000000"};
constexpr SigningSetting kTrafficEventSetting = {"persist.navi.sign.event", "E00000000000000000000000000000000"};
static_assert(sizeof "S00000000000000000000000000000000" == kSigningConstantLength + 1, "33 characters");

// Accepts 0x21 to 0x7E, so spaces and control characters fail. Bytes from 0x80 up fail whether
// char is signed or not.
bool Printable(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < 0x21 || text[i] > 0x7E) return false;
  }
  return true;
}


}  // namespace

void Wipe(char* buffer, size_t size) {
  // Writing through volatile keeps the compiler from dropping the stores to a buffer that is about
  // to go out of use.
  volatile char* p = buffer;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

// Writes the family's constant and a terminator, so output needs kSigningConstantLength + 1 bytes.
void SigningConstant(SigningFamily family, char* output) {
  const SigningSetting& setting = family == SigningFamily::kServices ? kServicesSetting : kTrafficEventSetting;
  char value[PROPERTY_VALUE_MAX];
  const int length = property_get(setting.property, value, setting.defaultValue);
  const bool usable = length == static_cast<int>(kSigningConstantLength) && Printable(value, kSigningConstantLength);
  std::memcpy(output, usable ? value : setting.defaultValue, kSigningConstantLength);
  output[kSigningConstantLength] = '\0';
  Wipe(value, sizeof value);
}

bool Sign(SigningFamily family, const char* fields, char* digest) {
  if (fields == nullptr || digest == nullptr) return false;
  char text[kWorkSize];
  const size_t fieldsLength = std::strlen(fields);
  // The fields, the 33-character constant and the terminator share 512 bytes, so fields of up to
  // 478 characters are accepted; longer ones are refused, not cut.
  if (fieldsLength + kSigningConstantLength >= sizeof text) return false;
  std::memcpy(text, fields, fieldsLength);
  // The constant is written straight behind the fields and supplies the terminator that MD5Func
  // needs.
  SigningConstant(family, text + fieldsLength);
  const bool signedOk = MD5Func(digest, QZ_SIGN_DIGEST_SIZE, text) == 1;
  Wipe(text, sizeof text);
  return signedOk;
}

}  // namespace qz

extern "C" int MD5Func(char* digest, int digestSize, const char* text) try {
  if (digest == nullptr || digestSize <= 0 || text == nullptr || g_MD5 == nullptr) return 0;
  char work[qz::kWorkSize] = {};
  const char* input = text;
  if (g_CodeTransToUtf8 != nullptr) {
    // The hook's result is the test for success: zero or less ends the call before digest is
    // touched.
    if (g_CodeTransToUtf8(work, static_cast<int>(sizeof work), text) <= 0) return 0;
    work[sizeof work - 1] = '\0';
    input = work;
  }
  // Clearing first leaves defined bytes where the hook writes fewer than digestSize. The
  // terminator set after the call bounds the text, so a smaller buffer yields a shortened digest.
  std::memset(digest, 0, static_cast<size_t>(digestSize));
  g_MD5(digest, digestSize, input);
  digest[digestSize - 1] = '\0';
  for (int i = 0; i < digestSize && digest[i] != '\0'; ++i) {
    // Hexadecimal letters are raised to upper case whatever the hook writes: "d41d" becomes
    // "D41D".
    if (digest[i] >= 'a' && digest[i] <= 'z') digest[i] = static_cast<char>(digest[i] - 'a' + 'A');
  }
  qz::Wipe(work, sizeof work);
  return 1;
} EXPORT_GUARD(0)
