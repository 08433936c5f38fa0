// Outside text into the URL parser. An accepted absolute URL must write
// itself out as a text that parses again to the same URL; the request target
// it writes must hold no control byte, space or byte above 126. Texts are
// capped at 4 KiB.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pi/network/Url.h"

namespace {

constexpr size_t kMaxText = 4096;

bool PrintableTarget(const nspi::cStringUTF8& target) {
  for (const char* p = target.c_str(); *p; ++p) {
    if (static_cast<unsigned char>(*p) <= ' ' || static_cast<unsigned char>(*p) > '~') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxText) return 0;
  nspi::cSmartPtr<nspi::iUrl> url(nspi::piCreateUrl(reinterpret_cast<const char*>(data), static_cast<unsigned>(size)));
  if (url.IsNull()) return 0;
  if (!PrintableTarget(url->GetURL())) std::abort();
  if (url->GetPort() < 1 || url->GetPort() > nspi::kUrlMaxPort) std::abort();
  if (url->GetHost().Empty()) return 0;
  const nspi::cStringUTF8 text = url->ToString();
  nspi::cSmartPtr<nspi::iUrl> again(nspi::piCreateUrl(text.c_str(), text.BufferSize()));
  if (again.IsNull()) std::abort();
  if (std::strcmp(again->ToString().c_str(), text.c_str()) != 0) std::abort();
  if (again->GetQueryCount() != url->GetQueryCount()) std::abort();
  return 0;
}
