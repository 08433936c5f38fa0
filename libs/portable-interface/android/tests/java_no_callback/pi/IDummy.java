package pi;

/** The probe as an application may declare it without a callback class: any object stands in. */
public class IDummy extends IRefObject {
    public IDummy(long nativePtr) {
        super(nativePtr);
    }

    public static native IDummy create(Object callback);
}
