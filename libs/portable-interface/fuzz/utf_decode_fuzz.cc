// Outside bytes as UTF-8 and as UTF-16 text through the string cursors, the
// strings and the conversions. Checks: a cursor visits the same characters
// forward and backward; a string built from the bytes counts them; the
// conversions agree with re-encoding the characters walked. Inputs are cut
// to 1 KiB to keep each case fast (every shape of sequence fits in far less).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pi/required/String.h"
#include "pi/required/StringIterator.h"

namespace {

constexpr size_t kMaxInput = 1024;

std::vector<int> Walk(nspi::iStringIterator* it, bool forward) {
  std::vector<int> out;
  if (forward) {
    for (it->MoveFirst(); !it->RightBound(); it->MoveNext()) out.push_back(it->Current());
  } else {
    for (it->MoveLast(); !it->LeftBound(); it->MovePrevious()) out.push_back(it->Current());
    std::reverse(out.begin(), out.end());
  }
  return out;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsSurrogate(int c) { return c >= 0xD800 && c <= 0xDFFF; }

void CheckUtf8(const uint8_t* data, size_t size) {
  nspi::cSmartPtr<nspi::iStringIterator> it(
      nspi::piCreateStringIterator(nspi::eCharset_UTF8, data, static_cast<unsigned>(size), false));
  Require(!it.IsNull());
  const std::vector<int> characters = Walk(it, true);
  Require(Walk(it, false) == characters);

  bool hasSurrogate = false;
  nspi::cStringUTF8 expected;
  for (int c : characters) {
    hasSurrogate = hasSurrogate || IsSurrogate(c);
    if (nspi::piIsValidUnicodeChar(static_cast<unsigned>(c))) expected.AppendChar(static_cast<unsigned>(c));
  }
  const nspi::cStringUTF16 wide = nspi::piUTF8ToUTF16(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
  // Encoded surrogates can pair up in UTF-16; everything else comes back as walked.
  if (!hasSurrogate && !wide.Empty()) {
    Require(nspi::piUTF16ToUTF8(wide.c_str(), wide.BufferSize() / 2) == expected);
  }

  std::vector<char> text(data, data + size);
  text.push_back('\0');
  const nspi::cStringUTF8 string(text.data());
  Require(string.Size() <= characters.size());  // the text ends at its first zero byte
  if (string.Size() > 1) {
    const nspi::cStringUTF8 tail = string.SubString(1, string.Size());
    Require(tail.Size() <= string.Size() - 1);
  }
}

void CheckUtf16(const uint8_t* data, size_t size) {
  std::vector<unsigned short> units(size / 2);
  if (units.empty()) return;
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<unsigned short>(data[2 * i] | data[2 * i + 1] << 8);
  nspi::cSmartPtr<nspi::iStringIterator> it(
      nspi::piCreateStringIterator(nspi::eCharset_UTF16, units.data(), static_cast<unsigned>(size), false));
  Require(!it.IsNull());
  const std::vector<int> characters = Walk(it, true);
  Require(Walk(it, false) == characters);
  nspi::cStringUTF8 expected;
  for (int c : characters) expected.AppendChar(static_cast<unsigned>(c));
  Require(nspi::piUTF16ToUTF8(units.data(), static_cast<unsigned>(units.size())) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  if (!data) size = 0;
  static const uint8_t kEmpty = 0;
  if (size == 0) data = &kEmpty;
  CheckUtf8(data, size);
  CheckUtf16(data, size);
  return 0;
}
