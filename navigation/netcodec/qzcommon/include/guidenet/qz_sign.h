// Request signatures: chosen request fields, written back to back, followed
// by the family's 33-character signing constant, digested by MD5Func into
// 32 upper-case hexadecimal digits. The constants are settings (system
// properties, see the README); they are never logged. Internal to the codec.
#pragma once

#include <cstddef>

namespace qz {

enum class SigningFamily {
  kServices,       // account, POI search and value-added requests
  kTrafficEvents,  // traffic-event requests
};

inline constexpr size_t kSigningConstantLength = 33;

// The family's constant: the setting when it holds exactly 33 printable
// characters, else the default. output holds kSigningConstantLength + 1 bytes.
void SigningConstant(SigningFamily family, char* output);

// Overwrites a buffer that held a secret, so the stores cannot be dropped.
void Wipe(char* buffer, size_t size);

// The digest of fields followed by the family's constant into digest
// (QZ_SIGN_DIGEST_SIZE bytes); false when signing is not possible (no MD5
// hook, a failed conversion, or fields too long to sign).
bool Sign(SigningFamily family, const char* fields, char* digest);

}  // namespace qz
