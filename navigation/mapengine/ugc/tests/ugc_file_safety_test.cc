// ugcpoi.dat as a device meets it, through the MEK_UGC_ exports: links
// planted at the file and at its temporary's name, and saves killed at every
// point of their write.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mapengine/mapengine_ugc.h"
#include "mapwriter/formats.h"
#include "ownedpath/ownedpath_testing.h"
#include "ugc/ugc_state.h"
#include "ugc_fixture.h"

namespace {

using namespace ugctest;
using mapwriter::UgcPoi;

constexpr int32_t kManyRecords = 512;

tagMEKUGCPOI Numbered(int32_t id) { return UgcPoi(id, 110105, 0, 1, 116300000 + id, 39800000, "poi"); }

// Every change the module writes, through its exports.
void ChangeEverything() {
  MEK_UGC_SetDataVersion("UGC 2.0");
  MEK_UGC_AddPOI(Numbered(900));
  MEK_UGC_UpdatePOI(UgcPoi(1, 110101, 0, 1, 1, 1, "changed"));
  MEK_UGC_DeletePOI(UgcPoi(2, 0, 0, 0, 0, 0, ""));
  const tagMEKUGCPOI server[] = {Numbered(901)};
  MEK_UGC_SaveDownloadPOI(server, 1);
  MEK_UGC_ClearAllPOI();
}

TEST_F(UgcTest, PlantedLinksLeadNowhere) {
  for (const char* at : {"ugcpoi.dat", ".ugcpoi.dat.~AbCdEf", "ugcpoi.dat.tmp"}) {
    SCOPED_TRACE(at);
    const ownedpath::OutsideFolder outside(root_ / "outside", {"ugcpoi.dat"});
    StartWithSample();
    const std::string target = std::string(at) == "ugcpoi.dat" ? "/ugcpoi.dat" : "/keep";
    ownedpath::PlantLink(outside.path() + target, root_ / (std::string("user/") + at));
    ChangeEverything();
    EXPECT_TRUE(outside.Unchanged());
    UGC_Release();
  }
}

// A user POI file outside, linked in as ugcpoi.dat: a start reads nothing
// through the link, and the first save puts a file of its own in its place.
TEST_F(UgcTest, ReadsNeverFollowAPlantedLink) {
  const ownedpath::OutsideFolder outside(root_ / "outside");
  root_.Write("outside/ugcpoi.dat", mapwriter::BuildUgcPoiFile("UGC 1.0", mapwriter::SampleUgcPois()));
  const std::map<std::string, std::string> before = outside.Snapshot();
  ownedpath::PlantLink(outside.path() + "/ugcpoi.dat", root_ / "user/ugcpoi.dat");
  ASSERT_EQ(UGC_Init((root_ / "user/").c_str()), 1);
  EXPECT_EQ(UGC_HasFile(), 0);
  EXPECT_TRUE(All().empty());
  ASSERT_EQ(MEK_UGC_AddPOI(Numbered(900)), 1);
  EXPECT_EQ(UGC_HasFile(), 1);
  EXPECT_EQ(outside.Snapshot(), before);
}

// 512 records (the most a file holds); each change is run in a child killed
// once the file it writes passes a given size: the file must then be the
// last one saved, whole, and the change that went through must be in it.
TEST_F(UgcTest, KilledSavesLeaveTheLastSavedFileWhole) {
  std::vector<tagMEKUGCPOI> many;
  for (int32_t id = 1; id <= kManyRecords - 1; ++id) many.push_back(Numbered(id));
  Start(mapwriter::BuildUgcPoiFile("UGC 1.0", many));
  ASSERT_EQ(MEK_UGC_SetParam(1, kManyRecords), 1);
  struct Change {
    const char* what;
    void (*run)();
  };
  const Change changes[] = {
      {"version", [] { MEK_UGC_SetDataVersion("UGC 2.0"); }},
      {"add", [] { MEK_UGC_AddPOI(Numbered(kManyRecords)); }},
      {"update", [] { MEK_UGC_UpdatePOI(UgcPoi(7, 110101, 0, 1, 1, 1, "changed")); }},
      {"delete", [] { MEK_UGC_DeletePOI(Numbered(8)); }},
      {"clear", [] { MEK_UGC_ClearAllPOI(); }},
  };
  for (const Change& c : changes) {
    const std::vector<uint8_t> before = root_.Read("user/ugcpoi.dat", 0, ugc::kRecordsStart + many.size() * ugc::kRecordBytes);
    int kills = 0;
    for (rlim_t limit = 0;; limit = limit < 64 ? limit + 16 : limit * 2) {
      SCOPED_TRACE(testing::Message() << c.what << " killed past " << limit << " bytes");
      const bool killed = ownedpath::SaveKilledAt(limit, c.run);
      Restart();
      ASSERT_EQ(MEK_UGC_SetParam(1, kManyRecords), 1);
      if (!killed) break;
      ++kills;
      EXPECT_EQ(All().size(), many.size());
      EXPECT_EQ(root_.Read("user/ugcpoi.dat", 0, before.size()), before);
    }
    EXPECT_GE(kills, 5) << c.what;
    // The change went through in the child: the parent's store reads it.
    if (std::string(c.what) == "clear") {
      EXPECT_TRUE(All().empty());
    }
    if (std::string(c.what) == "add") {
      EXPECT_EQ(All().size(), many.size() + 1);
    }
    UGC_Release();
    Start(mapwriter::BuildUgcPoiFile("UGC 1.0", many));
    ASSERT_EQ(MEK_UGC_SetParam(1, kManyRecords), 1);
  }
}

}  // namespace
