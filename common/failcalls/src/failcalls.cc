// The gate in front of the system calls (see failcalls.h for how the next
// definition is found).
#include "failcalls/failcalls.h"

#include <dlfcn.h>
#include <errno.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Initial-exec: reading a plan must never allocate TLS on its own.
#define FAILCALLS_TLS thread_local __attribute__((tls_model("initial-exec")))

// One call's state on one thread. Two kinds of plan share the struct: failures (with passes, error
// and answers) and shortenings (with most). The setters below reset the whole struct before
// filling in one kind, so the two are not armed together.
struct Plan {
  int passes = 0;    // calls still to let through before the failures
  int failures = 0;  // calls still to fail
  int error = 0;
  bool answers = false;  // failures answer `answer`, errno untouched
  int answer = -1;
  int shortenings = 0;  // calls still to shorten
  size_t most = 0;
  long seen = 0;
};
// Plans are per thread and indexed by Call: arming one affects calls made by the arming thread,
// while the same call on another thread goes by that thread's own plan and counter.
FAILCALLS_TLS Plan t_plans[failcalls::kCalls];

// RTLD_NEXT continues the symbol search after the object holding this code, so a wrapper gets the
// definition behind it and does not call itself. The wrappers keep the result in a function-local
// static, so the lookup runs once per wrapper, even with several threads.
template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Counts the call; true when it is to fail, with the plan's error in *error.
bool Failing(failcalls::Call call, int* error) {
  Plan& plan = t_plans[call];
  // Counted before any decision, so Seen covers calls that pass, fail or are shortened.
  ++plan.seen;
  if (plan.failures == 0) return false;
  // The passes are used up before the failures. With Fail(call, error, 2, 1) the first call goes
  // through, the second and third fail, and from the fourth on failures is 0 and calls go through
  // again.
  if (plan.passes > 0) {
    --plan.passes;
    return false;
  }
  --plan.failures;
  *error = plan.error;
  return true;
}

// A failure of a call answering an int: -1 with errno, or the armed answer.
int FailedAnswer(failcalls::Call call, int error) {
  const Plan& plan = t_plans[call];
  // An armed answer leaves errno as the caller had it, so a success value such as 0 can be given
  // without the real call having run.
  if (plan.answers) return plan.answer;
  errno = error;
  return -1;
}

// Gives the size to pass on. One shortening is spent per call even when size is already within
// most. With most 4 and one shortening, a 10-byte send offers 4 bytes and the next one offers all
// 10, so the caller meets a short count from a real call.
size_t Offered(failcalls::Call call, size_t size) {
  Plan& plan = t_plans[call];
  if (plan.shortenings == 0) return size;
  --plan.shortenings;
  return std::min(size, plan.most);
}

using OpenFile = FILE* (*)(const char*, const char*);

// fopen and fopen64 share one plan.
FILE* Opened(OpenFile next, const char* path, const char* mode) {
  // The error reaches errno here and not in Failing, because the other wrappers report errors in
  // different ways: through errno, a returned number or an armed answer.
  int error = 0;
  if (Failing(failcalls::kFopen, &error)) {
    errno = error;
    return nullptr;
  }
  return next(path, mode);
}

}  // namespace

namespace failcalls {

// Starting from a fresh Plan drops an earlier plan for this call and sets its counter back to 0.
// The after calls pass first, then times calls fail.
void Fail(Call call, int error, int times, int after) {
  t_plans[call] = Plan();
  t_plans[call].passes = after;
  t_plans[call].failures = times;
  t_plans[call].error = error;
}

// The value is used by wrappers that return through FailedAnswer, such as poll and fstat; the
// other wrappers do not read it. The plan's error stays 0.
void Answer(Call call, int value, int times) {
  t_plans[call] = Plan();
  t_plans[call].failures = times;
  t_plans[call].answers = true;
  t_plans[call].answer = value;
}

// Takes effect for send and write, the wrappers that ask Offered. Because failures is 0 in the
// fresh plan, Failing lets these calls through to that step.
void Shorten(Call call, size_t most, int times) {
  t_plans[call] = Plan();
  t_plans[call].shortenings = times;
  t_plans[call].most = most;
}

// Clears the calling thread's plans and counters alone; plans armed on other threads stay.
void Stop() {
  for (Plan& plan : t_plans) plan = Plan();
}

// Counts this thread's calls since the plan was last set or stopped, so read it before Stop.
long Seen(Call call) { return t_plans[call].seen; }

}  // namespace failcalls

extern "C" {

int socket(int domain, int type, int protocol) {
  int error = 0;
  if (Failing(failcalls::kSocket, &error)) {
    errno = error;
    return -1;
  }
  // Reached by calls that pass, so a failing call needs no lookup.
  static const auto next = Next<int (*)(int, int, int)>("socket");
  return next(domain, type, protocol);
}

int connect(int fd, const struct sockaddr* address, socklen_t length) {
  int error = 0;
  if (Failing(failcalls::kConnect, &error)) {
    errno = error;
    return -1;
  }
  static const auto next = Next<int (*)(int, const struct sockaddr*, socklen_t)>("connect");
  return next(fd, address, length);
}

ssize_t send(int fd, const void* data, size_t size, int flags) {
  int error = 0;
  if (Failing(failcalls::kSend, &error)) {
    errno = error;
    return -1;
  }
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, int)>("send");
  // Offered runs after the failure check, so a call that fails spends no shortening.
  return next(fd, data, Offered(failcalls::kSend, size), flags);
}

