// Test hook of the band threads: how they are started and joined. Tests
// only; not exported from any library.
#pragma once

#include <pthread.h>

namespace cvext::testing {

using ThreadStarter = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
using ThreadJoiner = int (*)(pthread_t, void**);

// Replaces pthread_create and pthread_join for band threads (null: pthread's own).
void SetBandThreadFunctions(ThreadStarter start, ThreadJoiner join);

}  // namespace cvext::testing
