package pi;

/** The iterator as an application may declare it without the constructor taking the native pointer. */
public class ITableIterator extends IRefObject {
    public ITableIterator() {
        super(0);
    }

    public native String key();
    public native boolean moveNext();
    public native boolean end();
}
