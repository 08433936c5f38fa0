/*
 * Queues input records between a device and a driver. fill adds records at the head, readEvent
 * shows the oldest without consuming it, and next releases its slot, which a later fill may
 * overwrite.
 */
#include "InputEventReader.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>

InputEventCircularReader::InputEventCircularReader(size_t numEvents)
    : mBuffer(numEvents * 2), mSize(numEvents), mFreeSpace(numEvents) {}

ssize_t InputEventCircularReader::fill(int fd) {
  if (mFreeSpace == 0) return 0;
  const ssize_t nread = read(fd, &mBuffer[mHead], mFreeSpace * sizeof(input_event));
  if (nread < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -errno;
  if (nread % sizeof(input_event) != 0) return -EINVAL;

  const size_t records = static_cast<size_t>(nread) / sizeof(input_event);
  mFreeSpace -= records;
  mHead += records;
  // With mSize 4 and mHead 3, reading 3 records moves the head to 6; the 2 beyond the ring are
  // copied to slots 0 and 1 and the head becomes 2.
  if (mHead >= mSize) {
    const size_t overflow = mHead - mSize;
    std::copy(mBuffer.begin() + mSize, mBuffer.begin() + mSize + overflow, mBuffer.begin());
    mHead = overflow;
  }
  return static_cast<ssize_t>(records);
}

ssize_t InputEventCircularReader::readEvent(input_event const** events) {
  *events = &mBuffer[mCurr];
  return static_cast<ssize_t>(mSize - mFreeSpace);
}

void InputEventCircularReader::next() {
  if (mFreeSpace == mSize) return;
  mCurr = (mCurr + 1) % mSize;
  ++mFreeSpace;
}
