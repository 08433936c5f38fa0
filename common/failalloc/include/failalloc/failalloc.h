// A program that links failalloc sends every block it allocates, through
// operator new and through the C allocator (malloc, calloc, realloc), past a
// gate a test can close, the way a library sees memory run out. Test tooling:
// never linked into a deliverable.
//
// Refusals are armed per thread: the other threads of the process (a GL
// driver's, a worker's) never see a refusal meant for the test's calls. Two
// plans cover the whole process instead: the k-th block counted over every
// thread (for calls that hand their work to threads of their own), and every
// block from a size on (a device short of memory refuses the large blocks
// first).
//
// How the C allocator is reached: the program itself defines malloc, calloc,
// realloc and free. An executable comes first in the dynamic linker's search
// order, so every library's calls (glibc's own, the C++ runtime's) land here;
// the block is then taken from the next definition, found with
// dlsym(RTLD_NEXT). Under the sanitizers the runtime is a shared library
// loaded right after the program (the build links it with -shared-libasan),
// so the next definition is the sanitizer's own malloc and ASan and LSan see
// every block as before. dlsym may itself ask calloc for a few bytes before
// it has answered; those come from a small static area that free ignores.
// posix_memalign, aligned_alloc and the aligned operator new are not
// gated: none of the libraries asks for them, and their blocks go to the
// same underlying allocator, so mixed frees stay matched.
#pragma once

#include <cstddef>

namespace failalloc {

enum class Mode {
  kOneBlock,   // only the k-th block is refused; later ones are granted
  kFromThenOn  // the k-th block and every later one are refused
};

// Which allocators a refusal covers; blocks of the others are not counted.
enum Allocators : unsigned { kOperatorNew = 1u, kCAllocator = 2u, kEveryAllocator = 3u };

// The calling thread's k-th block from now (0: the next) of the chosen
// allocators is refused, and with kFromThenOn every later one too, until Stop.
void Refuse(long k, Mode mode = Mode::kOneBlock, unsigned allocators = kOperatorNew);
// The k-th block from now (0: the next) of the chosen allocators, counted
// over every thread of the process, is refused, and with kFromThenOn every
// later one too, until Stop.
void RefuseOnEveryThread(long k, Mode mode = Mode::kOneBlock, unsigned allocators = kOperatorNew);
// Ends the calling thread's refusals and those on every thread; answers how
// many blocks were refused since Refuse or RefuseOnEveryThread (0: the armed
// block was never reached).
long Stop();

// Every block of `size` bytes or more of the chosen allocators, on every
// thread, is refused from now on; 0: none is. Not ended by Stop.
void RefuseFromSize(size_t size, unsigned allocators = kOperatorNew);

// Refuses blocks from a size on while it lives.
class ShortMemory {
 public:
  explicit ShortMemory(size_t size, unsigned allocators = kOperatorNew) { RefuseFromSize(size, allocators); }
  ~ShortMemory() { RefuseFromSize(0); }
  ShortMemory(const ShortMemory&) = delete;
  ShortMemory& operator=(const ShortMemory&) = delete;
};

// Blocks whose caller (the return address of the operator new or malloc
// call) `spared` answers true for are never refused nor counted toward k:
// a library whose own handling of a refusal is not under test. nullptr:
// none is spared. The filter itself may allocate; nothing is refused then.
using CallerFilter = bool (*)(const void* caller);
void SpareCallers(CallerFilter spared);

// Blocks of the chosen allocators the program (all its threads) has asked
// for so far.
long AllocationCount(unsigned allocators = kOperatorNew);
// Blocks of the chosen allocators refused so far (all threads).
long RefusedCount(unsigned allocators = kEveryAllocator);

}  // namespace failalloc
