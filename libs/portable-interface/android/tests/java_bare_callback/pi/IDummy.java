package pi;

/** The probe as an application may declare it: its callback has no mReleased field. */
public class IDummy extends IRefObject {
    public IDummy(long nativePtr) {
        super(nativePtr);
    }

    public static class Callback {
        public int mUnrelated;
    }

    public static native IDummy create(Callback callback);
}
