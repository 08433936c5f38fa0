// iTable: text keys (UTF-8, compared byte by byte) to Var values, walked in
// the order keys were first added; iTableIterator walks that order.
//
// A null key is reported with piAssert: setters and Remove then do nothing,
// getters answer their default. Typed getters of a present entry read it
// with a zero default, so an entry that cannot convert (Null, a table read as
// a number) answers 0, false or null, never the caller's default; only an
// absent key answers the default. (Arrays differ: see iArray.) Object
// getters lend. Clone is shallow. Merge uses only the other table's
// interface, so it may come from the other library that carries the runtime.
//
// The virtual slot order below is shared by both libraries: never reorder.
// Not synchronised.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"
#include "pi/required/Var.h"

namespace nspi {

class iArray;

class PI_PUBLIC iTableIterator : public virtual iRefObject {
 public:
  // Back to the first key.
  virtual void Reset() = 0;
  virtual bool End() const = 0;
  // False at the end; otherwise moves to the next key.
  virtual bool MoveNext() = 0;
  virtual cStringUTF8 Key() const = 0;
};

class PI_PUBLIC iTable : public iRefObject {
 public:
  virtual bool IsNull(const char* pszKey) const = 0;
  virtual void SetNull(const char* pszKey) = 0;
  virtual bool GetBoolean(const char* pszKey, bool dflt) const = 0;
  virtual void SetBoolean(const char* pszKey, bool value) = 0;
  virtual int GetI32(const char* pszKey, int dflt) const = 0;
  virtual void SetI32(const char* pszKey, int value) = 0;
  virtual long long GetI64(const char* pszKey, long long dflt) const = 0;
  virtual void SetI64(const char* pszKey, long long value) = 0;
  virtual float GetF32(const char* pszKey, float dflt) const = 0;
  virtual void SetF32(const char* pszKey, float value) = 0;
  virtual double GetF64(const char* pszKey, double dflt) const = 0;
  virtual void SetF64(const char* pszKey, double value) = 0;
  virtual iRefObject* GetObject(const char* pszKey, iRefObject* dflt) const = 0;
  virtual void SetObject(const char* pszKey, iRefObject* object) = 0;
  virtual iTable* GetTable(const char* pszKey, iTable* dflt) const = 0;
  virtual void SetTable(const char* pszKey, iTable* table) = 0;
  virtual iArray* GetArray(const char* pszKey, iArray* dflt) const = 0;
  virtual void SetArray(const char* pszKey, iArray* array) = 0;
  virtual cStringUTF8 GetString(const char* pszKey, const char* dflt) const = 0;
  virtual void SetString(const char* pszKey, const char* text) = 0;
  virtual void Set(const char* pszKey, const Var& value) = 0;
  virtual Var Get(const char* pszKey, const Var& dflt) const = 0;
  virtual bool Has(const char* pszKey) const = 0;
  virtual void Remove(const char* pszKey) = 0;
  // The entry's Var tag; 0 when absent.
  virtual int GetType(const char* pszKey) const = 0;
  virtual unsigned Size() const = 0;
  // A new iterator (count 0) on the first key. It holds the key nodes, not
  // the table; removing the key it stands on lets it move on.
  virtual iTableIterator* Iterator() const = 0;
  virtual void SetName(const char* name) = 0;
  virtual cStringUTF8 GetName() const = 0;
  virtual bool Empty() const = 0;
  virtual iTable* Clone() const = 0;
  // Sets each entry of pTable here, in pTable's key order.
  virtual void Merge(const iTable* pTable) = 0;
};

// A new empty table, count 0.
PI_PUBLIC iTable* piCreateTable();

}  // namespace nspi
