// The fork-join helper of the beautification filters: a stage starts one
// pthread per worker record with default attributes and joins them all before
// it returns. Workers of one stage must write disjoint memory.
#pragma once

namespace beauty {

typedef void* (*WorkerEntry)(void*);

// Runs entry(args[i]) for every i, each on its own thread. A worker whose
// thread cannot be started is logged ("[err] pthread_create, rc: %d\n") and run
// on the calling thread after the others were started, so its share of the
// work is never lost. An exception of a worker is rethrown here once every
// worker has been joined.
void ForkJoin(WorkerEntry entry, void* const* args, int count);

// Process-wide switch for tests and benchmarks: when set, every stage runs its
// workers one after another on the calling thread. The results are the same.
void SetForkJoinInline(bool runInline);
bool ForkJoinRunsInline();

}  // namespace beauty
