#include <android/log.h>
#include <errno.h>
#include <stdio.h>

#include <algorithm>
#include <mutex>

#include "platform/log_capture.h"

namespace platform {
namespace {

// The live captures. Made in place, with no heap block, so that logging works
// with memory refused (an export guard reports memory running out through
// here), and never destroyed: libraries log from their own static
// destructors at exit, and those may run after a registry with a destructor
// of its own was gone.
struct Registry {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
};
union NeverDestroyed {
  Registry registry;
  NeverDestroyed() : registry() {}
  ~NeverDestroyed() {}
};
Registry& TheRegistry() {
  static NeverDestroyed storage;
  return storage.registry;
}

char PriorityLetter(int prio) {
  static const char kLetters[] = "??VDIWEFS";
  return prio >= 0 && prio <= ANDROID_LOG_SILENT ? kLetters[prio] : '?';
}

}  // namespace

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogRecord> records;
  long dropped = 0;
};

LogCapture::LogCapture() : state_(new State) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.captures.push_back(this);
}

LogCapture::~LogCapture() {
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& captures = registry.captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
  }
  delete state_;
}

std::vector<LogRecord> LogCapture::Records() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->records;
}

bool LogCapture::Contains(int priority, const std::string& tag, const std::string& text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return std::any_of(state_->records.begin(), state_->records.end(), [&](const LogRecord& r) {
    return r.priority == priority && r.tag == tag && r.text.find(text) != std::string::npos;
  });
}

bool LogCapture::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return std::any_of(state_->records.begin(), state_->records.end(),
                     [&](const LogRecord& r) { return r.text.find(text) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->records.clear();
  state_->dropped = 0;
}

long LogCapture::Dropped() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->dropped;
}

void LogCapture::Append(int priority, const char* tag, const char* text) noexcept {
  std::lock_guard<std::mutex> lock(state_->mutex);
  try {
    state_->records.push_back({priority, tag, text});
  } catch (...) {  // no memory for the copy: the line still goes to stderr
    ++state_->dropped;
  }
}

}  // namespace platform

// Callers are C (and export guards reporting memory running out): nothing
// here allocates on the way to stderr, and nothing throws.
extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
  if (!text) return -EINVAL;
  const char* shown_tag = tag ? tag : "";
  {
    platform::Registry& registry = platform::TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (platform::LogCapture* capture : registry.captures) capture->Append(prio, shown_tag, text);
  }
  return fprintf(stderr, "%c/%s: %s\n", platform::PriorityLetter(prio), shown_tag, text);
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
  // Android formats into a 1 KiB buffer and cuts longer lines.
  if (!fmt) return __android_log_write(prio, tag, "");
  char buf[1024];
  vsnprintf(buf, sizeof buf, fmt, ap);
  return __android_log_write(prio, tag, buf);
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int rc = __android_log_vprint(prio, tag, fmt, ap);
  va_end(ap);
  return rc;
}
