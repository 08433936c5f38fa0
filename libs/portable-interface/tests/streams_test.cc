// Streams: the typed operations against the project's byte reader and
// writer, the seek origins of each kind, and the memory, region and group
// streams.
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bytes/bytes.h"
#include "pi/Runtime.h"

namespace nspi {
namespace {

std::string ReadAll(iStream* stream, unsigned size) {
  std::string out(size, '\0');
  const int count = stream->Read(&out[0], size);
  return count < 0 ? "<fail>" : out.substr(0, static_cast<size_t>(count));
}

std::vector<uint8_t> Bytes(iStream* stream) {
  std::vector<uint8_t> out(static_cast<size_t>(stream->GetSize()));
  stream->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(stream->Read(out.data(), static_cast<unsigned>(out.size())), static_cast<int>(out.size()));
  return out;
}

// Every stream kind the typed operations are checked on.
struct StreamKind {
  const char* name;
  std::function<iStream*(unsigned size)> make;
};

class TypedStreamTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pi_streams_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + folder_ + "'").c_str()), 0); }

 public:
  // The temporary folder of the running test, for the file kind.
  static std::string folder_;
};
std::string TypedStreamTest::folder_;

TEST_P(TypedStreamTest, BothByteOrdersMatchTheByteWriterAndReader) {
  cSmartPtr<iStream> stream = GetParam().make(64);
  ASSERT_FALSE(stream.IsNull());
  EXPECT_EQ(stream->WriteU8(0xAB), 1);
  EXPECT_EQ(stream->WriteI8(-2), 1);
  EXPECT_EQ(stream->WriteU16LE(0x1234), 2);
  EXPECT_EQ(stream->WriteU16BE(0x1234), 2);
  EXPECT_EQ(stream->WriteI16BE(-2), 2);
  EXPECT_EQ(stream->WriteU32LE(0x01020304), 4);
  EXPECT_EQ(stream->WriteU32BE(0x01020304), 4);
  EXPECT_EQ(stream->WriteI32LE(-5), 4);
  EXPECT_EQ(stream->WriteU64LE(0x0102030405060708ull), 8);
  EXPECT_EQ(stream->WriteU64BE(0x0102030405060708ull), 8);
  EXPECT_EQ(stream->WriteI64BE(-3), 8);
  EXPECT_EQ(stream->WriteF32(1.0f), 4);
  EXPECT_EQ(stream->WriteF64(-2.5), 8);
  const long long written = 1 + 1 + 2 + 2 + 2 + 4 + 4 + 4 + 8 + 8 + 8 + 4 + 8;

  bytes::Writer expected;
  expected.u8(0xAB);
  expected.u8(0xFE);
  expected.u16le(0x1234);
  expected.u16be(0x1234);
  expected.u16be(0xFFFE);
  expected.u32le(0x01020304);
  expected.u32be(0x01020304);
  expected.i32le(-5);
  expected.u32le(0x05060708);
  expected.u32le(0x01020304);
  expected.u32be(0x01020304);
  expected.u32be(0x05060708);
  expected.u32be(0xFFFFFFFF);
  expected.u32be(0xFFFFFFFD);
  expected.f32le(1.0f);
  expected.bytes("\x00\x00\x00\x00\x00\x00\x04\xC0", 8);
  ASSERT_EQ(static_cast<long long>(expected.size()), written);
  std::vector<uint8_t> got = Bytes(stream);
  got.resize(expected.size());
  EXPECT_EQ(got, expected.data());

  bytes::Reader reader(got.data(), got.size());
  stream->Seek(0, eStreamSeek_Begin);
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  ASSERT_TRUE(reader.u8(&u8));
  EXPECT_EQ(stream->ReadU8(), u8);
  EXPECT_EQ(stream->ReadI8(), -2);
  reader.skip(1);
  ASSERT_TRUE(reader.u16le(&u16));
  EXPECT_EQ(stream->ReadU16LE(), u16);
  ASSERT_TRUE(reader.u16be(&u16));
  EXPECT_EQ(stream->ReadU16BE(), u16);
  EXPECT_EQ(stream->ReadI16BE(), -2);
  reader.skip(2);
  ASSERT_TRUE(reader.u32le(&u32));
  EXPECT_EQ(stream->ReadU32LE(), u32);
  ASSERT_TRUE(reader.u32be(&u32));
  EXPECT_EQ(stream->ReadU32BE(), u32);
  EXPECT_EQ(stream->ReadI32LE(), -5);
  EXPECT_EQ(stream->ReadU64LE(), 0x0102030405060708ull);
  EXPECT_EQ(stream->ReadU64BE(), 0x0102030405060708ull);
  EXPECT_EQ(stream->ReadI64BE(), -3);
  EXPECT_EQ(stream->ReadF32(), 1.0f);
  EXPECT_EQ(stream->ReadF64(), -2.5);
  EXPECT_EQ(stream->GetOffset(), written);

  // A short typed read yields 0 and loses the bytes it took.
  stream->Seek(stream->GetSize() - 3, eStreamSeek_Begin);
  EXPECT_EQ(stream->ReadU32LE(), 0u);
  EXPECT_EQ(stream->GetOffset(), stream->GetSize());

  EXPECT_EQ(stream->Seek(0, 4), -1);
  EXPECT_EQ(piGetErrno(), 22u);
  EXPECT_EQ(stream->Seek(0, 0), -1);
}

