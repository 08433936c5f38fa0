/*
 * Both helpers call stat on a path below the data root; when it fails, FileSize gives 0 and Exists
 * false.
 */
#include "user_fixture.h"

#include <sys/stat.h>

size_t UserTest::FileSize(const std::string& relative) const {
  struct stat info {};
  return ::stat((root_ / relative).c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

bool UserTest::Exists(const std::string& relative) const {
  struct stat info {};
  return ::stat((root_ / relative).c_str(), &info) == 0;
}
