// The dynamic symbol table of libsegbokeh.so: the segmentation engine's
// methods that come from the region toolkit leave the library under
// CObjectSegment's name, and the toolkit itself does not.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dynsyms/dynsyms.h"

namespace {

TEST(SegbokehExports, ToolkitMethodsLeaveUnderTheEngineNameOnly) {
  std::set<std::string> names;
  for (const std::string& raw : dynsyms::Defined(SEGBOKEH_LIBRARY)) names.insert(dynsyms::Readable(raw));
  ASSERT_TRUE(names.count("CObjectSegment::SegmentationProcess(_IplImage*, seg_input_data_t*, unsigned char*, "
                          "unsigned char*)"))
      << "nm listed " << names.size() << " symbols of " << SEGBOKEH_LIBRARY;
  for (const char* method : {"CObjectSegment::UpdateWatershedMarkers(_IplImage*, int)",
                             "CObjectSegment::RemoveThinLines(REGION_List_t*)",
                             "CObjectSegment::SetRegionTypeByRatio(REGION_List_t*, unsigned char*, float)",
                             "CObjectSegment::SetRegionNeighbor(REGION_List_t*)",
                             "CObjectSegment::DrawBorderLines(_IplImage*, int (*) [2], ComplementMode)"})
    EXPECT_TRUE(names.count(method)) << method;
  for (const std::string& name : names) EXPECT_EQ(name.find("CRegionToolkit"), std::string::npos) << name;
}

}  // namespace
