/*
 * Reads and writes small attribute files under a device folder, opening and closing the file on
 * each call. Integers are layered on text: a write formats the number into a fixed record, while a
 * read goes through AttributeText and ParseAttributeInt before a value is handed out.
 */
#include "IioAttributes.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/root_path.h"
#include "sensor_log.h"

namespace {

// The longest int, -2147483648, takes 11 characters and so just fits with its terminating zero.
constexpr size_t kAttributeBytes = 12;

std::string AttributePath(const char* devpath, const char* attr) {
  return platform::RootPath(std::string(devpath) + "/" + attr);
}

}  // namespace

int sysfs_set_input_attr(const char* devpath, const char* attr, const char* value, int length) {
  const int fd = open(AttributePath(devpath, attr).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    ALOGE("sysfs_set_input_attr: open fail, devpath = %s/%s, strerr = %s\n", devpath, attr, strerror(error));
    return -error;
  }
  int result = 0;
  if (write(fd, value, static_cast<size_t>(length)) < 0) {
    result = -errno;
    ALOGE("sysfs_set_input_attr: write fail, devpath = %s/%s, strerr = %s\n", devpath, attr, strerror(errno));
  }
  close(fd);
  return result;
}

int sysfs_set_input_attr_by_int(const char* devpath, const char* attr, int value) {
  char record[kAttributeBytes] = {};
  snprintf(record, sizeof record, "%d", value);
  return sysfs_set_input_attr(devpath, attr, record, sizeof record);
}

int sysfs_get_input_attr(const char* devpath, const char* attr, std::string* value) {
  const int fd = open(AttributePath(devpath, attr).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  char buffer[kAttributeBytes];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  // errno is saved first because close may overwrite it.
  const int error = errno;
  close(fd);
  if (n < 0) return -error;
  *value = AttributeText(buffer, static_cast<size_t>(n));
  return 0;
}

std::string AttributeText(const char* bytes, size_t count) {
  // For "20\r\n" the last byte goes here and the loop removes the CR, leaving "20"; a read of zero
  // bytes gives an empty text.
  std::string text(bytes, count > 0 ? count - 1 : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool ParseAttributeInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long parsed = strtol(text.c_str(), &end, 10);
  // Where long has 64 bits strtol accepts 3000000000 without an error, so the range test is what
  // refuses it. Text after the digits, as in "20x", is refused by the test of *end.
  if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool sysfs_get_input_attr_int(const char* devpath, const char* attr, int* value) {
  std::string text;
  if (sysfs_get_input_attr(devpath, attr, &text) != 0 || text.empty()) return false;
  if (!ParseAttributeInt(text, value)) {
    ALOGE("%s/%s: not a number (%s)", devpath, attr, text.c_str());
    return false;
  }
  return true;
}
