// iArray: an ordered sequence of Var values addressed by an unsigned index.
//
// Reading past the end answers the default without a message. Typed getters
// apply the Var getter with the caller's default, so an element that cannot
// convert also answers the default (unlike a table entry, which answers 0);
// GetBoolean uses its default only past the end. Setters and inserts need an
// index below the size (inserting cannot append); pushes append. Pop on an
// empty array reports "!Empty()". PopObject, PopTable and PopArray hand
// their object over (take it into a cSmartPtr); object getters lend.
//
// The virtual slot order below is shared by both libraries: never reorder.
// Not synchronised.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"
#include "pi/required/Var.h"

namespace nspi {

class iTable;

class PI_PUBLIC iArray : public virtual iRefObject {
 public:
  virtual bool IsNull(unsigned i) const = 0;
  virtual void SetNull(unsigned i) = 0;
  virtual bool GetBoolean(unsigned i, bool dflt) const = 0;
  virtual void SetBoolean(unsigned i, bool value) = 0;
  virtual int GetI32(unsigned i, int dflt) const = 0;
  virtual void SetI32(unsigned i, int value) = 0;
  virtual long long GetI64(unsigned i, long long dflt) const = 0;
  virtual void SetI64(unsigned i, long long value) = 0;
  virtual float GetF32(unsigned i, float dflt) const = 0;
  virtual void SetF32(unsigned i, float value) = 0;
  virtual double GetF64(unsigned i, double dflt) const = 0;
  virtual void SetF64(unsigned i, double value) = 0;
  virtual iRefObject* GetObject(unsigned i, iRefObject* dflt) const = 0;
  virtual void SetObject(unsigned i, iRefObject* object) = 0;
  virtual iTable* GetTable(unsigned i, iTable* dflt) const = 0;
  virtual void SetTable(unsigned i, iTable* table) = 0;
  virtual iArray* GetArray(unsigned i, iArray* dflt) const = 0;
  virtual void SetArray(unsigned i, iArray* array) = 0;
  virtual cStringUTF8 GetString(unsigned i, const char* dflt) const = 0;
  virtual void SetString(unsigned i, const char* text) = 0;
  virtual void Set(unsigned i, const Var& value) = 0;
  virtual Var Get(unsigned i, const Var& dflt) const = 0;

  virtual void InsertNull(unsigned i) = 0;
  virtual void InsertBoolean(unsigned i, bool value) = 0;
  virtual void InsertI32(unsigned i, int value) = 0;
  virtual void InsertI64(unsigned i, long long value) = 0;
  virtual void InsertF32(unsigned i, float value) = 0;
  virtual void InsertF64(unsigned i, double value) = 0;
  virtual void InsertObject(unsigned i, iRefObject* object) = 0;
  virtual void InsertTable(unsigned i, iTable* table) = 0;
  virtual void InsertArray(unsigned i, iArray* array) = 0;
  virtual void InsertString(unsigned i, const char* text) = 0;
  virtual void Insert(unsigned i, const Var& value) = 0;

  virtual void PushNull() = 0;
  virtual void PushBoolean(bool value) = 0;
  virtual void PushI32(int value) = 0;
  virtual void PushI64(long long value) = 0;
  virtual void PushF32(float value) = 0;
  virtual void PushF64(double value) = 0;
  virtual void PushObject(iRefObject* object) = 0;
  virtual void PushTable(iTable* table) = 0;
  virtual void PushArray(iArray* array) = 0;
  virtual void PushString(const char* text) = 0;
  virtual void Push(const Var& value) = 0;

  // PopNull and PopBoolean both answer the popped element's GetBoolean().
  virtual bool PopNull() = 0;
  virtual bool PopBoolean() = 0;
  virtual int PopI32() = 0;
  virtual long long PopI64() = 0;
  virtual float PopF32() = 0;
  virtual double PopF64() = 0;
  virtual iRefObject* PopObject() = 0;
  virtual iTable* PopTable() = 0;
  virtual iArray* PopArray() = 0;
  virtual cStringUTF8 PopString() = 0;
  virtual Var Pop() = 0;

  virtual void Remove(unsigned i) = 0;
  virtual int GetType(unsigned i) const = 0;
  virtual unsigned Size() const = 0;
  virtual bool Empty() const = 0;
  // A shallow copy, count 0.
  virtual iArray* Clone() const = 0;
};

// A new empty array, count 0.
PI_PUBLIC iArray* piCreateArray();

}  // namespace nspi
