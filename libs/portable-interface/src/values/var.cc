/*
 * Implements a tagged value: mType says which member of the mValue union is live, and the object
 * kinds (object, text, array, table) each own one reference to what they hold. Setters drop the
 * old content through ReleaseObject, which leaves the Var Null, then write tag and payload
 * together. Getters switch on the tag and convert between numbers and text; those that take a
 * default answer it for a kind they do not convert. HeldObject alone maps a tag to its counted
 * object, so copying, releasing and GetObject all depend on it.
 */
#include "pi/required/Var.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <limits>
#include <new>

#include "pi/required/Table.h"
#include "pi/required/VarArray.h"

namespace nspi {
namespace {

// Numbers are formatted into a zero-filled buffer of this size.
constexpr unsigned kNumberTextSize = 1024;

// Float to integer as the device's processor converts: truncation toward
// zero, saturation at the bounds, NaN to 0 (never undefined behaviour).
template <class Int, class Float>
Int Truncate(Float value) {
  // NaN compares false with both bounds, so without this test it would reach the cast.
  if (isnan(value)) return 0;
  if (value <= static_cast<Float>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  // The test is >= because the bound itself can round up: INT_MAX as a float is 2147483648, which
  // no int holds. So 3e9 gives 2147483647, while 3.9 passes both tests and is cut to 3.
  if (value >= static_cast<Float>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

template <class... Args>
cStringUTF8 Format(const char* format, Args... args) {
  char text[kNumberTextSize] = {};
  // snprintf cuts at the buffer size and still terminates. The longest number, the largest double
  // under %f, takes 317 characters with its sign, so it fits.
  snprintf(text, sizeof(text), format, args...);
  return cStringUTF8(text);
}

cStringUTF8 DefaultText(const char* dflt) { return dflt ? cStringUTF8(dflt) : cStringUTF8(); }

}  // namespace

// Init comes first in every constructor: the setters begin with ReleaseObject, which reads mType
// and would otherwise act on an unset tag and pointer.
Var::Var() { Init(); }
Var::Var(bool value) { Init(); SetBoolean(value); }
Var::Var(int value) { Init(); SetI32(value); }
Var::Var(long long value) { Init(); SetI64(value); }
Var::Var(float value) { Init(); SetF32(value); }
Var::Var(double value) { Init(); SetF64(value); }
Var::Var(void* pointer) { Init(); SetPointer(pointer); }
Var::Var(iRefObject* object) { Init(); SetObject(object); }
Var::Var(iArray* array) { Init(); SetArray(array); }
Var::Var(iTable* table) { Init(); SetTable(table); }
Var::Var(const char* text) { Init(); SetString(text); }
Var::Var(const Var& other) : cIRefObjectImpl(other) { Init(); Copy(other); }

Var::~Var() { ReleaseObject(); }

Var& Var::operator=(const Var& other) {
  // Self-assignment would also come out right through keep; this only spares the extra retain and
  // release.
  if (this == &other) return *this;
  // Retained before the old object goes, so a value held only through the
  // old object survives.
  Var keep(other);
  // Copy overwrites without releasing, so the old reference has to go first. keep drops its own
  // reference at the end of the scope, leaving the one Copy took.
  ReleaseObject();
  Copy(keep);
  return *this;
}

void Var::Init() {
  mType = eVarType_Null;
  mValue.word = 0;
}

// Precondition: this Var holds no reference, since the old payload is simply overwritten. The tag
// and payload must both be in place before HeldObject is asked, as it reads them to find the
// object to retain.
void Var::Copy(const Var& other) {
  mType = other.mType;
  mValue.word = other.mValue.word;
  if (iRefObject* object = HeldObject()) object->Retain();
}

bool Var::IsObject() const { return HeldObject() != nullptr; }

// Each case reads its own union member, so the conversion to iRefObject starts from the right
// pointer type. The result is borrowed. A new counted kind needs a case here, or its object would
// be neither retained nor released.
iRefObject* Var::HeldObject() const {
  switch (mType) {
    case eVarType_Object: return mValue.object;
    case eVarType_String: return mValue.text;
    case eVarType_Array: return mValue.array;
    case eVarType_Table: return mValue.table;
    default: return nullptr;
  }
}

void Var::ReleaseObject() {
  iRefObject* object = HeldObject();
  // The Var is made Null before Release, because destroying the object can run code that reaches
  // this Var again; it then finds Null and not a dying object.
  Init();
  if (object) object->Release();
}

void Var::SetNull() { ReleaseObject(); }

void Var::SetBoolean(bool value) {
  // Must run before the tag changes: the old tag is what identifies the object to release.
  ReleaseObject();
  mType = eVarType_Boolean;
  mValue.b = value;
}

void Var::SetI32(int value) {
  ReleaseObject();
  mType = eVarType_I32;
  mValue.i32 = value;
}

void Var::SetI64(long long value) {
  ReleaseObject();
  mType = eVarType_I64;
  mValue.i64 = value;
}

void Var::SetF32(float value) {
  ReleaseObject();
  mType = eVarType_F32;
  mValue.f32 = value;
}

void Var::SetF64(double value) {
  ReleaseObject();
  mType = eVarType_F64;
  mValue.f64 = value;
}

// Stores the address only: no reference is taken, so the caller keeps the target alive. A null
// pointer leaves the Var Null.
void Var::SetPointer(void* pointer) {
  ReleaseObject();
  if (!pointer) return;
  mType = eVarType_Pointer;
  mValue.pointer = pointer;
}

// Each object setter retains the new object before releasing the held one,
// so setting a value reachable only through the old one is safe.
void Var::SetObject(iRefObject* object) {
  if (object) object->Retain();
  ReleaseObject();
  // A null argument leaves the Var Null. Otherwise the tag follows the setter called, not the
  // object's real class: an array stored here is found by GetObject, but GetArray answers its
  // default.
  if (!object) return;
  mType = eVarType_Object;
  mValue.object = object;
}

void Var::SetArray(iArray* array) {
  if (array) array->Retain();
  ReleaseObject();
  if (!array) return;
  mType = eVarType_Array;
  mValue.array = array;
}

void Var::SetTable(iTable* table) {
  if (table) table->Retain();
  ReleaseObject();
  if (!table) return;
  mType = eVarType_Table;
  mValue.table = table;
}

void Var::SetString(const char* text) {
  // The new string is made before the old one is released, so text may point into the string held
  // now. A null text, or no memory for the string, ends in a Null Var.
  cStringUTF8* string = text ? new (std::nothrow) cStringUTF8(text) : nullptr;
  if (string) string->Retain();
  ReleaseObject();
  piAssert(text == NULL || string != NULL);
  if (!string) return;
  mType = eVarType_String;
  mValue.text = string;
}

int Var::GetType() const {
  if (mType == eVarType_Pointer) return mValue.pointer ? mType : eVarType_Null;
  // The range test relies on the enum keeping the counted kinds between Object and Table. A tag
  // whose payload is null is reported as Null.
  if (mType >= eVarType_Object && mType <= eVarType_Table) return IsObject() ? mType : eVarType_Null;
  return mType;
}

bool Var::IsNull() const { return mType == eVarType_Null; }

// Null is false. A text is true whatever it says, "0" and the empty text included, and so is a
// NaN, as it differs from zero.
bool Var::GetBoolean() const {
  switch (mType) {
    case eVarType_Boolean: return mValue.b;
    case eVarType_I32: return mValue.i32 != 0;
    case eVarType_I64: return mValue.i64 != 0;
    case eVarType_F32: return mValue.f32 != 0.0f;
    case eVarType_F64: return mValue.f64 != 0.0;
    case eVarType_String: return true;
    case eVarType_Pointer: return mValue.pointer != nullptr;
    case eVarType_Object:
    case eVarType_Array:
    case eVarType_Table: return IsObject();
    default: return false;
  }
}

int Var::GetI32(int dflt) const {
  switch (mType) {
    case eVarType_Boolean: return mValue.b ? 1 : 0;
    case eVarType_I32: return mValue.i32;
    // A 64-bit value keeps its low 32 bits and is not saturated as floats are: 0x100000005 gives
    // 5.
    case eVarType_I64: return static_cast<int>(static_cast<unsigned long long>(mValue.i64) & 0xFFFFFFFFu);
    case eVarType_F32: return Truncate<int>(mValue.f32);
    case eVarType_F64: return Truncate<int>(mValue.f64);
    // Text that does not start with a number gives 0, not dflt; "12ab" gives 12.
    case eVarType_String: return atoi(mValue.text->c_str());
    default: return dflt;
  }
}

long long Var::GetI64(long long dflt) const {
  switch (mType) {
    case eVarType_Boolean: return mValue.b ? 1 : 0;
    case eVarType_I32: return mValue.i32;
    case eVarType_I64: return mValue.i64;
    case eVarType_F32: return Truncate<long long>(mValue.f32);
    case eVarType_F64: return Truncate<long long>(mValue.f64);
    // strtoll stops at the first character that is no digit and clamps to the long long bounds on
    // overflow.
    case eVarType_String: return strtoll(mValue.text->c_str(), nullptr, 10);
    default: return dflt;
  }
}

float Var::GetF32(float dflt) const {
  switch (mType) {
    case eVarType_Boolean: return mValue.b ? 1.0f : 0.0f;
    case eVarType_I32: return static_cast<float>(mValue.i32);
    // A float carries 24 significant bits, so larger integers are rounded: 16777217 reads back as
    // 16777216.
    case eVarType_I64: return static_cast<float>(mValue.i64);
    case eVarType_F32: return mValue.f32;
    case eVarType_F64: return static_cast<float>(mValue.f64);
    case eVarType_String: return static_cast<float>(strtod(mValue.text->c_str(), nullptr));
    default: return dflt;
  }
}

double Var::GetF64(double dflt) const {
  switch (mType) {
    case eVarType_Boolean: return mValue.b ? 1.0 : 0.0;
    case eVarType_I32: return mValue.i32;
    // Exact up to 2^53; beyond that the nearest double is taken.
    case eVarType_I64: return static_cast<double>(mValue.i64);
    case eVarType_F32: return mValue.f32;
    case eVarType_F64: return mValue.f64;
    case eVarType_String: return strtod(mValue.text->c_str(), nullptr);
    default: return dflt;
  }
}

// Booleans, pointers and the other object kinds have no text form and answer the default.
cStringUTF8 Var::GetString(const char* dflt) const {
  switch (mType) {
    case eVarType_I32: return Format("%d", mValue.i32);
    case eVarType_I64: return Format("%lld", mValue.i64);
    case eVarType_F32: return Format("%f", static_cast<double>(mValue.f32));
    // %f writes six decimals: 3.5 becomes "3.500000" and 1e-7 becomes "0.000000".
    case eVarType_F64: return Format("%f", mValue.f64);
    // An empty text counts as missing, so a caller's default replaces it.
    case eVarType_String: return mValue.text->Empty() ? DefaultText(dflt) : *mValue.text;
    default: return DefaultText(dflt);
  }
}

// Answers any counted kind, a text included, without retaining it: the pointer is good only while
// something still holds the object.
iRefObject* Var::GetObject(iRefObject* dflt) const {
  iRefObject* object = HeldObject();
  return object ? object : dflt;
}

void* Var::GetPointer(void* dflt) const { return mType == eVarType_Pointer && mValue.pointer ? mValue.pointer : dflt; }

iTable* Var::GetTable(iTable* dflt) const { return mType == eVarType_Table && mValue.table ? mValue.table : dflt; }

iArray* Var::GetArray(iArray* dflt) const { return mType == eVarType_Array && mValue.array ? mValue.array : dflt; }

}  // namespace nspi
