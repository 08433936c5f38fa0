// What the value-added service tests share.
#pragma once

#include <cctype>
#include <string>

#include "guidenet/qz_common.h"
#include "guidenet/qz_sign.h"
#include "qz_test_hooks.h"

namespace vastest {

// The "&sign" digest the services expect for the signed fields.
inline std::string ServiceSignature(const std::string& fields) {
  char constant[qz::kSigningConstantLength + 1];
  qz::SigningConstant(qz::SigningFamily::kServices, constant);
  char hex[QZ_SIGN_DIGEST_SIZE];
  qztest::OpenSslMd5(hex, sizeof hex, (fields + constant).c_str());
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

}  // namespace vastest