// The signed widths the test above leaves out, in the byte order each names
// (bytes worked by hand: two's complement, least significant first for LE).
TEST_P(TypedStreamTest, SignedValuesInTheOtherByteOrders) {
  cSmartPtr<iStream> stream = GetParam().make(64);
  ASSERT_FALSE(stream.IsNull());
  EXPECT_EQ(stream->WriteI16LE(-2), 2);
  EXPECT_EQ(stream->WriteI32BE(-5), 4);
  EXPECT_EQ(stream->WriteI64LE(-3), 8);
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0xFD, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<uint8_t> got = Bytes(stream);
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
  stream->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(stream->ReadI16LE(), -2);
  EXPECT_EQ(stream->ReadI32BE(), -5);
  EXPECT_EQ(stream->ReadI64LE(), -3);
}

TEST_P(TypedStreamTest, SignedReadsOfTheSameBytes) {
  cSmartPtr<iStream> stream = GetParam().make(64);
  EXPECT_EQ(stream->WriteU8(0xFF), 1);
  EXPECT_EQ(stream->WriteU8(0xFE), 1);
  stream->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(stream->ReadI16BE(), -2);
  stream->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(stream->ReadU16BE(), 65534);
  stream->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(stream->ReadI16LE(), static_cast<short>(0xFEFF));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TypedStreamTest,
    ::testing::Values(
        StreamKind{"memory", [](unsigned size) { return piCreateMemoryStream(size); }},
        StreamKind{"file",
                   [](unsigned size) {
                     const std::string path = TypedStreamTest::folder_ + "/typed.bin";
                     iStream* stream = piCreateFileStream(path.c_str(), eFileFlag_Read | eFileFlag_Write);
                     if (stream) {
                       std::vector<char> zeros(size);
                       stream->Write(zeros.data(), size);
                       stream->Seek(0, eStreamSeek_Begin);
                     }
                     return stream;
                   }},
        StreamKind{"region", [](unsigned size) { return piCreateStreamRegion(piCreateMemoryStream(size + 20), 10, size); }},
        StreamKind{"group",
                   [](unsigned size) {
                     iStreamGroup* group = piCreateStreamGroup();
                     // Members of 7, 5 and the rest bytes: every wide value crosses a boundary somewhere.
                     group->Push(piCreateMemoryStream(7));
                     group->Push(piCreateMemoryStream(5));
                     group->Push(piCreateMemoryStream(size - 12));
                     return group;
                   }}),
    [](const ::testing::TestParamInfo<StreamKind>& info) { return std::string(info.param.name); });

