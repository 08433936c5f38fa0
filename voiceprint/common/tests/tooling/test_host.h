// A host for engine tests: hands out memory areas, serves host blocks from
// malloc while counting them, keeps files in memory and records every message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "voxprint/common.h"

namespace voxtest {

struct Message {
  int32_t id;
  int32_t argument;
  std::string text;
};

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // An init record with every callback of this host and no memory areas.
  VxInitRecord Record();
  // Gives the record a first (and second) area of the given sizes, starting
  // `misalign` bytes past a 16-byte boundary.
  void AddAreas(VxInitRecord* record, int32_t firstSize, int32_t secondSize = 0, int misalign = 0);

  // Files the open callback serves.
  std::map<std::string, std::vector<uint8_t>> files;
  // Images the map callback serves (the map callback is only in Record() when
  // set_mapping(true)).
  std::map<std::string, std::vector<uint8_t>> images;
  void set_mapping(bool on) { mapping_ = on; }

  std::vector<Message> messages;
  int32_t lock_answer = 0;     // answer to messages 259/260
  int32_t enter_answer = 0;    // answer to messages 257/258
  bool fail_host_alloc = false;
  bool fail_host_resize = false;  // refuses only calls that resize a block
  int host_allocs = 0;            // allocation calls (new blocks and resizes) so far
  int refuse_host_alloc = -1;     // the call that makes host_allocs this number is refused
  bool fail_writes = false;       // the write callback answers failure
  bool misalign_host_blocks = false;  // host blocks start 8 bytes past 16-alignment
  int live_host_blocks = 0;
  int open_handles = 0;
  int reads = 0;
  int32_t last_read_offset = -1, last_read_count = -1;

  int Count(int32_t id) const;
  std::vector<std::string> LogLines() const;  // texts of message 65535

 private:
  struct Handle;
  static void* Alloc(void* context, void* old, int32_t size);
  static void Free(void* context, void* block);
  static const void* Map(void* context, const char* name, int32_t* size);
  static void Unmap(void* context, const void* image);
  static void* Open(void* context, const char* name, int32_t mode, int32_t flag);
  static int32_t Close(void* context, void* handle);
  static int32_t Read(void* context, void* handle, void* buffer, int32_t offset, int32_t count);
  static int32_t Write(void* context, void* handle, const void* buffer, int32_t offset, int32_t count);
  static int32_t OnMessage(void* context, VxCommonObject* object, int32_t id, int32_t argument, const char* text);

  bool mapping_ = false;
  std::vector<std::unique_ptr<uint8_t[]>> areas_;
  std::map<void*, size_t> block_sizes_;
};

}  // namespace voxtest
