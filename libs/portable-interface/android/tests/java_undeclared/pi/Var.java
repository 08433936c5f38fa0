package pi;

/** The variant as an application may declare it without the create overload taking an object. */
public class Var extends IRefObject {
    public Var(long nativePtr) {
        super(nativePtr);
    }

    public static native Var create();
    public static native Var create(String value);
    public static native Var create(double value);
    public static native Var create(float value);
    public static native Var create(long value);
    public static native Var create(int value);
    public static native Var create(boolean value);
    public static native Var create(IArray value);
    public static native Var create(ITable value);

    public native void setString(String value);
    public native void setF64(double value);
    public native void setF32(float value);
    public native void setI64(long value);
    public native void setI32(int value);
    public native void setBoolean(boolean value);
    public native void setObject(IRefObject value);
    public native void setArray(IArray value);
    public native void setTable(ITable value);

    public native String getString(String dflt);
    public native double getF64(double dflt);
    public native float getF32(float dflt);
    public native long getI64(long dflt);
    public native int getI32(int dflt);
    public native boolean getBoolean();
    public native boolean isNull();
    public native IRefObject getObject(IRefObject dflt);
    public native IArray getArray(IArray dflt);
    public native ITable getTable(ITable dflt);
}
