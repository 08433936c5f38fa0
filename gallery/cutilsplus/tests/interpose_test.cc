// libcutilsplus exports fmemopen, open_memstream and fopencookie under its own
// symbol version: only callers linked against it get them, and modules built
// against the C library keep the C library's, in whatever order the process
// loads them. The C library's fmemopen accepts a null buffer (it allocates
// one); ours refuses it, which tells the two apart.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using FmemopenFn = FILE* (*)(void*, size_t, const char*);

std::string ObjectOf(void* symbol) {
  Dl_info info{};
  if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return "";
  return info.dli_fname;
}

bool OpensWithoutBuffer(FmemopenFn open) {
  FILE* f = open(nullptr, 16, "w+");
  if (f != nullptr) fclose(f);
  return f != nullptr;
}

// The probe is built without sanitizers: a sanitizer runtime routes every
// fmemopen of its process through one interceptor, which would hide the
// dynamic linker's choice this test is about.
TEST(CutilsplusInterpose, EachCallerGetsTheFmemopenItWasLinkedAgainst) {
  FILE* pipe = popen(CUTILSPLUS_PROBE, "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(std::string(line), "program=cutilsplus glibc_client=libc cutils_client=cutilsplus\n");
}

TEST(CutilsplusInterpose, LibraryDefinesTheStreamNamesOnlyUnderItsOwnVersion) {
  void* lib = dlopen(CUTILSPLUS_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  const std::string path = ObjectOf(dlsym(lib, "readJpegSections") ? dlsym(lib, "readJpegSections")
                                                                    : dlvsym(lib, "encMaskPattern", "CUTILSPLUS_1.0"));
  ASSERT_NE(path.find("libcutilsplus.so"), std::string::npos);

  for (const char* name : {"fmemopen", "open_memstream", "fopencookie"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ObjectOf(dlvsym(lib, name, "CUTILSPLUS_1.0")), path);
    // A module that recorded the C library's version never binds to ours.
    const char* libcVersion = std::string(name) == "fmemopen" ? "GLIBC_2.22" : "GLIBC_2.2.5";
    EXPECT_NE(ObjectOf(dlvsym(lib, name, libcVersion)), path);
  }

  auto ours = reinterpret_cast<FmemopenFn>(dlvsym(lib, "fmemopen", "CUTILSPLUS_1.0"));
  ASSERT_NE(ours, nullptr);
  EXPECT_FALSE(OpensWithoutBuffer(ours));
  // This program was linked against the C library alone; loading ours changes nothing for it.
  EXPECT_TRUE(OpensWithoutBuffer(fmemopen));
  char buffer[8];
  FILE* f = ours(buffer, sizeof buffer, "w");
  ASSERT_NE(f, nullptr);
  fputs("abc", f);
  fclose(f);
  EXPECT_STREQ(buffer, "abc");

  // The other two names under the library's version: a growing stream hands
  // its text and size back at the close, a cookie stream writes through the
  // caller's function.
  using MemstreamFn = FILE* (*)(char**, size_t*);
  auto memstream = reinterpret_cast<MemstreamFn>(dlvsym(lib, "open_memstream", "CUTILSPLUS_1.0"));
  ASSERT_NE(memstream, nullptr);
  char* grown = nullptr;
  size_t size = 0;
  f = memstream(&grown, &size);
  ASSERT_NE(f, nullptr);
  fputs("hello", f);
  fclose(f);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(grown, "hello");
  free(grown);

  using CookieFn = FILE* (*)(void*, const char*, cookie_io_functions_t);
  auto cookie = reinterpret_cast<CookieFn>(dlvsym(lib, "fopencookie", "CUTILSPLUS_1.0"));
  ASSERT_NE(cookie, nullptr);
  std::string written;
  cookie_io_functions_t io{};
  io.write = [](void* c, const char* in, size_t n) -> ssize_t {
    static_cast<std::string*>(c)->append(in, n);
    return ssize_t(n);
  };
  f = cookie(&written, "w", io);
  ASSERT_NE(f, nullptr);
  fputs("through the cookie", f);
  fclose(f);
  EXPECT_EQ(written, "through the cookie");
  dlclose(lib);
}

}  // namespace