TEST(StreamSeekTest, OriginThreeDiffersBetweenFileAndOtherStreams) {
  char pattern[] = "/tmp/pi_seek_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/hundred.bin";
  {
    cSmartPtr<iStream> file = piCreateFileStream(path.c_str(), eFileFlag_Read | eFileFlag_Write);
    ASSERT_FALSE(file.IsNull());
    std::string hundred(100, 'h');
    ASSERT_EQ(file->Write(hundred.data(), 100), 100);
    EXPECT_EQ(file->Seek(0, eStreamSeek_End), 100);  // the file's size + offset
    EXPECT_TRUE(file->End());
    EXPECT_EQ(file->Seek(10, eStreamSeek_Begin), 10);
    EXPECT_EQ(file->GetContinousSize(10), 90);
    EXPECT_EQ(file->Seek(5, eStreamSeek_Current), 15);
    EXPECT_FALSE(file->End());
  }
  ASSERT_EQ(system((std::string("rm -rf ") + pattern).c_str()), 0);

  cSmartPtr<iStream> memory = piCreateMemoryStream(100);
  EXPECT_EQ(memory->Seek(0, eStreamSeek_End), 99);  // the last byte: size - 1 - offset
  EXPECT_FALSE(memory->End());
  EXPECT_EQ(memory->Seek(9, eStreamSeek_End), 90);
  EXPECT_EQ(memory->Seek(-4, eStreamSeek_Current), 86);
  EXPECT_EQ(memory->Seek(100, eStreamSeek_Begin), 100);
  EXPECT_TRUE(memory->End());
  EXPECT_EQ(memory->Seek(101, eStreamSeek_Begin), 101);
  EXPECT_FALSE(memory->End());  // past the size is not the end

  EXPECT_EQ(piCreateFileStreamEx(nullptr), nullptr);
  EXPECT_EQ(piCreateFileStream("/tmp/pi_no_such_dir_x/y", eFileFlag_Read), nullptr);
}

// Seeks whose sum leaves the range of long long are refused with the offset
// kept; reads and sizes at offsets far below 0 answer nothing rather than
// wrapping.
TEST_P(TypedStreamTest, OffsetsFarOutOfRangeNeitherWrapNorRead) {
  cSmartPtr<iStream> stream = GetParam().make(16);
  ASSERT_FALSE(stream.IsNull());
  if (std::string(GetParam().name) == "file") GTEST_SKIP() << "the file's own seek judges its offsets";
  if (std::string(GetParam().name) != "region") {
    ASSERT_EQ(stream->Seek(LLONG_MAX, eStreamSeek_Begin), LLONG_MAX);
    piClearErrno();
    EXPECT_EQ(stream->Seek(1, eStreamSeek_Current), -1);
    EXPECT_EQ(piGetErrno(), static_cast<unsigned>(ePiErrno_InvalidArgument));
    EXPECT_EQ(stream->GetOffset(), LLONG_MAX);
    EXPECT_EQ(stream->Seek(LLONG_MIN, eStreamSeek_End), -1);
    EXPECT_EQ(stream->GetOffset(), LLONG_MAX);
    ASSERT_EQ(stream->Seek(LLONG_MIN, eStreamSeek_Begin), LLONG_MIN);
    char byte = 0;
    EXPECT_LE(stream->Read(&byte, 1), 0);
    EXPECT_EQ(stream->Seek(-1, eStreamSeek_Current), -1);
  }
  EXPECT_EQ(stream->GetContinousSize(LLONG_MIN) < 0, std::string(GetParam().name) == "memory");
}

