package pi.test;

import handset.test.Expect;
import pi.IArray;
import pi.IDummy;
import pi.IRefObject;
import pi.ITable;
import pi.Var;

final class VarChecks {
    private VarChecks() {}

    static void run() {
        kindsAndTheirGetters();
        textsKeepEveryCharacter();
        objectKinds();
        anObjectVarOwnsAReference();
        aMissingOrForeignNativeAnswersDefaults();
    }

    private static void kindsAndTheirGetters() {
        Var empty = Var.create();
        Expect.isTrue(empty.isNull(), "create() is Null");
        Expect.isTrue(!empty.getBoolean(), "Null reads false");
        Var noText = Var.create((String) null);
        Expect.isTrue(!noText.isNull(), "a null Java string makes a String Var");
        Expect.equal("", noText.getString("dflt"), "with an empty text");
        noText.setString(null);
        Expect.isTrue(noText.isNull(), "setString(null) sets Null");

        Expect.equal(3.5, Var.create(3.5).getF64(0), "F64");
        Expect.equal(2.5f, Var.create(2.5f).getF32(0), "F32");
        Expect.equal(1L << 40, Var.create(1L << 40).getI64(0), "I64");
        Expect.equal(true, Var.create(true).getBoolean(), "Boolean");
        Var number = Var.create(7);
        Expect.equal(7, number.getI32(0), "I32");
        Expect.equal(7.0, number.getF64(0), "an I32 read as F64");
        String dflt = new String("dflt");
        Expect.isTrue(number.getString(dflt) == dflt, "getString of an I32 is the default itself");
        Expect.isTrue(number.getString(null) == null, "also when it is null");
        Expect.equal(42, Var.create("42").getI32(0), "a text parses as a number");

        Var var = Var.create();
        var.setI32(-3);
        Expect.equal(-3, var.getI32(0), "setI32");
        var.setI64(-(1L << 50));
        Expect.equal(-(1L << 50), var.getI64(0), "setI64");
        var.setF32(0.25f);
        Expect.equal(0.25f, var.getF32(0), "setF32");
        var.setF64(-1.5);
        Expect.equal(-1.5, var.getF64(0), "setF64");
        Expect.equal(-1, var.getI32(0), "an F64 truncates toward zero");
        var.setBoolean(true);
        Expect.isTrue(var.getBoolean(), "setBoolean");
        var.setString("text");
        Expect.equal("text", var.getString(null), "setString");
        Expect.equal(0, var.getI32(9), "a text that is no number parses as 0");
        for (Var v : new Var[] {empty, noText, number, var}) {
            v.dispose();
        }
    }

    private static void textsKeepEveryCharacter() {
        String text = "a\u0000b \u00e9 \u4e2d \ud83d\ude00 end";
        Var var = Var.create(text);
        Expect.equal(text, var.getString(null), "NUL, two-, three- and four-byte characters round-trip");
        var.dispose();
    }

    private static void objectKinds() {
        ITable table = ITable.create();
        table.setI32("n", 5);
        Var holdsTable = Var.create(table);
        ITable back = holdsTable.getTable(null);
        Expect.isTrue(back != table && back.getNativePtr() == table.getNativePtr(), "getTable wraps the same table");
        Expect.equal(5, back.getI32("n", 0), "and reads it");
        IRefObject asObject = holdsTable.getObject(null);
        Expect.equal(IRefObject.class, asObject.getClass(), "getObject of a Table is a plain pi.IRefObject");
        Expect.equal(table.getNativePtr(), asObject.getNativePtr(), "of the same table");
        IArray arrayDflt = IArray.create();
        Expect.isTrue(holdsTable.getArray(arrayDflt) == arrayDflt, "getArray of a Table is the default");

        IArray array = IArray.create();
        Var holdsArray = Var.create(array);
        Expect.equal(array.getNativePtr(), holdsArray.getArray(null).getNativePtr(), "Array Var");
        Expect.isTrue(holdsArray.getTable(null) == null, "getTable of an Array is the default");
        Expect.isTrue(Var.create((IArray) null).isNull(), "create(null array) is Null");
        Expect.isTrue(Var.create((ITable) null).isNull(), "create(null table) is Null");
        table.retain();  // owned by the foreign wrapper
        IArray notAnArray = new IArray(table.getNativePtr());
        Expect.isTrue(Var.create(notAnArray).isNull(), "a table is no array: Null");
        notAnArray.dispose();

        Var empty = Var.create();
        IRefObject dflt = ITable.create();
        Expect.isTrue(empty.getObject(dflt) == dflt, "getObject of Null is the default itself");
        empty.setTable(table);
        Expect.equal(table.getNativePtr(), empty.getTable(null).getNativePtr(), "setTable");
        empty.setArray(array);
        Expect.equal(array.getNativePtr(), empty.getArray(null).getNativePtr(), "setArray");
        empty.setArray(null);
        Expect.isTrue(empty.isNull(), "setArray(null) sets Null");
        empty.setObject(array);
        Expect.equal(array.getNativePtr(), empty.getObject(null).getNativePtr(), "setObject");
        for (IRefObject o : new IRefObject[] {table, holdsTable, array, holdsArray, empty, dflt, arrayDflt}) {
            o.dispose();
        }
    }

    private static void anObjectVarOwnsAReference() {
        IDummy.Callback callback = new IDummy.Callback();
        IDummy dummy = IDummy.create(callback);
        Var holder = Var.create((IRefObject) dummy);
        IRefObject held = holder.getObject(null);
        Expect.equal(dummy.getNativePtr(), held.getNativePtr(), "Object Var of any object");
        held.dispose();
        dummy.dispose();
        Expect.isTrue(!callback.mReleased, "the Var keeps the object alive");
        holder.dispose();
        Expect.isTrue(callback.mReleased, "and lets it go with itself");
        Expect.isTrue(Var.create((IRefObject) null).isNull(), "create(null object) is Null");
    }

    private static void aMissingOrForeignNativeAnswersDefaults() {
        ITable table = ITable.create();
        table.retain();  // the foreign wrapper below owns this one
        Var[] broken = {new Var(0), new Var(table.getNativePtr())};
        for (Var var : broken) {
            String dflt = new String("d");
            Expect.equal(7, var.getI32(7), "getI32 answers the default");
            Expect.equal(8L, var.getI64(8), "getI64 answers the default");
            Expect.equal(1.5f, var.getF32(1.5f), "getF32 answers the default");
            Expect.equal(2.5, var.getF64(2.5), "getF64 answers the default");
            Expect.isTrue(var.getString(dflt) == dflt, "getString answers the default");
            Expect.isTrue(!var.getBoolean(), "getBoolean answers false");
            Expect.isTrue(!var.isNull(), "isNull answers false");
            Expect.isTrue(var.getObject(table) == table, "getObject answers the default");
            var.setI32(5);
            var.setString("x");
        }
        Expect.equal(0, table.size(), "setters on a foreign object change nothing");
        broken[1].dispose();
        table.dispose();
    }
}
