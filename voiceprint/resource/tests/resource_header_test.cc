// One table of resource files, good and damaged, through both readers: the
// stream open (which accepts the other byte order) and the whole-file loader
// (which does not, and verifies the checksum even when none was recorded).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "resource_files.h"
#include "test_host.h"

namespace voxtest {
namespace {

using File = std::vector<uint8_t>;

// Stores v low byte first, the order ResourceFile uses for unswapped files, so 0x7FFFFFF0 becomes
// F0 FF FF 7F. The header words start at 16 (marker), 20 (payload size) and 24 (checksum), with
// the payload from 28. All four bytes from at must already lie inside f.
void SetWord(File& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One row of the table. make builds a fresh file on each call, so damage done for one row cannot
// reach another.
struct Case {
  const char* name;
  std::function<File()> make;
  int32_t streamCode;  // vxStreamOpen with the checksum switch on, cache hint 1
  int32_t loadCode;    // vxLoadResource with open flag 1
  // Written without the newline, which the test appends before comparing.
  const char* logged;  // the loader's log line, or "" for none
  // Compared only when the stream opens, so rows with a failing streamCode can keep the default.
  uint8_t order = kVxOrderNative;
};

const File kPayload = Payload(3000);

const Case kCases[] = {
    {"good file", [] { return ResourceFile(kPayload); }, kVxOk, kVxOk, ""},
    {"other byte order, order flag 0", [] { return ResourceFile(kPayload, true, kVxOrderSwapped); }, kVxOk, kVxDamaged,
     "Error! File Endian NOT Correct: res", kVxOrderSwapped},
    {"other byte order, order flag 0xFF", [] { return ResourceFile(kPayload, true, kVxOrderNative); }, kVxDamaged,
     kVxDamaged, "Error! File Endian NOT Correct: res"},
    {"bad magic",
     [] {
       File f = ResourceFile(kPayload);
       f[0] = 'v';
       return f;
     },
     kVxDamaged, kVxDamaged, "Error! File is NOT Correct VocRest File: res"},
    {"bad marker (another format version)",
     [] {
       File f = ResourceFile(kPayload);
       // The loader answers a wrong marker with the same log line as a file in the other byte
       // order.
       SetWord(f, 16, 0xFFFE55AB);
       return f;
     },
     kVxDamaged, kVxDamaged, "Error! File Endian NOT Correct: res"},
    {"bad checksum",
     [] {
       File f = ResourceFile(kPayload);
       // Flips one bit in mid-payload after the sum was recorded; the header stays valid, so only
       // the checksum can reveal it.
       f[28 + 1500] ^= 0x10;
       return f;
     },
     kVxDamaged, kVxDamaged, "Error: File CRC check NOT correct, It may be Damaged: res"},
    {"no checksum recorded",
     [] {
       File f = ResourceFile(kPayload);
       SetWord(f, 24, 0);
       return f;
     },
     kVxOk, kVxDamaged, "Error: File CRC check NOT correct, It may be Damaged: res"},
    {"header cut short",
     [] {
       File f = ResourceFile(kPayload);
       // 20 bytes keep the marker (16 to 19) but lose the size and checksum words.
       f.resize(20);
       return f;
     },
     kVxDamaged, kVxDamaged, "Error! Read file failed: res"},
    {"payload shorter than its size (stream mismatch)",
     [] {
       File f = ResourceFile(kPayload);
       // The header still states 3000 bytes while 2999 follow it.
       f.resize(f.size() - 1);
       return f;
     },
     kVxDamaged, kVxDamaged, "Error! Read file failed: res"},
    {"size that no 32-bit offset can reach",
     [] {
       File f = ResourceFile(kPayload);
       // Adding the 28-byte header gives 0x7FFFFFF0 + 28 = 0x8000000C, past the largest signed
       // 32-bit value.
       SetWord(f, 20, 0x7FFFFFF0);
       return f;
     },
     kVxDamaged, kVxDamaged, "Error! File is NOT Correct VocRest File: res"},
    {"empty payload", [] { return ResourceFile({}); }, kVxOk, kVxDamaged, ""},
};

TEST(ResourceHeader, GoodAndDamagedFilesThroughStreamAndLoader) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    // Host and object are new for each row, so the handle and block counts below belong to that
    // row alone.
    host.files["res"] = c.make();
    VxInitRecord r = host.Record();
    r.checksumSwitch = -1;
    VxCommonObject* object = nullptr;
    ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);

    VxResourceStream* stream = nullptr;
    EXPECT_EQ(vxStreamOpen(object, "res", kVxStreamRead, 1, 1, &stream), c.streamCode);
    if (c.streamCode == kVxOk) {
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(stream->orderFlag, c.order);
      EXPECT_EQ(stream->size, c.make().size() - 28);
      vxStreamClose(stream);
    } else {
      EXPECT_EQ(stream, nullptr);
    }
    EXPECT_EQ(host.open_handles, 0);

    // Drops what the stream open reported, leaving only the loader's messages to compare.
    host.messages.clear();
    // A non-null start value proves that a failed load itself sets data to null.
    void* data = reinterpret_cast<void*>(1);
    int32_t size = -1;
    EXPECT_EQ(vxLoadResource(object, "res", 1, &size, &data), c.loadCode);
    EXPECT_EQ(host.open_handles, 0);
    if (c.loadCode == kVxOk) {
      ASSERT_EQ(size, static_cast<int32_t>(kPayload.size()));
      EXPECT_EQ(0, std::memcmp(data, kPayload.data(), kPayload.size()));
      // A loaded payload belongs to the caller and must be freed before the block count at the
      // end.
      vxFree(object, data);
    } else {
      EXPECT_EQ(data, nullptr);
      // Must run before the second load below, which may log again. An empty logged expects no
      // line at all, as for the empty payload.
      EXPECT_EQ(host.LogLines(), *c.logged ? std::vector<std::string>{std::string(c.logged) + "\n"}
                                           : std::vector<std::string>{});
      // Open flag other than 1: the same failures answer 9.
      EXPECT_EQ(vxLoadResource(object, "res", 0, &size, &data), kVxCannotOpen);
    }
    vxDestroyCommon(object);
    EXPECT_EQ(host.live_host_blocks, 0);
  }
}

TEST(ResourceHeader, MissingFilesAndBadModes) {
  TestHost host;
  VxInitRecord r = host.Record();
  VxCommonObject* object = nullptr;
  ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  VxResourceStream* stream = nullptr;
  void* data = nullptr;
  EXPECT_EQ(vxStreamOpen(object, "absent", kVxStreamRead, 0, 0, &stream), kVxCannotOpen);
  // The file is absent here too, yet the answer is about the mode, so a bad mode takes precedence.
  EXPECT_EQ(vxStreamOpen(object, "absent", 3, 0, 0, &stream), kVxBadMode);
  EXPECT_EQ(vxLoadResource(object, "absent", 1, nullptr, &data), kVxCannotOpen);
  vxDestroyCommon(object);
}

}  // namespace
}  // namespace voxtest