TEST(MemoryStreamTest, WindowBoundsReadsAndWrites) {
  cSmartPtr<iStream> hello = piCreateMemoryStreamCopy("hello", 5);
  EXPECT_EQ(hello->GetSize(), 5);
  EXPECT_EQ(ReadAll(hello, 10), "hello");
  EXPECT_TRUE(hello->End());
  EXPECT_EQ(ReadAll(hello, 10), "");
  EXPECT_EQ(hello->Write("x", 1), -1);
  EXPECT_EQ(hello->Read(nullptr, 1), -1);

  cSmartPtr<iStream> four = piCreateMemoryStream(4);
  EXPECT_EQ(four->Write("abcdef", 6), 4);
  four->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(four->Write("x", 0), -1);
  EXPECT_EQ(four->GetContinousSize(4), -1);
  EXPECT_EQ(four->GetContinousSize(1), 3);
  EXPECT_EQ(four->Seek(0, eStreamSeek_End), 3);
  four->Seek(-1, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(four, 2), "");
  EXPECT_EQ(four->Write("z", 1), -1);

  cSmartPtr<iMemory> block = piCreateMemory(10);
  memcpy(block->Ptr(), "0123456789", 10);
  cSmartPtr<iStream> window = piCreateMemoryStreamEx(block, 2, 6);
  EXPECT_EQ(window->GetSize(), 4);
  EXPECT_EQ(ReadAll(window, 10), "2345");

  EXPECT_EQ(piCreateMemoryStream(0), nullptr);
  EXPECT_EQ(piCreateMemoryStreamCopy(nullptr, 3), nullptr);
  EXPECT_EQ(piCreateMemoryStreamCopy("a", 0), nullptr);
}

// A window the caller names over its own block is checked against the block,
// when the stream is made and again at each read and write: the block may be
// resized smaller under the stream.
TEST(MemoryStreamTest, WindowOverTheCallersBlockStaysInsideIt) {
  cSmartPtr<iMemory> block = piCreateMemory(10);
  memcpy(block->Ptr(), "0123456789", 10);
  EXPECT_EQ(piCreateMemoryStreamEx(nullptr, 0, 0), nullptr);
  EXPECT_EQ(piCreateMemoryStreamEx(block, 6, 2), nullptr);
  EXPECT_EQ(piCreateMemoryStreamEx(block, 2, 11), nullptr);
  EXPECT_EQ(piCreateMemoryStreamEx(block, 4000000000u, 4000000001u), nullptr);
  cSmartPtr<iStream> whole = piCreateMemoryStreamEx(block, 0, 10);
  ASSERT_FALSE(whole.IsNull());

  cSmartPtr<iStream> window = piCreateMemoryStreamEx(block, 2, 8);
  ASSERT_TRUE(block->Resize(4));
  EXPECT_EQ(ReadAll(window, 10), "23");  // bytes 2 and 3: the rest of the window left the block
  window->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(window->Write("abcdef", 6), 2);
  ASSERT_TRUE(block->Resize(1));
  window->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(window, 10), "");  // the window starts past the block's end
  EXPECT_EQ(window->Write("x", 1), -1);
}

TEST(StreamRegionTest, StaysInsideItsWindowAndRestoresTheInnerOffset) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>(i);
  cSmartPtr<iStream> inner = piCreateMemoryStreamCopy(hundred.data(), 100);
  inner->Seek(42, eStreamSeek_Begin);
  cSmartPtr<iStream> region = piCreateStreamRegion(inner, 10, 5);
  ASSERT_FALSE(region.IsNull());
  EXPECT_EQ(region->GetSize(), 5);
  EXPECT_EQ(ReadAll(region, 8), hundred.substr(10, 5));
  EXPECT_EQ(inner->GetOffset(), 42);
  EXPECT_TRUE(region->End());
  EXPECT_EQ(ReadAll(region, 8), "");
  EXPECT_EQ(region->Seek(5, eStreamSeek_Begin), -1);
  EXPECT_EQ(region->Seek(2, eStreamSeek_Begin), 2);
  EXPECT_EQ(region->Write("AB", 2), 2);
  inner->Seek(12, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(inner, 2), "AB");

  EXPECT_EQ(piCreateStreamRegion(inner, 100, 1), nullptr);
  EXPECT_EQ(piCreateStreamRegion(inner, 90, 11), nullptr);
  EXPECT_EQ(piCreateStreamRegion(inner, -1, 5), nullptr);  // a negative start is refused
  EXPECT_EQ(piCreateStreamRegion(inner, 0, 0), nullptr);
  EXPECT_EQ(piCreateStreamRegion(nullptr, 0, 1), nullptr);
}

