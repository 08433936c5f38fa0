#include <cstring>
#include <functional>
#include <string>

#include "heap_fixture.h"

namespace voxtest {
namespace {

TEST(CommonObject, CreationRefusesIncompleteRecords) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this plain function pointer, so each case can spoil one part
    // of an otherwise complete record.
    void (*change)(VxInitRecord&);
    int32_t firstMinimum;
    int32_t code;
  };
  const Case cases[] = {
      {"record too small", [](VxInitRecord& r) { r.recordSize = 84; }, 0, kVxBadArgument},
      {"alloc without free", [](VxInitRecord& r) { r.free = nullptr; }, 0, kVxBadArgument},
      {"no open", [](VxInitRecord& r) { r.open = nullptr; }, 0, kVxBadArgument},
      {"no close", [](VxInitRecord& r) { r.close = nullptr; }, 0, kVxBadArgument},
      {"no read", [](VxInitRecord& r) { r.read = nullptr; }, 0, kVxBadArgument},
      {"no host memory, area below minimum", [](VxInitRecord& r) { r.alloc = nullptr; r.free = nullptr; }, 8192,
       kVxNoMemory},
      {"no host memory, no area", [](VxInitRecord& r) { r.alloc = nullptr; r.free = nullptr; r.firstArea = nullptr; },
       0, kVxNoMemory},
      {"no host memory, area too small for the object",
       [](VxInitRecord& r) { r.alloc = nullptr; r.free = nullptr; r.firstAreaSize = 64; }, 0, kVxNoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    VxInitRecord r = host.Record();
    // Areas are added before the change is applied, so a case can also remove or shrink them.
    host.AddAreas(&r, 4096);
    c.change(r);
    // Starts as a non-null pointer, so the null check below proves that a failed creation clears
    // it.
    VxCommonObject* object = reinterpret_cast<VxCommonObject*>(&host);  // must be cleared
    EXPECT_EQ(vxCreateCommon(&object, &r, 0, c.firstMinimum, 0), c.code);
    EXPECT_EQ(object, nullptr);
    // A refused creation must not leave a host block behind.
    EXPECT_EQ(host.live_host_blocks, 0);
  }
  VxCommonObject* object = nullptr;
  EXPECT_EQ(vxCreateCommon(&object, nullptr, 0, 0, 0), kVxBadArgument);
  EXPECT_EQ(vxCreateCommon(nullptr, nullptr, 0, 0, 0), kVxBadArgument);
}

TEST(CommonObject, ObjectCopiesTheRecordAndKeepsItsTailInTheHeap) {
  TestHost host;
  VxInitRecord r = host.Record();
  host.AddAreas(&r, 8192, 512);
  r.checksumSwitch = -1;
  VxCommonObject* object = nullptr;
  ASSERT_EQ(vxCreateCommon(&object, &r, 4000, 0, 1024), kVxOk);  // second area below its minimum: unused
  EXPECT_EQ(object->init.checksumSwitch, -1);
  EXPECT_EQ(object->init.madeMark, kVxMadeMark);
  EXPECT_EQ(object->byteOrderFlag, -1);
  EXPECT_EQ(object->lockFlag, 1);
  EXPECT_EQ(object->secondAreaBlocks, nullptr);
  // The object itself is a block in the heap it manages; its 4000 bytes are the structure followed
  // by a tail that must start out zeroed.
  EXPECT_EQ(vxHeaderOf(object)->kind, kVxBlockFirstArea);
  EXPECT_GE(vxHeaderOf(object)->size, 4000u);
  const auto* tail = reinterpret_cast<const uint8_t*>(object) + sizeof(VxCommonObject);
  for (size_t i = 0; i < 4000 - sizeof(VxCommonObject); ++i) ASSERT_EQ(tail[i], 0);
  vxDestroyCommon(object);
}

TEST(CommonObject, DestroyGivesBackHostBlocksExtraBlockAndStreamsThenSays513) {
  TestHost host;
  VxInitRecord r = host.Record();  // no areas: even the object is a host block
  VxCommonObject* object = nullptr;
  ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
  EXPECT_EQ(vxHeaderOf(object)->kind, kVxBlockHost);
  // The first request is for 0 bytes and still gets a block. The pointers are not kept, so
  // destruction has to find these blocks by itself.
  for (int i = 0; i < 5; ++i) ASSERT_NE(vxAlloc(object, nullptr, 1000 * i), nullptr);
  object->extraBlock = vxAlloc(object, nullptr, 64);
  // Static so that the lambda can count without a capture; it is reset below because a static
  // keeps its value if the test runs again.
  static int closed;
  closed = 0;
  object->closeAllStreams = [](VxCommonObject*) { ++closed; };
  // The object, five allocations and the extra block make seven.
  EXPECT_EQ(host.live_host_blocks, 7);
  vxDestroyCommon(object);
  EXPECT_EQ(host.live_host_blocks, 0);
  EXPECT_EQ(closed, 1);
  ASSERT_FALSE(host.messages.empty());
  // The destroyed message comes last, after the blocks and streams have been dealt with.
  EXPECT_EQ(host.messages.back().id, kVxMsgDestroyed);
}

TEST(CommonObject, LockAndEnterMessagesStopOnceTheHostAnswersNonzero) {
  for (int32_t answer : {0, 1}) {
    SCOPED_TRACE(answer);
    Heap heap(4096);
    heap.host.lock_answer = answer;
    heap.host.enter_answer = answer;
    heap.host.messages.clear();
    for (int i = 0; i < 3; ++i) vxFree(heap.object, vxAlloc(heap.object, nullptr, 10));
    // Three rounds of one allocation and one free lock six times. After a nonzero answer only the
    // first enter is sent, and since leave shares its flag, no leave follows at all.
    EXPECT_EQ(heap.host.Count(kVxMsgLockEnter), answer ? 1 : 6);
    EXPECT_EQ(heap.host.Count(kVxMsgLockLeave), answer ? 0 : 6);
    vxHostEnter(heap.object, 5);
    vxHostLeave(heap.object);
    vxHostEnter(heap.object, 5);
    // With answer 0 the three are the two calls with 5 and the enter with argument 1 that
    // vxHostLeave adds. With answer 1 only the first gets through, while the leave, which has its
    // own flag, is still sent once.
    EXPECT_EQ(heap.host.Count(kVxMsgEnter), answer ? 1 : 3);
    EXPECT_EQ(heap.host.Count(kVxMsgLeave), 1);
    // With answer 1 the leave is the last message, so the enter with 5 is the one before it.
    EXPECT_EQ(heap.host.messages[heap.host.messages.size() - (answer ? 2 : 1)].argument, 5);
  }
}

TEST(CommonObject, LogLinesFollowTheEngineFormatRules) {
  Heap heap(4096);
  struct Case {
    std::string expected;
    // Variable arguments cannot be stored in a table, so each case wraps its own call.
    std::function<void(VxCommonObject*)> print;
  };
  const Case cases[] = {
      {"001a\n", [](VxCommonObject* o) { vxLogPrintf(o, "%04x", 26); }},
      {"-42 4294967295 FF 100%\n", [](VxCommonObject* o) { vxLogPrintf(o, "%d %u %X 100%%", -42, 0xFFFFFFFFu, 255); }},
      {"Error! Read file failed: ubm.rsl\n",
       [](VxCommonObject* o) { vxLogPrintf(o, "Error! Read file failed: %s", "ubm.rsl"); }},
      {"0x00000010 0X0000ABCD\n",
       [](VxCommonObject* o) { vxLogPrintf(o, "%p %P", reinterpret_cast<void*>(16), reinterpret_cast<void*>(0xABCD)); }},
      {"ends here\n", [](VxCommonObject* o) { vxLogPrintf(o, "ends here\n"); }},
      {"[]\n", [](VxCommonObject* o) { vxLogPrintf(o, "[%q]"); }},
      {"cut at \n", [](VxCommonObject* o) { vxLogPrintf(o, "cut at %"); }},  // a lone '%' at the end prints nothing
  };
  for (const Case& c : cases) {
    heap.host.messages.clear();
    c.print(heap.object);
    ASSERT_EQ(heap.host.Count(kVxMsgLogLine), 1);
    EXPECT_EQ(heap.host.messages.back().text, c.expected);
    EXPECT_EQ(heap.host.messages.back().argument, 0);
  }
  heap.host.messages.clear();
  std::string longText(2000, 'v');
  vxLogPrintf(heap.object, "%s", longText.c_str());
  // The 512-byte line keeps 510 characters of text and leaves room for the newline and the
  // terminator.
  EXPECT_EQ(heap.host.messages.back().text, std::string(510, 'v') + "\n");
}

TEST(CommonObject, VersionAndProcessorFlags) {
  int32_t a, b, c, d;
  // One null pointer is enough for a refusal.
  EXPECT_EQ(vxGetComVersion(&a, &b, &c, nullptr), kVxBadArgument);
  ASSERT_EQ(vxGetComVersion(&a, &b, &c, &d), kVxOk);
  EXPECT_EQ((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{1, 0, 1, 0}));
  // Holds on a little-endian machine, where the tests are expected to run.
  EXPECT_EQ(vxIsLittleEndian(), -1);
  EXPECT_EQ(vxNotSupported(), -4);
}

}  // namespace
}  // namespace voxtest
