// cTable over cMap<cStringUTF8, Var>: the map's key list gives the order in
// which keys were first added; the iterator walks that list's nodes.
#include <new>

#include "pi/required/Map.h"
#include "pi/required/Table.h"
#include "pi/required/VarArray.h"

// The implementation classes keep their names in nspi (not an anonymous
// namespace): both libraries that carry the runtime name them alike.
namespace nspi {

typedef cList<cStringUTF8>::Node KeyNode;

class cTableIterator : public cIRefObjectImpl<iTableIterator, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  cTableIterator(KeyNode* first, KeyNode* end) : mptrFirst(first), mptrEnd(end), mptrCurrent(first) {}

  void Reset() override { mptrCurrent = mptrFirst; }
  // A table that is gone has cut its sentinel's links and its nodes' links:
  // an iterator left on it answers the end.
  bool End() const override { return mptrCurrent == mptrEnd || mptrEnd->mptrNext.IsNull(); }

  bool MoveNext() override {
    if (End()) return false;
    // A removed node keeps its links: a key removed under the iterator
    // still leads on to the key after it.
    KeyNode* next = mptrCurrent->mptrNext;
    mptrCurrent = next ? next : static_cast<KeyNode*>(mptrEnd);
    return true;
  }

  cStringUTF8 Key() const override { return End() ? cStringUTF8() : mptrCurrent->mValue; }

 private:
  cSmartPtr<KeyNode> mptrFirst;
  cSmartPtr<KeyNode> mptrEnd;
  cSmartPtr<KeyNode> mptrCurrent;
};

class cTable : public cIRefObjectImpl<iTable, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  bool IsNull(const char* pszKey) const override {
    piAssert(pszKey != NULL, true);
    return Lookup(pszKey, Var()).IsNull();
  }
  void SetNull(const char* pszKey) override { Set(pszKey, Var()); }

  bool GetBoolean(const char* pszKey, bool dflt) const override { return Lookup(pszKey, Var(dflt)).GetBoolean(); }
  void SetBoolean(const char* pszKey, bool value) override { Set(pszKey, Var(value)); }
  int GetI32(const char* pszKey, int dflt) const override { return Lookup(pszKey, Var(dflt)).GetI32(0); }
  void SetI32(const char* pszKey, int value) override { Set(pszKey, Var(value)); }
  long long GetI64(const char* pszKey, long long dflt) const override {
    return Lookup(pszKey, Var(dflt)).GetI64(0);
  }
  void SetI64(const char* pszKey, long long value) override { Set(pszKey, Var(value)); }
  float GetF32(const char* pszKey, float dflt) const override { return Lookup(pszKey, Var(dflt)).GetF32(0.0f); }
  void SetF32(const char* pszKey, float value) override { Set(pszKey, Var(value)); }
  double GetF64(const char* pszKey, double dflt) const override { return Lookup(pszKey, Var(dflt)).GetF64(0.0); }
  void SetF64(const char* pszKey, double value) override { Set(pszKey, Var(value)); }

  // The default object is answered without ever wrapping it in a Var: a
  // count-0 default would be destroyed when that Var let go of it. The
  // stored object stays alive in the table after the looked-up copy goes.
  iRefObject* GetObject(const char* pszKey, iRefObject* dflt) const override {
    piAssert(pszKey != NULL, dflt);
    const Entry entry(*this, pszKey);
    return entry.present ? entry.value.GetObject(nullptr) : dflt;
  }
  void SetObject(const char* pszKey, iRefObject* object) override { Set(pszKey, Var(object)); }
  iTable* GetTable(const char* pszKey, iTable* dflt) const override {
    piAssert(pszKey != NULL, dflt);
    const Entry entry(*this, pszKey);
    return entry.present ? entry.value.GetTable(nullptr) : dflt;
  }
  void SetTable(const char* pszKey, iTable* table) override { Set(pszKey, Var(table)); }
  iArray* GetArray(const char* pszKey, iArray* dflt) const override {
    piAssert(pszKey != NULL, dflt);
    const Entry entry(*this, pszKey);
    return entry.present ? entry.value.GetArray(nullptr) : dflt;
  }
  void SetArray(const char* pszKey, iArray* array) override { Set(pszKey, Var(array)); }

  cStringUTF8 GetString(const char* pszKey, const char* dflt) const override {
    piAssert(pszKey != NULL, dflt ? cStringUTF8(dflt) : cStringUTF8());
    const Entry entry(*this, pszKey);
    if (!entry.present) return dflt ? cStringUTF8(dflt) : cStringUTF8();
    return entry.value.GetString(nullptr);
  }
  void SetString(const char* pszKey, const char* text) override { Set(pszKey, Var(text)); }

  void Set(const char* pszKey, const Var& value) override {
    piAssert(pszKey != NULL);
    const cStringUTF8 key(pszKey);
    if (piIsWholeCopy(key, pszKey)) mEntries.Put(key, value);
  }

  Var Get(const char* pszKey, const Var& dflt) const override { return Lookup(pszKey, dflt); }

  bool Has(const char* pszKey) const override {
    piAssert(pszKey != NULL, false);
    return Entry(*this, pszKey).present;
  }

  void Remove(const char* pszKey) override {
    piAssert(pszKey != NULL);
    const cStringUTF8 key(pszKey);
    if (piIsWholeCopy(key, pszKey)) mEntries.Remove(key);
  }

  int GetType(const char* pszKey) const override {
    piAssert(pszKey != NULL, eVarType_Null);
    return Lookup(pszKey, Var()).GetType();
  }

  unsigned Size() const override { return mEntries.GetKeyList().Size(); }

  iTableIterator* Iterator() const override {
    KeyNode* end = mEntries.GetKeyList().GetHead();
    return new (std::nothrow) cTableIterator(end->mptrNext, end);
  }

  void SetName(const char* name) override { mName = name ? cStringUTF8(name) : cStringUTF8(); }
  cStringUTF8 GetName() const override { return mName; }
  bool Empty() const override { return Size() == 0; }

  iTable* Clone() const override {
    cTable* copy = new (std::nothrow) cTable();
    piAssert(copy != NULL, nullptr);
    copy->mEntries = mEntries;
    copy->mName = mName;
    return copy;
  }

  void Merge(const iTable* pTable) override {
    piAssert(pTable != NULL);
    cSmartPtr<iTableIterator> it(pTable->Iterator());
    piAssert(!it.IsNull());
    for (; !it->End(); it->MoveNext()) {
      const cStringUTF8 key = it->Key();
      // A key the iterator could not copy reads as the empty key.
      if (key.Empty() && !pTable->Has("")) continue;
      Set(key.c_str(), pTable->Get(key.c_str(), Var()));
    }
  }

 private:
  // A key copied short (piIsWholeCopy) names no entry.
  // The entry of a key: absent when the key cannot be copied whole.
  struct Entry {
    Entry(const cTable& table, const char* pszKey) {
      const cStringUTF8 key(pszKey);
      present = piIsWholeCopy(key, pszKey) && table.mEntries.Has(key);
      if (present) value = table.mEntries.Get(key, Var());
    }
    bool present = false;
    Var value;
  };

  Var Lookup(const char* pszKey, const Var& dflt) const {
    piAssert(pszKey != NULL, dflt);
    const Entry entry(*this, pszKey);
    return entry.present ? entry.value : dflt;
  }

  cMap<cStringUTF8, Var> mEntries;
  cStringUTF8 mName;
};

iTable* piCreateTable() { return new (std::nothrow) cTable(); }

}  // namespace nspi
