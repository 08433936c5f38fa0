// The handset maker's log library: a mask byte per log tag says which levels
// of that tag are written. Components ask once per tag and keep the answer.
#pragma once

#include <android/log.h>

#ifdef __cplusplus
#include <atomic>
extern "C" {
#endif

enum {
  ZELLOG_MASK_DEBUG = 0x02,
  ZELLOG_MASK_INFO = 0x04,
  ZELLOG_MASK_ERROR = 0x10,
  ZELLOG_MASK_UNKNOWN = 0x80,  // top bit: not asked yet
};

// The mask byte for a tag (a null tag is the empty tag). Every level is allowed
// unless a test said otherwise.
unsigned char __zellog_init_mask(const char* tag);

// Test hooks: the answer for a tag from now on, and how often a tag was asked.
void zellog_set_mask(const char* tag, unsigned char mask);
int zellog_query_count(const char* tag);

#ifdef __cplusplus
}

namespace zellog {

// One per tag and library: asks the maker's library on first use and keeps the byte.
class Gate {
 public:
  explicit constexpr Gate(const char* tag) : tag_(tag) {}
  const char* tag() const { return tag_; }
  bool Allows(unsigned char bit) {
    unsigned char mask = mask_.load(std::memory_order_relaxed);
    if (mask & ZELLOG_MASK_UNKNOWN) {
      mask = __zellog_init_mask(tag_);
      mask_.store(mask, std::memory_order_relaxed);
    }
    return (mask & bit) != 0;
  }

 private:
  const char* tag_;
  std::atomic<unsigned char> mask_{ZELLOG_MASK_UNKNOWN};
};

}  // namespace zellog

#define ZELLOG_PRINT(gate, prio, bit, ...) \
  do {                                     \
    if ((gate).Allows(bit)) __android_log_print((prio), (gate).tag(), __VA_ARGS__); \
  } while (0)
#define ZLOGD(gate, ...) ZELLOG_PRINT(gate, ANDROID_LOG_DEBUG, ZELLOG_MASK_DEBUG, __VA_ARGS__)
#define ZLOGI(gate, ...) ZELLOG_PRINT(gate, ANDROID_LOG_INFO, ZELLOG_MASK_INFO, __VA_ARGS__)
#define ZLOGE(gate, ...) ZELLOG_PRINT(gate, ANDROID_LOG_ERROR, ZELLOG_MASK_ERROR, __VA_ARGS__)
#endif
