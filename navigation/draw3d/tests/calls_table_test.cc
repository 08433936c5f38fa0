// The call fuzzer reaches the whole interface: its table names every export
// of the shipped library as `nm -D` lists it, and only those; every export it
// holds values back from is in its table.
#include <set>
#include <string>
#include <vector>

#include "calls_table.h"
#include "dynsyms/dynsyms.h"
#include "gtest/gtest.h"

namespace {

TEST(Draw3dCallsTable, NamesEveryExportOfTheLibrary) {
  const std::set<std::string> exported = dynsyms::DefinedNames(DRAW3D_LIBRARY);
  ASSERT_FALSE(exported.empty()) << "nm -D listed nothing for " << DRAW3D_LIBRARY;
  const std::vector<std::string> called = draw3d_fuzz::CalledExports();
  const std::set<std::string> table(called.begin(), called.end());
  EXPECT_EQ(table.size(), called.size()) << "a name is in the table twice";
  for (const std::string& name : exported) EXPECT_EQ(table.count(name), 1u) << name << " is not fuzzed";
  for (const std::string& name : table) EXPECT_EQ(exported.count(name), 1u) << name << " is not exported";
  for (const std::string& name : draw3d_fuzz::HeldExports()) EXPECT_EQ(table.count(name), 1u) << name << " held, not in the table";
}

}  // namespace
