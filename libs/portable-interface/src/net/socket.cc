// The stream and datagram socket calls. piConnect waits with poll, which has
// no limit on the descriptor's number, and reads the socket's pending error
// once it is writable: a refused connection is a failure, not a connection.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <climits>

#include "pi/network/Socket.h"
#include "pi/required/Diagnostics.h"

namespace nspi {
namespace {

// The monotonic clock is not moved when the system time is set, so a deadline built on it stays
// true.
int64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until fd is writable or the time is up; poll's result (0 on time-out).
int WaitWritable(int fd, uint64_t timeout) {
  // The clamp keeps the remaining time within poll's int argument. The deadline is fixed once, so
  // interruptions do not extend the wait: with 500 ms asked and a signal after 200, the next poll
  // gets 300.
  const int64_t deadline = MonotonicMilliseconds() + static_cast<int64_t>(timeout > INT_MAX ? INT_MAX : timeout);
  for (;;) {
    pollfd entry = {fd, POLLOUT, 0};
    const int64_t left = deadline - MonotonicMilliseconds();
    // Once the deadline has passed, a zero wait still checks the socket one last time; a negative
    // value would make poll block without limit.
    const int ready = poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

}  // namespace

int piCreateSocket(int family, int type) {
  piClearErrno();
  const int fd = socket(family, type, 0);
  // Must directly follow the failed call, before another call can change errno.
  if (fd < 0) piSetErrnoFromPlatform();
  return fd;
}

void piCloseSocket(int fd) {
  piAssertInvalidArgument(piIsValidSocket(fd));
  // Shutdown ends the connection even if another descriptor still refers to the socket, which
  // close alone would not do. Its result is ignored because it fails on a socket that was never
  // connected, and the close is needed anyway.
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

// The timeout, in milliseconds, matters only for a non-blocking socket; on a blocking one connect
// itself waits. The descriptor stays open on failure and remains the caller's to close.
bool piConnect(int fd, sockaddr* pAddr, int length, uint64_t timeout) {
  piAssertInvalidArgument(piIsValidSocket(fd), false);
  piAssertInvalidArgument(pAddr != NULL, false);
  piClearErrno();
  if (connect(fd, pAddr, static_cast<socklen_t>(length)) == 0) return true;
  // EINPROGRESS means the attempt goes on in the background; other errors are final.
  if (errno != EINPROGRESS) {
    piSetErrnoFromPlatform();
    return false;
  }
  const int ready = WaitWritable(fd, timeout);
  // The time ran out, but the attempt has not been cancelled, hence the in-progress error.
  if (ready == 0) {
    piSetErrno(ePiErrno_InProgress);
    return false;
  }
  if (ready < 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  int pending = 0;
  socklen_t size = sizeof(pending);
  // poll also returns when the attempt has failed, so only SO_ERROR tells success from refusal.
  // Reading it clears the pending error.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  if (pending != 0) {
    piSetErrno(static_cast<unsigned>(pending));
    return false;
  }
  return true;
}

bool piBind(int fd, const sockaddr* pAddr, int length) {
  piAssertInvalidArgument(piIsValidSocket(fd), false);
  piAssertInvalidArgument(pAddr != NULL, false);
  piClearErrno();
  if (bind(fd, pAddr, static_cast<socklen_t>(length)) == 0) return true;
  piSetErrnoFromPlatform();
  return false;
}

bool piListen(int fd, int backlog) {
  piAssertInvalidArgument(piIsValidSocket(fd), false);
  piAssertInvalidArgument(backlog > 0, false);
  piClearErrno();
  if (listen(fd, backlog) == 0) return true;
  piSetErrnoFromPlatform();
  return false;
}

int piAccept(int fd, sockaddr* pAddr, int length) {
  piAssertInvalidArgument(piIsValidSocket(fd), -1);
  piAssertInvalidArgument(pAddr != NULL, -1);
  piClearErrno();
  // accept writes the real address length back into this local copy, so the caller is not told it.
  socklen_t size = static_cast<socklen_t>(length);
  const int peer = accept(fd, pAddr, &size);
  if (peer < 0) piSetErrnoFromPlatform();
  return peer;
}

int piSend(int fd, const void* pData, unsigned luSize) {
  piAssertInvalidArgument(piIsValidSocket(fd), -1);
  piAssertInvalidArgument(pData != NULL, -1);
  piAssertInvalidArgument(luSize > 0, -1);
  piClearErrno();
  // MSG_NOSIGNAL makes a send on a broken connection fail with EPIPE instead of raising SIGPIPE,
  // which by default ends the process. The count may be below luSize; sending the rest is up to
  // the caller.
  const ssize_t sent = send(fd, pData, luSize, MSG_NOSIGNAL);
  if (sent < 0) piSetErrnoFromPlatform();
  return static_cast<int>(sent);
}

// On a stream socket, 0 means the peer has closed its side; -1 is an error.
int piReceive(int fd, void* pBuffer, unsigned luSize) {
  piAssertInvalidArgument(piIsValidSocket(fd), -1);
  piAssertInvalidArgument(pBuffer != NULL, -1);
  piAssertInvalidArgument(luSize > 0, -1);
  piClearErrno();
  const ssize_t received = recv(fd, pBuffer, luSize, 0);
  if (received < 0) piSetErrnoFromPlatform();
  return static_cast<int>(received);
}

int piSendTo(int fd, const void* pData, unsigned luSize, sockaddr* pAddr, int length) {
  piAssertInvalidArgument(piIsValidSocket(fd), -1);
  piAssertInvalidArgument(pData != NULL, -1);
  piAssertInvalidArgument(luSize > 0, -1);
  piAssertInvalidArgument(pAddr != NULL, -1);
  piClearErrno();
  const ssize_t sent = sendto(fd, pData, luSize, MSG_NOSIGNAL, pAddr, static_cast<socklen_t>(length));
  if (sent < 0) piSetErrnoFromPlatform();
  return sent > 0 ? static_cast<int>(sent) : -1;
}

int piReceiveFrom(int fd, void* pBuffer, unsigned luSize, sockaddr* pAddr, int length) {
  piAssertInvalidArgument(piIsValidSocket(fd), -1);
  piAssertInvalidArgument(pBuffer != NULL, -1);
  piAssertInvalidArgument(luSize > 0, -1);
  piAssertInvalidArgument(pAddr != NULL, -1);
  piClearErrno();
  socklen_t size = static_cast<socklen_t>(length);
  const ssize_t received = recvfrom(fd, pBuffer, luSize, 0, pAddr, &size);
  if (received < 0) piSetErrnoFromPlatform();
  return received > 0 ? static_cast<int>(received) : -1;
}

// Affects a later piBind, so it has to be set before that call.
bool piSetSocketReusable(int fd, bool on) {
  piAssertInvalidArgument(piIsValidSocket(fd), false);
  piClearErrno();
  const int value = on ? 1 : 0;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value)) == 0) return true;
  piSetErrnoFromPlatform();
  return false;
}

bool piSetSocketNonBlocking(int fd, bool on) {
  piClearErrno();
  // The current flags are read first so that only O_NONBLOCK changes and the others survive.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
    piSetErrnoFromPlatform();
    return false;
  }
  return true;
}

// `which` is a bit mask, so one call can set both directions. Zero microseconds turns the timeout
// off.
bool piSetSocketTimeout(int fd, unsigned which, uint64_t microseconds) {
  piAssertInvalidArgument(piIsValidSocket(fd), false);
  piClearErrno();
  timeval value;
  // Splits the time because tv_usec must stay below one million: 1500000 becomes 1 s and 500000
  // us.
  value.tv_sec = static_cast<time_t>(microseconds / 1000000);
  value.tv_usec = static_cast<suseconds_t>(microseconds % 1000000);
  const struct {
    unsigned bit;
    int option;
  } options[] = {{eSocketTimeout_Receive, SO_RCVTIMEO}, {eSocketTimeout_Send, SO_SNDTIMEO}};
  for (const auto& entry : options) {
    if (!(which & entry.bit)) continue;
    // Stops at the first failure; a receive timeout already set stays in force when the send one
    // fails.
    if (setsockopt(fd, SOL_SOCKET, entry.option, &value, sizeof(value)) != 0) {
      piSetErrnoFromPlatform();
      return false;
    }
  }
  return true;
}

}  // namespace nspi
