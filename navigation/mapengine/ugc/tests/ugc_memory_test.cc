// Memory running out at each allocation of a change to the user POI store:
// the call answers as with memory to spare, or 0 with the store and its file
// both as they were, so that the same call then works.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "failalloc/failalloc.h"
#include "ugc_fixture.h"

namespace {

using namespace ugctest;
using mapwriter::UgcPoi;

// Far more allocations than one change makes.
constexpr long kMostAllocations = 400;

// What a change can touch: every record listed (id, status, name), those
// to upload, the version and the file.
struct Store {
  std::vector<std::string> all, upload;
  std::string version;
  std::vector<uint8_t> file;
  bool operator==(const Store& o) const {
    return all == o.all && upload == o.upload && version == o.version && file == o.file;
  }
};

class UgcMemoryTest : public UgcTest {
 protected:
  Store Look() {
    Store s;
    for (const tagMEKUGCPOI& r : All())
      s.all.push_back(std::to_string(r.id) + "/" + std::to_string(r.syncStatus) + " " + r.name);
    tagMEKUGCPOI* upload = nullptr;
    const int32_t n = MEK_UGC_GetUploadPOI(&upload);
    for (int32_t i = 0; i < n; ++i) s.upload.push_back(std::to_string(upload[i].id));
    char version[32] = {};
    MEK_UGC_GetDataVersion(version);
    s.version = version;
    std::ifstream in(root_ / "user/ugcpoi.dat", std::ios::binary);
    s.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return s;
  }
};

TEST_F(UgcMemoryTest, AChangeIsWholeOrNotMadeWhenMemoryRunsOut) {
  const std::vector<tagMEKUGCPOI> server = {UgcPoi(2, 110200, 2, 2, 1, 1, "server"),
                                            UgcPoi(40, 130100, 1, 4, 2, 2, "new from the server")};
  const struct {
    const char* change;
    std::function<int()> call;
  } changes[] = {
      {"add", [] { return MEK_UGC_AddPOI(UgcPoi(9, 110105, 0, 1, 116300000, 39800000, "added here")); }},
      {"update", [] { return MEK_UGC_UpdatePOI(UgcPoi(1, 110101, 0, 1, 1, 1, "changed here")); }},
      {"delete", [] { return MEK_UGC_DeletePOI(UgcPoi(2, 0, 0, 0, 0, 0, "")); }},
      {"clear", [] { return MEK_UGC_ClearAllPOI(); }},
      {"version", [] { return MEK_UGC_SetDataVersion("UGC 2.0 with a longer text"); }},
      {"merge", [&] { return MEK_UGC_SaveDownloadPOI(server.data(), int32_t(server.size())); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    StartWithSample();
    const Store before = Look();
    const int answer = c.call();
    ASSERT_EQ(answer, 1);
    const Store after = Look();
    int failures = 0;
    for (long n = 0; n < kMostAllocations; ++n) {
      UGC_Release();
      StartWithSample();
      failalloc::Refuse(n);
      const int got = c.call();
      if (!failalloc::Stop()) {
        EXPECT_EQ(got, answer);
        break;  // the change made fewer than n + 1 allocations
      }
      ++failures;
      const Store seen = Look();
      if (got == answer) {
        EXPECT_TRUE(seen == after) << "allocation " << n;
        continue;
      }
      EXPECT_EQ(got, 0) << "allocation " << n;
      EXPECT_TRUE(seen == before) << "allocation " << n;
      EXPECT_EQ(c.call(), answer) << "allocation " << n << ", called again";
    }
    EXPECT_GT(failures, 0);
  }
}

}  // namespace