TEST(StreamGroupTest, ReadsAcrossMembersAndKeepsItsBookkeeping) {
  cSmartPtr<iStreamGroup> group = piCreateStreamGroup();
  EXPECT_TRUE(group->Flush());
  char byte;
  EXPECT_EQ(group->Read(&byte, 1), -1);

  cSmartPtr<iStream> ab = piCreateMemoryStreamCopy("ab", 2);
  cSmartPtr<iStream> cde = piCreateMemoryStreamCopy("cde", 3);
  cde->Seek(1, eStreamSeek_Begin);
  group->Push(ab);
  group->Push(cde);
  EXPECT_EQ(group->GetSize(), 5);
  group->Seek(1, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(group, 3), "bcd");
  EXPECT_EQ(cde->GetOffset(), 1);  // members' offsets come back
  EXPECT_EQ(ReadAll(group, 9), "e");
  EXPECT_TRUE(group->End());
  EXPECT_EQ(group->Read(&byte, 1), -1);

  group->Push(ab);
  EXPECT_EQ(group->GetSize(), 5);
  group->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(group->Write("1234567", 7), 5);  // ends with the last member
  EXPECT_EQ(ReadAll(ab, 2), "12");
  cde->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(cde, 3), "345");

  group->Remove(ab);
  EXPECT_EQ(group->GetSize(), 3);
  EXPECT_EQ(group->GetOffset(), 5);
  group->Unshift(ab);
  group->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(group, 5), "12345");
  group->Clear();
  EXPECT_EQ(group->GetSize(), 0);
  EXPECT_EQ(group->GetOffset(), 0);
  group->Push(nullptr);
  EXPECT_EQ(group->GetSize(), 0);
}

// A stream that reads back through the group would make every read of the
// group recurse without end: each such member is refused and the group keeps
// reading its own bytes. A stream held twice without a loop stays allowed.
// Flush: a memory stream has nothing to do (true), a file stream is its
// file's (true even when closed), a region is its inner stream's, and a
// group walks its members in order (true also when empty).
TEST(StreamGroupTest, FlushWalksEveryKindOfMember) {
  cSmartPtr<iStreamGroup> group = piCreateStreamGroup();
  EXPECT_TRUE(group->Flush()) << "empty";
  cSmartPtr<iStream> memory = piCreateMemoryStream(16);
  char path[] = "/tmp/pi_flush_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  cSmartPtr<iFile> file = piCreateFile(path, eFileFlag_Read | eFileFlag_Write);
  ASSERT_FALSE(file.IsNull());
  cSmartPtr<iStream> fileStream = piCreateFileStreamEx(file);
  cSmartPtr<iStream> region = piCreateStreamRegion(memory, 0, 8);
  group->Push(memory);
  group->Push(fileStream);
  group->Push(region);
  EXPECT_TRUE(memory->Flush());
  EXPECT_TRUE(fileStream->Flush());
  EXPECT_TRUE(region->Flush());
  EXPECT_TRUE(group->Flush());
  file->Close();
  EXPECT_TRUE(fileStream->Flush()) << "a closed file";
  EXPECT_TRUE(group->Flush());
  unlink(path);
}

