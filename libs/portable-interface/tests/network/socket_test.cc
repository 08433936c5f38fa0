/*
 * Exercises the runtime's socket calls, address helpers and name resolver on real sockets over
 * loopback. A listener on a system-chosen port serves as the far end, a helper makes the
 * connecting end, and the tests compare results with the error number left behind. That number
 * belongs to the latest call, so it is read before another socket call can replace it. Descriptors
 * are plain integers: the listener closes its own, and the tests close the rest.
 */
#include <android/log.h>
#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pi/network/Socket.h"
#include "pi/required/Diagnostics.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// A TCP listener on 127.0.0.1 at a port the system picks, made through the
// runtime's own calls.
class Listener {
 public:
  // Port 0 lets the system pick a free port, and getsockname then reads back the one it chose;
  // without that step address() would have no port to connect to. Reuse is set before the bind
  // because it affects the bind that follows.
  explicit Listener(int backlog = 8) {
    fd_ = piCreateSocket(AF_INET, SOCK_STREAM);
    EXPECT_TRUE(piIsValidSocket(fd_));
    EXPECT_TRUE(piSetSocketReusable(fd_, true));
    sockaddr_in address;
    piInitSocketAddress(&address, piIPv4FromString("127.0.0.1"), 0);
    EXPECT_TRUE(piBind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_TRUE(piListen(fd_, backlog));
    socklen_t size = sizeof(address_);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &size);
  }
  // The object is the descriptor's one owner and must not be copied, or two destructors would
  // close the same number.
  ~Listener() { piCloseSocket(fd_); }

  int fd() const { return fd_; }
  sockaddr_in address() const { return address_; }

 private:
  int fd_;
  sockaddr_in address_;
};

// A port already taken cannot be bound again (98, address in use), and a
// datagram socket cannot listen (95, not supported): false with the number.
TEST(SocketErrors, BindToATakenPortAndListenOnADatagramSocketFail) {
  Listener listener;
  const int fd = piCreateSocket(AF_INET, SOCK_STREAM);
  sockaddr_in taken = listener.address();
  EXPECT_FALSE(piBind(fd, reinterpret_cast<sockaddr*>(&taken), sizeof(taken)));
  // Checked before the close, which can leave an error number of its own.
  EXPECT_EQ(piGetErrno(), 98u);
  piCloseSocket(fd);
  const int datagram = piCreateSocket(AF_INET, SOCK_DGRAM);
  EXPECT_FALSE(piListen(datagram, 4));
  EXPECT_EQ(piGetErrno(), 95u);
  piCloseSocket(datagram);
}

// Returns the descriptor whether or not the connection came about, so the caller closes it in both
// cases. The time-out is in milliseconds. Nothing runs after piConnect, so its error number is
// still there for the caller.
int ConnectedClient(sockaddr_in address, bool nonBlocking, uint64_t timeout, bool* connected) {
  const int fd = piCreateSocket(AF_INET, SOCK_STREAM);
  if (nonBlocking) {
    EXPECT_TRUE(piSetSocketNonBlocking(fd, true));
  }
  *connected = piConnect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address), timeout);
  return fd;
}

// One thread is enough for both ends: the system completes the connection into the listener's
// queue, so the connect returns before piAccept is called.
TEST(Socket, ConnectsSendsAndReceivesOverLoopback) {
  Listener listener;
  for (bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking);
    bool connected = false;
    const int client = ConnectedClient(listener.address(), nonBlocking, 1000, &connected);
    ASSERT_TRUE(connected);
    // On a non-blocking socket a connect is first reported as in progress; that number must not be
    // left behind after success.
    EXPECT_EQ(piGetErrno(), 0u);
    sockaddr_in peer;
    const int server = piAccept(listener.fd(), reinterpret_cast<sockaddr*>(&peer), sizeof(peer));
    ASSERT_TRUE(piIsValidSocket(server));
    EXPECT_EQ(piGetIPv4FromAddress(&peer), piIPv4FromString("127.0.0.1"));
    if (nonBlocking) {
      // Back to blocking, so that the receive further down waits for the peer's close instead of
      // returning early with nothing to read.
      EXPECT_TRUE(piSetSocketNonBlocking(client, false));
    }

    EXPECT_EQ(piSend(client, "ping", 4), 4);
    char buffer[16] = {};
    EXPECT_EQ(piReceive(server, buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");

    // The peer closed: 0 bytes and no error; sending then fails with an
    // error, never a signal.
    piCloseSocket(server);
    EXPECT_EQ(piReceive(client, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(piGetErrno(), 0u);
    int sent = 0;
    // The first send after the close can still succeed, since the peer's refusal has yet to come
    // back. The loop repeats until one fails, at most 50 times.
    for (int i = 0; i < 50 && sent >= 0; ++i) sent = piSend(client, "x", 1);
    EXPECT_EQ(sent, -1);
    EXPECT_NE(piGetErrno(), 0u);
    piCloseSocket(client);
  }
}

TEST(Socket, RefusedIsNotConnected) {
  sockaddr_in address;
  {
    // Lives just long enough to get a port; leaving the block closes it, so the connects below
    // meet a port without a listener.
    Listener closed;
    address = closed.address();
  }
  for (bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking);
    // Starts as true, so the false checked below must come from the call.
    bool connected = true;
    const int fd = ConnectedClient(address, nonBlocking, 1000, &connected);
    EXPECT_FALSE(connected);
    EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ECONNREFUSED));
    piCloseSocket(fd);
  }
}

