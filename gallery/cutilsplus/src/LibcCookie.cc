/*
 * Finds the C library's fopencookie on the first call and forwards to it.
 */
#include "LibcCookie.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>

#include <cerrno>

namespace cutils {

namespace {

using FopencookieFn = FILE* (*)(void*, const char*, cookie_io_functions_t);

FopencookieFn FindLibcFopencookie() {
  void* libc = dlopen(LIBC_SO, RTLD_LAZY | RTLD_NOLOAD);
  if (libc == nullptr) return nullptr;
  auto fn = reinterpret_cast<FopencookieFn>(dlvsym(libc, "fopencookie", "GLIBC_2.2.5"));
  // The C library stays loaded without this reference, so fn remains valid.
  dlclose(libc);
  return fn;
}

}  // namespace

FILE* LibcFopencookie(void* cookie, const char* mode, cookie_io_functions_t functions) {
  // A failed lookup is kept too: later calls also give ENOSYS.
  static const FopencookieFn fn = FindLibcFopencookie();
  if (fn == nullptr) {
    errno = ENOSYS;
    return nullptr;
  }
  return fn(cookie, mode, functions);
}

}  // namespace cutils
