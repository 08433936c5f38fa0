package pi.test;

import handset.test.Expect;
import pi.IRefObject;
import pi.ITable;

/**
 * An application without the class a native wraps its result in: the native
 * answers null and leaves no exception pending (the JNI checks would name it,
 * and the next call would throw it), and the natives keep working.
 */
public final class NoIteratorClassTest {
    private NoIteratorClassTest() {}

    public static void main(String[] args) {
        System.loadLibrary("portable");
        ITable table = ITable.create();
        table.setI32("a", 1);
        IRefObject iterator = table.iterator();
        Expect.isTrue(iterator == null, "no iterator without its class");
        Expect.isTrue(table.getI32("a", 0) == 1, "the table still answers");
        ITable same = table.getTable("absent", table);
        Expect.isTrue(same != null && same != table, "a class that is there still wraps");
        same.dispose();
        table.dispose();
        System.out.println("NoIteratorClassTest: all checks passed");
    }
}
