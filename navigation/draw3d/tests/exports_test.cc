// The shipped library shows exactly the names its export list holds.
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

#include "dynsyms/dynsyms.h"
#include "gtest/gtest.h"

namespace {

// Blank lines are skipped and a repeated name counts once. A list that cannot be opened gives an
// empty set, not an error.
std::set<std::string> ListedExports() {
  std::set<std::string> names;
  std::ifstream in(DRAW3D_EXPORTS_FILE);
  for (std::string name; std::getline(in, name);) {
    if (!name.empty()) names.insert(name);
  }
  return names;
}

TEST(Draw3dExports, ExactlyTheListedFunctions) {
  const std::set<std::string> listed = ListedExports();
  for (const std::string& name : listed) EXPECT_EQ(name.rfind("QRE_", 0), 0u) << name;
  std::set<std::string> expected = listed;
  // Comparing whole sets fails on an export missing from the library as well as on one missing
  // from the list.
  EXPECT_EQ(dynsyms::DefinedNames(DRAW3D_LIBRARY), expected);

  // RTLD_NOW resolves undefined functions at load, so an unmet dependency fails here and not at a
  // later call.
  void* library = dlopen(DRAW3D_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : listed) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  using Version = const char* (*)();
  auto version = reinterpret_cast<Version>(dlsym(library, "QRE_GetVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version(), "6.1.0611.1000");
  dlclose(library);
}

}  // namespace
