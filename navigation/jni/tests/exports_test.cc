// The library shows exactly the names of its export list: the natives Java
// binds by name, the load hook, three helpers and the day/night word; and
// every middleware call the bridge makes is one the middleware exports.
#include <dlfcn.h>

#include <fstream>
#include <regex>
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
  for (const std::string& name : expected) {
    if (name.rfind("Java_", 0) == 0) {
      EXPECT_EQ(name.rfind("Java_com_quorvel_zemo_navigation_engine_NativeGuideJni_native_1", 0), 0u) << name;
    }
  }
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEJNI_LIBRARY), expected);
}

TEST(GuidejniExports, HelpersForNativeUsers) {
  // Kept loaded: the middleware's cairo brings pixman, whose start-up blocks
  // would look leaked once their library was unloaded.
  void* library = dlopen(GUIDEJNI_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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

// The shipped library links the middleware and the traffic codec itself:
// every middleware and codec call the bridge makes (a name it takes from
// another library) must be one libguidemid or libguidenet exports.
TEST(GuidejniExports, EveryMiddlewareAndCodecCallIsExported) {
  const std::set<std::string> middleware = dynsyms::DefinedNames(GUIDEMID_LIBRARY);
  const std::set<std::string> codec = dynsyms::DefinedNames(GUIDENET_LIBRARY);
  std::set<std::string> middlewareCalls;
  std::set<std::string> codecCalls;
  for (const std::string& name : dynsyms::UndefinedNames(GUIDEJNI_LIBRARY)) {
    if (name.rfind("QZMID_", 0) == 0) middlewareCalls.insert(name);
    if (name.rfind("RT_", 0) == 0) codecCalls.insert(name);
  }
  ASSERT_EQ(middlewareCalls.count("QZMID_PreDrawMap"), 1u) << "the bridge's calls were listed";
  ASSERT_EQ(codecCalls.count("RT_HttpLogon_CombURL"), 1u);
  for (const std::string& name : middlewareCalls) EXPECT_EQ(middleware.count(name), 1u) << name << " is not exported";
  for (const std::string& name : codecCalls) EXPECT_EQ(codec.count(name), 1u) << name << " is not exported";
}

}  // namespace