TEST(Socket, ConnectTimesOutAgainstAFullBacklog) {
  // A listener that never accepts fills its queue; the platform then drops
  // further connection requests, which stay in progress.
  Listener listener(1);
  // Every client stays open until the end, because closing one could make room in the queue.
  std::vector<int> clients;
  bool timedOut = false;
  // How many connections the queue takes is up to the system, so the loop goes on until one times
  // out; 16 is a ceiling, not an expected count.
  for (int attempt = 0; attempt < 16 && !timedOut; ++attempt) {
    bool connected = false;
    const auto start = std::chrono::steady_clock::now();
    clients.push_back(ConnectedClient(listener.address(), true, 250, &connected));
    const auto waited = std::chrono::steady_clock::now() - start;
    if (!connected) {
      timedOut = true;
      EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InProgress));
      // Without its time-out the connect would wait out the kernel's SYN
      // retries (over a minute); the bound leaves a loaded machine room.
      EXPECT_GE(waited, std::chrono::milliseconds(240));
      EXPECT_LT(waited, std::chrono::seconds(20));
    }
  }
  EXPECT_TRUE(timedOut);
  for (int fd : clients) piCloseSocket(fd);
}

// The calls run while the table is being built, which is why the capture comes first; the loop
// afterwards looks at results and messages. Descriptor 0 gets past the descriptor check, so the
// refusal comes from the argument. Calls that return a bool are mapped to 0 or -1 to fit the
// table.
TEST(Socket, RefusesBadArgumentsWithoutCallingThePlatform) {
  platform::LogCapture log;
  char byte = 0;
  sockaddr_in address;
  const struct {
    const char* condition;
    int result;
  } checks[] = {
      {"piIsValidSocket(fd)", piSend(-1, &byte, 1)},
      {"luSize > 0", piSend(0, &byte, 0)},
      {"pData != NULL", piSend(0, nullptr, 1)},
      {"pBuffer != NULL", piReceive(0, nullptr, 1)},
      {"pAddr != NULL", piAccept(0, nullptr, 0)},
      {"pAddr != NULL", piSendTo(0, &byte, 1, nullptr, 0)},
      {"backlog > 0", piListen(0, 0) ? 0 : -1},
      {"pAddr != NULL", piConnect(0, nullptr, 0, 10) ? 0 : -1},
      {"pAddr != NULL", piBind(0, nullptr, 0) ? 0 : -1},
  };
  for (const auto& check : checks) {
    SCOPED_TRACE(check.condition);
    EXPECT_EQ(check.result, -1);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "piAssert", check.condition));
  }
  // Removes what the refused calls above left, so the number checked next is from closing -1.
  piClearErrno();
  piCloseSocket(-1);
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
  piInitSocketAddress(nullptr, 0, 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "piAssert", "pAddr != 0"));
  // Nothing but the family is set: a wrong one gives 0 and a warning, without the address
  // counting.
  address.sin_family = AF_INET6;
  EXPECT_EQ(piGetIPv4FromAddress(&address), 0u);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_WARN, "piAssert", "pAddr->sin_family == AF_INET"));
  EXPECT_FALSE(piSetSocketNonBlocking(-1, true));
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(EBADF));
}

// Time-outs are given in microseconds and split for the system: 1500000 becomes 1 second and
// 500000 microseconds. The send side stays at 0, meaning no limit, until its flag is given.
TEST(Socket, TimeoutsSetOnlyWhatIsAskedFor) {
  const int fd = piCreateSocket(AF_INET, SOCK_STREAM);
  ASSERT_TRUE(piSetSocketTimeout(fd, eSocketTimeout_Receive, 1500000));
  timeval receive = {};
  timeval send = {};
  socklen_t size = sizeof(timeval);
  getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, &size);
  getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, &size);
  EXPECT_EQ(receive.tv_sec, 1);
  EXPECT_EQ(receive.tv_usec, 500000);
  EXPECT_EQ(send.tv_sec, 0);
  EXPECT_EQ(send.tv_usec, 0);
  EXPECT_TRUE(piSetSocketTimeout(fd, eSocketTimeout_Receive | eSocketTimeout_Send, 2000000));
  getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, &size);
  EXPECT_EQ(send.tv_sec, 2);
  // No direction chosen is not an error: nothing is set and the call succeeds.
  EXPECT_TRUE(piSetSocketTimeout(fd, 0, 1));
  piCloseSocket(fd);
  // Uses the number just closed, so no descriptor may be opened in between, or it could be valid
  // again.
  EXPECT_FALSE(piSetSocketTimeout(fd, eSocketTimeout_Send, 1));
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(EBADF));
}

