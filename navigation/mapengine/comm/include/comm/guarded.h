// Bodies of exported calls run through COMM_Guarded, so that no exception
// leaves the library: an allocation that fails inside a body stores the
// module's memory code in the last-error word (none for the common services,
// which have no code of their own), and the call answers its failure value.
#pragma once

#include <cstdint>
#include <new>

#include "comm/last_error.h"

// No last-error code: the failure shows only in the call's answer.
constexpr uint32_t kNoMemoryCode = 0;

template <class Result, class Body>
Result COMM_Guarded(uint32_t memoryCode, Result failed, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    if (memoryCode != kNoMemoryCode) COMM_SetLastError(memoryCode);
  } catch (...) {
  }
  return failed;
}
