// Memory running short under the natives of package pi, called as an
// application calls them: tables and their iterators, arrays, variants,
// messages and queues, reference counting and the probe object, with keys
// and texts of every length (empty ones among them). Each row runs with its
// k-th block refused (operator new and the C allocator, one block and every
// block from it on; the JVM's own blocks are neither refused nor counted).
// Every native answers what it answers with memory or its failure result
// (null, the caller's default, false), leaves no Java exception pending and
// nothing behind, and the same row with the memory back answers in full.
#include <jni.h>

#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "gtest/gtest.h"
#include "sweep_host.h"

namespace pisweep {
namespace {

std::vector<failalloc::SweepCall> TableRows() {
  return {
      Row("ITable.create", [] { return std::vector<jobject>{}; },
          [](Host& h, const Natives& n, const Fixture&, Answers& a) {
            SeeMade(h, a, n.tableCreate(h.env, h.tableClass));
          }),
      Row("ITable.setString / getString", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            SetAndGetString(h, n, a, f[0], h.key, h.text, "value");
            SetAndGetString(h, n, a, f[0], h.key, h.otherText, "second value", "value");
          }),
      Row("ITable.setString / getString, long key and text", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            SetAndGetString(h, n, a, f[0], h.longKey, h.longText, kLongText.c_str());
          }),
      // The empty key orders before every other: the first entry of a table
      // that has one, and the last.
      Row("ITable.setString / getString, empty key", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            SetAndGetString(h, n, a, f[0], h.emptyKey, h.text, "value");
            SetAndGetString(h, n, a, f[0], h.key, h.otherText, "second value");
            SetAndGetString(h, n, a, f[0], h.emptyKey, h.longText, kLongText.c_str(), "value");
          }),
      Row("ITable.setI64 / getI64 / setF64 / getF64", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.setI64(h.env, f[0], h.key, 1LL << 40);
            const jlong i64 = n.getI64(h.env, f[0], h.key, -1);
            a.See(i64 == (1LL << 40), i64 == -1);
            n.setF64(h.env, f[0], h.otherKey, 2.5);
            const jdouble f64 = n.getF64(h.env, f[0], h.otherKey, -1.0);
            a.See(f64 == 2.5, f64 == -1.0);
          }),
      // Answers with no default: has, isNull and getType of an entry whose
      // setter may have been lost answer as for an absent key.
      Row("ITable.has / isNull / getType / setNull / remove / size", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.setNull(h.env, f[0], h.key);
            const jint size = n.tableSize(h.env, f[0]);  // 0 when the entry was not added
            a.See(size == 1, size == 0);
            const bool has = n.has(h.env, f[0], h.key) == JNI_TRUE;
            a.See(has == (size == 1), size == 1 && !has);
            a.See(n.isNull(h.env, f[0], h.key) == JNI_TRUE, false);
            n.setI64(h.env, f[0], h.otherKey, 3);
            const jint type = n.getType(h.env, f[0], h.otherKey);
            a.See(type == 3, type == 0);
            n.remove(h.env, f[0], h.key);
            const bool kept = n.has(h.env, f[0], h.key) == JNI_TRUE;
            a.See(!kept, kept);
          }),
      Row("ITable.setTable / getTable", [] { return std::vector<jobject>{NewTable(), NewTable(), NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.setTable(h.env, f[0], h.key, f[1]);
            SeeWrapping(h, a, n.getTable(h.env, f[0], h.key, f[2]), f[1], f[2]);
          }),
      Row("ITable.setArray / getArray", [] { return std::vector<jobject>{NewTable(), NewArray(), NewArray()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.setArray(h.env, f[0], h.key, f[1]);
            SeeWrapping(h, a, n.getArray(h.env, f[0], h.key, f[2]), f[1], f[2]);
          }),
      Row("ITable.setObject / getObject", [] { return std::vector<jobject>{NewTable(), NewQueue(), NewQueue()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.setObject(h.env, f[0], h.key, f[1]);
            SeeWrapping(h, a, n.getObject(h.env, f[0], h.key, f[2]), f[1], f[2]);
          }),
      Row("ITable.set (Var)", [] { return std::vector<jobject>{NewTable(), NewTextVar(TheHost().longText)}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.set(h.env, f[0], h.key, f[1]);
            SeeText(h, a, n.getString(h.env, f[0], h.key, h.dflt), kLongText.c_str(), h.dflt);
          }),
      // Walks a table of three entries: a, b and c in the order they were set.
      Row("ITable.iterator / ITableIterator.end / key / moveNext",
          [] {
            jobject table = NewTable();
            Host& h = TheHost();
            for (const char* name : {"a", "b", "c"}) {
              jstring k = h.env->NewStringUTF(name);
              N().setI64(h.env, table, k, 1);
            }
            return std::vector<jobject>{table};
          },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            jobject it = n.iterator(h.env, f[0]);
            a.See(it != nullptr, it == nullptr);
            if (!it) return;
            // A key the iterator could not copy reads as the empty text.
            const char* const kKeys[] = {"a", "b", "c"};
            int steps = 0;
            for (; steps < 4 && n.iteratorEnd(h.env, it) == JNI_FALSE; ++steps) {
              jstring k = n.iteratorKey(h.env, it);
              a.See(steps < 3 && h.Equals(k, kKeys[steps]), k == nullptr || h.Equals(k, ""));
              a.See(n.iteratorMoveNext(h.env, it) == JNI_TRUE, false);
            }
            a.See(steps == 3 && n.iteratorKey(h.env, it) == nullptr, false);
            h.Dispose(it);
          }),
  };
}

