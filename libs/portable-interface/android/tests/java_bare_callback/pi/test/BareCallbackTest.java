package pi.test;

import handset.test.Expect;
import pi.IDummy;
import pi.IMessage;
import pi.IMessageQueue;
import pi.Var;

/**
 * A probe whose callback class lacks the field it sets at destruction: the
 * destruction goes on without it, leaving no exception pending (the JNI
 * checks would name it), and the natives keep working.
 */
public final class BareCallbackTest {
    private BareCallbackTest() {}

    public static void main(String[] args) {
        System.loadLibrary("portable");
        IDummy.Callback callback = new IDummy.Callback();
        IDummy dummy = IDummy.create(callback);
        Expect.isTrue(dummy != null, "probe made");
        dummy.dispose();

        // Destroyed later, when the queue lets go of it.
        IDummy queued = IDummy.create(new IDummy.Callback());
        IMessageQueue queue = IMessageQueue.create();
        queue.postMessage(queued, 1, null, null);
        queued.dispose();
        IMessage popped = queue.popMessage();
        Expect.isTrue(popped != null, "message popped");
        popped.dispose();
        queue.dispose();

        Var text = Var.create("after");
        Expect.isTrue("after".equals(text.getString(null)), "natives still answer");
        text.dispose();
        Expect.isTrue(callback.mUnrelated == 0, "the callback's own field untouched");
        System.out.println("BareCallbackTest: all checks passed");
    }
}
