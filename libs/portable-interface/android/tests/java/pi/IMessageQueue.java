package pi;

public class IMessageQueue extends IRefObject {
    public IMessageQueue(long nativePtr) {
        super(nativePtr);
    }

    public static native IMessageQueue create();

    public native boolean empty();
    public native void postMessage(IRefObject sender, long id, Var first, Var second);
    public native void sendMessage(IRefObject sender, long id, Var first, Var second);
    public native IMessage popMessage();
    public native IMessage peekMessage();
}