// The receiver is bound to a system-chosen port that is read back into the address. The sender is
// not bound; the system gives it a port when it sends. The 8-byte buffer exceeds the 5 bytes sent,
// as a datagram that does not fit is cut.
TEST(Socket, DatagramsGoBothWays) {
  const int receiver = piCreateSocket(AF_INET, SOCK_DGRAM);
  sockaddr_in address;
  piInitSocketAddress(&address, piIPv4FromString("127.0.0.1"), 0);
  ASSERT_TRUE(piBind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  socklen_t size = sizeof(address);
  getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &size);
  const int sender = piCreateSocket(AF_INET, SOCK_DGRAM);
  EXPECT_EQ(piSendTo(sender, "dgram", 5, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 5);
  char buffer[8];
  sockaddr_in from;
  EXPECT_EQ(piReceiveFrom(receiver, buffer, sizeof(buffer), reinterpret_cast<sockaddr*>(&from), sizeof(from)), 5);
  EXPECT_EQ(std::string(buffer, 5), "dgram");
  EXPECT_EQ(piGetIPv4FromAddress(&from), piIPv4FromString("127.0.0.1"));
  piCloseSocket(sender);
  piCloseSocket(receiver);
}

TEST(SocketAddress, StoresNetworkByteOrder) {
  sockaddr_in address;
  // Filled with a pattern first, so the zero found in the last padding byte must have been written
  // by the call.
  memset(&address, 0xAB, sizeof(address));
  const unsigned ipv4 = piIPv4FromString("10.0.0.1");
  piInitSocketAddress(&address, ipv4, 8080);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address);
  // 8080 is 0x1F90, stored high byte first. Read back unswapped on a little-endian machine it is
  // 0x901F, which is 36895.
  EXPECT_EQ(bytes[2], 0x1F);
  EXPECT_EQ(bytes[3], 0x90);
  EXPECT_EQ(bytes[4], 10);
  EXPECT_EQ(bytes[7], 1);
  EXPECT_EQ(bytes[15], 0);
  EXPECT_EQ(piGetPortFromAddress(&address), 36895);  // the stored bytes, read as a host number
  EXPECT_EQ(piGetIPv4FromAddress(&address), ipv4);

  // A part above 255, a host name and null all give 0.
  EXPECT_EQ(piIPv4FromString("256.1.1.1"), 0u);
  EXPECT_EQ(piIPv4FromString("localhost"), 0u);
  EXPECT_EQ(piIPv4FromString(nullptr), 0u);
  EXPECT_STREQ(piIPv4ToString(piIPv4FromString("127.0.0.1")).c_str(), "127.0.0.1");
}

// True when the machine's own resolver knows the name (a bare root without a
// host table does not know "localhost").
bool MachineResolves(const char* name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const bool ok = getaddrinfo(name, nullptr, &hints, &found) == 0;
  if (found) freeaddrinfo(found);
  return ok;
}

// The resolver keeps a list and a position. Next returns an empty string before a Resolve and
// again at the end, however often it is called; MoveFirst goes back to the first address.
TEST(DNSResolver, ResolvesLocalhostAndReportsUnknownNames) {
  cDNSResolver resolver;
  EXPECT_STREQ(resolver.Next().c_str(), "");
  const char* local = MachineResolves("localhost") ? "localhost" : "127.0.0.1";
  ASSERT_TRUE(resolver.Resolve(local)) << local;
  std::vector<std::string> addresses;
  for (cStringUTF8 address = resolver.Next(); !address.Empty(); address = resolver.Next()) {
    addresses.push_back(address.c_str());
  }
  ASSERT_FALSE(addresses.empty());
  EXPECT_EQ(addresses[0], "127.0.0.1");
  EXPECT_STREQ(resolver.Next().c_str(), "");
  resolver.MoveFirst();
  EXPECT_STREQ(resolver.Next().c_str(), addresses[0].c_str());

  // A new Resolve replaces the old list and starts at its first entry.
  ASSERT_TRUE(resolver.Resolve("127.0.0.2"));
  EXPECT_STREQ(resolver.Next().c_str(), "127.0.0.2");

  // An empty label fails before any query leaves the machine.
  EXPECT_FALSE(resolver.Resolve("bad..name"));
  EXPECT_NE(piGetErrno(), 0u);
  // A failed Resolve leaves the list empty; the address from the call before does not show
  // through.
  EXPECT_STREQ(resolver.Next().c_str(), "");

  platform::LogCapture log;
  EXPECT_FALSE(resolver.Resolve(nullptr));
  EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "piAssert", "pszDomain != NULL"));
}

}  // namespace
}  // namespace nspi
