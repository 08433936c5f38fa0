// A step of an entry whose answer survives memory running short inside it
// (a label left out, a building batch drawn as far as it got, a font file
// read as missing): the step's std::bad_alloc becomes its failure answer and
// the entry goes on. Any other exception goes on to the entry's export guard
// (exportguard/export_guard.h), which every QRE_ entry has.
#pragma once

#include <new>
#include <utility>

namespace draw3d {

template <typename Answer, typename Work>
Answer AnswerIfMemoryShort(Answer failure, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

}  // namespace draw3d
