// Name lookup through getaddrinfo, asked for IPv4 stream addresses only, so
// each address comes once and in the order the platform lists them; unlike
// the process-wide result of gethostbyname it is safe on any thread.
#include <errno.h>
#include <netdb.h>
#include <string.h>

#include "pi/network/Socket.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

unsigned LookupErrorNumber(int error) {
  switch (error) {
    case EAI_SYSTEM: return static_cast<unsigned>(piErrnoPlatformToLib(static_cast<unsigned>(errno)));
    case EAI_AGAIN: return ePiErrno_TryAgain;
    case EAI_MEMORY: return ENOMEM;
    default: return ENOENT;
  }
}

}  // namespace

cDNSResolver::cDNSResolver() : mluCursor(0) {}

bool cDNSResolver::Resolve(const char* pszDomain) {
  piAssertInvalidArgument(pszDomain != NULL, false);
  while (!mAddresses.Empty()) mAddresses.Pop();
  mluCursor = 0;
  piClearErrno();
  addrinfo hints;
  memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = getaddrinfo(pszDomain, nullptr, &hints, &found);
  if (error != 0) {
    piSetErrno(LookupErrorNumber(error));
    return false;
  }
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    mAddresses.Push(piIPv4ToString(address->sin_addr.s_addr));
  }
  freeaddrinfo(found);
  return !mAddresses.Empty();
}

cStringUTF8 cDNSResolver::Next() {
  if (mluCursor >= mAddresses.Size()) return cStringUTF8();
  return mAddresses.Get(mluCursor++, cStringUTF8());
}

void cDNSResolver::MoveFirst() { mluCursor = 0; }

}  // namespace nspi
