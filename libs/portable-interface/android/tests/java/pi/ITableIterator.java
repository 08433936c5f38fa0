package pi;

public class ITableIterator extends IRefObject {
    public ITableIterator(long nativePtr) {
        super(nativePtr);
    }

    public native String key();
    public native boolean moveNext();
    public native boolean end();
}
