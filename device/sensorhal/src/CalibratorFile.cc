/*
 * Reads and writes small text files of calibration integers and single words. A calibration is one
 * line of blank-separated decimal numbers, whose count depends on the kind; FormatCalibratorLine
 * writes the form that ParseCalibratorLine accepts. Saving a calibration replaces the file as a
 * whole, while cw_save_file truncates and rewrites it in place.
 */
#include "CalibratorFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"
#include "sensor_log.h"

namespace {

// 26 ints of at most 11 characters, their blanks and a line end.
constexpr size_t kCalibratorMaxLine = 512;
constexpr mode_t kCalibrationFileMode = 0600;

}  // namespace

// Any kind other than CW_CALIBRATOR_MAG gets kCalibratorAccValues, so an unknown kind is not
// refused.
int CalibratorValueCount(int kind) { return kind == CW_CALIBRATOR_MAG ? kCalibratorMagValues : kCalibratorAccValues; }

// Succeeds only for a line with exactly the expected count; on failure all values are set to 0,
// including those already parsed. Text after the first line end is ignored.
bool ParseCalibratorLine(int kind, std::string_view text, int* values) {
  const int count = CalibratorValueCount(kind);
  const std::string_view first = text.substr(0, text.find('\n'));
  // A line too long for any real calibration, or with a zero byte, is no line.
  bool ok = first.size() <= kCalibratorMaxLine && first.find('\0') == std::string_view::npos;
  // strtol needs a terminated string, which a string_view does not promise.
  const std::string line(ok ? first : std::string_view());
  const char* p = line.c_str();
  int parsed = 0;
  for (; ok && parsed < count; ++parsed) {
    char* end = nullptr;
    errno = 0;
    const long value = strtol(p, &end, 10);
    // end == p means no number was found, as with too few values or a stray character; errno
    // catches numbers beyond long, the range test those beyond int.
    if (end == p || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
      ok = false;
      break;
    }
    values[parsed] = static_cast<int>(value);
    p = end;
  }
  while (ok && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  // Anything left after the last value, such as one number too many, refuses the line.
  if (!ok || *p != '\0') {
    for (int i = 0; i < count; ++i) values[i] = 0;
    return false;
  }
  return true;
}

std::string FormatCalibratorLine(int kind, const int* values) {
  std::string line;
  for (int i = 0; i < CalibratorValueCount(kind); ++i) {
    if (i) line += ' ';
    line += std::to_string(values[i]);
  }
  return line + "\n";
}

int cw_read_calibrator_file(int kind, const char* path, int* values) {
  const int fd = open(platform::RootPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ALOGE("CwMcuSensor::cw_read_calibrator_file: open File failed: path = %s, strerror = %s\n", path,
          strerror(errno));
    // A file that cannot be opened returns 0 and leaves values as the caller set them, unlike a
    // failed read or a bad line, which zero them.
    return 0;
  }
  char buffer[kCalibratorMaxLine + 1];  // one more than a line may hold, so a longer one shows
  const ssize_t n = read(fd, buffer, sizeof buffer);
  const int error = errno;
  close(fd);
  if (n < 0) {
    for (int i = 0; i < CalibratorValueCount(kind); ++i) values[i] = 0;
    ALOGE("CwMcuSensor::cw_read_calibrator_file: read %s failed: %s\n", path, strerror(error));
    return -error;
  }
  if (!ParseCalibratorLine(kind, std::string_view(buffer, static_cast<size_t>(n)), values)) {
    ALOGE("CwMcuSensor::cw_read_calibrator_file: %s does not hold %d values\n", path, CalibratorValueCount(kind));
    return -EINVAL;
  }
  return 0;
}

int cw_save_calibrator_file(int kind, const char* path, const int* values) {
  // The calibration is replaced whole, never written through a link planted
  // anywhere below the root.
  const ownedpath::Place place = ownedpath::SystemPlace(path);
  // Asked before Replace touches the file; it decides whether a failure returns -errno or -1.
  const bool existed = ownedpath::OpenFile(place, O_RDONLY, 0, false).ok();
  const std::string line = FormatCalibratorLine(kind, values);
  if (ownedpath::Replace(place, line.data(), line.size(), kCalibrationFileMode, false)) return 0;
  const int error = errno;
  if (existed) {
    ALOGE("CwMcuSensor::cw_save_calibrator_file: open %s failed (%s)", path, strerror(error));
    return -error;
  }
  ALOGE("Unable to open %s (%s)", path, strerror(error));
  return -1;
}

int cw_save_file(const char* path, const char* text) {
  ownedpath::Fd fd = ownedpath::OpenFile(ownedpath::SystemPlace(path), O_WRONLY | O_CREAT | O_TRUNC,
                                         kCalibrationFileMode, false);
  FILE* fp = fd.ok() ? fdopen(fd.get(), "we") : nullptr;
  if (fp == nullptr) {
    const int error = errno;
    ALOGE("Unable to open %s (%s)", path, strerror(error));
    return -error;
  }
  fd.release();
  fprintf(fp, "%s\n", text);
  fclose(fp);
  return 0;
}

int cw_read_file(const char* path, char* out, size_t size) {
  if (out == nullptr || size == 0) return -EINVAL;
  // Set first so that out is an empty string after any later failure.
  out[0] = '\0';
  FILE* fp = fopen(platform::RootPath(path).c_str(), "re");
  if (fp == nullptr) {
    const int error = errno;
    ALOGE("Unable to open %s (%s)", path, strerror(error));
    return -error;
  }
  std::string word;
  int c = 0;
  while ((c = fgetc(fp)) != EOF && isspace(c)) {
  }
  // Stops at size characters, enough to see that the word and its terminator do not fit: with size
  // 8, seven bytes pass and eight are refused.
  for (; c != EOF && !isspace(c) && word.size() < size; c = fgetc(fp)) word += static_cast<char>(c);
  fclose(fp);
  if (word.empty() || word.size() >= size) {
    ALOGE("%s holds no word of at most %zu bytes", path, size - 1);
    return -EINVAL;
  }
  memcpy(out, word.c_str(), word.size() + 1);
  return 0;
}
