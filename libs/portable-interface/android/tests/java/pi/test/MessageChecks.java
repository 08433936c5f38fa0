package pi.test;

import handset.test.Expect;
import pi.IDummy;
import pi.IMessage;
import pi.IMessageQueue;
import pi.IRefObject;
import pi.ITable;
import pi.Var;

final class MessageChecks {
    private MessageChecks() {}

    static void run() {
        messages();
        queues();
        referenceCounting();
        dummyCallback();
        finalizeGivesOneReferenceBack();
    }

    private static void messages() {
        Expect.isTrue(IMessage.create(0, null, null) == null, "id 0 is refused");
        Expect.isTrue(IMessage.create(-5, null, null) == null, "a negative id is refused");
        IMessage wide = IMessage.create(4294967297L, null, null);
        Expect.equal(1, wide.getId(), "the id keeps its low 32 bits");
        Expect.isTrue(wide.getArg1().isNull() && wide.getArg2().isNull(), "missing arguments are Null");

        Var first = Var.create(11);
        IMessage message = IMessage.create(7, first, Var.create("two"));
        first.setI32(12);
        Expect.equal(11, message.getArg1().getI32(0), "the message copied its argument");
        Var arg = message.getArg1();
        Expect.isTrue(arg != message.getArg1(), "getArg1 makes a new Var each time");
        arg.setI32(99);
        Expect.equal(11, message.getArg1().getI32(0), "changing it leaves the message alone");
        Expect.equal("two", message.getArg2().getString(null), "getArg2");

        ITable sender = ITable.create();
        Expect.isTrue(message.getSender() == null, "no sender at first");
        message.setSender(sender);
        Expect.equal(sender.getNativePtr(), message.getSender().getNativePtr(), "getSender");
        IMessage clone = message.cloneMessage();
        Expect.equal(IMessage.class, clone.getClass(), "the clone has the class of this");
        Expect.equal(7, clone.getId(), "same id");
        Expect.equal(11, clone.getArg1().getI32(0), "same arguments");
        Expect.isTrue(clone.getSender() == null, "and no sender");
        message.setSender(null);
        Expect.isTrue(message.getSender() == null, "setSender(null) clears it");

        IMessage none = new IMessage(0);
        Expect.equal(0, none.getId(), "getId of a missing native");
        Expect.isTrue(none.getArg1() == null && none.getSender() == null && none.cloneMessage() == null,
                "the others answer null");
        for (IRefObject o : new IRefObject[] {wide, first, message, arg, sender, clone}) {
            o.dispose();
        }
    }

    private static void queues() {
        IMessageQueue queue = IMessageQueue.create();
        Expect.isTrue(queue.empty(), "a new queue is empty");
        Expect.isTrue(queue.popMessage() == null && queue.peekMessage() == null, "nothing to pop or peek");
        ITable sender = ITable.create();
        queue.postMessage(sender, 1, Var.create("A"), null);
        queue.postMessage(null, 2, null, Var.create("B"));
        queue.sendMessage(null, 3, null, null);
        Expect.equal(2, queue.peekMessage().getId(), "peek wraps the newest");
        IMessage a = queue.popMessage();
        Expect.equal(1, a.getId(), "pop answers the oldest");
        Expect.equal("A", a.getArg1().getString(null), "with its arguments");
        Expect.equal(sender.getNativePtr(), a.getSender().getNativePtr(), "and its sender");
        IMessage b = queue.popMessage();
        Expect.equal("B", b.getArg2().getString(null), "then the next");
        Expect.isTrue(queue.empty(), "sendMessage queued nothing");
        Expect.isTrue(new IMessageQueue(0).empty(), "empty() of a missing native is true");
        new IMessageQueue(0).postMessage(null, 1, null, null);
        for (IRefObject o : new IRefObject[] {queue, sender, a, b}) {
            o.dispose();
        }
    }

    private static void referenceCounting() {
        IDummy.Callback callback = new IDummy.Callback();
        IDummy dummy = IDummy.create(callback);
        long pointer = dummy.getNativePtr();
        Var holder = Var.create((IRefObject) dummy);
        IRefObject second = holder.getObject(null);
        Expect.isTrue(second != dummy && IRefObject.isSameObject(pointer, second.getNativePtr()),
                "two wrappers, one native object");
        Expect.isTrue(!IRefObject.isSameObject(pointer, pointer + (1L << 32)),
                "pointers are compared whole, not by their low 32 bits");
        holder.dispose();
        second.dispose();
        dummy.retain();
        dummy.dispose();
        Expect.isTrue(!callback.mReleased, "retain kept the object");
        IRefObject.freeNativePtr(pointer);
        Expect.isTrue(callback.mReleased, "freeNativePtr gave the last reference back");
        IRefObject.freeNativePtr(0);
        new IRefObject(0).retain();
        new IRefObject(0).release();
    }

    private static void dummyCallback() {
        IDummy.Callback callback = new IDummy.Callback();
        IDummy dummy = IDummy.create(callback);
        IMessageQueue queue = IMessageQueue.create();
        queue.postMessage(dummy, 1, null, null);
        dummy.dispose();
        Expect.isTrue(!callback.mReleased, "the queued message holds the dummy as its sender");
        queue.dispose();
        Expect.isTrue(callback.mReleased, "releasing the queue releases the dummy");
        IDummy silent = IDummy.create(null);
        silent.dispose();
    }

    /** finalize gives back one reference, as release does (called here as the collector would). */
    private static void finalizeGivesOneReferenceBack() {
        IDummy.Callback callback = new IDummy.Callback();
        IDummy dummy = IDummy.create(callback);
        dummy.retain();
        try {
            java.lang.reflect.Method finalize = IRefObject.class.getDeclaredMethod("finalize");
            finalize.setAccessible(true);
            finalize.invoke(dummy);
        } catch (ReflectiveOperationException e) {
            throw new AssertionError("finalize not callable", e);
        }
        Expect.isTrue(!callback.mReleased, "finalize gave back one of two references");
        dummy.dispose();
        Expect.isTrue(callback.mReleased, "the last reference given back destroys the probe");
    }
}
