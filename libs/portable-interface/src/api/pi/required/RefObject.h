// The object model of namespace nspi: reference-counted interfaces, the one
// implementation of the count, and the intrusive smart pointer.
//
// Every interface begins with the same six virtual slots: the two destructors
// (complete, deleting), Retain, Release, Reduce and GetRefCount. Retain
// returns the count after the increment; Release and Reduce return the count
// before the decrement; only Release destroys, when that count was 1. Reduce
// hands a reference over to a caller and never destroys.
//
// Factories (piCreate...) hand out new objects with count 0: the caller's
// first cSmartPtr takes the first reference. Getters that return an object
// kept inside another one lend it: no reference is added.
//
// The counts are atomic and may be changed from any thread; everything else
// about an object's thread-safety belongs to its class. A cSmartPtr itself is
// not synchronised.
#pragma once

#include <atomic>

#include "pi/required/Visibility.h"

namespace nspi {

class PI_PUBLIC iRefObject {
 public:
  virtual ~iRefObject() {}
  virtual int Retain() = 0;
  virtual int Release() = 0;
  virtual int Reduce() = 0;
  virtual int GetRefCount() const = 0;
};

// Fill the base positions of cIRefObjectImpl that an object does not need.
class PI_PUBLIC iPlaceHolder1 {};
class PI_PUBLIC iPlaceHolder2 {};
class PI_PUBLIC iPlaceHolder3 {};

// Holds the count for every interface base of an object: its counting
// operations are the final overriders of every iRefObject reached through I
// and P1 to P3, so an object with two interface bases has one count.
template <class I, class P1, class P2, class P3>
class PI_PUBLIC cIRefObjectImpl : public I, public P1, public P2, public P3 {
 public:
  cIRefObjectImpl() : mRefCount(0) {}
  // A copy is a new object: it starts uncounted, and assignment keeps the
  // count of the object assigned to.
  cIRefObjectImpl(const cIRefObjectImpl&) : I(), P1(), P2(), P3(), mRefCount(0) {}
  cIRefObjectImpl& operator=(const cIRefObjectImpl&) { return *this; }
  virtual ~cIRefObjectImpl() {}

  int Retain() override { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

  int Release() override {
    const int before = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) delete this;
    return before;
  }

  int Reduce() override { return mRefCount.fetch_sub(1, std::memory_order_acq_rel); }

  int GetRefCount() const override { return mRefCount.load(std::memory_order_acquire); }

 private:
  std::atomic<int> mRefCount;
};

using cRefObject = cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3>;

// Holds one reference to its pointee (null allowed).
template <class T>
class cSmartPtr {
 public:
  cSmartPtr() : mPtr(nullptr) {}
  cSmartPtr(T* p) : mPtr(p) {  // NOLINT: taking a raw pointer is the hand-over
    if (mPtr) mPtr->Retain();
  }
  cSmartPtr(const cSmartPtr& other) : mPtr(other.mPtr) {
    if (mPtr) mPtr->Retain();
  }
  // Moving hands the reference over: no count changes.
  cSmartPtr(cSmartPtr&& other) noexcept : mPtr(other.mPtr) { other.mPtr = nullptr; }
  ~cSmartPtr() {
    if (mPtr) mPtr->Release();
  }

  // The new pointee is retained before the old one is released, so assigning
  // an object kept alive only by the one released is safe.
  cSmartPtr& operator=(T* p) {
    if (p != mPtr) {
      if (p) p->Retain();
      T* old = mPtr;
      mPtr = p;
      if (old) old->Release();
    }
    return *this;
  }
  cSmartPtr& operator=(const cSmartPtr& other) { return *this = other.mPtr; }
  cSmartPtr& operator=(cSmartPtr&& other) noexcept {
    if (this != &other) {
      T* old = mPtr;
      mPtr = other.mPtr;
      other.mPtr = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  bool IsNull() const { return mPtr == nullptr; }

  // Takes the pointer out, dropping the reference without destroying the
  // pointee (Reduce): the hand-over of a factory or a Pop.
  T* PtrAndSetNull() {
    T* p = mPtr;
    mPtr = nullptr;
    if (p) p->Reduce();
    return p;
  }

  T* operator->() const { return mPtr; }
  T& operator*() const { return *mPtr; }
  operator T*() const { return mPtr; }

 private:
  T* mPtr;
};

}  // namespace nspi
