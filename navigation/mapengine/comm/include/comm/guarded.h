// A step that must not end its caller when it runs out of memory runs through
// COMM_Guarded: an allocation that fails inside it stores the module's memory
// code in the last-error word (none for the common services, which have no
// code of their own), and the step answers its failure value.
//
// Exported calls have the library's export guard (exportguard/export_guard.h);
// COMM_FailedCall is the failure value of one whose module keeps a memory code:
//   int MEK_GetMapLine(...) try { ... } EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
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
  } catch (...) {  // none of the engine's steps is known to throw anything else
  }
  return failed;
}

// The answer of an exported call whose body threw, evaluated in its export
// guard's handler: `failed`, after storing the module's memory code when the
// body ran out of memory.
template <class Result>
Result COMM_FailedCall(uint32_t memoryCode, Result failed) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    COMM_SetLastError(memoryCode);
  } catch (...) {  // as above: none is known to throw anything else
  }
  return failed;
}
