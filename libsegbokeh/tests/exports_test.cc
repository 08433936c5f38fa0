// The dynamic symbol table of libsegbokeh.so: the segmentation engine's
// methods that come from the region toolkit leave the library under
// CObjectSegment's name, and the toolkit itself does not.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

std::string Demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && text ? std::string(text.get()) : name;
}

std::set<std::string> DefinedDynamicSymbols() {
  std::set<std::string> names;
  FILE* pipe = popen((std::string("nm -D --defined-only ") + SEGBOKEH_LIBRARY).c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string entry(line);
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    const size_t space = entry.rfind(' ');
    if (space == std::string::npos) continue;
    std::string name = entry.substr(space + 1);
    names.insert(Demangle(name.substr(0, name.find('@'))));
  }
  pclose(pipe);
  return names;
}

TEST(SegbokehExports, ToolkitMethodsLeaveUnderTheEngineNameOnly) {
  const std::set<std::string> names = DefinedDynamicSymbols();
  ASSERT_TRUE(names.count("CObjectSegment::SegmentationProcess(_IplImage*, seg_input_data_t*, unsigned char*, "
                          "unsigned char*)"))
      << "nm listed " << names.size() << " symbols of " << SEGBOKEH_LIBRARY;
  for (const char* method : {"CObjectSegment::UpdateWatershedMarkers(_IplImage*, int)",
                             "CObjectSegment::RemoveThinLines(REGION_List_t*)",
                             "CObjectSegment::SetRegionTypeByRatio(REGION_List_t*, unsigned char*, float)",
                             "CObjectSegment::SetRegionNeighbor(REGION_List_t*)",
                             "CObjectSegment::DrawBorderLines(_IplImage*, int (*) [2], ComplementMode)"})
    EXPECT_TRUE(names.count(method)) << method;
  for (const std::string& name : names)
    EXPECT_EQ(name.find("CRegionToolkit"), std::string::npos) << name;
}

}  // namespace
