package pi.test;

import handset.test.Expect;
import pi.IArray;
import pi.IRefObject;
import pi.ITable;
import pi.ITableIterator;
import pi.Var;

final class TableChecks {
    private TableChecks() {}

    static void run() {
        typedEntriesAndDefaults();
        objectEntries();
        nullKeysAnswerFailureResults();
        iterationFollowsInsertionOrder();
        aMissingNativeAnswersFailureResults();
    }

    private static void typedEntriesAndDefaults() {
        ITable table = ITable.create();
        table.setString("text", "value");
        table.setString("empty", "");
        table.setI32("i32", -7);
        table.setI64("i64", 1L << 40);
        table.setF32("f32", 0.5f);
        table.setF64("f64", 2.25);
        table.setBoolean("flag", true);
        table.setNull("null");
        Expect.equal(8, table.size(), "size");
        Expect.equal("value", table.getString("text", null), "getString");
        Expect.equal(-7, table.getI32("i32", 0), "getI32");
        Expect.equal(1L << 40, table.getI64("i64", 0), "getI64");
        Expect.equal(0.5f, table.getF32("f32", 0), "getF32");
        Expect.equal(2.25, table.getF64("f64", 0), "getF64");
        Expect.isTrue(table.getBoolean("flag", false), "getBoolean");
        Expect.equal(2, table.getType("i32"), "I32 tag");
        Expect.equal(8, table.getType("text"), "String tag");
        Expect.equal(0, table.getType("absent"), "absent tag");

        String dflt = new String("dflt");
        Expect.isTrue(table.getString("absent", dflt) == dflt, "getString of an absent key is the default itself");
        Expect.isTrue(table.getString("i32", dflt) == dflt, "of an I32 entry too");
        Expect.isTrue(table.getString("null", dflt) == dflt, "and of a Null entry");
        Expect.equal("", table.getString("empty", dflt), "an empty text is an empty string");
        Expect.equal(7, table.getI32("absent", 7), "an absent key reads as the default");
        Expect.isTrue(table.isNull("null") && table.has("null"), "a Null entry is there");

        table.setString("text", null);
        Expect.isTrue(table.isNull("text") && table.has("text"), "setString(null) sets Null");
        table.remove("text");
        Expect.isTrue(!table.has("text"), "remove");
        table.set("fromVar", Var.create(5));
        Expect.equal(5, table.getI32("fromVar", 0), "set(Var)");
        table.set("fromNothing", new Var(0));
        Expect.isTrue(table.has("fromNothing") && table.isNull("fromNothing"), "set of a Var without native is Null");
        table.dispose();
    }

    private static void objectEntries() {
        ITable table = ITable.create();
        ITable inner = ITable.create();
        IArray array = IArray.create();
        table.setTable("inner", inner);
        table.setArray("array", array);
        table.setObject("object", array);
        Expect.equal(0, table.getI32("inner", 7), "a Table entry read as I32 is 0");
        Expect.equal(inner.getNativePtr(), table.getTable("inner", null).getNativePtr(), "getTable");
        Expect.equal(array.getNativePtr(), table.getArray("array", null).getNativePtr(), "getArray");
        IRefObject object = table.getObject("object", null);
        Expect.equal(IRefObject.class, object.getClass(), "getObject wraps as pi.IRefObject");
        Expect.equal(array.getNativePtr(), object.getNativePtr(), "getObject");

        ITable dflt = ITable.create();
        ITable fromDefault = table.getTable("absent", dflt);
        Expect.isTrue(fromDefault != dflt && fromDefault.getNativePtr() == dflt.getNativePtr(),
                "getTable of an absent key wraps the default's table anew");
        Expect.isTrue(table.getTable("absent", null) == null, "and is null without a default");
        IRefObject objectDefault = table.getObject("absent", dflt);
        Expect.equal(dflt.getNativePtr(), objectDefault.getNativePtr(), "getObject of an absent key: the default's object");
        Expect.isTrue(table.getArray("absent", null) == null, "getArray of an absent key without default");
        table.setTable("inner", null);
        Expect.isTrue(table.isNull("inner"), "setTable(null) sets Null");
        for (IRefObject o : new IRefObject[] {table, inner, array, dflt, fromDefault, object, objectDefault}) {
            o.dispose();
        }
    }

    private static void nullKeysAnswerFailureResults() {
        ITable table = ITable.create();
        table.setI32(null, 1);
        table.setString(null, "x");
        table.remove(null);
        Expect.equal(0, table.size(), "setters with a null key add nothing");
        Expect.equal(0, table.getType(null), "getType");
        Expect.isTrue(!table.has(null), "has");
        Expect.isTrue(table.isNull(null), "isNull");
        Expect.equal(7, table.getI32(null, 7), "getI32");
        String dflt = new String("d");
        Expect.isTrue(table.getString(null, dflt) == dflt, "getString");
        Expect.isTrue(table.getTable(null, table) == table, "getTable");
        table.dispose();
    }

    private static void iterationFollowsInsertionOrder() {
        ITable table = ITable.create();
        table.setI32("a", 1);
        table.setI32("b", 2);
        table.setI32("c", 3);
        table.setI32("a", 4);
        StringBuilder keys = new StringBuilder();
        int sum = 0;
        ITableIterator it = table.iterator();
        while (!it.end()) {
            keys.append(it.key());
            sum += table.getI32(it.key(), 0);
            it.moveNext();
        }
        Expect.equal("abc", keys.toString(), "keys in the order first added");
        Expect.equal(9, sum, "values read on the way");
        Expect.isTrue(it.key() == null, "key() at the end is null");
        Expect.isTrue(!it.moveNext(), "moveNext at the end");
        it.dispose();
        table.dispose();
    }

    private static void aMissingNativeAnswersFailureResults() {
        ITable none = new ITable(0);
        String dflt = new String("d");
        Expect.equal(0, none.size(), "size");
        Expect.equal(0, none.getType("k"), "getType");
        Expect.isTrue(!none.has("k"), "has");
        Expect.isTrue(none.isNull("k"), "isNull");
        Expect.equal(7, none.getI32("k", 7), "getI32 answers the default");
        Expect.equal(2.5, none.getF64("k", 2.5), "getF64 answers the default");
        Expect.isTrue(none.getBoolean("k", true), "getBoolean answers the default");
        Expect.isTrue(none.getString("k", dflt) == dflt, "getString");
        Expect.isTrue(none.iterator() == null, "iterator");
        none.setI32("k", 1);
        ITableIterator noIterator = new ITableIterator(0);
        Expect.isTrue(noIterator.end(), "end of a missing iterator");
        Expect.isTrue(noIterator.key() == null, "key of a missing iterator");
        Expect.isTrue(!noIterator.moveNext(), "moveNext of a missing iterator");
    }
}
