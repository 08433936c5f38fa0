// cVarArray over cArray<Var>. Reads past the end answer the default without
// a message; writes and inserts past the end do nothing.
#include <new>

#include "pi/required/Array.h"
#include "pi/required/Table.h"
#include "pi/required/VarArray.h"

// The implementation class keeps its name in nspi (not an anonymous
// namespace): both libraries that carry the runtime name it alike.
namespace nspi {

// An array whose elements each carry their own type. The typed setters, inserters and pushes wrap
// their argument in a Var and go through Set, Insert or Push, so the stored kind follows the
// method called. Typed reads convert through Var: after PushI32(7), GetString answers "7". A null
// object or text is stored as a Null element.
class cVarArray : public cIRefObjectImpl<iArray, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  bool IsNull(unsigned i) const override { return i >= Size() || At(i).IsNull(); }
  void SetNull(unsigned i) override { Set(i, Var()); }

  // Var's GetBoolean takes no default, so the index is tested here. A Null element inside the
  // array therefore answers false and not dflt.
  bool GetBoolean(unsigned i, bool dflt) const override { return i < Size() ? At(i).GetBoolean() : dflt; }
  void SetBoolean(unsigned i, bool value) override { Set(i, Var(value)); }
  // No index test is needed: At answers Null past the end, and a Null Var answers dflt. A Null
  // element, or one with no number form, gives dflt the same way.
  int GetI32(unsigned i, int dflt) const override { return At(i).GetI32(dflt); }
  void SetI32(unsigned i, int value) override { Set(i, Var(value)); }
  long long GetI64(unsigned i, long long dflt) const override { return At(i).GetI64(dflt); }
  void SetI64(unsigned i, long long value) override { Set(i, Var(value)); }
  float GetF32(unsigned i, float dflt) const override { return At(i).GetF32(dflt); }
  void SetF32(unsigned i, float value) override { Set(i, Var(value)); }
  double GetF64(unsigned i, double dflt) const override { return At(i).GetF64(dflt); }
  void SetF64(unsigned i, double value) override { Set(i, Var(value)); }
  // Object getters lend: the element keeps the object alive after the
  // looked-up copy goes.
  iRefObject* GetObject(unsigned i, iRefObject* dflt) const override { return At(i).GetObject(dflt); }
  void SetObject(unsigned i, iRefObject* object) override { Set(i, Var(object)); }
  iTable* GetTable(unsigned i, iTable* dflt) const override { return At(i).GetTable(dflt); }
  void SetTable(unsigned i, iTable* table) override { Set(i, Var(table)); }
  iArray* GetArray(unsigned i, iArray* dflt) const override { return At(i).GetArray(dflt); }
  void SetArray(unsigned i, iArray* array) override { Set(i, Var(array)); }
  // An element holding an empty text answers dflt too, as Var::GetString does.
  cStringUTF8 GetString(unsigned i, const char* dflt) const override { return At(i).GetString(dflt); }
  void SetString(unsigned i, const char* text) override { Set(i, Var(text)); }

  void Set(unsigned i, const Var& value) override { mElements.Set(i, value); }
  // Only the index decides here: a Null element inside the array is returned as Null, not replaced
  // by dflt.
  Var Get(unsigned i, const Var& dflt) const override { return i < Size() ? At(i) : dflt; }

  void InsertNull(unsigned i) override { Insert(i, Var()); }
  void InsertBoolean(unsigned i, bool value) override { Insert(i, Var(value)); }
  void InsertI32(unsigned i, int value) override { Insert(i, Var(value)); }
  void InsertI64(unsigned i, long long value) override { Insert(i, Var(value)); }
  void InsertF32(unsigned i, float value) override { Insert(i, Var(value)); }
  void InsertF64(unsigned i, double value) override { Insert(i, Var(value)); }
  void InsertObject(unsigned i, iRefObject* object) override { Insert(i, Var(object)); }
  void InsertTable(unsigned i, iTable* table) override { Insert(i, Var(table)); }
  void InsertArray(unsigned i, iArray* array) override { Insert(i, Var(array)); }
  void InsertString(unsigned i, const char* text) override { Insert(i, Var(text)); }
  void Insert(unsigned i, const Var& value) override {
    // Size() itself is already past the end: with three elements Insert(3, v) does nothing, and so
    // does any insert into an empty array. Appending goes through Push.
    if (i < Size()) mElements.Insert(i, value);
  }