std::vector<failalloc::SweepCall> ArrayRows() {
  return {
      Row("IArray.create", [] { return std::vector<jobject>{}; },
          [](Host& h, const Natives& n, const Fixture&, Answers& a) {
            SeeMade(h, a, n.arrayCreate(h.env, h.arrayClass));
          }),
      Row("IArray.pushString / insertString / getString / popString", [] { return std::vector<jobject>{NewArray()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.pushString(h.env, f[0], h.longText);
            n.insertString(h.env, f[0], 0, h.text);
            const jint size = n.arraySize(h.env, f[0]);
            a.See(size == 2, size < 2);
            if (size == 2) SeeText(h, a, n.getStringAt(h.env, f[0], 0, h.dflt), "value", h.dflt);
            // An insert at 0 of an empty array does nothing: what there is ends with the pushed text.
            if (size > 0) SeeText(h, a, n.popString(h.env, f[0]), kLongText.c_str(), nullptr);
          }),
      Row("IArray.pushI32 / setI32 / getI32", [] { return std::vector<jobject>{NewArray()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.pushI32(h.env, f[0], 4);
            n.setI32At(h.env, f[0], 0, 5);
            const jint value = n.getI32At(h.env, f[0], 0, -1);
            a.See(value == 5, value == -1);
          }),
      Row("IArray.pushObject / getObject / popObject", [] { return std::vector<jobject>{NewArray(), NewQueue()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.pushObject(h.env, f[0], f[1]);
            SeeWrapping(h, a, n.getObjectAt(h.env, f[0], 0, nullptr), f[1], nullptr);
            jobject popped = n.popObject(h.env, f[0]);
            a.See(popped && h.NativePtr(popped) == h.NativePtr(f[1]), !popped);
            h.Dispose(popped);
          }),
      Row("IArray.pushTable / pushArray / getTable / getArray / popTable / popArray",
          [] { return std::vector<jobject>{NewArray(), NewTable(), NewArray()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.pushTable(h.env, f[0], f[1]);
            n.pushArray(h.env, f[0], f[2]);
            const jint size = n.arraySize(h.env, f[0]);
            a.See(size == 2, size < 2);
            if (size != 2) return;
            SeeWrapping(h, a, n.getTableAt(h.env, f[0], 0, nullptr), f[1], nullptr);
            SeeWrapping(h, a, n.getArrayAt(h.env, f[0], 1, nullptr), f[2], nullptr);
            jobject array = n.popArray(h.env, f[0]);
            a.See(array != nullptr, array == nullptr);
            h.Dispose(array);
            jobject table = n.popTable(h.env, f[0]);
            a.See(table != nullptr, table == nullptr);
            h.Dispose(table);
          }),
      Row("IArray.push / insert / set (Var)",
          [] { return std::vector<jobject>{NewArray(), NewTextVar(TheHost().longText)}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.push(h.env, f[0], f[1]);
            n.insert(h.env, f[0], 0, f[1]);
            n.setVarAt(h.env, f[0], 0, f[1]);
            const jint size = n.arraySize(h.env, f[0]);
            a.See(size == 2, size < 2);
            if (size > 0) SeeText(h, a, n.getStringAt(h.env, f[0], 0, h.dflt), kLongText.c_str(), h.dflt);
          }),
  };
}

std::vector<failalloc::SweepCall> VarRows() {
  return {
      Row("Var.create (each kind)", [] { return std::vector<jobject>{NewTable(), NewArray(), NewQueue()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            SeeMade(h, a, n.varCreate(h.env, h.varClass));
            SeeMade(h, a, n.varCreateText(h.env, h.varClass, h.longText));
            SeeMade(h, a, n.varCreateI64(h.env, h.varClass, 7));
            SeeMade(h, a, n.varCreateTable(h.env, h.varClass, f[0]));
            SeeMade(h, a, n.varCreateArray(h.env, h.varClass, f[1]));
            SeeMade(h, a, n.varCreateObject(h.env, h.varClass, f[2]));
          }),
      Row("Var.setString / getString / setI32 / getI32", [] { return std::vector<jobject>{NewI64Var(1)}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.varSetString(h.env, f[0], h.longText);
            SeeText(h, a, n.varGetString(h.env, f[0], h.dflt), kLongText.c_str(), h.dflt);
            n.varSetI32(h.env, f[0], 9);
            const jint value = n.varGetI32(h.env, f[0], -1);
            a.See(value == 9, value == -1);
          }),
      Row("Var.setTable / getTable / setArray / getArray / setObject / getObject",
          [] { return std::vector<jobject>{NewI64Var(1), NewTable(), NewArray(), NewQueue()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.varSetTable(h.env, f[0], f[1]);
            SeeWrapping(h, a, n.varGetTable(h.env, f[0], nullptr), f[1], nullptr);
            n.varSetArray(h.env, f[0], f[2]);
            SeeWrapping(h, a, n.varGetArray(h.env, f[0], nullptr), f[2], nullptr);
            n.varSetObject(h.env, f[0], f[3]);
            SeeWrapping(h, a, n.varGetObject(h.env, f[0], nullptr), f[3], nullptr);
          }),
  };
}

// A peek lends the message through a reference its thread keeps until its
// next peek (in thread storage, which the leak check does not scan): a peek
// of an empty queue lets it go.
void ForgetPeeked() {
  Host& h = TheHost();
  jvmhost::LocalFrame frame(h.env, kLocalRefs);
  jobject queue = N().queueCreate(h.env, h.queueClass);
  N().peekMessage(h.env, queue);
  h.Dispose(queue);
}

std::vector<failalloc::SweepCall> MessageRows() {
  std::vector<failalloc::SweepCall> rows = {
      Row("IMessage.create / getId / getArg1 / getArg2",
          [] { return std::vector<jobject>{NewTextVar(TheHost().longText), NewI64Var(3)}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            jobject message = n.messageCreate(h.env, h.messageClass, 7, f[0], f[1]);
            a.See(message != nullptr, message == nullptr);
            if (!message) return;
            a.See(n.messageId(h.env, message) == 7, false);
            jobject first = n.arg1(h.env, message);
            if (first) SeeText(h, a, n.varGetString(h.env, first, h.dflt), kLongText.c_str(), h.dflt);
            a.See(first != nullptr, first == nullptr);
            SeeMade(h, a, n.arg2(h.env, message));
            h.Dispose(first);
            h.Dispose(message);
          }),
      Row("IMessage.setSender / getSender / cloneMessage",
          [] {
            Host& h = TheHost();
            jobject message = h.Keep(N().messageCreate(h.env, h.messageClass, 7, nullptr, nullptr));
            return std::vector<jobject>{message, NewTable()};
          },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.setSender(h.env, f[0], f[1]);
            jobject sender = n.getSender(h.env, f[0]);
            a.See(sender && h.NativePtr(sender) == h.NativePtr(f[1]), false);
            h.Dispose(sender);
            SeeMade(h, a, n.cloneMessage(h.env, f[0]));
          }),
      Row("IMessageQueue.create", [] { return std::vector<jobject>{}; },
          [](Host& h, const Natives& n, const Fixture&, Answers& a) {
            SeeMade(h, a, n.queueCreate(h.env, h.queueClass));
          }),
      // A post that could not be queued leaves the queue as it was; a send
      // queues nothing. Peeking shows the newest message, popping the oldest.
      Row("IMessageQueue.postMessage / sendMessage / peekMessage / popMessage / empty",
          [] { return std::vector<jobject>{NewQueue(), NewTable(), NewTextVar(TheHost().longText)}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.postMessage(h.env, f[0], f[1], 5, f[2], nullptr);
            n.postMessage(h.env, f[0], nullptr, 6, nullptr, f[2]);
            n.sendMessage(h.env, f[0], nullptr, 7, nullptr, f[2]);
            jobject peeked = n.peekMessage(h.env, f[0]);
            const jint newest = peeked ? n.messageId(h.env, peeked) : 0;
            h.Dispose(peeked);
            jint queued[3] = {};  // ids, oldest first, as the pops give them
            size_t count = 0;
            while (n.queueEmpty(h.env, f[0]) == JNI_FALSE && count < 3) {
              jobject popped = n.popMessage(h.env, f[0]);
              queued[count++] = popped ? n.messageId(h.env, popped) : 0;
              h.Dispose(popped);
            }
            const bool whole = count == 2 && queued[0] == 5 && queued[1] == 6;
            const bool lostSome = count == 0 || (count == 1 && (queued[0] == 5 || queued[0] == 6));
            a.See(whole, lostSome);
            a.See(newest == (count == 0 ? 0 : queued[count - 1]), peeked == nullptr);
          }),
  };
  const std::function<void()> restore = rows.back().restore;
  rows.back().restore = [restore] {
    ForgetPeeked();
    restore();
  };
  return rows;
}

// A value of type T through a table (under a key of its own), an array and
// a Var: each read answers the value written, or the caller's default when
// the write was lost.
template <class T>
void RoundTrips(Host& h, const TypedNatives<T>& n, const Fixture& f, Answers& a, const char* key, T value, T dflt) {
  jstring typeKey = h.env->NewStringUTF(key);
  n.tableSet(h.env, f[0], typeKey, value);
  const T fromTable = n.tableGet(h.env, f[0], typeKey, dflt);
  a.See(fromTable == value, fromTable == dflt);
  const jint before = N().arraySize(h.env, f[1]);
  n.arrayPush(h.env, f[1], value);
  const bool pushed = N().arraySize(h.env, f[1]) == before + 1;
  a.See(pushed, !pushed);
  n.arrayInsert(h.env, f[1], 0, value);
  n.arraySet(h.env, f[1], 0, value);
  const T fromArray = n.arrayGet(h.env, f[1], 0, dflt);
  a.See(fromArray == value, fromArray == dflt);
  const T popped = n.arrayPop(h.env, f[1]);
  a.See(popped == value, !pushed);
  jobject var = n.varCreate(h.env, h.varClass, dflt);
  a.See(var != nullptr, var == nullptr);
  if (var) n.varSet(h.env, var, value);
  h.Dispose(var);
}

std::vector<failalloc::SweepCall> TypedRows() {
  return {
      // Each array starts with one element, so that its inserts at 0 insert.
      Row("ITable, IArray and Var of each number and boolean",
          [] {
            Host& h = TheHost();
            jobject array = NewArray();
            N().pushString(h.env, array, h.text);
            return std::vector<jobject>{NewTable(), array};
          },
          [](Host& h, const Natives&, const Fixture& f, Answers& a) {
            const AllTyped& t = T();
            RoundTrips<jdouble>(h, t.f64, f, a, "f64", 2.5, -1.0);
            RoundTrips<jfloat>(h, t.f32, f, a, "f32", 1.5f, -1.0f);
            RoundTrips<jlong>(h, t.i64, f, a, "i64", 1LL << 40, -1);
            RoundTrips<jint>(h, t.i32, f, a, "i32", 9, -1);
            RoundTrips<jboolean>(h, t.boolean, f, a, "boolean", JNI_TRUE, JNI_FALSE);
          }),
      Row("Var getters of each number and boolean", [] { return std::vector<jobject>{NewI64Var(1LL << 40)}; },
          [](Host& h, const Natives&, const Fixture& f, Answers& a) {
            const OtherNatives& o = T().other;
            a.See(o.varGetI64(h.env, f[0], -1) == (1LL << 40), false);
            a.See(o.varGetF64(h.env, f[0], -1.0) == static_cast<jdouble>(1LL << 40), false);
            a.See(o.varGetF32(h.env, f[0], -1.0f) == static_cast<jfloat>(1LL << 40), false);
            a.See(o.varGetBoolean(h.env, f[0]) == JNI_TRUE, false);
            a.See(o.varIsNull(h.env, f[0]) == JNI_FALSE, false);
          }),
      // Null, objects, tables, arrays and texts put at an index; a write that
      // could not be made leaves the element it would have replaced.
      Row("IArray null, object, table, array and text elements",
          [] { return std::vector<jobject>{NewArray(), NewQueue(), NewTable(), NewArray()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            const OtherNatives& o = T().other;
            o.arrayPushNull(h.env, f[0]);
            o.arrayInsertNull(h.env, f[0], 0);
            o.arrayInsertObject(h.env, f[0], 0, f[1]);
            o.arrayInsertTable(h.env, f[0], 0, f[2]);
            o.arrayInsertArray(h.env, f[0], 0, f[3]);
            const jint size = n.arraySize(h.env, f[0]);
            a.See(size == 5, size < 5);
            o.arraySetObject(h.env, f[0], 0, f[1]);
            o.arraySetTable(h.env, f[0], 1, f[2]);
            o.arraySetArray(h.env, f[0], 2, f[3]);
            o.arraySetString(h.env, f[0], 3, h.longText);
            o.arraySetNull(h.env, f[0], 4);
            const jint type = o.arrayGetType(h.env, f[0], 0);
            a.See(type == 7 || size == 0, type == 0 || type == 9 || type == 10);
            a.See(size == 0 || o.arrayIsNull(h.env, f[0], size - 1) == JNI_TRUE, size < 5);
            a.See(size == 0 || o.arrayPopNull(h.env, f[0]) == JNI_FALSE, size < 5);
            o.arrayRemove(h.env, f[0], 0);
            o.arrayPop(h.env, f[0]);
            const jint left = n.arraySize(h.env, f[0]);
            a.See(size < 3 || left == size - 3, false);
          }),
  };
}

std::vector<failalloc::SweepCall> ReferenceRows() {
  return {
      Row("IRefObject.retain / release / freeNativePtr / isSameObject", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            const jlong pointer = h.NativePtr(f[0]);
            n.retain(h.env, f[0]);
            n.retain(h.env, f[0]);
            n.release(h.env, f[0]);
            n.freeNativePtr(h.env, h.tableClass, pointer);
            a.See(n.isSameObject(h.env, h.tableClass, pointer, pointer) == JNI_TRUE, false);
          }),
      // The finalizer gives back the reference a retain added.
      Row("IRefObject.finalize", [] { return std::vector<jobject>{NewTable()}; },
          [](Host& h, const Natives& n, const Fixture& f, Answers& a) {
            n.retain(h.env, f[0]);
            T().other.finalize(h.env, f[0]);
            a.See(n.tableSize(h.env, f[0]) == 0, false);
          }),
      // The probe tells its callback when its last reference goes.
      Row("IDummy.create / release", [] { return std::vector<jobject>{}; },
          [](Host& h, const Natives& n, const Fixture&, Answers& a) {
            jobject callback = h.env->AllocObject(h.callbackClass);
            jobject dummy = n.dummyCreate(h.env, h.dummyClass, callback);
            a.See(dummy != nullptr, dummy == nullptr);
            h.Dispose(dummy);
            // A probe that could not be made was never there to report; one
            // whose destruction ran short of memory finds no class to report
            // to, and says so in the log.
            const bool reported = h.env->GetBooleanField(callback, h.released) == JNI_TRUE;
            a.See(!dummy || reported, !reported);
          }),
  };
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = [] {
    std::vector<failalloc::SweepCall> all;
    for (auto rows : {TableRows(), ArrayRows(), VarRows(), TypedRows(), MessageRows(), ReferenceRows()}) {
      all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
  }();
  return calls;
}

class PortableSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(PortableSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, PortableSweep, ::testing::ValuesIn(failalloc::SweepParts(Calls().size())),
                         failalloc::SweepPartName);

}  // namespace
}  // namespace pisweep
