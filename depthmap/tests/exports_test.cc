// The dynamic symbol table of libdepthmapjni.so holds what the library
// exports and nothing else: no AES, no engine internals, no OpenCV helper.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The defined dynamic symbols, without their version suffix.
std::set<std::string> DynamicSymbols() {
  std::set<std::string> names;
  FILE* pipe = popen((std::string("nm -D --defined-only ") + DEPTHMAP_LIBRARY).c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    std::string name = entry.substr(entry.rfind(' ') + 1);
    names.insert(name.substr(0, name.find('@')));
  }
  pclose(pipe);
  return names;
}

TEST(DepthMapExports, OnlyTheInterfaceLeavesTheLibrary) {
  const std::set<std::string> expected = {"d",        "cvResize",           "cvSmooth",
                                          "cvResizeOrg", "cvSmoothOrg",     "cvLoadImageFromMem",
                                          "cvSaveImageToMem", "JNI_OnLoad", "DEPTHMAPJNI_1.0",
                                          "zELdecode2", "buffer_allocate", "buffer_deallocate",
                                          "omx_dec_get_subsampling_factor"};
  const std::set<std::string> linker = {"_edata", "_end", "__bss_start", "_init", "_fini"};
  std::set<std::string> seen;
  for (const std::string& name : DynamicSymbols())
    if (!linker.count(name)) seen.insert(name);
  EXPECT_EQ(seen, expected);
}

}  // namespace
