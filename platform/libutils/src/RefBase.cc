/*
 * Counts strong references in one atomic whose large starting value marks an object never yet
 * referenced. The first incStrong() removes that offset, and the decStrong() that finds 1 deletes
 * the object.
 */
#include "utils/RefBase.h"

namespace android {

RefBase::RefBase() : mStrong(kInitialStrong) {}

RefBase::~RefBase() = default;

void RefBase::onFirstRef() {}

void RefBase::onLastStrongRef(const void*) {}

void RefBase::incStrong(const void*) const {
  const int32_t before = mStrong.fetch_add(1, std::memory_order_relaxed);
  if (before != kInitialStrong) return;
  // The first reference makes the count 2^28 + 1; subtracting 2^28 leaves 1.
  mStrong.fetch_sub(kInitialStrong, std::memory_order_relaxed);
  const_cast<RefBase*>(this)->onFirstRef();
}

void RefBase::decStrong(const void* id) const {
  // Release here and the acquire fence below make other threads' earlier writes to the object
  // visible before it is deleted.
  const int32_t before = mStrong.fetch_sub(1, std::memory_order_release);
  if (before != 1) return;
  std::atomic_thread_fence(std::memory_order_acquire);
  RefBase* self = const_cast<RefBase*>(this);
  self->onLastStrongRef(id);
  delete self;
}

int32_t RefBase::getStrongCount() const {
  const int32_t n = mStrong.load(std::memory_order_relaxed);
  return n >= kInitialStrong ? n - kInitialStrong : n;
}

}  // namespace android
