// IPv4 sockets and name lookup: thin wrappers over the platform's socket calls
// that follow the runtime's error convention (see Diagnostics.h), socket
// address helpers and the resolver.
//
// A socket is the platform's descriptor; -1 is the absence of a socket. An
// IPv4 address value holds the four address bytes in network byte order,
// exactly as they lie in sockaddr_in; 0 doubles as "no address".
//
// A refused argument sets the error number 22, reports its condition at
// priority ERROR and returns the failure value without calling the platform.
// Every call that reaches the platform (except piCloseSocket) clears the
// error number first and copies the platform's errno into it on failure.
// Nothing here takes a lock; the error number is per thread.
#pragma once

#include <netinet/in.h>
#include <stdint.h>
#include <sys/socket.h>

#include "pi/required/Array.h"
#include "pi/required/String.h"
#include "pi/required/Visibility.h"

namespace nspi {

inline bool piIsValidSocket(int fd) { return fd >= 0; }

// Bits of piSetSocketTimeout's `which`.
enum {
  eSocketTimeout_Send = 1,
  eSocketTimeout_Receive = 2,
};

PI_PUBLIC int piCreateSocket(int family, int type);
// shutdown and close; their results are ignored and the error number kept.
PI_PUBLIC void piCloseSocket(int fd);
// Connects within `timeout` milliseconds. On a non-blocking socket the wait
// ends when the connection is made or fails: a refused connection is not
// connected (the error number then holds the socket's pending error); a
// time-out leaves 115 (in progress).
PI_PUBLIC bool piConnect(int fd, sockaddr* pAddr, int length, uint64_t timeout);
PI_PUBLIC bool piBind(int fd, const sockaddr* pAddr, int length);
PI_PUBLIC bool piListen(int fd, int backlog);
// The new descriptor or -1; the peer's address goes to pAddr.
PI_PUBLIC int piAccept(int fd, sockaddr* pAddr, int length);
// Bytes sent (0 or more) or -1. A peer that has gone away is an error
// (EPIPE), never a signal.
PI_PUBLIC int piSend(int fd, const void* pData, unsigned luSize);
// Bytes received, 0 when the peer closed, or -1.
PI_PUBLIC int piReceive(int fd, void* pBuffer, unsigned luSize);
// Bytes sent if more than 0, otherwise -1.
PI_PUBLIC int piSendTo(int fd, const void* pData, unsigned luSize, sockaddr* pAddr, int length);
// Bytes received if more than 0, otherwise -1 (an empty datagram too).
PI_PUBLIC int piReceiveFrom(int fd, void* pBuffer, unsigned luSize, sockaddr* pAddr, int length);
PI_PUBLIC bool piSetSocketReusable(int fd, bool on);
PI_PUBLIC bool piSetSocketNonBlocking(int fd, bool on);
// Sets the receive (bit 2, first) and send (bit 1) time-outs; stops at the
// first option the platform refuses. `which` 0 sets nothing and succeeds.
PI_PUBLIC bool piSetSocketTimeout(int fd, unsigned which, uint64_t microseconds);

// Zeroes the address, then family AF_INET, the port converted to network
// byte order and the address value as it is.
PI_PUBLIC void piInitSocketAddress(sockaddr_in* pAddr, unsigned ipv4, int port);
PI_PUBLIC unsigned piGetIPv4FromAddress(sockaddr_in* pAddr);
// The port field as it lies in the structure: network byte order.
PI_PUBLIC int piGetPortFromAddress(sockaddr_in* pAddr);
// The dotted IPv4 text's address value, or 0 when the text is not one.
PI_PUBLIC unsigned piIPv4FromString(const char* text);
// The dotted text, or an empty string.
PI_PUBLIC cStringUTF8 piIPv4ToString(unsigned ipv4);

// Turns a host name into its IPv4 addresses in dotted form, in the order the
// platform lists them, and hands them out one at a time. Resolving is
// thread-safe; a resolver object belongs to one thread.
class PI_PUBLIC cDNSResolver {
 public:
  cDNSResolver();

  // Empties the list, then looks the name up. False (list empty) when the
  // name has no IPv4 address: the error number is then 2 when the name is
  // unknown, 11 when the lookup may succeed later, or the platform's errno.
  bool Resolve(const char* pszDomain);
  // The next address, or an empty string (the end mark) when all were handed out.
  cStringUTF8 Next();
  void MoveFirst();

 private:
  cArray<cStringUTF8> mAddresses;
  unsigned mluCursor;
};

}  // namespace nspi
