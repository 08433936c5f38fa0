// Reference-counted objects of the platform's utility library: an object that
// derives from RefBase lives while strong references (sp) to it exist and is
// deleted, through its virtual destructor, when the last one goes. The count
// is atomic; sp itself is not synchronised (one sp per thread, as usual).
#pragma once

#include <atomic>
#include <cstdint>

namespace android {

class RefBase {
 public:
  void incStrong(const void* id) const;
  void decStrong(const void* id) const;
  int32_t getStrongCount() const;

 protected:
  RefBase();
  virtual ~RefBase();
  // Called once, when the first strong reference is taken.
  virtual void onFirstRef();
  // Called when the last strong reference goes, just before the delete.
  virtual void onLastStrongRef(const void* id);

 private:
  RefBase(const RefBase&) = delete;
  RefBase& operator=(const RefBase&) = delete;

  // Starts above any real count so that the first incStrong is recognised.
  static constexpr int32_t kInitialStrong = 1 << 28;
  mutable std::atomic<int32_t> mStrong;
};

template <typename T>
class sp {
 public:
  sp() : m_ptr(nullptr) {}
  sp(T* other) : m_ptr(other) {  // NOLINT: implicit like the platform's
    if (m_ptr) m_ptr->incStrong(this);
  }
  sp(const sp<T>& other) : m_ptr(other.m_ptr) {
    if (m_ptr) m_ptr->incStrong(this);
  }
  sp(sp<T>&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
  template <typename U>
  sp(const sp<U>& other) : m_ptr(other.get()) {  // NOLINT
    if (m_ptr) m_ptr->incStrong(this);
  }
  ~sp() {
    if (m_ptr) m_ptr->decStrong(this);
  }

  sp& operator=(const sp<T>& other) { return *this = other.m_ptr; }
  sp& operator=(sp<T>&& other) noexcept {
    if (this != &other) {
      if (m_ptr) m_ptr->decStrong(this);
      m_ptr = other.m_ptr;
      other.m_ptr = nullptr;
    }
    return *this;
  }
  sp& operator=(T* other) {
    if (other) other->incStrong(this);
    T* old = m_ptr;
    m_ptr = other;
    if (old) old->decStrong(this);
    return *this;
  }
  void clear() {
    T* old = m_ptr;
    m_ptr = nullptr;
    if (old) old->decStrong(this);
  }

  T* get() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  bool operator==(const T* o) const { return m_ptr == o; }
  bool operator!=(const T* o) const { return m_ptr != o; }
  bool operator==(const sp<T>& o) const { return m_ptr == o.m_ptr; }
  bool operator!=(const sp<T>& o) const { return m_ptr != o.m_ptr; }

 private:
  T* m_ptr;
};

}  // namespace android
