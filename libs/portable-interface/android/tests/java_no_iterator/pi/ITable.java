package pi;

/**
 * The table as an application without pi.ITableIterator may declare it: the
 * iterator comes back as a plain object, here always null (the class the
 * native wraps it in is not there).
 */
public class ITable extends IRefObject {
    public ITable(long nativePtr) {
        super(nativePtr);
    }

    public static native ITable create();

    public native int size();
    public native int getType(String key);
    public native void remove(String key);
    public native boolean has(String key);

    public native void setString(String key, String value);
    public native String getString(String key, String dflt);
    public native void setF64(String key, double value);
    public native void setF32(String key, float value);
    public native void setI64(String key, long value);
    public native void setI32(String key, int value);
    public native void setBoolean(String key, boolean value);
    public native double getF64(String key, double dflt);
    public native float getF32(String key, float dflt);
    public native long getI64(String key, long dflt);
    public native int getI32(String key, int dflt);
    public native boolean getBoolean(String key, boolean dflt);
    public native void setNull(String key);
    public native boolean isNull(String key);
    public native void setObject(String key, IRefObject value);
    public native IRefObject getObject(String key, IRefObject dflt);
    public native void setTable(String key, ITable value);
    public native ITable getTable(String key, ITable dflt);
    public native void setArray(String key, IArray value);
    public native IArray getArray(String key, IArray dflt);
    public native void set(String key, Var value);
    public native IRefObject iterator();
}
