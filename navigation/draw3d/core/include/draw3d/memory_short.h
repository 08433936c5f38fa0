// The guard of the C entries whose work allocates: when memory runs short
// the work's std::bad_alloc becomes the entry's failure answer, so no
// exception leaves a C entry. Any other exception is a fault of the engine
// and ends the program here (noexcept) rather than crossing into C.
#pragma once

#include <new>
#include <utility>

namespace draw3d {

template <typename Answer, typename Work>
Answer AnswerIfMemoryShort(Answer failure, Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

}  // namespace draw3d
