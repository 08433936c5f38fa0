package pi.test;

import handset.test.Expect;
import pi.IArray;
import pi.IRefObject;
import pi.ITable;
import pi.Var;

final class ArrayChecks {
    private ArrayChecks() {}

    static void run() {
        pushesAndGetters();
        insertsAndSetsStayInside();
        objectElements();
        pops();
        aMissingNativeAnswersOne();
    }

    private static void pushesAndGetters() {
        IArray array = IArray.create();
        array.pushString("text");
        array.pushF64(1.5);
        array.pushF32(0.5f);
        array.pushI64(1L << 40);
        array.pushI32(-2);
        array.pushBoolean(true);
        array.pushNull();
        array.pushString(null);
        array.push(Var.create(9));
        array.push(new Var(0));
        Expect.equal(10, array.size(), "size");
        int[] kinds = {8, 5, 4, 3, 2, 1, 0, 0, 2, 0};
        for (int i = 0; i < kinds.length; i++) {
            Expect.equal(kinds[i], array.getType(i), "kind of element " + i);
        }
        Expect.equal("text", array.getString(0, null), "getString");
        Expect.equal(1.5, array.getF64(1, 0), "getF64");
        Expect.equal(0.5f, array.getF32(2, 0), "getF32");
        Expect.equal(1L << 40, array.getI64(3, 0), "getI64");
        Expect.equal(-2, array.getI32(4, 0), "getI32");
        Expect.isTrue(array.getBoolean(5, false), "getBoolean");
        Expect.isTrue(array.isNull(6) && array.isNull(7) && array.isNull(9), "Null elements");
        Expect.equal(9, array.getI32(8, 0), "push(Var)");
        Expect.equal(7, array.getI32(6, 7), "a Null element reads as the default");
        Expect.equal(7, array.getI32(99, 7), "past the end: the default");
        String dflt = new String("d");
        Expect.isTrue(array.getString(1, dflt) == dflt, "getString of a number is the default itself");
        Expect.isTrue(array.getString(-1, dflt) == dflt, "getString(-1) is the default");
        IArray arrayDflt = IArray.create();
        Expect.isTrue(array.getArray(-1, arrayDflt) == arrayDflt, "getArray(-1) is the default");
        array.remove(0);
        Expect.equal(5, array.getType(0), "remove shifts the rest down");
        array.dispose();
        arrayDflt.dispose();
    }

    private static void insertsAndSetsStayInside() {
        IArray array = IArray.create();
        array.pushI32(1);
        array.insertI32(array.size(), 5);
        Expect.equal(1, array.size(), "insert at size() does not append");
        array.insertI32(0, 0);
        array.insertString(0, "s");
        array.insertString(0, null);
        array.insertF64(0, 1.0);
        array.insertF32(0, 1.0f);
        array.insertI64(0, 1L);
        array.insertBoolean(0, false);
        array.insertNull(0);
        array.insert(0, Var.create("v"));
        array.insert(0, new Var(0));
        Expect.equal(11, array.size(), "inserts in front");
        Expect.equal("v", array.getString(1, null), "insert(Var)");
        Expect.isTrue(array.isNull(0), "insert of a Var without native is Null");
        Expect.isTrue(array.isNull(7), "insertString(null) inserts Null");
        array.setI32(0, 5);
        Expect.equal(5, array.getI32(0, 0), "setI32 replaces");
        array.setString(1, "t");
        array.setF64(2, 2.0);
        array.setF32(3, 3.0f);
        array.setI64(4, 4L);
        array.setBoolean(5, true);
        array.set(6, Var.create(6));
        array.setNull(10);
        Expect.equal("t", array.getString(1, null), "setString");
        Expect.equal(2.0, array.getF64(2, 0), "setF64");
        Expect.equal(3.0f, array.getF32(3, 0), "setF32");
        Expect.equal(4L, array.getI64(4, 0), "setI64");
        Expect.isTrue(array.getBoolean(5, false), "setBoolean");
        Expect.equal(6, array.getI32(6, 0), "set(Var)");
        Expect.isTrue(array.isNull(10), "setNull");
        array.setString(1, null);
        Expect.isTrue(array.isNull(1), "setString(null) sets Null");
        array.set(2, new Var(0));
        Expect.isTrue(array.isNull(2), "set of a Var without native is Null");
        array.setI32(11, 1);
        array.setI32(-1, 1);
        Expect.equal(11, array.size(), "setters past the end change nothing");
        array.dispose();
    }

