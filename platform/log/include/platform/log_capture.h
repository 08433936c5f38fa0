// Test hook of the log stand-in: while a LogCapture lives, it receives a copy of
// every line written through the Android log functions, from any thread.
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
  void Clear();

  void Append(const LogRecord& record);

 private:
  struct State;
  State* state_;
};

}  // namespace platform
