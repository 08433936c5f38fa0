// Making and destroying the CommonObject.
#include <cstring>
#include <new>

#include "block_heap.h"

namespace {

bool CallbacksComplete(const VxInitRecord& r) {
  if (r.alloc && !r.free) return false;
  return r.open && r.close && r.read;
}

}  // namespace

int32_t vxCreateCommon(VxCommonObject** out, const VxInitRecord* initRecord, int32_t objectSize,
                       int32_t firstAreaMinimum, int32_t secondAreaMinimum) {
  if (!out || !initRecord) return kVxBadArgument;
  *out = nullptr;
  if (initRecord->recordSize < static_cast<int32_t>(sizeof(VxInitRecord))) return kVxBadArgument;

  // A working head stands in for the object until the object has memory of
  // its own, which it takes from the heap it describes.
  VxCommonObject head{};
  std::memcpy(&head.init, initRecord, sizeof(VxInitRecord));
  if (!head.init.alloc && (head.init.firstAreaSize < firstAreaMinimum || !head.init.firstArea)) return kVxNoMemory;
  if (!CallbacksComplete(head.init)) return kVxBadArgument;

  head.byteOrderFlag = vxIsLittleEndian();
  head.argumentOrderFlag = 0;
  head.firstAreaBlocks = vxInitArea(head.init.firstArea, head.init.firstAreaSize);
  if (head.init.secondAreaSize >= secondAreaMinimum)
    head.secondAreaBlocks = vxInitArea(head.init.secondArea, head.init.secondAreaSize);

  const int32_t size = objectSize < kVxMinObjectSize ? kVxMinObjectSize : objectSize;
  void* memory = vxAllocSecond(&head, size);
  if (!memory) return kVxNoMemory;
  std::memset(memory, 0, static_cast<size_t>(size));
  auto* object = new (memory) VxCommonObject(head);
  object->init.madeMark = kVxMadeMark;
  const int32_t hasMessages = object->init.message ? 1 : 0;
  object->enterFlag = object->leaveFlag = object->lockFlag = object->spareFlag = hasMessages;
  *out = object;
  return kVxOk;
}

void vxDestroyCommon(VxCommonObject* object) {
  if (!object) return;
  vxFree(object, object->extraBlock);
  object->extraBlock = nullptr;
  if (object->closeAllStreams) object->closeAllStreams(object);
  // The object's own memory may be one of the host blocks given back below.
  VxCommonObject head = *object;
  std::memset(static_cast<void*>(object), 0, sizeof(VxCommonObject));
  while (head.hostBlocks) vxHostBlockFree(&head, vxPayloadOf(head.hostBlocks));
  vxHostMessage(&head, kVxMsgDestroyed, 0, nullptr);
}
