// Test hook of the log stand-in: while a LogCapture lives, it receives a copy of
// every line written through the Android log functions, from any thread. A
// line the capture has no memory to copy is dropped from it (still written to
// stderr) and counted.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct LogRecord {
  int priority;
  std::string tag;
  std::string text;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> Records() const;
  // True when a line of this priority and tag contains `text`.
  bool Contains(int priority, const std::string& tag, const std::string& text) const;
  // True when any line (whatever its priority and tag) contains `text`.
  bool Contains(const std::string& text) const;
  // Lines dropped since the capture was made or cleared: no memory to copy them.
  long Dropped() const;
  void Clear();

  // Called by the log for each line; never throws into its C callers.
  void Append(int priority, const char* tag, const char* text) noexcept;

 private:
  struct State;
  State* state_;
};

}  // namespace platform