// A write is not cut to the group's size, but it must start inside a member:
// in an empty group or at the group's end no member holds the offset (-1).
TEST(StreamGroupTest, AWriteWhereNoMemberHoldsTheOffsetFails) {
  cSmartPtr<iStreamGroup> group = piCreateStreamGroup();
  EXPECT_EQ(group->Write("x", 1), -1);
  cSmartPtr<iStream> ab = piCreateMemoryStreamCopy("ab", 2);
  group->Push(ab);
  ASSERT_EQ(group->Seek(2, eStreamSeek_Begin), 2);
  EXPECT_EQ(group->Write("x", 1), -1);
  EXPECT_EQ(group->GetOffset(), 2);
  EXPECT_EQ(ReadAll(ab, 2), "ab");
}

// A caller's stream whose flush fails, counting its flushes.
class UnflushableStream : public cStreamImpl<iStream, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  long long GetContinousSize(long long offset) const override { return 4 - offset; }
  long long GetSize() const override { return 4; }
  int Read(void*, unsigned) override { return -1; }
  int Write(const void*, unsigned) override { return -1; }
  bool Flush() override {
    ++flushes;
    return false;
  }
  int flushes = 0;
};

// The first member whose flush fails ends the walk with false: the members
// after it are not flushed.
TEST(StreamGroupTest, AMemberThatCannotFlushEndsTheWalk) {
  cSmartPtr<iStreamGroup> group = piCreateStreamGroup();
  cSmartPtr<UnflushableStream> first(new UnflushableStream());
  cSmartPtr<UnflushableStream> second(new UnflushableStream());
  group->Push(piCreateMemoryStream(8));
  group->Push(first);
  group->Push(second);
  EXPECT_FALSE(group->Flush());
  EXPECT_EQ(first->flushes, 1);
  EXPECT_EQ(second->flushes, 0);
}

TEST(StreamGroupTest, RefusesEveryMemberThatReadsBackThroughIt) {
  struct Case {
    const char* name;
    std::function<iStream*(iStreamGroup* group, iStreamGroup* other)> member;
  };
  const Case cases[] = {
      {"the group itself", [](iStreamGroup* group, iStreamGroup*) { return group; }},
      {"a region over the group", [](iStreamGroup* group, iStreamGroup*) { return piCreateStreamRegion(group, 1, 2); }},
      {"a group holding the group",
       [](iStreamGroup* group, iStreamGroup* other) {
         other->Push(group);
         return other;
       }},
      {"a region over a group holding the group",
       [](iStreamGroup* group, iStreamGroup* other) {
         other->Push(group);
         return piCreateStreamRegion(other, 0, 3);
       }},
  };
  for (const Case& c : cases) {
    for (bool first : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (first ? ", unshifted" : ", pushed"));
      cSmartPtr<iStreamGroup> group = piCreateStreamGroup();
      cSmartPtr<iStreamGroup> other = piCreateStreamGroup();
      group->Push(cSmartPtr<iStream>(piCreateMemoryStreamCopy("xyz", 3)));
      cSmartPtr<iStream> member = c.member(group, other);
      if (first)
        group->Unshift(member);
      else
        group->Push(member);
      EXPECT_EQ(group->GetSize(), 3);
      group->Seek(0, eStreamSeek_Begin);
      EXPECT_EQ(ReadAll(group, 10), "xyz");
      other->Clear();  // a group holding the group would keep it alive
    }
  }

  cSmartPtr<iStream> shared = piCreateMemoryStreamCopy("ab", 2);
  cSmartPtr<iStreamGroup> inner = piCreateStreamGroup();
  inner->Push(shared);
  cSmartPtr<iStreamGroup> outer = piCreateStreamGroup();
  outer->Push(shared);
  outer->Push(inner);
  outer->Push(cSmartPtr<iStream>(piCreateStreamRegion(inner, 1, 1)));
  EXPECT_EQ(outer->GetSize(), 5);
  outer->Seek(0, eStreamSeek_Begin);
  EXPECT_EQ(ReadAll(outer, 9), "abab" "b");
}

}  // namespace
}  // namespace nspi
