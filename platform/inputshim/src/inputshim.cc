/*
 * Passes a request to the real ioctl first and answers it from text files only when that fails
 * with ENOTTY. shim_ioctl turns the descriptor back into a path, then the path and the direction,
 * type, number and size packed in the request select a name, axis or int answer. Each of those
 * paths ends in Record or Fail, which append to one log shared by all threads under its mutex.
 * Calls settled by the real ioctl are not logged.
 */
#include "inputshim/inputshim.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "inputshim/inputshim_testing.h"
#include "platform/root_path.h"

namespace inputshim {
namespace {

// Longest fixture text read: a name of the kernel's size or one int.
constexpr size_t kMaxFixtureText = 256;

struct Log {
  std::mutex lock;
  std::vector<Call> calls;
};

Log& TheLog() {
  static Log* log = new Log;  // outlives every caller, even at exit
  return *log;
}

void Record(const std::string& path, unsigned long request, int value, bool ok) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  log.calls.push_back({path, request, value, ok});
}

bool DescriptorPath(int fd, std::string* path) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  // readlink writes no terminator, so the string is built from the returned length.
  if (n <= 0) return false;
  path->assign(target, static_cast<size_t>(n));
  return true;
}

// The input node's name ("event3") when the path lies in the root's dev/input.
bool InputNode(const std::string& path, std::string* node) {
  // The trailing slash keeps a sibling such as dev/input2 from matching. What follows must be one
  // name: event2 passes, by-path/x does not.
  const std::string folder = platform::RootPath("/dev/input") + "/";
  if (path.compare(0, folder.size(), folder) != 0) return false;
  *node = path.substr(folder.size());
  return !node->empty() && node->find('/') == std::string::npos;
}

bool ReadText(const std::string& file, std::string* text) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[kMaxFixtureText];
  // A single read, so text beyond 256 bytes is cut off without an error.
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n < 0) return false;
  text->assign(buffer, static_cast<size_t>(n));
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  return true;
}

bool ParseInt(const std::string& text, int* value) {
  // The longest int, -2147483648, has 11 characters, so this bound refuses no plain decimal int.
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = strtol(text.c_str(), &end, 10);
  // For "12x" strtol stops at the x, so *end is not the terminator and the text is refused. The
  // range test matters where long is wider than int.
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Sets errno after logging, so nothing done inside Record can overwrite the code the caller reads.
int Fail(const std::string& path, unsigned long request, int error) {
  Record(path, request, 0, false);
  errno = error;
  return -1;
}

int AnswerName(const std::string& path, const std::string& node, unsigned long request, void* arg) {
  std::string name;
  if (!ReadText(platform::RootPath("/sys/class/input/" + node + "/device/name"), &name))
    return Fail(path, request, ENOENT);
  // The caller's buffer size travels inside the request. "bma250" needs 7 bytes with its
  // terminator; with room for 3, only "bma" is copied, without a terminator, and 3 is returned.
  const size_t room = _IOC_SIZE(request);
  const size_t copied = std::min(room, name.size() + 1);
  memcpy(arg, name.c_str(), copied);
  Record(path, request, 0, true);
  return static_cast<int>(copied);
}

int AnswerAxis(const std::string& path, const std::string& node, unsigned long request, void* arg) {
  // ABS_MAX is 0x3f, so the mask strips the 0x40 base of EVIOCGABS: number 0x59 becomes axis 25.
  const unsigned axis = _IOC_NR(request) & ABS_MAX;
  std::string text;
  if (!ReadText(platform::RootPath("/sys/class/input/" + node + "/device/abs/" + std::to_string(axis)), &text))
    return Fail(path, request, EINVAL);
  int value = 0;
  if (!ParseInt(text, &value)) return Fail(path, request, EIO);
  // Only value is filled in; range, fuzz, flat and resolution read as 0.
  input_absinfo info{};
  info.value = value;
  memcpy(arg, &info, std::min(sizeof info, static_cast<size_t>(_IOC_SIZE(request))));
  Record(path, request, value, true);
  return 0;
}

int AnswerInt(const std::string& path, unsigned long request, void* arg) {
  char suffix[24];
  snprintf(suffix, sizeof suffix, "@%08lx", request);
  // The request number is part of the file name, so a set and its matching get use different
  // files: writing through one does not change what the other answers.
  const std::string file = path + suffix;
  int value = 0;
  if (_IOC_DIR(request) == _IOC_READ) {
    std::string text;
    if (!ReadText(file, &text)) return Fail(path, request, ENOTTY);
    if (!ParseInt(text, &value)) return Fail(path, request, EIO);
    memcpy(arg, &value, sizeof value);
  } else {
    memcpy(&value, arg, sizeof value);
    const std::string text = std::to_string(value) + "\n";
    // O_TRUNC drops the old text, so a shorter number leaves no stale digits behind.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(path, request, EIO);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) return Fail(path, request, EIO);
  }
  Record(path, request, value, true);
  return 0;
}

}  // namespace

std::vector<Call> Calls() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  return log.calls;
}

void ClearCalls() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> guard(log.lock);
  log.calls.clear();
}

int CountCalls(unsigned long request) {
  int count = 0;
  // Counts over a copy, so the log's mutex is not held during the loop.
  for (const Call& call : Calls()) count += call.request == request;
  return count;
}

}  // namespace inputshim

extern "C" int shim_ioctl(int fd, unsigned long request, void* arg) {
  const int answer = ioctl(fd, request, arg);
  // Any error other than ENOTTY comes from something that understood the call, so it reaches the
  // caller unchanged.
  if (answer >= 0 || errno != ENOTTY) return answer;

  using namespace inputshim;
  std::string path;
  if (!DescriptorPath(fd, &path)) {
    errno = EBADF;
    return -1;
  }
  // Must come before the answers below, which all copy through arg.
  if (arg == nullptr) return Fail(path, request, EFAULT);
  std::string node;
  if (InputNode(path, &node)) {
    if (_IOC_TYPE(request) == 'E' && _IOC_DIR(request) == _IOC_READ) {
      // Compares the number alone, because the length given to EVIOCGNAME changes the full request
      // value.
      if (_IOC_NR(request) == _IOC_NR(EVIOCGNAME(0))) return AnswerName(path, node, request, arg);
      // Axis requests span numbers 0x40 to 0x7f; clearing the low six bits maps them all to 0x40.
      if ((_IOC_NR(request) & ~ABS_MAX) == _IOC_NR(EVIOCGABS(0))) return AnswerAxis(path, node, request, arg);
    }
    return Fail(path, request, ENOTTY);
  }
  // AnswerInt copies exactly sizeof(int) bytes in one direction, so other sizes and read-write
  // requests stop here.
  if (_IOC_SIZE(request) != sizeof(int) || (_IOC_DIR(request) != _IOC_READ && _IOC_DIR(request) != _IOC_WRITE))
    return Fail(path, request, ENOTTY);
  return AnswerInt(path, request, arg);
}
