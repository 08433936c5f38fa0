// Memory running short while a host works with the runtime's values,
// containers and streams and lists a folder: each step of a host's sequence
// runs with its k-th block refused, one block and every block from it on,
// through operator new and the C allocator. The host sees a refusal as the
// exception its export guard catches (std::bad_alloc), a factory's null, or a
// value missing from what it built: the setters, pushes and posts answer
// nothing, and a text or node they cannot make is left out (a Null value, an
// empty text, an entry not added). Whichever it is, nothing is left behind
// (a folder's handle included), nothing is read or written out of bounds, and
// the same step with the memory back completes whole.
#include <android/log.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "failalloc/sweep.h"
#include "platform/log_capture.h"
#include "pi/network/HttpLexer.h"
#include "pi/network/HttpRequest.h"
#include "pi/network/Url.h"
#include "pi/required/Diagnostics.h"
#include "pi/required/File.h"
#include "pi/required/List.h"
#include "pi/required/Log.h"
#include "pi/required/Map.h"
#include "pi/required/Memory.h"
#include "pi/required/Message.h"
#include "pi/required/Stream.h"
#include "pi/required/Table.h"
#include "pi/required/Var.h"
#include "pi/required/VarArray.h"

namespace {

using namespace nspi;

// kLost: the step completed with a value of it missing.
constexpr int64_t kWhole = 0, kNoMemory = 1, kLost = 2;
// Texts longer than any small-string room: each is a block of its own.
const std::string kLong(200, 'v');

// A step run as an export guard runs it: memory running out is an answer.
template <class Step>
int64_t Guarded(Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
}

std::string Key(int i) { return "key." + std::to_string(i) + kLong; }

int64_t TableStep() {
  cSmartPtr<iTable> table = piCreateTable();
  if (table.IsNull()) return kNoMemory;
  for (int i = 0; i < 8; ++i) table->SetString(Key(i).c_str(), (kLong + std::to_string(i)).c_str());
  cSmartPtr<iTable> inner = piCreateTable();
  if (inner.IsNull()) return kNoMemory;
  inner->SetI64("n", 1LL << 40);
  table->SetTable("inner", inner);
  cSmartPtr<iTable> copy = table->Clone();
  if (copy.IsNull()) return kNoMemory;
  copy->Merge(table);
  cSmartPtr<iTableIterator> it = copy->Iterator();
  if (it.IsNull()) return kNoMemory;
  int keys = 0;
  for (; !it->End(); it->MoveNext()) {
    if (std::string(it->Key().c_str()) != (keys < 8 ? Key(keys) : std::string("inner"))) return kLost;
    ++keys;
  }
  // A lookup makes its key's text: with memory short it answers the default.
  iTable* kept = copy->GetTable("inner", nullptr);
  const bool whole = keys == 9 && copy->GetString(Key(7).c_str(), "").c_str() == kLong + "7" && kept != nullptr &&
                     kept->GetI64("n", 0) == 1LL << 40;
  return whole ? kWhole : kLost;
}

int64_t ArrayStep() {
  cSmartPtr<iArray> array = piCreateArray();
  if (array.IsNull()) return kNoMemory;
  for (int i = 0; i < 8; ++i) array->PushString((kLong + std::to_string(i)).c_str());
  array->InsertI32(0, 7);
  array->Push(Var(kLong.c_str()));
  cSmartPtr<iArray> copy = array->Clone();
  if (copy.IsNull()) return kNoMemory;
  const std::string last = copy->PopString().c_str();
  const bool whole = copy->Size() == 9 && copy->GetI32(0, 0) == 7 && last == kLong &&
                     std::string(copy->GetString(8, "").c_str()) == kLong + "7";
  return whole ? kWhole : kLost;
}

int64_t VarStep() {
  Var text(kLong.c_str());
  Var copy = text;
  Var number(3.5);
  const bool whole = std::string(copy.GetString("").c_str()) == kLong &&
                     std::string(number.GetString("").c_str()).rfind("3.5", 0) == 0;
  return whole ? kWhole : kLost;
}

int64_t StreamsStep() {
  const std::string bytes = kLong + "0123456789";
  cSmartPtr<iStream> first = piCreateMemoryStreamCopy(bytes.data(), static_cast<unsigned>(bytes.size()));
  cSmartPtr<iStream> second = piCreateMemoryStream(16);
  if (first.IsNull() || second.IsNull()) return kNoMemory;
  if (second->WriteU64BE(0x0102030405060708ULL) != 8 || second->WriteF64(2.5) != 8) return kLost;
  cSmartPtr<iStreamGroup> group = piCreateStreamGroup();
  if (group.IsNull()) return kNoMemory;
  group->Push(first);
  group->Push(second);
  cSmartPtr<iStream> region = piCreateStreamRegion(group, static_cast<long long>(kLong.size()), 18);
  if (region.IsNull()) return kNoMemory;
  char read[18] = {};
  if (region->Read(read, sizeof read) != 18) return kLost;
  const std::string expected = std::string("0123456789") + std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  return std::string(read, sizeof read) == expected && group->GetSize() == static_cast<long long>(bytes.size()) + 16
             ? kWhole
             : kLost;
}

int64_t QueueStep() {
  cSmartPtr<iMessageQueue> queue = piCreateMessageQueue();
  if (queue.IsNull()) return kNoMemory;
  for (unsigned id = 1; id <= 6; ++id) queue->PostMessage(nullptr, id, Var(kLong.c_str()), Var(static_cast<int>(id)));
  cSmartPtr<iMessage> peeked = queue->PeekMessage();
  if (peeked.IsNull() || peeked->GetId() != 6) return kLost;
  for (unsigned id = 1; id <= 6; ++id) {
    cSmartPtr<iMessage> popped = queue->PopMessage();
    if (popped.IsNull() || popped->GetId() != id || std::string(popped->GetArg1().GetString("").c_str()) != kLong)
      return kLost;
  }
  return queue->Empty() ? kWhole : kLost;
}

// A bit set the factory cannot make answers null with the error number 12
// (no memory); the combinations make theirs the same way.
int64_t BitsetStep() {
  piClearErrno();
  cSmartPtr<iBitset> made = piCreateBitset(1000);
  const unsigned char bytes[] = {0xF0, 0x0F};
  cSmartPtr<iBitset> copied = piCreateBitsetEx(bytes, sizeof bytes);
  if (made.IsNull() || copied.IsNull()) return piGetErrno() == 12 ? kNoMemory : kLost;
  made->Set(999, true);
  cSmartPtr<iBitset> both = piBitsetOr(made, copied);
  if (both.IsNull()) return piGetErrno() == 12 ? kNoMemory : kLost;
  const bool whole = both->GetBitsCount() == 1000 && both->GetBitsSet() == 9 && both->IsSet(999) && both->IsSet(0) &&
                     !both->IsSet(4);
  return whole ? kWhole : kLost;
}

// An upload request put together, as the log upload does before sending: the
// factory answers null, and each step false, when its memory runs out.
int64_t RequestStep() {
  cSmartPtr<iHttpRequest> request = piCreateHttpRequest(eHttpFlag_KeepResponseText | eHttpFlag_FollowRedirects);
  if (request.IsNull()) return kNoMemory;
  if (!request->Open(eHttpMethod_Post, ("http://127.0.0.1:9/up?k=" + kLong).c_str(), 5000)) return kLost;
  request->AddForm(true);
  cSmartPtr<iStream> content = piCreateMemoryStreamCopy(kLong.data(), static_cast<unsigned>(kLong.size()));
  if (content.IsNull()) return kNoMemory;
  const bool whole = request->AddRequestHeader("X-Id", kLong.c_str()) &&
                     request->AddTextField("n", kLong.c_str()) &&
                     request->AddFileField("log", "a.log", "text/plain", content) &&
                     std::string(request->GetRequestUri().c_str()) == "http://127.0.0.1:9/up?k=" + kLong;
  return whole ? kWhole : kLost;
}

// A folder of files whose names are each a block of their own, made once for
// the program and removed at its end.
class ListedFolder {
 public:
  static constexpr int kFiles = 6;
  ListedFolder() {
    char pattern[] = "/tmp/pi_sweep_folder.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    path_ = pattern;
    for (int i = 0; i < kFiles; ++i) std::ofstream(path_ + "/" + Name(i)) << i;
  }
  ~ListedFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ListedFolder(const ListedFolder&) = delete;
  ListedFolder& operator=(const ListedFolder&) = delete;
  static std::string Name(int i) { return "entry." + std::to_string(i) + "." + std::string(60, 'n'); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const ListedFolder& TheFolder() {
  static const ListedFolder folder;
  return folder;
}

// The finder lists the folder, greatest name first.
int64_t FinderStep() {
  cSmartPtr<iFileFinder> finder = piCreateFileFinder();
  if (finder.IsNull()) return kNoMemory;
  if (finder->Search(TheFolder().path().c_str(), eFindFlag_Descending) != ListedFolder::kFiles) return kLost;
  for (int i = ListedFolder::kFiles - 1; i >= 0; --i, finder->MoveNext()) {
    if (finder->End() || std::string(finder->Name().c_str()) != ListedFolder::Name(i)) return kLost;
  }
  return finder->End() ? kWhole : kLost;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"table", [] {}, [] { return Guarded(TableStep); }, kWhole, {kNoMemory, kLost}},
      {"array", [] {}, [] { return Guarded(ArrayStep); }, kWhole, {kNoMemory, kLost}},
      {"var", [] {}, [] { return Guarded(VarStep); }, kWhole, {kNoMemory, kLost}},
      {"memory streams, group and region", [] {}, [] { return Guarded(StreamsStep); }, kWhole, {kNoMemory, kLost}},
      {"message queue", [] {}, [] { return Guarded(QueueStep); }, kWhole, {kNoMemory, kLost}},
      {"bit set", [] {}, [] { return Guarded(BitsetStep); }, kWhole, {kNoMemory}},
      {"upload request", [] {}, [] { return Guarded(RequestStep); }, kWhole, {kNoMemory, kLost}},
      {"file finder", [] { TheFolder(); }, [] { return Guarded(FinderStep); }, kWhole, {kNoMemory, kLost}},
  };
  return calls;
}

// Keeps the bodies of the lines it is given.
class Lines : public cLogBackendImpl {
 public:
  Lines() : cLogBackendImpl(eLogLevel_Verbose) {}
  void Write(int, const char* text, unsigned length) override { lines.emplace_back(text, length); }
  void Close() override {}
  std::vector<std::string> lines;
};

// A record the logger has no memory to read back is dropped and counted; the
// records after it are delivered, and so is a long one once memory is back.
TEST(LogMemory, ARecordWithoutMemoryToReadIsDroppedAndCounted) {
  piSetLogLevel(0);  // the drop notice
  cSmartPtr<iLog> log = piCreateLog(eLogBufferLimit);
  cSmartPtr<Lines> backend(new Lines());
  log->RegisterBackend(backend);
  const std::string longText(3000, 'm');  // more than the first read buffer holds
  log->Print("f", 1, eLogLevel_Error, "%s", longText.c_str());
  log->Print("f", 2, eLogLevel_Error, "short");
  failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
  const bool first = log->Flush();
  const long refused = failalloc::Stop();
  EXPECT_TRUE(first) << "a dropped record still counts as handled";
  EXPECT_GT(refused, 0);
  EXPECT_EQ(log->GetDroppedCount(), 1u);
  EXPECT_TRUE(log->Flush());
  log->Print("f", 3, eLogLevel_Error, "%s", longText.c_str());
  EXPECT_TRUE(log->Flush());
  EXPECT_FALSE(log->Flush());
  ASSERT_EQ(backend->lines.size(), 2u);
  EXPECT_NE(backend->lines[0].find("## short\n"), std::string::npos);
  EXPECT_NE(backend->lines[1].find("## " + longText + "\n"), std::string::npos);
  piSetLogLevel(eLogLevel_Info);
}

// The console writes on failure paths, an export guard's among them: a line
// that cannot be made whole still goes out, from a buffer on the stack, and
// nothing is thrown. The line's block is the first a print asks for; the
// capture's record after it is granted.
TEST(ConsoleMemory, ALineWithoutMemoryGoesOutFromAFixedBuffer) {
  piSetLogLevel(eLogLevel_Info);
  platform::LogCapture capture;
  const std::string longText(1500, 'c');  // longer than the fixed buffer
  failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kOperatorNew);
  EXPECT_NO_THROW(_piPrintConsole("/src/Net.cpp", 12, eLogLevel_Error, "short of memory %d", 42));
  EXPECT_EQ(failalloc::Stop(), 1);
  failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kOperatorNew);
  EXPECT_NO_THROW(_piPrintConsole("/src/Net.cpp", 13, eLogLevel_Warning, "%s", longText.c_str()));
  EXPECT_EQ(failalloc::Stop(), 1);
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].tag, "PI");
  EXPECT_EQ(records[0].priority, ANDROID_LOG_ERROR);
  EXPECT_EQ(records[0].text, "[/src/Net.cpp:12] ERROR ## short of memory 42");
  const std::string head = "[/src/Net.cpp:13] WARNING ## ";
  EXPECT_EQ(records[1].text, head + std::string(1023 - head.size(), 'c'));
}

