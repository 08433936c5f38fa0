/*
 * Implements the engine's host callbacks on ordinary memory, so a test can run the engine without
 * a device, provoke failures and inspect what was asked of the host. The init record carries
 * static functions plus the host's own address as context, and each callback that needs state
 * casts that context back. The host must therefore outlive any engine object made from its record.
 * Public flags and counters steer and observe the callbacks while the engine runs.
 */
#include "test_host.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace voxtest {

// Holds the file's name rather than a pointer to its bytes, so each read or write looks the
// contents up afresh in the files map.
struct TestHost::Handle {
  std::string name;
  int32_t mode;
};

TestHost::TestHost() = default;

TestHost::~TestHost() = default;

VxInitRecord TestHost::Record() {
  VxInitRecord r{};
  r.recordSize = sizeof(VxInitRecord);
  r.alloc = &Alloc;
  r.free = &Free;
  // The mapping switch is read only here, so set_mapping has to be called before the record is
  // taken.
  r.map = mapping_ ? &Map : nullptr;
  r.unmap = &Unmap;
  r.open = &Open;
  r.close = &Close;
  r.read = &Read;
  r.write = &Write;
  r.message = &OnMessage;
  r.hostContext = this;
  return r;
}

// A first size of 0 still yields a non-null area pointer; a caller that wants no first area must
// clear the pointer itself, as the Heap fixture does.
void TestHost::AddAreas(VxInitRecord* record, int32_t firstSize, int32_t secondSize, int misalign) {
  auto area = [&](int32_t size) -> void* {
    // Rounding up to a 16-byte boundary uses at most 15 of the 32 spare bytes, which leaves at
    // least 17 for the misalignment. The host owns the areas until it is destroyed.
    areas_.push_back(std::make_unique<uint8_t[]>(static_cast<size_t>(size) + 32));
    auto at = reinterpret_cast<uintptr_t>(areas_.back().get());
    return reinterpret_cast<void*>(((at + 15) & ~uintptr_t{15}) + static_cast<uintptr_t>(misalign));
  };
  record->firstArea = area(firstSize);
  record->firstAreaSize = firstSize;
  if (secondSize > 0) {
    record->secondArea = area(secondSize);
    record->secondAreaSize = secondSize;
  }
}

int TestHost::Count(int32_t id) const {
  int n = 0;
  for (const Message& m : messages) n += m.id == id;
  return n;
}

std::vector<std::string> TestHost::LogLines() const {
  std::vector<std::string> lines;
  for (const Message& m : messages)
    if (m.id == kVxMsgLogLine) lines.push_back(m.text);
  return lines;
}

// A host's block callback answers null when memory runs out, as the device's
// does: it never throws into the engine, and a refused block (the C
// allocator's or the bookkeeping's) leaves the old block as it was.
void* TestHost::Alloc(void* context, void* old, int32_t size) {
  auto* self = static_cast<TestHost*>(context);
  // The count is compared before it goes up, so 0 refuses the first call and 3 the fourth; the
  // default of -1 matches none. Refused calls are counted too.
  if (self->host_allocs++ == self->refuse_host_alloc) return nullptr;
  if (self->fail_host_alloc || (old && self->fail_host_resize) || size <= 0) return nullptr;
  const size_t shift = self->misalign_host_blocks ? 8 : 0;
  size_t kept = 0;
  if (old) {
    auto it = self->block_sizes_.find(old);
    if (it == self->block_sizes_.end()) std::abort();
    // Only bytes present in both sizes are copied: growing 10 to 40 keeps 10, shrinking 40 to 10
    // also keeps 10.
    kept = std::min(it->second, static_cast<size_t>(size));
  }
  // Always a new block, so that callers cannot rely on the block staying put.
  auto* base = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 16));
  if (!base) return nullptr;
  try {
    // The map is keyed by the address the engine sees, not the one malloc returned. Recording it
    // before the old block is touched means a failure here has only the new block to undo.
    self->block_sizes_[base + shift] = static_cast<size_t>(size);
  } catch (const std::bad_alloc&) {
    std::free(base);
    return nullptr;
  }
  ++self->live_host_blocks;
  if (old) {
    std::memcpy(base + shift, old, kept);
    // Releasing the old block takes back the count added above, so a resize leaves
    // live_host_blocks unchanged.
    Free(context, old);
  }
  return base + shift;
}

