#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// From now on, count threads whose start routine lies in the object holding `symbol`.
void WatchThreadsInto(const void* symbol);

// Threads counted so far.
long ThreadsStarted(void);

#ifdef __cplusplus
}
#endif
