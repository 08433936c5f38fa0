#include <stdlib.h>

#include <new>

#include "pi/required/Diagnostics.h"
#include "pi/required/Memory.h"

namespace nspi {

class cMemory : public cIRefObjectImpl<iMemory, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cMemory() : mpBase(nullptr), mluSize(0) {}
  ~cMemory() override { free(mpBase); }

  bool Init(unsigned luSize) {
    piAssert(luSize > 0, false);
    mpBase = malloc(luSize);
    piAssert(mpBase != NULL, false);
    mluSize = luSize;
    return true;
  }

  void* Ptr() const override { return mpBase; }
  unsigned Size() const override { return mluSize; }

  // realloc(p, 0) may free the block and answer null; a zero-length block is
  // kept as a live one-byte allocation so Ptr() never points at freed memory.
  bool Resize(unsigned luSize) override {
    void* block = realloc(mpBase, luSize > 0 ? luSize : 1);
    if (!block) return false;
    mpBase = block;
    mluSize = luSize;
    return true;
  }

 private:
  void* mpBase;
  unsigned mluSize;
};

iMemory* piCreateMemory(unsigned luSize) {
  cSmartPtr<cMemory> memory(new (std::nothrow) cMemory());
  piAssert(!memory.IsNull(), nullptr);
  if (!memory->Init(luSize)) return nullptr;
  return memory.PtrAndSetNull();
}

}  // namespace nspi
