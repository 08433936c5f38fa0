/*
 * Runs a set of workers to completion, either in turn on the calling thread or on one pthread
 * each. The threaded path starts what it can, runs the rest itself, joins, and only then passes on
 * a worker's exception.
 */
#include "face/beauty/ForkJoin.h"

#include <pthread.h>

#include <atomic>
#include <vector>

#include <zellog/zellog.h>

#include "base/LogGates.h"
#include "threadguard/threadguard.h"

namespace beauty {
namespace {

zellog::Gate& kLog = hplog::FaceProcess();
std::atomic<bool> g_runInline{false};

}  // namespace

void SetForkJoinInline(bool runInline) { g_runInline.store(runInline); }

bool ForkJoinRunsInline() { return g_runInline.load(); }

void ForkJoin(WorkerEntry entry, void* const* args, int count) {
  if (count <= 0) return;
  if (ForkJoinRunsInline()) {
    for (int i = 0; i < count; ++i) entry(args[i]);
    return;
  }
  // Sized once and never resized, because running threads hold pointers into it; the joins below
  // must finish before it is destroyed.
  std::vector<threadguard::Worker> workers(count);
  std::vector<pthread_t> threads(count);
  std::vector<bool> started(count, false);
  for (int i = 0; i < count; ++i) {
    workers[i].entry = entry;
    workers[i].arg = args[i];
    int rc = pthread_create(&threads[i], nullptr, threadguard::RunWorker, &workers[i]);
    if (rc != 0) {
      ZLOGE(kLog, "[err] pthread_create, rc: %d\n", rc);
      continue;
    }
    started[i] = true;
  }
  for (int i = 0; i < count; ++i) {
    if (!started[i]) threadguard::RunWorker(&workers[i]);
  }
  for (int i = 0; i < count; ++i) {
    if (started[i]) pthread_join(threads[i], nullptr);
  }
  threadguard::RethrowFirst(workers.data(), workers.size());
}

}  // namespace beauty
