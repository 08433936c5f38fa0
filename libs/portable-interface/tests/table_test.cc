/*
 * Pins how the keyed table and the indexed array store, convert, order, copy and release their
 * values. Entries are set, read back through typed getters and compared; two helpers flatten a
 * container into a vector, so that content and order are checked in one comparison. Misuse such as
 * a null key or a pop from an empty array logs a failed assertion and carries on with a default,
 * which the tests see through a log capture. Reference counts show who still holds a nested object
 * after a pop, removal, clone or overwrite.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pi/required/Table.h"
#include "pi/required/VarArray.h"
#include "platform/log_capture.h"

namespace nspi {
namespace {

// Walks the table from its first entry to the end. The keys are copied into std::string, so the
// result does not depend on the iterator or the table afterwards.
std::vector<std::string> Keys(iTable* table) {
  std::vector<std::string> keys;
  cSmartPtr<iTableIterator> it(table->Iterator());
  for (; !it->End(); it->MoveNext()) keys.push_back(it->Key().c_str());
  return keys;
}

// A table entry that cannot convert answers 0; only an absent key answers
// the caller's default. An array element that cannot convert answers the
// default. Pinned side by side because the two differ.
TEST(TableAndArray, GetterDefaultsDiffer) {
  cSmartPtr<iTable> nested(piCreateTable());
  cSmartPtr<iTable> table(piCreateTable());
  table->SetI32("a", 5);
  EXPECT_EQ(table->GetI32("a", 7), 5);
  EXPECT_EQ(table->GetI32("b", 7), 7);
  // Replaces the number under "a" with a table: the key is still present but no longer converts,
  // so the reads below give 0 and not 7.
  table->SetTable("a", nested);
  EXPECT_EQ(table->GetI32("a", 7), 0);
  EXPECT_EQ(table->GetI64("a", 7), 0);
  EXPECT_EQ(table->GetF64("a", 7.0), 0.0);
  EXPECT_FALSE(table->GetBoolean("n", false));
  table->SetNull("n");
  EXPECT_EQ(table->GetI32("n", 7), 0);
  EXPECT_EQ(table->GetTable("n", nested), nullptr);
  EXPECT_EQ(table->GetTable("absent", nested), nested);
  EXPECT_STREQ(table->GetString("absent", "d").c_str(), "d");
  table->SetBoolean("flag", true);
  // A boolean does not convert to text, and since the key is present the answer is empty and not
  // "d"; a number does convert.
  EXPECT_STREQ(table->GetString("flag", "d").c_str(), "");
  table->SetI32("num", 42);
  EXPECT_STREQ(table->GetString("num", "d").c_str(), "42");

  cSmartPtr<iArray> array(piCreateArray());
  array->PushTable(nested);
  array->PushNull();
  array->PushI32(3);
  // Three different reasons lead to the same default of 7: a table at 0, a Null at 1 and no
  // element at 9.
  EXPECT_EQ(array->GetI32(0, 7), 7);
  EXPECT_EQ(array->GetI32(1, 7), 7);
  EXPECT_EQ(array->GetI32(9, 7), 7);
  EXPECT_TRUE(array->GetBoolean(0, false));  // a non-null table
  EXPECT_FALSE(array->GetBoolean(1, true));  // Null
  EXPECT_TRUE(array->GetBoolean(5, true));   // past the end
  EXPECT_STREQ(array->GetString(1, "d").c_str(), "d");
  EXPECT_STREQ(array->GetString(2, "d").c_str(), "3");
}

TEST(Table, EntriesKeysAndOrder) {
  cSmartPtr<iTable> table(piCreateTable());
  EXPECT_TRUE(table->Empty());
  cSmartPtr<iTableIterator> empty(table->Iterator());
  EXPECT_TRUE(empty->End());
  EXPECT_FALSE(empty->MoveNext());

  table->SetI32("x", 1);
  table->SetString("y", "two");
  table->SetI32("x", 3);  // keeps its place
  table->SetI32("Key", 4);
  table->SetI32("key", 5);  // case-sensitive: a second entry
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"x", "y", "Key", "key"}));
  EXPECT_EQ(table->Size(), 4u);
  table->Remove("x");
  table->SetI32("x", 6);  // removed and added again: moves to the end
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"y", "Key", "key", "x"}));

  table->SetNull("k");
  EXPECT_TRUE(table->Has("k"));
  EXPECT_TRUE(table->IsNull("k"));
  EXPECT_EQ(table->GetType("k"), eVarType_Null);
  EXPECT_EQ(table->GetType("y"), eVarType_String);
  // A null text pointer is stored as a Null entry. IsNull is also true for an absent key, so only
  // Has tells the two apart.
  table->SetString("s", nullptr);
  EXPECT_TRUE(table->IsNull("s"));
  EXPECT_TRUE(table->IsNull("absent"));
  EXPECT_FALSE(table->Has("absent"));
}

TEST(Table, NullKeysAreReportedAndAnswerDefaults) {
  platform::LogCapture capture;
  cSmartPtr<iTable> table(piCreateTable());
  table->SetI32(nullptr, 1);
  EXPECT_TRUE(table->Empty());
  EXPECT_EQ(table->GetI32(nullptr, 7), 7);
  EXPECT_STREQ(table->GetString(nullptr, "d").c_str(), "d");
  EXPECT_TRUE(table->IsNull(nullptr));
  EXPECT_FALSE(table->Has(nullptr));
  // The inner default of 0 would show up if the 9 passed as the fallback were lost.
  EXPECT_EQ(table->Get(nullptr, Var(9)).GetI32(0), 9);
  EXPECT_TRUE(capture.Contains("piAssert failed:pszKey != NULL, "));
  table->Merge(nullptr);
  EXPECT_TRUE(capture.Contains("piAssert failed:pTable != NULL, "));
}

TEST(Table, IteratorMovesOnPastARemovedKey) {
  cSmartPtr<iTable> table(piCreateTable());
  for (const char* key : {"a", "b", "c"}) table->SetI32(key, 1);
  cSmartPtr<iTableIterator> it(table->Iterator());
  it->MoveNext();
  EXPECT_STREQ(it->Key().c_str(), "b");
  // The iterator stands on "b" while it is removed, and must still find its way to "c".
  table->Remove("b");
  EXPECT_TRUE(it->MoveNext());
  EXPECT_STREQ(it->Key().c_str(), "c");
  // Stepping off the last entry still answers true; false comes only when the iterator is already
  // at the end. A loop therefore has to test End and not this result.
  EXPECT_TRUE(it->MoveNext());
  EXPECT_TRUE(it->End());
  it->Reset();
  EXPECT_STREQ(it->Key().c_str(), "a");
}

// An iterator that outlives its table answers the end instead of following
// the links the table cut when it went.
TEST(Table, AnIteratorPastItsTableAnswersTheEnd) {
  cSmartPtr<iTable> table(piCreateTable());
  for (const char* key : {"a", "b"}) table->SetI32(key, 1);
  cSmartPtr<iTableIterator> orphan(table->Iterator());
  // Drops the only reference, which destroys the table: an iterator does not keep its table alive.
  table = nullptr;
  EXPECT_TRUE(orphan->End());
  EXPECT_FALSE(orphan->MoveNext());
  EXPECT_STREQ(orphan->Key().c_str(), "");
  orphan->Reset();
  EXPECT_TRUE(orphan->End());
}

TEST(Table, CloneIsShallowAndMergeKeepsOrder) {
  cSmartPtr<iTable> nested(piCreateTable());
  cSmartPtr<iTable> source(piCreateTable());
  source->SetName("config");
  source->SetTable("inner", nested);
  source->SetI32("top", 1);
  cSmartPtr<iTable> clone(source->Clone());
  EXPECT_STREQ(clone->GetName().c_str(), "config");
  // Both tables point to the same nested table, so a write through the clone shows in the source.
  // A plain value such as "top" is separate in each.
  clone->GetTable("inner", nullptr)->SetI32("seen", 1);
  EXPECT_EQ(source->GetTable("inner", nullptr)->GetI32("seen", 0), 1);
  clone->SetI32("top", 2);
  EXPECT_EQ(source->GetI32("top", 0), 1);

  cSmartPtr<iTable> other(piCreateTable());
  other->SetI32("new", 3);
  other->SetI32("top", 4);
  // An existing key takes the new value in its old place ("top" goes from 1 to 4), and an unknown
  // key is appended.
  source->Merge(other);
  EXPECT_EQ(Keys(source), (std::vector<std::string>{"inner", "top", "new"}));
  EXPECT_EQ(source->GetI32("top", 0), 4);
  // Reads and writes the same table during the walk; it has to end and leave entries and order
  // unchanged.
  source->Merge(source);
  EXPECT_EQ(Keys(source), (std::vector<std::string>{"inner", "top", "new"}));
  EXPECT_EQ(source->GetI32("new", 0), 3);
}

enum class Op { Insert, Remove, SetI32 };
// One operation and the whole array expected after it. Steps build on each other, so their order
// matters; value is unused for Remove.
struct ArrayStep {
  Op op;
  unsigned index;
  int value;
  std::vector<int> expected;
};

// The fallback of -1 makes an element that does not convert stand out in the comparison.
std::vector<int> Values(iArray* array) {
  std::vector<int> out;
  for (unsigned i = 0; i < array->Size(); ++i) out.push_back(array->GetI32(i, -1));
  return out;
}

TEST(VarArray, InsertsRemovesAndSetsOnlyInsideTheArray) {
  cSmartPtr<iArray> array(piCreateArray());
  array->InsertI32(0, 1);  // empty: inserting cannot append
  EXPECT_TRUE(array->Empty());
  for (int v : {1, 2, 3}) array->PushI32(v);
  // Valid indexes run from 0 to Size() - 1 for all three operations. Inserting at 4 into the four
  // elements {1, 9, 2, 3} changes nothing, and neither does setting or removing index 3 of {5, 2,
  // 3}.
  const ArrayStep kSteps[] = {
      {Op::Insert, 1, 9, {1, 9, 2, 3}}, {Op::Insert, 4, 7, {1, 9, 2, 3}}, {Op::Remove, 0, 0, {9, 2, 3}},
      {Op::SetI32, 0, 5, {5, 2, 3}},    {Op::SetI32, 3, 5, {5, 2, 3}},    {Op::Remove, 3, 0, {5, 2, 3}},
  };
  for (const ArrayStep& step : kSteps) {
    if (step.op == Op::Insert) array->InsertI32(step.index, step.value);
    if (step.op == Op::Remove) array->Remove(step.index);
    if (step.op == Op::SetI32) array->SetI32(step.index, step.value);
    EXPECT_EQ(Values(array), step.expected);
  }
  EXPECT_TRUE(array->IsNull(3));
  EXPECT_EQ(array->GetType(3), eVarType_Null);
}

TEST(VarArray, PopsReadTheLastElement) {
  platform::LogCapture capture;
  cSmartPtr<iArray> array(piCreateArray());
  EXPECT_TRUE(array->Pop().IsNull());
  EXPECT_TRUE(capture.Contains("piAssert failed:!Empty(), "));
  EXPECT_EQ(array->PopI32(), 0);
  array->PushI32(3);
  array->PushI32(3);
  array->PushNull();
  array->PushString(nullptr);
  array->PushString("17");
  EXPECT_STREQ(array->PopString().c_str(), "17");
  // The array is now 3, 3, Null, Null, the last one from the null text pointer. The four pops
  // below take these from the back until it is empty.
  EXPECT_EQ(array->GetType(3), eVarType_Null);
  array->Pop();
  EXPECT_FALSE(array->PopNull());  // a Null element reads false
  EXPECT_TRUE(array->PopNull());   // 3 reads true
  EXPECT_TRUE(array->PopBoolean());
  EXPECT_TRUE(array->Empty());
}

TEST(VarArray, PoppedObjectsAreHandedOverAndReplacedOnesReleased) {
  cSmartPtr<iArray> array(piCreateArray());
  cSmartPtr<iTable> table(piCreateTable());
  array->PushTable(table);
  EXPECT_EQ(table->GetRefCount(), 2);
  // The count falls back to 1, so the popped pointer carries no reference of its own; here the
  // smart pointer keeps the table alive.
  iTable* popped = array->PopTable();
  EXPECT_EQ(popped, table);
  EXPECT_EQ(table->GetRefCount(), 1);  // the array keeps no copy
  EXPECT_EQ(array->PopTable(), nullptr);

  array->PushTable(table);
  array->PushI32(1);
  array->Remove(0);
  EXPECT_EQ(table->GetRefCount(), 1);  // nor after a removal

  cSmartPtr<iArray> clone;
  // Overwrites the number that moved to index 0 after the removal, since setting needs an existing
  // element.
  array->SetTable(0, table);
  clone = array->Clone();
  EXPECT_EQ(clone->GetTable(0, nullptr), table);  // shallow
  // One reference each for the smart pointer, the array and the clone.
  EXPECT_EQ(table->GetRefCount(), 3);
  table = nullptr;
  clone = nullptr;
  // Reading adds no reference, so the count of 1 is the array's own, and this pointer must not be
  // used once the element is overwritten.
  iTable* last = array->GetTable(0, nullptr);
  EXPECT_EQ(last->GetRefCount(), 1);
  array->SetI32(0, 1);  // drops the last reference: the table goes
  EXPECT_EQ(array->GetTable(0, nullptr), nullptr);
}

}  // namespace
}  // namespace nspi
