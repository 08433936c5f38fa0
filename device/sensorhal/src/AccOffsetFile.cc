/*
 * Loads three accelerometer offsets from a text file, packs them into one word and writes that
 * word to a sysfs attribute. LoadParametersAcc opens the file and hands the stream to LoadFvec,
 * which calls LoadFloat once per axis, so the lines must stand in x, y, z order. AccOffsetWord and
 * set_bma250_bosch_k_value are separate steps for the caller to run after a successful load.
 */
#include "AccOffsetFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "ownedpath/ownedpath.h"
#include "platform/root_path.h"
#include "sensor_log.h"

namespace {

constexpr size_t kAccOffsetMaxLine = 256;
constexpr size_t kMaxKey = 64;
constexpr uint32_t kOffsetWordTag = 0x67u << 24;
// Offsets are converted to int; anything beyond int's range is no offset.
constexpr float kMaxOffset = 2147483520.0f;

// One line into `line`; an over-long line is read to its end and comes back
// cut, which its token count then refuses.
bool ReadLine(FILE* fp, char (&line)[kAccOffsetMaxLine]) {
  if (!fgets(line, sizeof line, fp)) return false;
  if (!strchr(line, '\n') && !feof(fp)) {
    int c;
    while ((c = fgetc(fp)) != EOF && c != '\n') {
    }
    line[0] = '\0';
  }
  return true;
}

void RemoveOffsetFile() {
  if (!ownedpath::Remove(ownedpath::SystemPlace(kAccOffsetFile))) {
    ALOGE("akm Remove %s Error", kAccOffsetFile);
  } else {
    ALOGD("AKm8975: remove AccOffset.txt OK!.\n");
  }
}

}  // namespace

int LoadFloat(FILE* fp, const char* key, float* out) {
  char line[kAccOffsetMaxLine] = {};
  char name[kMaxKey] = {};
  char word[kMaxKey] = {};
  float value = 0;
  // A failed read counts as zero items, so a file that ends before its third line is deleted like
  // one with a malformed line.
  const int items = ReadLine(fp, line) ? sscanf(line, "%63s %63s %f", name, word, &value) : 0;
  if (items < 3) {
    ALOGE("%s: bad line for %s", kAccOffsetFile, key);
    RemoveOffsetFile();
    return 0;
  }
  if (strncmp(name, key, kMaxKey) != 0) return 0;
  // %f also accepts nan and inf, and the next float above 2147483520 is 2147483648, which no int
  // holds.
  if (!std::isfinite(value) || std::fabs(value) > kMaxOffset) {
    ALOGE("%s: %s is out of range", kAccOffsetFile, key);
    return 0;
  }
  *out = value;
  return 1;
}

int LoadFvec(FILE* fp, const char* prefix, float* out) {
  static const char* const kAxes[] = {"%s.x", "%s.y", "%s.z"};
  for (int i = 0; i < 3; ++i) {
    char key[kMaxKey];
    snprintf(key, sizeof key, kAxes[i], prefix);
    // Axes read before a failure stay in out, so the values count only when 1 is returned.
    if (!LoadFloat(fp, key, &out[i])) return 0;
  }
  return 1;
}

int LoadParametersAcc(_ACCPRMS* prms) {
  ownedpath::Fd fd = ownedpath::OpenFile(ownedpath::SystemPlace(kAccOffsetFile), O_RDONLY, 0, false);
  FILE* fp = fd.ok() ? fdopen(fd.get(), "re") : nullptr;
  if (fp == nullptr) {
    ALOGE("%s does not exist", kAccOffsetFile);
    return 0;
  }
  // fclose below closes the descriptor, so fd must give it up once fp exists.
  fd.release();
  const int loaded = LoadFvec(fp, "AO", prms->AO);
  fclose(fp);
  return loaded;
}

int AccOffsetWord(const _ACCPRMS& prms) {
  uint32_t word = kOffsetWordTag;
  for (int i = 0; i < 3; ++i) {
    // Fractions are cut toward zero and only the low byte of each negated offset is kept: 3, -2, 0
    // become 0xFD, 0x02, 0x00 and the word 0x67FD0200.
    const uint32_t negated = static_cast<uint32_t>(-static_cast<int64_t>(prms.AO[i])) & 0xFFu;
    word |= negated << (8 * (2 - i));
  }
  return static_cast<int>(word);
}

int set_bma250_bosch_k_value(int word) {
  ALOGI("Write to set_k_value: 0x%x\n", static_cast<unsigned>(word));
  const int fd = open(platform::RootPath(kBoschKValueFile).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    const int error = errno;
    ALOGE("Unable to open %s (%s)", kBoschKValueFile, strerror(error));
    return -error;
  }
  char text[128] = {};
  const int length = snprintf(text, sizeof text, "%d", word);
  int result = 0;
  const ssize_t written = write(fd, text, static_cast<size_t>(length));
  if (written != length) {
    result = written < 0 ? -errno : -EIO;
    ALOGE("Unable to write %s (%s)", kBoschKValueFile, strerror(errno));
  }
  close(fd);
  return result;
}