// The keys of a map in the order of its key list.
std::string KeyOrder(const cMap<cStringUTF8, int>& map) {
  std::string keys;
  const cList<cStringUTF8>::Node* end = map.GetKeyList().GetHead();
  for (const cList<cStringUTF8>::Node* node = end->mptrNext; node != end; node = node->mptrNext) {
    keys += std::string("[") + node->mValue.c_str() + "]";
  }
  return keys;
}

// A put short of memory for any of its four blocks (the tree node, its key's
// text, the key-list node, that key's text) adds nothing: a key copied short
// would read as the empty text, out of order in the tree, and a node in one
// of the two and not the other would be found but never walked.
TEST(MapMemory, AnEntryThatCannotBeMadeWholeIsNotAdded) {
  struct Refusal {
    unsigned allocators;
    long block;
    const char* what;
  };
  const Refusal refusals[] = {
      {failalloc::kOperatorNew, 0, "tree node"},
      {failalloc::kCAllocator, 0, "tree node's key"},
      {failalloc::kOperatorNew, 1, "key-list node"},
      {failalloc::kCAllocator, 1, "key-list node's key"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    cMap<cStringUTF8, int> map;
    map.Put("a", 1);
    map.Put("c", 3);
    const cStringUTF8 key("b");
    failalloc::Refuse(refusal.block, failalloc::Mode::kOneBlock, refusal.allocators);
    map.Put(key, 2);
    EXPECT_EQ(failalloc::Stop(), 1);
    EXPECT_FALSE(map.Has("b"));
    EXPECT_FALSE(map.Has(""));
    EXPECT_EQ(KeyOrder(map), "[a][c]");
    map.Put("b", 2);
    map.Put("", 0);
    EXPECT_EQ(KeyOrder(map), "[a][c][b][]");
    EXPECT_EQ(map.Get("b", -1), 2);
    EXPECT_EQ(map.Get("", -1), 0);
    map.Remove("a");
    map.Remove("");
    EXPECT_EQ(KeyOrder(map), "[c][b]");
  }
}

// A key a table cannot copy (memory short for its text) names no entry: it
// would read as the empty key and reach that entry instead.
TEST(TableMemory, AKeyThatCannotBeCopiedNamesNoEntry) {
  struct Step {
    const char* what;
    void (*run)(iTable& table);
  };
  const Step steps[] = {
      {"Set", [](iTable& table) { table.SetI32("key", 9); }},
      {"Remove", [](iTable& table) { table.Remove("key"); }},
      {"Has", [](iTable& table) { EXPECT_FALSE(table.Has("absent")); }},
      {"GetString", [](iTable& table) { EXPECT_STREQ(table.GetString("absent", "dflt").c_str(), "dflt"); }},
      {"GetI32", [](iTable& table) { EXPECT_EQ(table.GetI32("absent", 7), 7); }},
      {"GetType", [](iTable& table) { EXPECT_EQ(table.GetType("absent"), eVarType_Null); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    cSmartPtr<iTable> table = piCreateTable();
    ASSERT_FALSE(table.IsNull());
    table->SetString("", "empty key's");
    table->SetI32("key", 5);
    failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    step.run(*table);
    EXPECT_EQ(failalloc::Stop(), 1);
    EXPECT_STREQ(table->GetString("", nullptr).c_str(), "empty key's");
    EXPECT_EQ(table->GetI32("key", 0), 5);
    EXPECT_EQ(table->Size(), 2u);
  }
}

// The same for a header name: one longer than the room the thread's scratch
// texts start with, every block of the C allocator refused once they are
// there.
constexpr char kKeptHeader[] = "X-Kept-Header-Name-Longer-Than-Scratch-Room";
constexpr char kOtherHeader[] = "X-Other-Header-Name-Longer-Than-Scratch-Room";

TEST(HeaderMapMemory, ANameThatCannotBeCopiedNamesNoHeader) {
  struct Step {
    const char* what;
    void (*run)(cHttpHeaderMap& map);
  };
  const Step steps[] = {
      {"Set", [](cHttpHeaderMap& map) { map.Set(kOtherHeader, "text/plain"); }},
      {"Remove", [](cHttpHeaderMap& map) { map.Remove(kKeptHeader); }},
      {"Has", [](cHttpHeaderMap& map) { EXPECT_FALSE(map.Has(kOtherHeader)); }},
      {"Get", [](cHttpHeaderMap& map) { EXPECT_STREQ(map.Get(kOtherHeader).c_str(), ""); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    cHttpHeaderMap map;
    map.Set("", "empty name's");
    map.Set(kKeptHeader, "kept");
    std::thread([&map, &step] {
      EXPECT_FALSE(map.Has("absent"));  // the thread's scratch texts, made with memory
      failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kCAllocator);
      step.run(map);
      EXPECT_GT(failalloc::Stop(), 0);
    }).join();
    EXPECT_STREQ(map.Get("").c_str(), "empty name's");
    EXPECT_STREQ(map.Get(kKeptHeader).c_str(), "kept");
    EXPECT_EQ(map.GetCount(), 2u);
  }
}

// A query whose name cannot be copied is not added, rather than added under
// the empty name.
TEST(UrlBuilderMemory, AQueryNameThatCannotBeCopiedIsLeftOut) {
  cSmartPtr<iUrlBuilder> builder = piCreateUrlBuilder();
  ASSERT_FALSE(builder.IsNull());
  builder->SetScheme("http");
  builder->SetHost("example.com");
  builder->SetPort(80);
  failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
  builder->SetQuery("name", "1");
  EXPECT_EQ(failalloc::Stop(), 1);
  cSmartPtr<iUrl> url = builder->Build();
  ASSERT_FALSE(url.IsNull());
  EXPECT_EQ(url->GetQueryCount(), 0u);
  EXPECT_FALSE(url->HasQuery(""));
}

// A thread's error number is kept with no memory to be had: it asks for
// none, so a thread that never ends holds no block only its thread-local
// storage points to.
TEST(ErrnoMemory, AThreadsErrorNumberNeedsNoMemory) {
  ASSERT_TRUE(piInit());
  unsigned seen = 0;
  long refused = -1;
  std::thread fresh([&] {
    failalloc::Refuse(0, failalloc::Mode::kFromThenOn, failalloc::kEveryAllocator);
    piSetErrno(ePiErrno_InvalidArgument);
    seen = piGetErrno();
    refused = failalloc::Stop();
  });
  fresh.join();
  EXPECT_EQ(seen, 22u);
  EXPECT_EQ(refused, 0) << "no block asked for";
}

class RuntimeSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(RuntimeSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, RuntimeSweep, ::testing::ValuesIn(failalloc::SweepParts(Calls().size())),
                         failalloc::SweepPartName);

}  // namespace