    private static void objectElements() {
        IArray array = IArray.create();
        ITable table = ITable.create();
        IArray inner = IArray.create();
        array.pushTable(table);
        array.pushArray(inner);
        array.pushObject(inner);
        array.pushString("text");
        IRefObject dflt = ITable.create();
        Expect.isTrue(array.getObject(0, dflt) == dflt, "getObject of a Table element is the default");
        Expect.equal(inner.getNativePtr(), array.getObject(2, null).getNativePtr(), "getObject of an Object element");
        IRefObject text = array.getObject(3, null);
        Expect.isTrue(text != null && text.getClass() == IRefObject.class, "a text element comes back as its text object");
        Expect.equal(table.getNativePtr(), array.getTable(0, null).getNativePtr(), "getTable");
        Expect.equal(inner.getNativePtr(), array.getArray(1, null).getNativePtr(), "getArray");
        Expect.isTrue(array.getTable(1, null) == null, "getTable of an Array element is the default");
        array.insertTable(0, table);
        array.insertArray(0, inner);
        array.insertObject(0, table);
        Expect.equal(7, array.getType(0), "insertObject");
        Expect.equal(9, array.getType(1), "insertArray");
        Expect.equal(10, array.getType(2), "insertTable");
        array.setTable(0, table);
        array.setArray(1, inner);
        array.setObject(2, null);
        Expect.equal(10, array.getType(0), "setTable");
        Expect.equal(9, array.getType(1), "setArray");
        Expect.isTrue(array.isNull(2), "setObject(null) sets Null");
        array.pushTable(null);
        Expect.isTrue(array.isNull(array.size() - 1), "pushTable(null) pushes Null");
        for (IRefObject o : new IRefObject[] {array, table, inner, dflt, text}) {
            o.dispose();
        }
    }

    private static void pops() {
        IArray array = IArray.create();
        ITable table = ITable.create();
        table.setI32("k", 3);
        array.pushTable(table);
        array.pushArray(array);
        array.pushObject(table);
        array.pushString("s");
        array.pushI32(1);
        array.pushI64(2);
        array.pushF32(3);
        array.pushF64(4);
        array.pushBoolean(true);
        array.pushNull();
        array.pushNull();
        Expect.isTrue(!array.popNull(), "popNull of a Null element is false");
        Expect.isTrue(!array.popBoolean(), "popBoolean of a Null element is false");
        Expect.isTrue(array.popBoolean(), "popBoolean");
        Expect.equal(4.0, array.popF64(), "popF64");
        Expect.equal(3.0f, array.popF32(), "popF32");
        Expect.equal(2L, array.popI64(), "popI64");
        Expect.equal(1, array.popI32(), "popI32");
        Expect.equal("s", array.popString(), "popString");
        IRefObject object = array.popObject();
        Expect.equal(table.getNativePtr(), object.getNativePtr(), "popObject");
        IArray self = array.popArray();
        Expect.equal(array.getNativePtr(), self.getNativePtr(), "popArray");
        ITable popped = array.popTable();
        Expect.equal(3, popped.getI32("k", 0), "popTable");
        Expect.equal(0, array.size(), "all popped");
        Expect.isTrue(array.popTable() == null, "popTable of an empty array");
        array.pushI32(1);
        array.pop();
        Expect.equal(0, array.size(), "pop drops the value");
        for (IRefObject o : new IRefObject[] {array, table, object, self, popped}) {
            o.dispose();
        }
    }

    private static void aMissingNativeAnswersOne() {
        IArray none = new IArray(0);
        String dflt = new String("d");
        IRefObject objectDflt = new IRefObject(0);
        Expect.equal(0, none.size(), "size");
        Expect.equal(0, none.getType(0), "getType");
        Expect.equal(1, none.getI32(0, 7), "getI32 answers 1");
        Expect.equal(1L, none.getI64(0, 7), "getI64 answers 1");
        Expect.equal(1.0f, none.getF32(0, 7), "getF32 answers 1");
        Expect.equal(1.0, none.getF64(0, 7), "getF64 answers 1");
        Expect.isTrue(none.getBoolean(0, false), "getBoolean answers true");
        Expect.isTrue(none.isNull(0), "isNull");
        Expect.isTrue(none.getString(0, dflt) == dflt, "getString");
        Expect.isTrue(none.getObject(0, objectDflt) == objectDflt, "getObject");
        Expect.isTrue(none.popNull(), "popNull");
        Expect.isTrue(!none.popBoolean(), "popBoolean");
        Expect.equal(0, none.popI32(), "popI32");
        Expect.isTrue(none.popString() == null, "popString");
        Expect.isTrue(none.popTable() == null, "popTable");
        none.pushI32(1);
    }
}