void TestHost::Free(void* context, void* block) {
  auto* self = static_cast<TestHost*>(context);
  auto it = self->block_sizes_.find(block);
  if (it == self->block_sizes_.end()) std::abort();  // not ours: a heap fault
  self->block_sizes_.erase(it);
  --self->live_host_blocks;
  // Undoes the 8-byte shift to recover malloc's address, so misalign_host_blocks must not change
  // while blocks are live.
  std::free(static_cast<uint8_t*>(block) - (self->misalign_host_blocks ? 8 : 0));
}

const void* TestHost::Map(void* context, const char* name, int32_t* size) {
  auto* self = static_cast<TestHost*>(context);
  auto it = self->images.find(name);
  if (it == self->images.end()) return nullptr;
  *size = static_cast<int32_t>(it->second.size());
  return it->second.data();
}

// Nothing to release: a mapped image is a pointer straight into the images map, which keeps owning
// the bytes.
void TestHost::Unmap(void*, const void*) {}

// The callbacks are the engine's C interface: memory running short fails the
// open or write, as a device's host does, and never throws into the engine.
void* TestHost::Open(void* context, const char* name, int32_t mode, int32_t) try {
  auto* self = static_cast<TestHost*>(context);
  // Mode 1 needs an existing file, while mode 2 creates the file or empties it.
  if (mode == 1 && !self->files.count(name)) return nullptr;
  if (mode == 2) self->files[name].clear();
  auto* handle = new Handle{name, mode};
  ++self->open_handles;
  return handle;
} catch (const std::bad_alloc&) {
  return nullptr;
}

int32_t TestHost::Close(void* context, void* handle) {
  auto* self = static_cast<TestHost*>(context);
  --self->open_handles;
  delete static_cast<Handle*>(handle);
  return 1;
}

int32_t TestHost::Read(void* context, void* handle, void* buffer, int32_t offset, int32_t count) {
  auto* self = static_cast<TestHost*>(context);
  const std::vector<uint8_t>& file = self->files[static_cast<Handle*>(handle)->name];
  // Counted and recorded before the range check, so refused reads show up in these fields as well.
  ++self->reads;
  self->last_read_offset = offset;
  self->last_read_count = count;
  // Serves no byte past the end: a read that runs past it fails.
  if (offset < 0 || count < 0 || size_t(offset) + size_t(count) > file.size()) return 0;
  if (count) std::memcpy(buffer, file.data() + offset, static_cast<size_t>(count));
  return 1;
}

int32_t TestHost::Write(void* context, void* handle, const void* buffer, int32_t offset, int32_t count) try {
  auto* self = static_cast<TestHost*>(context);
  auto* h = static_cast<Handle*>(handle);
  if (self->fail_writes || h->mode != 2 || offset < 0 || count < 0) return 0;
  std::vector<uint8_t>& file = self->files[h->name];
  // Writing past the end fills the gap with zeros: 2 bytes at offset 8 of a 4-byte file make it 10
  // bytes long, with bytes 4 to 7 zero.
  if (file.size() < size_t(offset) + size_t(count)) file.resize(size_t(offset) + size_t(count));
  if (count) std::memcpy(file.data() + offset, buffer, static_cast<size_t>(count));
  return 1;
} catch (const std::bad_alloc&) {
  return 0;
}

int32_t TestHost::OnMessage(void* context, VxCommonObject*, int32_t id, int32_t argument, const char* text) {
  auto* self = static_cast<TestHost*>(context);
  // The text is copied into the record, so it stays readable after the engine's buffer is gone; a
  // null text is stored as empty.
  self->messages.push_back({id, argument, text ? text : ""});
  if (id == kVxMsgLockEnter || id == kVxMsgLockLeave) return self->lock_answer;
  if (id == kVxMsgEnter || id == kVxMsgLeave) return self->enter_answer;
  return 0;
}

}  // namespace voxtest