ssize_t recv(int fd, void* buffer, size_t size, int flags) {
  int error = 0;
  if (Failing(failcalls::kRecv, &error)) {
    errno = error;
    return -1;
  }
  static const auto next = Next<ssize_t (*)(int, void*, size_t, int)>("recv");
  return next(fd, buffer, size, flags);
}

ssize_t write(int fd, const void* data, size_t size) {
  int error = 0;
  if (Failing(failcalls::kWrite, &error)) {
    errno = error;
    return -1;
  }
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return next(fd, data, Offered(failcalls::kWrite, size));
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result) {
  int error = 0;
  if (Failing(failcalls::kGetaddrinfo, &error)) {
    // getaddrinfo returns its error code directly. EAI_SYSTEM tells the caller to look in errno,
    // so errno must hold a real error in that case. *result is not written on a failure.
    if (error == EAI_SYSTEM) errno = EIO;
    return error;
  }
  static const auto next =
      Next<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>("getaddrinfo");
  return next(node, service, hints, result);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*), void* argument) {
  int error = 0;
  // The pthread functions return the error number and do not report through errno, so the armed
  // error is the return value and errno is left alone.
  if (Failing(failcalls::kPthreadCreate, &error)) return error;
  static const auto next =
      Next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
  return next(thread, attributes, body, argument);
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
  int error = 0;
  if (Failing(failcalls::kPthreadKeyCreate, &error)) return error;
  static const auto next = Next<int (*)(pthread_key_t*, void (*)(void*))>("pthread_key_create");
  return next(key, destructor);
}

int setsockopt(int fd, int level, int name, const void* value, socklen_t length) {
  int error = 0;
  if (Failing(failcalls::kSetsockopt, &error)) return FailedAnswer(failcalls::kSetsockopt, error);
  static const auto next = Next<int (*)(int, int, int, const void*, socklen_t)>("setsockopt");
  return next(fd, level, name, value, length);
}

// Every command the programs use takes an int or a pointer as its third
// argument; both travel as one register-sized value.
int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  int error = 0;
  if (Failing(failcalls::kFcntl, &error)) return FailedAnswer(failcalls::kFcntl, error);
  static const auto next = Next<int (*)(int, int, void*)>("fcntl");
  return next(fd, command, argument);
}

int poll(struct pollfd* entries, nfds_t count, int timeout) {
  int error = 0;
  // A failure leaves the revents fields unwritten. Answer(kPoll, 0, 1) therefore looks like one
  // timeout that comes back at once.
  if (Failing(failcalls::kPoll, &error)) return FailedAnswer(failcalls::kPoll, error);
  static const auto next = Next<int (*)(struct pollfd*, nfds_t, int)>("poll");
  return next(entries, count, timeout);
}

FILE* fopen(const char* path, const char* mode) {
  // The lookup comes before the plan is asked, unlike in the other wrappers, because Opened takes
  // the next function as a parameter.
  static const auto next = Next<OpenFile>("fopen");
  return Opened(next, path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto next = Next<OpenFile>("fopen64");
  return Opened(next, path, mode);
}

int getsockopt(int fd, int level, int name, void* value, socklen_t* length) {
  int error = 0;
  if (Failing(failcalls::kGetsockopt, &error)) return FailedAnswer(failcalls::kGetsockopt, error);
  static const auto next = Next<int (*)(int, int, int, void*, socklen_t*)>("getsockopt");
  return next(fd, level, name, value, length);
}

int remove(const char* path) {
  int error = 0;
  if (Failing(failcalls::kRemove, &error)) return FailedAnswer(failcalls::kRemove, error);
  static const auto next = Next<int (*)(const char*)>("remove");
  return next(path);
}

DIR* fdopendir(int fd) {
  int error = 0;
  // On a failure the descriptor has not been taken over, so it stays open and the caller still has
  // to close it.
  if (Failing(failcalls::kFdopendir, &error)) {
    errno = error;
    return nullptr;
  }
  static const auto next = Next<DIR* (*)(int)>("fdopendir");
  return next(fd);
}

int pthread_setspecific(pthread_key_t key, const void* value) {
  int error = 0;
  if (Failing(failcalls::kPthreadSetspecific, &error)) return error;
  static const auto next = Next<int (*)(pthread_key_t, const void*)>("pthread_setspecific");
  return next(key, value);
}

int pipe2(int fds[2], int flags) {
  int error = 0;
  if (Failing(failcalls::kPipe2, &error)) return FailedAnswer(failcalls::kPipe2, error);
  static const auto next = Next<int (*)(int*, int)>("pipe2");
  return next(fds, flags);
}

int mkdir(const char* path, mode_t mode) {
  int error = 0;
  if (Failing(failcalls::kMkdir, &error)) return FailedAnswer(failcalls::kMkdir, error);
  static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
  return next(path, mode);
}

int fstat(int fd, struct stat* info) {
  int error = 0;
  // A failure leaves *info unfilled.
  if (Failing(failcalls::kFstat, &error)) return FailedAnswer(failcalls::kFstat, error);
  static const auto next = Next<int (*)(int, struct stat*)>("fstat");
  return next(fd, info);
}

}  // extern "C"
