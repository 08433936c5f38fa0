package pi.test;

import handset.test.Expect;
import pi.ITable;
import pi.Var;

/**
 * An application whose pi.Var does not declare a native the library registers
 * at load: the load goes on without it (no exception left by the refused
 * registration), and the other natives answer.
 */
public final class UndeclaredNativeTest {
    private UndeclaredNativeTest() {}

    public static void main(String[] args) {
        System.loadLibrary("portable");
        Var text = Var.create("kept");
        Expect.isTrue("kept".equals(text.getString(null)), "a declared create answers");
        ITable table = ITable.create();
        Var held = Var.create(table);
        ITable got = held.getTable(null);
        Expect.isTrue(got != null, "a table Var holds its table");
        got.dispose();
        held.dispose();
        table.dispose();
        text.dispose();
        System.out.println("UndeclaredNativeTest: all checks passed");
    }
}
