// The engine's worker threads: joinable POSIX threads, one entry each in
// mThreads, joined by the step that needs their result or by the destructor.
#include <pthread.h>

#include <exception>
#include <new>

#include "engine/LightDualLens.h"
#include "servicelog/ServiceLog.h"

namespace android {

using depthmap::ServiceLog;

void* LightDualLens::ThreadWrapper(void* param) {
  auto* p = static_cast<tagThreadParamStr*>(param);
  try {
    switch (p->type) {
      case kWorkerDecode: p->engine->threadFuncCase1(); break;
      case kWorkerRotation: p->engine->threadFuncCase2(p); break;
      case kWorkerCondition: p->engine->threadFuncCase3(p); break;
      case kWorkerColorConvert: p->engine->threadFuncCase4(p); break;
      default: ZLOGE(ServiceLog(), "No worker for case %d", p->type); break;
    }
  } catch (const std::exception& e) {
    ZLOGE(ServiceLog(), "Worker case %d failed: %s", p->type, e.what());
  }
  return nullptr;
}

int LightDualLens::startThread(tagThreadParamStr* param) {
  if (!param) return -1;
  // The entry is made before the thread: a thread nobody holds could never be joined.
  try {
    mThreads.reserve(mThreads.size() + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  pthread_t id;
  if (pthread_create(&id, nullptr, ThreadWrapper, param) != 0) return -1;
  mThreads.push_back({uint8_t(param->type), id, true});
  return int(mThreads.size());
}

void LightDualLens::stopThread(int handle) {
  if (handle < 1 || size_t(handle) > mThreads.size()) return;
  threadID& thread = mThreads[size_t(handle) - 1];
  if (!thread.alive) return;
  pthread_join(thread.id, nullptr);
  thread.alive = false;
}

void LightDualLens::stopAllRaisedThread() {
  if (mThreads.empty()) {
    ZLOGW(ServiceLog(), "No raised thread now.");
    return;
  }
  joinWorkers();
}

void LightDualLens::joinWorkers() {
  for (size_t i = 0; i < mThreads.size(); ++i) stopThread(int(i + 1));
}

}  // namespace android
