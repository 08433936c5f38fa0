// Whether a destroy entry picked by the input is carried out (see
// entries_calls_fuzz.cc). Compiled without the fuzzer's comparison tracing,
// so that the fuzzer does not learn the one value that destroys.
#pragma once

#include <cstddef>

bool DestroyCarriedOut(size_t picked);
