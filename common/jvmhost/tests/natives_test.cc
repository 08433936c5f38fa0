// Which callers a sweep spares: blocks the C runtime asks for on behalf of a
// library's thread-local storage are spared, the library's own are not.
#include <dlfcn.h>
#include <sys/auxv.h>

#include <cstdint>

#include "gtest/gtest.h"
#include "jvmhost/natives.h"

namespace {

// A return address inside the named function, as a caller's is.
const void* Inside(const char* function) {
  void* start = dlsym(RTLD_DEFAULT, function);
  EXPECT_NE(start, nullptr) << function;
  return static_cast<const char*>(start) + 1;
}

TEST(CalledFromJvmOrDependency, SparesTheDynamicLoader) {
  // An address in the loader's image (where the kernel put the interpreter);
  // the sanitizer's runtime names its own functions as the loader does.
  const auto loader = static_cast<uintptr_t>(getauxval(AT_BASE));
  ASSERT_NE(loader, 0u);
  EXPECT_TRUE(jvmhost::CalledFromJvmOrDependency(reinterpret_cast<const void*>(loader + 1)));
}

TEST(CalledFromJvmOrDependency, SparesTheThreadExitRecord) {
  EXPECT_TRUE(jvmhost::CalledFromJvmOrDependency(Inside("__cxa_thread_atexit_impl")));
}

TEST(CalledFromJvmOrDependency, RefusesTheProgramAndTheRestOfTheCLibrary) {
  EXPECT_FALSE(jvmhost::CalledFromJvmOrDependency(reinterpret_cast<const void*>(&Inside)));
  EXPECT_FALSE(jvmhost::CalledFromJvmOrDependency(Inside("strdup")));
}

}  // namespace
