// The shipped library shows exactly the names of its version script, and
// they work when reached through the library.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "gtest/gtest.h"
#include "guidenet/ptx.h"
#include "guidenet/rt_crc.h"

namespace {

// The defined dynamic symbols of the library, without their version suffix.
std::set<std::string> DynamicSymbols() {
  std::set<std::string> names;
  FILE* pipe = popen((std::string("nm -D --defined-only ") + GUIDENET_LIBRARY).c_str(), "r");
  if (pipe == nullptr) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    std::string name = entry.substr(entry.rfind(' ') + 1);
    names.insert(name.substr(0, name.find('@')));
  }
  pclose(pipe);
  return names;
}

// The names of the version script's global section.
std::set<std::string> ScriptNames() {
  std::ifstream in(GUIDENET_VERSION_SCRIPT);
  std::set<std::string> names;
  std::string line;
  bool global = false;
  const std::regex name(R"(^\s*([A-Za-z_][A-Za-z0-9_]*);\s*$)");
  while (std::getline(in, line)) {
    if (line.find("global:") != std::string::npos) global = true;
    if (line.find("local:") != std::string::npos) global = false;
    std::smatch match;
    if (global && std::regex_match(line, match, name)) names.insert(match[1]);
  }
  return names;
}

TEST(GuidenetExports, ExactlyTheVersionScript) {
  std::set<std::string> expected = ScriptNames();
  ASSERT_GT(expected.size(), 20u);
  EXPECT_EQ(DynamicSymbols(), expected);
}

TEST(GuidenetExports, TheReaderWorksThroughTheLibrary) {
  PtxElement* root = PtxParseXML("<a b=1>t</a>", nullptr);
  ASSERT_NE(root, nullptr);
  char* text = PtxCreateXMLString(root, 0, nullptr);
  EXPECT_STREQ(text, "<a b=1>t</a>");
  std::free(text);
  PtxDeleteRoot(root);
  EXPECT_EQ(PtxParseXML("</x>", nullptr), nullptr);
  EXPECT_EQ(g_Results.error, PTX_UNMATCHED_END_TAG);
}

TEST(GuidenetExports, TheChecksumsWorkThroughTheLibrary) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(HttpGetCRC16Code(check, 9), 0xBB3D);
  EXPECT_EQ(HTTP_CRC16(check, 9), 0x31C3);
}

}  // namespace
