package pi.test;

import handset.test.Expect;
import pi.ITable;
import pi.Var;

/**
 * An application that declares less than the library looks up: a pi.Var
 * without a native the library registers at load (the load goes on without
 * it, no exception left by the refused registration), and a
 * pi.ITableIterator without the constructor taking the native pointer (no
 * iterator, no exception pending); the other natives answer.
 */
public final class UndeclaredMembersTest {
    private UndeclaredMembersTest() {}

    public static void main(String[] args) {
        System.loadLibrary("portable");
        Var text = Var.create("kept");
        Expect.isTrue("kept".equals(text.getString(null)), "a declared create answers");
        ITable table = ITable.create();
        table.setI32("a", 1);
        Expect.isTrue(table.iterator() == null, "no iterator without its constructor");
        Expect.isTrue(table.getI32("a", 0) == 1, "the table still answers");
        Var held = Var.create(table);
        ITable got = held.getTable(null);
        Expect.isTrue(got != null, "a table Var holds its table");
        got.dispose();
        held.dispose();
        table.dispose();
        text.dispose();
        System.out.println("UndeclaredMembersTest: all checks passed");
    }
}
