// The route log beside the map data: appended, never truncated.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mapwriter/data_root.h"
#include "modules/route.h"
#include "route/route_log.h"

namespace route_log_test {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RouteLog, AppendsEachTextToTheLogBesideTheData) {
  mapwriter::DataRoot root;
  const std::string log = root / "route_log.txt";
  EXPECT_EQ(ROUTE_WriteLog("before init"), 0);
  ROUTE_Init(root.path().c_str(), 0);  // no network files: the log does not need them
  EXPECT_EQ(ROUTE_WriteLog("first line\n"), 1);
  EXPECT_EQ(ROUTE_WriteLog("second 100% line"), 1);
  EXPECT_EQ(ROUTE_WriteLog(nullptr), 0);
  EXPECT_EQ(ReadAll(log), "first line\nsecond 100% line");
  ROUTE_Release();
  EXPECT_EQ(ROUTE_WriteLog("after release"), 0);
  EXPECT_EQ(ReadAll(log), "first line\nsecond 100% line");
}

TEST(RouteLog, ARootTooLongForThePathWritesNothing) {
  mapwriter::DataRoot root;
  // Short enough for the module, too long once the file name is joined.
  const std::string longRoot = root.path() + std::string(250 - root.path().size(), 'a') + "/";
  ROUTE_Init(longRoot.c_str(), 0);
  EXPECT_EQ(ROUTE_WriteLog("lost"), 0);
  ROUTE_Release();
}

}  // namespace route_log_test
