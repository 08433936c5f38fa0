// Status codes of the platform's utility library: 0 or a negated errno value.
#pragma once

#include <cerrno>
#include <cstdint>

namespace android {

typedef int32_t status_t;

enum {
  OK = 0,
  NO_ERROR = 0,
  UNKNOWN_ERROR = INT32_MIN,
  NO_MEMORY = -ENOMEM,
  INVALID_OPERATION = -ENOSYS,
  BAD_VALUE = -EINVAL,
  NAME_NOT_FOUND = -ENOENT,
  WOULD_BLOCK = -EWOULDBLOCK,
  NO_INIT = -ENODEV,
  ALREADY_EXISTS = -EEXIST,
  TIMED_OUT = -ETIMEDOUT,
};

}  // namespace android
