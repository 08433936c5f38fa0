// The voiceprint engine's common object: the host's init record, the block
// heap every engine component allocates from, the host message and lock
// protocol and the engine's formatted log line.
//
// The heap lives in up to two memory areas the host hands over and in blocks
// the host allocates through its callbacks. Every block has a 16-byte header
// (block_header.h). Without a host lock (messages 259/260) the heap must be
// used from one thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct VxCommonObject;
struct VxBlockHeader;

// Answer codes shared by every engine function.
enum VxCode : int32_t {
  kVxOk = 0,
  kVxBadArgument = 3,
  kVxFull = 4,
  kVxBadNumber = 5,
  kVxBadMode = 6,
  kVxNoMemory = 7,
  kVxDamaged = 8,
  kVxCannotOpen = 9,
  kVxWrongState = 10,
};

// Host callbacks; the first argument is always the init record's host context.
using VxAllocFn = void* (*)(void* context, void* oldBlock, int32_t size);  // realloc semantics
using VxFreeFn = void (*)(void* context, void* block);
// Memory image of a resource (header included) or null; *imageSize receives
// the image's length in bytes, so that nothing past it is ever read.
using VxMapFn = const void* (*)(void* context, const char* name, int32_t* imageSize);
using VxUnmapFn = void (*)(void* context, const void* image);
using VxOpenFn = void* (*)(void* context, const char* name, int32_t mode, int32_t flag);  // null: failed
using VxCloseFn = int32_t (*)(void* context, void* handle);                               // nonzero: ok
using VxReadFn = int32_t (*)(void* context, void* handle, void* buffer, int32_t offset, int32_t count);
using VxWriteFn = int32_t (*)(void* context, void* handle, const void* buffer, int32_t offset, int32_t count);
using VxMessageFn = int32_t (*)(void* context, VxCommonObject* object, int32_t message, int32_t argument,
                                const char* text);

// Filled by the host. recordSize must be at least sizeof(VxInitRecord).
struct VxInitRecord {
  int32_t recordSize;
  int32_t checksumSwitch;  // nonzero: resource opens verify payload checksums
  void* firstArea;
  int32_t firstAreaSize;
  void* secondArea;
  int32_t secondAreaSize;
  int32_t reserved1[2];
  int32_t madeMark;  // 0 in an init record, kVxMadeMark in a made object
  int32_t reserved2;
  VxAllocFn alloc;
  VxFreeFn free;
  VxMapFn map;
  VxUnmapFn unmap;
  VxOpenFn open;
  VxCloseFn close;
  VxReadFn read;
  VxWriteFn write;
  VxMessageFn message;
  void* hostContext;
};

constexpr int32_t kVxMadeMark = -1;

// Messages the engine sends to the host.
enum VxMessage : int32_t {
  kVxMsgEnter = 257,
  kVxMsgLeave = 258,
  kVxMsgLockEnter = 259,
  kVxMsgLockLeave = 260,
  kVxMsgDestroyed = 513,
  kVxMsgLogLine = 65535,
};

struct VxCommonObject {
  VxInitRecord init;  // first: a made object can stand where an init record is expected
  int32_t byteOrderFlag;
  int32_t argumentOrderFlag;
  // Each is 1 while a message callback exists; a nonzero host answer clears it for good.
  int32_t enterFlag;
  int32_t leaveFlag;
  int32_t lockFlag;
  int32_t spareFlag;
  VxBlockHeader* firstAreaBlocks;   // address order, free and taken blocks
  VxBlockHeader* secondAreaBlocks;  // address order, free and taken blocks
  VxBlockHeader* hostBlocks;        // a stack
  void* streamHead;                 // open resource streams
  int32_t streamCount;
  // Set by the resource streams when one is opened: destruction closes every
  // open stream through it without the common layer knowing streams.
  void (*closeAllStreams)(VxCommonObject* object);
  void* extraBlock;  // given back at destruction
};

// Object sizes below this are raised to it; components that keep state in the
// object's tail ask for more.
constexpr int32_t kVxMinObjectSize = static_cast<int32_t>(sizeof(VxCommonObject));

int32_t vxCreateCommon(VxCommonObject** out, const VxInitRecord* initRecord, int32_t objectSize,
                       int32_t firstAreaMinimum, int32_t secondAreaMinimum);
void vxDestroyCommon(VxCommonObject* object);

// Heap. vxAlloc has realloc semantics; blocks are 16-aligned.
void* vxAlloc(VxCommonObject* object, void* block, int32_t size);
void vxFree(VxCommonObject* object, void* block);
void* vxAllocSecond(VxCommonObject* object, int32_t size);
void* vxOwnCopy(VxCommonObject* object, void* block);
int32_t vxLargestFree(const VxCommonObject* object);
void* vxRealloc(VxCommonObject* object, void* block, int32_t size);  // without the host lock

// Host messages and the host lock.
int32_t vxHostMessage(VxCommonObject* object, int32_t message, int32_t argument, const char* text);
void vxLockEnter(VxCommonObject* object);
void vxLockLeave(VxCommonObject* object);
void vxHostEnter(VxCommonObject* object, int32_t argument);
void vxHostLeave(VxCommonObject* object);
// The engine's own format rules: %[0][1-9](d|u|x|X|s|S|p|P|%); other
// conversions print nothing.
void vxLogPrintf(VxCommonObject* object, const char* format, ...);

int32_t vxGetComVersion(int32_t* a, int32_t* b, int32_t* c, int32_t* d);
int32_t vxIsLittleEndian();
int32_t vxNotSupported();

// Holds the host lock for a scope.
class VxLockScope {
 public:
  explicit VxLockScope(VxCommonObject* object) : object_(object) { vxLockEnter(object_); }
  ~VxLockScope() { vxLockLeave(object_); }
  VxLockScope(const VxLockScope&) = delete;
  VxLockScope& operator=(const VxLockScope&) = delete;

 private:
  VxCommonObject* object_;
};