  void PushNull() override { Push(Var()); }
  void PushBoolean(bool value) override { Push(Var(value)); }
  void PushI32(int value) override { Push(Var(value)); }
  void PushI64(long long value) override { Push(Var(value)); }
  void PushF32(float value) override { Push(Var(value)); }
  void PushF64(double value) override { Push(Var(value)); }
  void PushObject(iRefObject* object) override { Push(Var(object)); }
  void PushTable(iTable* table) override { Push(Var(table)); }
  void PushArray(iArray* array) override { Push(Var(array)); }
  void PushString(const char* text) override { Push(Var(text)); }
  void Push(const Var& value) override { mElements.Push(value); }

  bool PopNull() override { return Pop().GetBoolean(); }
  bool PopBoolean() override { return Pop().GetBoolean(); }
  // The element is gone whatever its kind; one that has no number form answers 0.
  int PopI32() override { return Pop().GetI32(0); }
  long long PopI64() override { return Pop().GetI64(0); }
  float PopF32() override { return Pop().GetF32(0.0f); }
  double PopF64() override { return Pop().GetF64(0.0); }
  iRefObject* PopObject() override {
    // The popped Var is kept in a local because GetObject only borrows: the object must stay held
    // until HandOver has taken it.
    Var value = Pop();
    return HandOver(value.GetObject(nullptr), value);
  }
  iTable* PopTable() override {
    Var value = Pop();
    // An element of another kind is still removed, and the caller gets null.
    return HandOver(value.GetTable(nullptr), value);
  }
  iArray* PopArray() override {
    Var value = Pop();
    return HandOver(value.GetArray(nullptr), value);
  }
  cStringUTF8 PopString() override { return Pop().GetString(nullptr); }
  // Reports "!Empty()" on an empty array and answers Null.
  Var Pop() override { return mElements.Pop(); }

  void Remove(unsigned i) override { mElements.Remove(i); }
  int GetType(unsigned i) const override { return At(i).GetType(); }
  unsigned Size() const override { return mElements.Size(); }
  bool Empty() const override { return mElements.Empty(); }

  // A shallow copy: copying a Var retains its object and does not clone it, so nested tables and
  // arrays are shared, and a change made inside one shows through both arrays.
  iArray* Clone() const override {
    cVarArray* copy = new (std::nothrow) cVarArray();
    // With no memory for the copy the caller gets null, so the result needs a check before use.
    piAssert(copy != NULL, nullptr);
    copy->mElements = mElements;
    return copy;
  }

 private:
  // Element i, or Null past the end.
  Var At(unsigned i) const { return i < Size() ? mElements.Get(i, Var()) : Var(); }

  // Takes the popped element's reference over to the caller: the object
  // leaves with count one lower and is not destroyed.
  template <class T>
  static T* HandOver(T* object, Var& popped) {
    // keep must take its reference before popped lets go. For an object held only by the popped
    // Var the count runs 1, then 2 with keep, 1 after SetNull, and 0 as the pointer leaves, still
    // alive. The caller has to retain it, for instance in a cSmartPtr. A null object passes
    // through as null.
    cSmartPtr<T> keep(object);
    popped.SetNull();
    return keep.PtrAndSetNull();
  }

  // Elements are held by value, so the array's references to objects are those its Vars own.
  cArray<Var> mElements;
};

// Answers null when memory runs out and does not throw, so callers test the result.
iArray* piCreateArray() { return new (std::nothrow) cVarArray(); }

}  // namespace nspi
