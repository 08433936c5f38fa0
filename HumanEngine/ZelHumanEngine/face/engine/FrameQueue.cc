#include "face/engine/ZelFaceEngine.h"

namespace android {

ZelFaceEngine::FrameQueue::FrameQueue() {
  pthread_mutex_init(&mLock, nullptr);
  pthread_cond_init(&mCond, nullptr);
}

ZelFaceEngine::FrameQueue::~FrameQueue() {
  pthread_mutex_lock(&mLock);
  mItems.clear();
  pthread_mutex_unlock(&mLock);
  pthread_cond_destroy(&mCond);
  pthread_mutex_destroy(&mLock);
}

void ZelFaceEngine::FrameQueue::init() {
  pthread_mutex_lock(&mLock);
  initialized = true;
  pthread_cond_signal(&mCond);
  pthread_mutex_unlock(&mLock);
}

void ZelFaceEngine::FrameQueue::deinit() {
  pthread_mutex_lock(&mLock);
  initialized = false;
  // Every blocked consumer has to see the change, not only one.
  pthread_cond_broadcast(&mCond);
  pthread_mutex_unlock(&mLock);
}

bool ZelFaceEngine::FrameQueue::isInitialized() {
  pthread_mutex_lock(&mLock);
  const bool value = initialized;
  pthread_mutex_unlock(&mLock);
  return value;
}

bool ZelFaceEngine::FrameQueue::add(camera_buf* buffer) {
  pthread_mutex_lock(&mLock);
  const bool taken = initialized;
  if (taken) {
    mItems.add(buffer);
    pthread_cond_signal(&mCond);
  }
  pthread_mutex_unlock(&mLock);
  return taken;
}

camera_buf* ZelFaceEngine::FrameQueue::get() {
  pthread_mutex_lock(&mLock);
  camera_buf* item = nullptr;
  while (initialized) {
    if (!mItems.isEmpty()) {
      item = mItems[0];
      mItems.removeAt(0);
      break;
    }
    pthread_cond_wait(&mCond, &mLock);
  }
  pthread_mutex_unlock(&mLock);
  return item;
}

camera_buf* ZelFaceEngine::FrameQueue::get_Ignore_Empty() {
  pthread_mutex_lock(&mLock);
  camera_buf* item = nullptr;
  if (!mItems.isEmpty()) {
    item = mItems[0];
    mItems.removeAt(0);
  }
  pthread_mutex_unlock(&mLock);
  return item;
}

void ZelFaceEngine::FrameQueue::flush() {
  pthread_mutex_lock(&mLock);
  mItems.clear();
  pthread_mutex_unlock(&mLock);
}

void ZelFaceEngine::deinitFrameQueue() {
  mFrameQueue.flush();
  mFrameQueue.deinit();
}

}  // namespace android
