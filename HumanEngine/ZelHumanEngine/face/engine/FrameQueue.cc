/*
 * Passes camera buffer pointers between threads in arrival order, under one mutex and one
 * condition variable. add takes buffers only between init and deinit, while get sleeps until a
 * buffer arrives or the queue is shut, and then answers null.
 */
#include "face/engine/ZelFaceEngine.h"

#include "base/ScopedLock.h"

namespace android {

ZelFaceEngine::FrameQueue::FrameQueue() {
  pthread_mutex_init(&mLock, nullptr);
  pthread_cond_init(&mCond, nullptr);
}

ZelFaceEngine::FrameQueue::~FrameQueue() {
  // flush takes mLock, so it has to run before the mutex is destroyed.
  flush();
  pthread_cond_destroy(&mCond);
  pthread_mutex_destroy(&mLock);
}

void ZelFaceEngine::FrameQueue::init() {
  base::ScopedLock hold(mLock);
  initialized = true;
  pthread_cond_signal(&mCond);
}

void ZelFaceEngine::FrameQueue::deinit() {
  base::ScopedLock hold(mLock);
  initialized = false;
  // Every blocked consumer has to see the change, not only one.
  pthread_cond_broadcast(&mCond);
}

bool ZelFaceEngine::FrameQueue::isInitialized() {
  base::ScopedLock hold(mLock);
  return initialized;
}

bool ZelFaceEngine::FrameQueue::add(camera_buf* buffer) {
  base::ScopedLock hold(mLock);
  const bool taken = initialized;
  if (taken) {
    mItems.add(buffer);
    pthread_cond_signal(&mCond);
  }
  return taken;
}

camera_buf* ZelFaceEngine::FrameQueue::get() {
  base::ScopedLock hold(mLock);
  camera_buf* item = nullptr;
  // Tested again after each wake-up, since a wait may end without cause or another consumer may
  // have taken the item.
  while (initialized) {
    if (!mItems.isEmpty()) {
      item = mItems[0];
      mItems.removeAt(0);
      break;
    }
    pthread_cond_wait(&mCond, hold.mutex());
  }
  return item;
}

// Never waits and ignores initialized, so it can still take items after deinit.
camera_buf* ZelFaceEngine::FrameQueue::get_Ignore_Empty() {
  base::ScopedLock hold(mLock);
  camera_buf* item = nullptr;
  if (!mItems.isEmpty()) {
    item = mItems[0];
    mItems.removeAt(0);
  }
  return item;
}

void ZelFaceEngine::FrameQueue::flush() {
  base::ScopedLock hold(mLock);
  mItems.clear();
}

void ZelFaceEngine::deinitFrameQueue() {
  mFrameQueue.flush();
  mFrameQueue.deinit();
}

}  // namespace android
