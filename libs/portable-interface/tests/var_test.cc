/*
 * Checks Var, a variant value, through its public calls: what the getters answer for each kind of
 * value, how text and extreme numbers convert, and how long held objects live. The conversion test
 * walks one table of expected answers. The lifetime tests watch a table's reference count, or a
 * Probe whose flag turns true when it is destroyed. No test shares state with another.
 */
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "pi/required/Table.h"
#include "pi/required/Var.h"
#include "pi/required/VarArray.h"
#include "probe.h"

namespace nspi {
namespace {

using testing_probe::Probe;

// One value of each kind 0-10 and what every getter answers for it, with the
// defaults -7 and "dflt".
struct Conversion {
  // Also the index of the row's value in `values`, so the two arrays must stay in step.
  int type;
  bool boolean;
  int i32;
  long long i64;
  float f32;
  double f64;
  const char* text;
};

TEST(Var, ConversionsFromEveryKindToEveryTarget) {
  int pointee = 0;
  bool destroyed = false;
  cSmartPtr<iRefObject> object(new Probe(&destroyed));
  cSmartPtr<iArray> array(piCreateArray());
  cSmartPtr<iTable> table(piCreateTable());
  // Ordered by the numbers of the eVarType constants. A value inserted out of order would be
  // checked against another kind's row.
  const Var values[] = {
      Var(),     Var(true),  Var(-5),         Var(4294967297LL), Var(1.5f),    Var(-2.7),
      Var(static_cast<void*>(&pointee)), Var(static_cast<iRefObject*>(object)), Var("12abc"),
      Var(static_cast<iArray*>(array)),  Var(static_cast<iTable*>(table)),
  };
  // 4294967297 is 2^32 + 1: GetI32 keeps the low 32 bits, which gives 1, and a float cannot hold
  // the final 1, which gives 4294967296. Fractions are cut towards zero, so -2.7 becomes -2. Text
  // is read up to the first character that is no digit, so "12abc" gives 12.
  const Conversion kTable[] = {
      {eVarType_Null, false, -7, -7, -7.0f, -7.0, "dflt"},
      {eVarType_Boolean, true, 1, 1, 1.0f, 1.0, "dflt"},
      {eVarType_I32, true, -5, -5, -5.0f, -5.0, "-5"},
      {eVarType_I64, true, 1, 4294967297LL, 4294967296.0f, 4294967297.0, "4294967297"},
      {eVarType_F32, true, 1, 1, 1.5f, 1.5, "1.500000"},
      {eVarType_F64, true, -2, -2, -2.7f, -2.7, "-2.700000"},
      {eVarType_Pointer, true, -7, -7, -7.0f, -7.0, "dflt"},
      {eVarType_Object, true, -7, -7, -7.0f, -7.0, "dflt"},
      {eVarType_String, true, 12, 12, 12.0f, 12.0, "12abc"},
      {eVarType_Array, true, -7, -7, -7.0f, -7.0, "dflt"},
      {eVarType_Table, true, -7, -7, -7.0f, -7.0, "dflt"},
  };
  for (const Conversion& row : kTable) {
    SCOPED_TRACE(row.type);
    const Var& v = values[row.type];
    EXPECT_EQ(v.GetType(), row.type);
    EXPECT_EQ(v.GetBoolean(), row.boolean);
    EXPECT_EQ(v.GetI32(-7), row.i32);
    EXPECT_EQ(v.GetI64(-7), row.i64);
    EXPECT_FLOAT_EQ(v.GetF32(-7.0f), row.f32);
    EXPECT_DOUBLE_EQ(v.GetF64(-7.0), row.f64);
    EXPECT_STREQ(v.GetString("dflt").c_str(), row.text);
    // GetObject answers every object kind (a String its text object), the
    // other object getters only their own kind; else the default.
    bool dfltDestroyed = false;
    // A distinct address, so getting it back proves that the default was returned and not some
    // held object.
    Probe dflt(&dfltDestroyed);
    iRefObject* const held = v.GetObject(&dflt);
    switch (row.type) {
      case eVarType_Object: EXPECT_EQ(held, object); break;
      // The test has no pointer to the text object, so it can only rule out the default.
      case eVarType_String: EXPECT_NE(held, &dflt); break;
      case eVarType_Array: EXPECT_EQ(held, static_cast<iRefObject*>(array)); break;
      case eVarType_Table: EXPECT_EQ(held, static_cast<iRefObject*>(table)); break;
      default: EXPECT_EQ(held, &dflt);
    }
    // Comparing two truth values checks both directions: the matching kind must return the
    // pointer, and the other kinds must not.
    EXPECT_EQ(v.GetPointer(nullptr) == &pointee, row.type == eVarType_Pointer);
    EXPECT_EQ(v.GetArray(nullptr) == array, row.type == eVarType_Array);
    EXPECT_EQ(v.GetTable(nullptr) == table, row.type == eVarType_Table);
  }
}

TEST(Var, TextAndFloatEdgeConversions) {
  // Text without a leading number converts to 0; the default 7 is not used.
  EXPECT_EQ(Var("abc").GetI32(7), 0);
  EXPECT_TRUE(Var("false").GetBoolean());
  // 2^32 has a zero low half, so a test of the low 32 bits alone would answer false.
  EXPECT_TRUE(Var(4294967296LL).GetBoolean());  // both halves are tested
  EXPECT_TRUE(Var(static_cast<double>(NAN)).GetBoolean());
  EXPECT_EQ(Var(static_cast<double>(NAN)).GetI32(7), 0);
  EXPECT_EQ(Var(1e20).GetI32(0), 2147483647);  // saturates, never undefined
  // The minimum is written as a subtraction because 9223372036854775808 does not fit a long long
  // literal.
  EXPECT_EQ(Var(-1e30f).GetI64(0), -9223372036854775807LL - 1);
  EXPECT_STREQ(Var(-1LL).GetString(nullptr).c_str(), "-1");
  EXPECT_STREQ(Var("").GetString("dflt").c_str(), "dflt");
  // A kind without text, asked with a null default, gives an empty string whose c_str() can still
  // be compared.
  EXPECT_STREQ(Var(true).GetString(nullptr).c_str(), "");
  EXPECT_EQ(Var("  -42x").GetI64(0), -42);
  EXPECT_FLOAT_EQ(Var("2.5e1").GetF32(0), 25.0f);
}

TEST(Var, NullPointersOfEveryKindMakeNull) {
  EXPECT_TRUE(Var(static_cast<void*>(nullptr)).IsNull());
  EXPECT_TRUE(Var(static_cast<iRefObject*>(nullptr)).IsNull());
  EXPECT_TRUE(Var(static_cast<iArray*>(nullptr)).IsNull());
  EXPECT_TRUE(Var(static_cast<iTable*>(nullptr)).IsNull());
  EXPECT_TRUE(Var(static_cast<const char*>(nullptr)).IsNull());
  // Starts from a number so that the null result must come from SetString.
  Var v(5);
  v.SetString(nullptr);
  EXPECT_TRUE(v.IsNull());
  v.SetTable(nullptr);
  EXPECT_EQ(v.GetType(), eVarType_Null);
}

TEST(Var, CopiesShareTheObjectAndSettersReleaseIt) {
  cSmartPtr<iTable> table(piCreateTable());
  {
    // The count goes from 1 for `table` to 2 with `a` and 3 with `b`, then back to 1 when both
    // leave the block.
    Var a(static_cast<iTable*>(table));
    EXPECT_EQ(table->GetRefCount(), 2);
    Var b(a);
    EXPECT_EQ(table->GetRefCount(), 3);
    EXPECT_EQ(b.GetTable(nullptr), table);  // shared, not duplicated
    const Var& same = b;
    b = same;  // self-assignment keeps it
    EXPECT_EQ(table->GetRefCount(), 3);
  }
  EXPECT_EQ(table->GetRefCount(), 1);

  bool destroyed = false;
  Var holder(static_cast<iRefObject*>(new Probe(&destroyed)));
  EXPECT_FALSE(destroyed);
  holder.SetString("text");  // every setter releases the held object
  EXPECT_TRUE(destroyed);

  // Assigning a value reachable only through the held one keeps it alive.
  bool innerDestroyed = false;
  cSmartPtr<iArray> outer(piCreateArray());
  outer->PushObject(new Probe(&innerDestroyed));
  Var owner(static_cast<iArray*>(outer));
  outer = nullptr;
  // The assignment drops the last reference to the array, and with it the array's hold on the
  // probe, so `owner` must have its own reference by then.
  owner = owner.GetArray(nullptr)->Get(0, Var());
  EXPECT_FALSE(innerDestroyed);
  EXPECT_EQ(owner.GetType(), eVarType_Object);
  owner.SetNull();
  EXPECT_TRUE(innerDestroyed);
}

}  // namespace
}  // namespace nspi
