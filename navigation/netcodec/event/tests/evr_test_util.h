// What the traffic event tests share: the module's hooks set for the life of
// an object (MD5 from OpenSSL, GBK and UTF-8 through iconv).
#pragma once

#include "guidenet/evr_event.h"
#include "qz_test_hooks.h"

namespace evrtest {

class Hooks {
 public:
  Hooks(bool md5, bool conversions) {
    EVR_SetMD5Func(md5 ? qztest::OpenSslMd5 : nullptr);
    EVR_SetCodeTransFunc(conversions ? qztest::GbkToUtf8 : nullptr, conversions ? qztest::Utf8ToGbk : nullptr);
  }
  ~Hooks() {
    EVR_SetMD5Func(nullptr);
    EVR_SetCodeTransFunc(nullptr, nullptr);
  }
};

inline std::string Gbk(const std::string& utf8) {
  char out[1024];
  return qztest::Utf8ToGbk(out, sizeof out, utf8.c_str()) > 0 ? out : "";
}

}  // namespace evrtest
