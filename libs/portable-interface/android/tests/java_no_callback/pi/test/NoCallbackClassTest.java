package pi.test;

import handset.test.Expect;
import pi.IDummy;
import pi.Var;

/**
 * A probe destroyed in an application without pi.IDummy$Callback: the
 * destruction goes on without the class, leaving no exception pending (the
 * JNI checks would name it, the next call would throw it), and the natives
 * keep working.
 */
public final class NoCallbackClassTest {
    private NoCallbackClassTest() {}

    public static void main(String[] args) {
        System.loadLibrary("portable");
        IDummy dummy = IDummy.create(new Object());
        Expect.isTrue(dummy != null, "probe made");
        dummy.dispose();
        Var text = Var.create("after");
        Expect.isTrue("after".equals(text.getString(null)), "natives still answer");
        text.dispose();
        System.out.println("NoCallbackClassTest: all checks passed");
    }
}
