package pi;

public class IMessage extends IRefObject {
    public IMessage(long nativePtr) {
        super(nativePtr);
    }

    public static native IMessage create(long msgId, Var first, Var second);

    public native int getId();
    public native Var getArg1();
    public native Var getArg2();
    public native void setSender(IRefObject sender);
    public native IRefObject getSender();
    public native IMessage cloneMessage();
}
