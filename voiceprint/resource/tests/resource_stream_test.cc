#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "resource_files.h"
#include "test_host.h"

namespace voxtest {
namespace {

class ResourceStream : public ::testing::Test {
 protected:
  void SetUp() override { Make(); }
  void TearDown() override {
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.open_handles, 0);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  void Make(bool mapping = false) {
    if (object_) vxDestroyCommon(object_);
    host_.set_mapping(mapping);
    VxInitRecord r = host_.Record();
    r.checksumSwitch = -1;
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
  }
  VxResourceStream* Open(const std::vector<uint8_t>& payload, int32_t cacheHint) {
    host_.files["r"] = ResourceFile(payload);
    VxResourceStream* s = nullptr;
    EXPECT_EQ(vxStreamOpen(object_, "r", kVxStreamRead, 0, cacheHint, &s), kVxOk);
    return s;
  }

  TestHost host_;
  VxCommonObject* object_ = nullptr;
};

TEST_F(ResourceStream, CacheHintChoosesPlainLoadedOrPagedStorage) {
  struct Case {
    size_t size;
    int32_t hint;
    bool loaded;
    uint16_t slots;  // 0: not paged
  };
  const Case cases[] = {
      {70000, 0, false, 0},   {70000, 1, true, 0},     {60000, 2, true, 0},   {70000, 2, false, 66},
      {700000, 2, false, 130}, {70000, 40, false, 66},  {30000, 40, true, 0},  {70000, 5, false, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, hint " << c.hint);
    VxResourceStream* s = Open(Payload(c.size), c.hint);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->data != nullptr, c.loaded);
    EXPECT_EQ(s->handle == nullptr, c.loaded);
    EXPECT_EQ(s->slotCount, c.slots);
    vxStreamClose(s);
  }
}

// Reads at random offsets and lengths, including ones that end exactly at the
// payload's end, against the file; the host refuses any byte past the end, so
// the last page must be read short.
TEST_F(ResourceStream, EveryStorageAnswersTheFileBytes) {
  const std::vector<uint8_t> payload = Payload(70000 + 123);
  std::mt19937 random(5);
  for (int32_t hint : {0, 1, 2, 3}) {
    SCOPED_TRACE(hint);
    VxResourceStream* s = Open(payload, hint);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> buffer(5000);
    for (int n = 0; n < 400; ++n) {
      const uint32_t count = n % 50 == 0 ? 4000 : random() % 3000;
      const uint32_t offset = n % 7 == 0 ? static_cast<uint32_t>(payload.size()) - count
                                         : random() % static_cast<uint32_t>(payload.size() - count);
      const auto* got = static_cast<const uint8_t*>(vxStreamRead(s, buffer.data(), static_cast<int32_t>(offset),
                                                                 static_cast<int32_t>(count)));
      ASSERT_NE(got, nullptr) << offset << "+" << count;
      ASSERT_EQ(0, std::memcmp(got, payload.data() + offset, count)) << offset << "+" << count;
    }
    // One byte past the end, negative counts and offsets are refused.
    EXPECT_EQ(vxStreamRead(s, buffer.data(), static_cast<int32_t>(payload.size()) - 10, 11), nullptr);
    EXPECT_EQ(vxStreamRead(s, buffer.data(), 0, -1), nullptr);
    EXPECT_EQ(vxStreamRead(s, buffer.data(), -2, 1), nullptr);
    EXPECT_EQ(vxStreamRead(s, buffer.data(), INT32_MAX, 1), nullptr);
    vxStreamClose(s);
  }
}

TEST_F(ResourceStream, PagedReadsKeepTheHostOffPagesTheyHold) {
  VxResourceStream* s = Open(Payload(200000), 2);
  ASSERT_EQ(s->slotCount, 66);
  const int readsAfterOpen = host_.reads;
  ASSERT_NE(vxStreamRead(s, nullptr, 5000, 100), nullptr);
  EXPECT_EQ(host_.reads, readsAfterOpen + 1);
  ASSERT_NE(vxStreamRead(s, nullptr, 5050, 50), nullptr);
  EXPECT_EQ(host_.reads, readsAfterOpen + 1);
  EXPECT_EQ(s->position, 5100u);
  // The payload's last page is served from a slot although the host has no
  // full page there.
  const auto* tail = static_cast<const uint8_t*>(vxStreamRead(s, nullptr, 200000 - 10, 10));
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(0, std::memcmp(tail, Payload(200000).data() + 200000 - 10, 10));
  EXPECT_EQ(host_.last_read_count, 200000 % 1024);
  // The same slot for another region is refilled.
  ASSERT_NE(vxStreamRead(s, nullptr, 5000 + 65536, 10), nullptr);
  EXPECT_EQ(host_.reads, readsAfterOpen + 3);
  // A read that does not fit the slots needs the caller's buffer.
  EXPECT_EQ(vxStreamRead(s, nullptr, 64 * 1024 - 10, 4000), nullptr);
  std::vector<uint8_t> buffer(4000);
  EXPECT_EQ(vxStreamRead(s, buffer.data(), 64 * 1024 - 10, 4000), buffer.data());
  // The current position continues from the last read.
  const auto* next = static_cast<const uint8_t*>(vxStreamRead(s, nullptr, kVxCurrentPosition, 4));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(0, std::memcmp(next, Payload(200000).data() + 64 * 1024 - 10 + 4000, 4));
  vxStreamClose(s);
}

// A file cut short after the open: a paged read of the missing part fails
// and leaves its slot empty, so the same read succeeds once the bytes are
// back (nothing stale is served).
TEST_F(ResourceStream, APagedReadTheHostCannotServeIsRetried) {
  const std::vector<uint8_t> payload = Payload(200000);
  VxResourceStream* s = Open(payload, 2);
  ASSERT_NE(s, nullptr);
  const std::vector<uint8_t> whole = host_.files["r"];
  host_.files["r"].resize(28 + 100000);
  EXPECT_EQ(vxStreamRead(s, nullptr, 150000, 16), nullptr);
  host_.files["r"] = whole;
  const auto* bytes = static_cast<const uint8_t*>(vxStreamRead(s, nullptr, 150000, 16));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(0, std::memcmp(bytes, payload.data() + 150000, 16));
  vxStreamClose(s);
}

TEST_F(ResourceStream, ImagesAreReadInPlaceAndCheckedAgainstTheirLength) {
  Make(/*mapping=*/true);
  const std::vector<uint8_t> payload = Payload(5000);
  host_.images["img"] = ResourceFile(payload);
  VxResourceStream* s = nullptr;
  ASSERT_EQ(vxStreamOpen(object_, "img", kVxStreamRead, 0, 0, &s), kVxOk);
  EXPECT_EQ(s->imaged, 1);
  EXPECT_EQ(vxStreamRead(s, nullptr, 100, 10), host_.images["img"].data() + 128);
  vxStreamClose(s);

  host_.images["img"].resize(28 + 4999);  // one byte short of what the header states
  EXPECT_EQ(vxStreamOpen(object_, "img", kVxStreamRead, 0, 0, &s), kVxDamaged);
  host_.images["img"].resize(10);
  EXPECT_EQ(vxStreamOpen(object_, "img", kVxStreamRead, 0, 0, &s), kVxDamaged);
}

TEST_F(ResourceStream, WrittenStreamsGetTheirHeaderAtClose) {
  VxResourceStream* w = nullptr;
  ASSERT_EQ(vxStreamOpen(object_, "out", kVxStreamWrite, 0, 0, &w), kVxOk);
  EXPECT_EQ(vxStreamRead(w, nullptr, 0, 0), nullptr);  // write streams do not read
  ASSERT_EQ(vxStreamWrite(w, "!", 11, 1), kVxOk);
  ASSERT_EQ(vxStreamWrite(w, "hello ", 0, 6), kVxOk);
  ASSERT_EQ(vxStreamWrite(w, "world", kVxCurrentPosition, 5), kVxOk);
  EXPECT_EQ(w->size, 12u);
  vxStreamClose(w);
  const std::vector<uint8_t>& file = host_.files["out"];
  VxResourceHeader header;
  ASSERT_EQ(vxParseResourceHeader(file.data(), file.size(), false, &header), kVxOk);
  EXPECT_EQ(header.payloadSize, 12u);
  EXPECT_EQ(header.checksum, 0u);
  EXPECT_EQ(std::string(file.begin() + 28, file.end()), "hello world!");

  // A write the host refuses is reported as damage; the stream's size stays.
  ASSERT_EQ(vxStreamOpen(object_, "out2", kVxStreamWrite, 0, 0, &w), kVxOk);
  ASSERT_EQ(vxStreamWrite(w, "abc", 0, 3), kVxOk);
  host_.fail_writes = true;
  EXPECT_EQ(vxStreamWrite(w, "defg", kVxCurrentPosition, 4), kVxDamaged);
  EXPECT_EQ(w->size, 3u);
  EXPECT_EQ(w->position, 3u);
  host_.fail_writes = false;
  vxStreamClose(w);

  VxResourceStream* r = nullptr;
  ASSERT_EQ(vxStreamOpen(object_, "out", kVxStreamRead, 0, 1, &r), kVxOk);
  EXPECT_EQ(vxStreamWrite(r, "x", 0, 1), kVxBadArgument);
  EXPECT_EQ(object_->streamCount, 1);
  // Left open: destroying the object closes it.
}

// A stream whose record the host has no memory for answers 7 and leaves no
// handle open, for reading in each storage and for writing; a file cut short
// of its header's length fails its whole load with 5. The checksum is off, so
// that the record is the first block asked for and the load's own read finds
// the cut.
TEST_F(ResourceStream, NoMemoryOrACutFileLeavesNoHandleOpen) {
  object_->init.checksumSwitch = 0;
  host_.files["r"] = ResourceFile(Payload(70000));
  host_.fail_host_alloc = true;
  for (int32_t hint : {0, 1, 5}) {
    VxResourceStream* s = nullptr;
    EXPECT_EQ(vxStreamOpen(object_, "r", kVxStreamRead, 0, hint, &s), kVxNoMemory) << hint;
    EXPECT_EQ(host_.open_handles, 0) << hint;
  }
  VxResourceStream* w = nullptr;
  EXPECT_EQ(vxStreamOpen(object_, "out", kVxStreamWrite, 0, 0, &w), kVxNoMemory);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(host_.open_handles, 0);
  EXPECT_EQ(object_->streamCount, 0);
  host_.fail_host_alloc = false;

  host_.files["r"].resize(host_.files["r"].size() - 1);
  VxResourceStream* s = nullptr;
  EXPECT_EQ(vxStreamOpen(object_, "r", kVxStreamRead, 0, 1, &s), kVxDamaged);
  EXPECT_EQ(host_.open_handles, 0);
}

}  // namespace
}  // namespace voxtest
