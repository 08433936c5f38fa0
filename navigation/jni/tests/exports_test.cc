// The library shows exactly the names of its export list: the natives Java
// binds by name, the load hook, three helpers and the day/night word.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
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

// The global names the stand-in objects define (nm of each object file).
std::set<std::string> StandInNames() {
  std::set<std::string> names;
  std::stringstream objects(GUIDEJNI_PENDING_OBJECTS);
  for (std::string object; std::getline(objects, object, ':');) {
    FILE* pipe = popen(("nm --defined-only -g " + object).c_str(), "r");
    if (pipe == nullptr) continue;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::istringstream fields(line);
      std::string address, kind, name;
      if (fields >> address >> kind >> name && kind == "T") names.insert(name);
    }
    pclose(pipe);
  }
  return names;
}

// The shipped library carries stand-ins for the middleware and codec names
// libguidemid and libguidenet do not export yet; once one does, its stand-in
// must go, or the bridge would keep calling it instead of the real one.
TEST(GuidejniExports, StandInsOnlyForNamesTheMiddlewareLacks) {
  std::set<std::string> middleware = dynsyms::DefinedNames(GUIDEMID_LIBRARY);
  std::set<std::string> codec = dynsyms::DefinedNames(GUIDENET_LIBRARY);
  ASSERT_FALSE(middleware.empty());
  ASSERT_FALSE(codec.empty());
  std::set<std::string> standIns = StandInNames();
  for (const char* name : {"QZMID_GetHighwayManeuverInfo", "QZMID_LoadGuideRoute", "QZMID_GetGuideRouteInfo"}) {
    EXPECT_EQ(standIns.count(name), 1u) << name << " is not read from the stand-ins";
  }
  for (const std::string& name : standIns) {
    EXPECT_EQ(middleware.count(name) + codec.count(name), 0u)
        << name << " is exported now: drop its stand-in from navigation/jni/pending/ and its line from calls/";
  }
}

}  // namespace
