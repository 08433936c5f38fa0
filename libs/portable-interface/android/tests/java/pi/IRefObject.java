package pi;

/** Base of every wrapper: owns one reference to its native object. */
public class IRefObject {
    private long mNativePtr;

    public IRefObject(long nativePtr) {
        mNativePtr = nativePtr;
    }

    public long getNativePtr() {
        return mNativePtr;
    }

    public native void retain();

    public native void release();

    @Override
    @SuppressWarnings("deprecation")
    protected native void finalize();

    public static native void freeNativePtr(long ptr);

    public static native boolean isSameObject(long a, long b);

    /** Gives the wrapper's reference back once; afterwards the wrapper wraps nothing. */
    public final synchronized void dispose() {
        if (mNativePtr != 0) {
            release();
            mNativePtr = 0;
        }
    }
}
