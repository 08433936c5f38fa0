// IPv4 socket addresses and dotted texts.
#include <arpa/inet.h>
#include <string.h>

#include "pi/network/Socket.h"
#include "pi/required/Diagnostics.h"

namespace nspi {

// The port is given in host order and converted here, while ipv4 must already be in network order,
// as piIPv4FromString returns it.
void piInitSocketAddress(sockaddr_in* pAddr, unsigned ipv4, int port) {
  piAssertInvalidArgument(pAddr != 0);
  memset(pAddr, 0, sizeof(*pAddr));
  pAddr->sin_family = AF_INET;
  pAddr->sin_port = htons(static_cast<uint16_t>(port));
  pAddr->sin_addr.s_addr = ipv4;
}

// The result keeps network byte order, so it can go straight to piIPv4ToString.
unsigned piGetIPv4FromAddress(sockaddr_in* pAddr) {
  piAssert(pAddr != NULL, 0);
  piAssert(pAddr->sin_family == AF_INET, 0);
  return pAddr->sin_addr.s_addr;
}

int piGetPortFromAddress(sockaddr_in* pAddr) {
  piAssert(pAddr != NULL, 0);
  piAssert(pAddr->sin_family == AF_INET, 0);
  return pAddr->sin_port;
}

unsigned piIPv4FromString(const char* text) {
  if (!text) return 0;
  piClearErrno();
  in_addr address;
  if (inet_pton(AF_INET, text, &address) != 1) return 0;
  return address.s_addr;
}

cStringUTF8 piIPv4ToString(unsigned ipv4) {
  piClearErrno();
  in_addr address;
  address.s_addr = ipv4;
  char text[INET_ADDRSTRLEN];
  if (!inet_ntop(AF_INET, &address, text, sizeof(text))) return cStringUTF8();
  return cStringUTF8(text);
}

}  // namespace nspi
