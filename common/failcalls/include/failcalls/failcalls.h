// A program that links failcalls sends its system calls of the kinds below
// past a gate a test can close: the call answers a failure (or takes fewer
// bytes) the way the platform does when a socket cannot be made, a peer is
// gone, a signal interrupts a write, a name does not resolve, no thread can
// be started or a file cannot be opened, without reaching the platform. Test tooling: never linked into
// a deliverable.
//
// How the calls are reached: the program itself defines socket, connect,
// send, recv, write, getaddrinfo, pthread_create, pthread_key_create,
// setsockopt, fcntl, poll, fopen (with fopen64, the same call under its
// large-file name), getsockopt, remove, fdopendir, pthread_setspecific,
// pipe2, mkdir and fstat. An executable comes
// first in the dynamic linker's search order, so the libraries' calls land
// here; a call the plan lets through goes to the next definition, found with
// dlsym(RTLD_NEXT) (under the sanitizers, the sanitizer's own interceptor).
//
// Plans are armed per thread, as failalloc's are: other threads of the
// process (a test server's, a worker's) never see a failure meant for the
// test's calls.
#pragma once

#include <cstddef>

namespace failcalls {

enum Call {
  kSocket,
  kConnect,
  kSend,
  kRecv,
  kWrite,
  kGetaddrinfo,
  kPthreadCreate,
  kPthreadKeyCreate,
  kSetsockopt,
  kFcntl,
  kPoll,
  kFopen,
  kGetsockopt,
  kRemove,
  kFdopendir,
  kPthreadSetspecific,
  kPipe2,
  kMkdir,
  kFstat,
  kCalls
};

// After the calling thread's next `after` calls of `call` (let through), its
// next `times` calls fail: errno becomes `error` and the call answers -1
// (fopen, fdopendir: null); getaddrinfo answers `error` itself (an EAI_
// code; EAI_SYSTEM comes with errno EIO, as a system error always brings an
// errno), pthread_create, pthread_key_create and pthread_setspecific answer
// `error` (an errno value).
void Fail(Call call, int error, int times = 1, int after = 0);
// The calling thread's next `times` calls of `call` answer `value` at once,
// without reaching the platform, errno untouched: poll answering 0 is a wait
// whose time ran out with nothing ready.
void Answer(Call call, int value, int times = 1);
// The calling thread's next `times` calls of `call` (kSend or kWrite) take
// at most `most` bytes of what they are offered.
void Shorten(Call call, size_t most, int times = 1);
// Ends the calling thread's plans.
void Stop();
// Calls of `call` the calling thread made since its last Fail, Shorten or
// Stop, failed or not.
long Seen(Call call);

// Arms a failure for the scope it lives in.
class Failing {
 public:
  Failing(Call call, int error, int times = 1, int after = 0) { Fail(call, error, times, after); }
  ~Failing() { Stop(); }
  Failing(const Failing&) = delete;
  Failing& operator=(const Failing&) = delete;
};

}  // namespace failcalls
