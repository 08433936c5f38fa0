// Counts the threads the process starts into a library's code, by standing in
// front of the C library's pthread_create (the program's own definition comes
// first). Other threads, such as OpenCV's pool, are not counted.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>

#include "thread_counter.h"

static _Atomic(void*) g_watched;
static atomic_long g_threads;

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  typedef int (*Create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static Create real;
  if (!real) real = (Create)dlsym(RTLD_NEXT, "pthread_create");
  Dl_info info;
  if (dladdr((void*)start, &info) && info.dli_fbase && info.dli_fbase == atomic_load(&g_watched))
    atomic_fetch_add(&g_threads, 1);
  return real(thread, attr, start, arg);
}

void WatchThreadsInto(const void* symbol) {
  Dl_info info;
  atomic_store(&g_watched, dladdr(symbol, &info) ? info.dli_fbase : NULL);
}

long ThreadsStarted(void) { return atomic_load(&g_threads); }
