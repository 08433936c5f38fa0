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
  expected.insert("GUIDEJNI_1.0");
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEJNI_LIBRARY), expected);
  EXPECT_EQ(dynsyms::DefinedNames(GUIDEJNI_SEAMED_LIBRARY), expected);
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

// The names the bridge's call header declares, read from its text.
std::set<std::string> DeclaredCalls() {
  std::set<std::string> names;
  std::ifstream in(GUIDEJNI_CALLS_HEADER);
  const std::regex declaration(R"(\b(QZMID_\w+)\s*\()");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("//", 0) == 0) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), declaration), end; it != end; ++it) names.insert((*it)[1]);
  }
  return names;
}

// The shipped library links the middleware itself: every middleware call the
// bridge makes must be one libguidemid exports.
TEST(GuidejniExports, EveryMiddlewareCallIsExported) {
  const std::set<std::string> middleware = dynsyms::DefinedNames(GUIDEMID_LIBRARY);
  const std::set<std::string> declared = DeclaredCalls();
  ASSERT_EQ(declared.count("QZMID_PreDrawMap"), 1u) << "the call header was read";
  for (const std::string& name : declared) EXPECT_EQ(middleware.count(name), 1u) << name << " is not exported";
}

}  // namespace
