// Var: the one value type of tables, arrays and messages, a tagged union that
// is itself a reference-counted object (so one made on the heap can be owned
// by a wrapper). Used by value: copies are shallow, so a copied text, object,
// array or table is the same object with one more reference.
//
// Layout (shared by both libraries that carry the runtime): the count, then
// the type tag (int, eVarType_*), then 8 value bytes read by the tag. The
// object kinds (Object, String, Array, Table) hold one reference; a Pointer
// is not owned. A null pointer of any pointer kind makes a Null value.
//
// Getters convert between kinds with fixed rules: numbers convert to each
// other (floats truncate toward zero), a text is parsed (atoi, strtoll,
// strtod), and a kind that cannot convert answers the caller's default.
// GetBoolean takes no default: texts are true, pointers are true when not
// null, Null is false. Object getters lend: no reference is added.
#pragma once

#include "pi/required/RefObject.h"
#include "pi/required/String.h"

namespace nspi {

class iArray;
class iTable;

enum {
  eVarType_Null = 0,
  eVarType_Boolean = 1,
  eVarType_I32 = 2,
  eVarType_I64 = 3,
  eVarType_F32 = 4,
  eVarType_F64 = 5,
  eVarType_Pointer = 6,
  eVarType_Object = 7,
  eVarType_String = 8,
  eVarType_Array = 9,
  eVarType_Table = 10,
};

class PI_PUBLIC Var : public cIRefObjectImpl<iRefObject, iPlaceHolder1, iPlaceHolder2, iPlaceHolder3> {
 public:
  Var();
  Var(bool value);         // NOLINT: values convert implicitly
  Var(int value);          // NOLINT
  Var(long long value);    // NOLINT
  Var(float value);        // NOLINT
  Var(double value);       // NOLINT
  Var(void* pointer);      // NOLINT
  Var(iRefObject* object); // NOLINT
  Var(iArray* array);      // NOLINT
  Var(iTable* table);      // NOLINT
  Var(const char* text);   // NOLINT
  Var(const Var& other);
  ~Var() override;
  Var& operator=(const Var& other);

  // Tag 0 and value 0, releasing nothing (for constructors).
  void Init();
  // Takes the other's tag and value and retains its object.
  void Copy(const Var& other);
  // The tag is an object kind and its pointer is not null.
  bool IsObject() const;

  void SetNull();
  void SetBoolean(bool value);
  void SetI32(int value);
  void SetI64(long long value);
  void SetF32(float value);
  void SetF64(double value);
  void SetPointer(void* pointer);
  void SetObject(iRefObject* object);
  void SetArray(iArray* array);
  void SetTable(iTable* table);
  void SetString(const char* text);

  // The tag, except that a pointer kind holding null answers 0.
  int GetType() const;
  bool IsNull() const;

  bool GetBoolean() const;
  int GetI32(int dflt) const;
  long long GetI64(long long dflt) const;
  float GetF32(float dflt) const;
  double GetF64(double dflt) const;
  // A new string: the number formatted, a copy of the text, or the text of
  // `dflt` (empty when null) for the other kinds and an empty text.
  cStringUTF8 GetString(const char* dflt) const;
  iRefObject* GetObject(iRefObject* dflt) const;
  void* GetPointer(void* dflt) const;
  iTable* GetTable(iTable* dflt) const;
  iArray* GetArray(iArray* dflt) const;

 private:
  void ReleaseObject();
  // The held object seen as a counted object, or null.
  iRefObject* HeldObject() const;

  int mType;
  union {
    bool b;
    int i32;
    long long i64;
    float f32;
    double f64;
    void* pointer;
    iRefObject* object;
    cStringUTF8* text;
    iArray* array;
    iTable* table;
    unsigned long long word;
  } mValue;
};

}  // namespace nspi
