package pi;

/** A probe whose native object tells its callback when it is destroyed. */
public class IDummy extends IRefObject {
    public IDummy(long nativePtr) {
        super(nativePtr);
    }

    public static class Callback {
        public volatile boolean mReleased;
    }

    public static native IDummy create(Callback callback);
}
