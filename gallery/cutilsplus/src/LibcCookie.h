// The C library's own fopencookie, looked up by its version in the C library
// itself. libcutilsplus exports a fopencookie of its own, and a runtime that
// forwards the name to the first definition in load order (a sanitizer's
// interceptor) could otherwise hand that one back to the memory streams.
#pragma once

#include <stdio.h>

namespace cutils {

FILE* LibcFopencookie(void* cookie, const char* mode, cookie_io_functions_t functions);

}  // namespace cutils
