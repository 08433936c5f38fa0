// Host hooks for the tests: MD5 from OpenSSL and GBK/UTF-8 through iconv,
// installed for the life of an object.
#pragma once

#include <iconv.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "guidenet/qz_common.h"

namespace qztest {

inline void OpenSslMd5(char* output, int size, const char* input) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(input, std::strlen(input), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  char byte[3];
  for (unsigned int i = 0; i < length; ++i) {
    const unsigned char d = digest[i];
    std::snprintf(byte, sizeof byte, "%02x", d);
    hex += byte;
  }
  std::snprintf(output, static_cast<size_t>(size), "%s", hex.c_str());
}

inline int Iconv(const char* to, const char* from, char* output, int size, const char* input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char* in = const_cast<char*>(input);
  size_t inLeft = std::strlen(input);
  char* out = output;
  size_t outLeft = static_cast<size_t>(size) - 1;
  const size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return 0;
  *out = '\0';
  return static_cast<int>(out - output);
}

inline int GbkToUtf8(char* output, int size, const char* input) { return Iconv("UTF-8", "GBK", output, size, input); }
inline int Utf8ToGbk(char* output, int size, const char* input) { return Iconv("GBK", "UTF-8", output, size, input); }

// The hooks a host sets at start-up, put back when the object goes.
class Hooks {
 public:
  Hooks(bool md5, bool conversions) {
    g_MD5 = md5 ? OpenSslMd5 : nullptr;
    g_CodeTransToUtf8 = conversions ? GbkToUtf8 : nullptr;
    g_CodeTransToGbk = conversions ? Utf8ToGbk : nullptr;
  }
  ~Hooks() {
    g_MD5 = nullptr;
    g_CodeTransToUtf8 = g_CodeTransToGbk = nullptr;
  }
};

}  // namespace qztest
