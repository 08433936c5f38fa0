// The library shows exactly the names of its export list: the natives Java
// binds by name, the load hook, three helpers and the day/night word.
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

#include "dynsyms/dynsyms.h"
#include "gtest/gtest.h"

namespace {

std::set<std::string> ListedExports() {
  std::set<std::string> names;
  std::ifstream in(GUIDEJNI_EXPORTS_FILE);
  for (std::string name; std::getline(in, name);) {
    if (!name.empty()) names.insert(name);
  }
  return names;
}

TEST(GuidejniExports, ExactlyTheListedNames) {
  std::set<std::string> expected = ListedExports();
  EXPECT_EQ(expected.size(), 24u);
  for (const std::string& name : expected) {
    if (name.rfind("Java_", 0) == 0) {
      EXPECT_EQ(name.rfind("Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_native_1", 0), 0u) << name;
    }
  }
  expected.insert("GUIDEJNI_1.0");
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEJNI_LIBRARY), expected);
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEJNI_SEAMED_LIBRARY), expected);
}

TEST(GuidejniExports, HelpersForNativeUsers) {
  void* library = dlopen(GUIDEJNI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto unicodeLength = reinterpret_cast<int (*)(const uint16_t*)>(dlsym(library, "GetUnicodeLength"));
  auto tickCount = reinterpret_cast<uint32_t (*)()>(dlsym(library, "GetTickCount"));
  auto isDayMode = static_cast<int32_t*>(dlsym(library, "IsDayMode"));
  ASSERT_TRUE(unicodeLength && tickCount && isDayMode);

  const uint16_t text[] = {0x4E2D, 0x6587, 'a', 0};
  EXPECT_EQ(unicodeLength(text), 3);
  EXPECT_EQ(unicodeLength(text + 3), 0);
  EXPECT_EQ(unicodeLength(nullptr), 0);

  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  auto expected = static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
  EXPECT_LE(tickCount() - expected, 1000u);
  EXPECT_EQ(*isDayMode, 1);
  dlclose(library);
}

// The shipped library carries stand-ins for the middleware names libguidemid
// does not export yet; once it does, the stand-in must go, or the bridge
// would keep calling it instead of the middleware.
TEST(GuidejniExports, StandInsOnlyForNamesTheMiddlewareLacks) {
  std::set<std::string> middleware = dynsyms::DefinedNames(GUIDEMID_LIBRARY);
  ASSERT_FALSE(middleware.empty());
  for (const char* name : {"QZMID_Startup", "QZMID_Cleanup", "QZMID_SetDynamicFrameMax",
                           "QZMID_GetEngineVersion", "QZMID_SetSoundCallback", "QZMID_SetCallbackFun",
                           "QZMID_SetDayNightModeCallback", "QZMID_SetGetElementCB"}) {
    EXPECT_EQ(middleware.count(name), 0u)
        << "libguidemid exports " << name << ": drop it from navigation/jni/pending/ and the calls header";
  }
}

}  // namespace
