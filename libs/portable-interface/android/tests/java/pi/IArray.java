package pi;

public class IArray extends IRefObject {
    public IArray(long nativePtr) {
        super(nativePtr);
    }

    public static native IArray create();

    public native int size();
    public native int getType(int i);
    public native void remove(int i);

    public native void pop();
    public native String popString();
    public native double popF64();
    public native float popF32();
    public native long popI64();
    public native int popI32();
    public native boolean popBoolean();
    public native boolean popNull();
    public native IRefObject popObject();
    public native ITable popTable();
    public native IArray popArray();

    public native void pushString(String value);
    public native void pushF64(double value);
    public native void pushF32(float value);
    public native void pushI64(long value);
    public native void pushI32(int value);
    public native void pushBoolean(boolean value);
    public native void pushNull();
    public native void pushObject(IRefObject value);
    public native void pushTable(ITable value);
    public native void pushArray(IArray value);
    public native void push(Var value);

    public native void insertString(int i, String value);
    public native void insertF64(int i, double value);
    public native void insertF32(int i, float value);
    public native void insertI64(int i, long value);
    public native void insertI32(int i, int value);
    public native void insertBoolean(int i, boolean value);
    public native void insertNull(int i);
    public native void insertObject(int i, IRefObject value);
    public native void insertTable(int i, ITable value);
    public native void insertArray(int i, IArray value);
    public native void insert(int i, Var value);

    public native void setString(int i, String value);
    public native void setF64(int i, double value);
    public native void setF32(int i, float value);
    public native void setI64(int i, long value);
    public native void setI32(int i, int value);
    public native void setBoolean(int i, boolean value);
    public native void setNull(int i);
    public native void setObject(int i, IRefObject value);
    public native void setTable(int i, ITable value);
    public native void setArray(int i, IArray value);
    public native void set(int i, Var value);

    public native double getF64(int i, double dflt);
    public native float getF32(int i, float dflt);
    public native long getI64(int i, long dflt);
    public native int getI32(int i, int dflt);
    public native boolean getBoolean(int i, boolean dflt);
    public native boolean isNull(int i);
    public native String getString(int i, String dflt);
    public native IRefObject getObject(int i, IRefObject dflt);
    public native ITable getTable(int i, ITable dflt);
    public native IArray getArray(int i, IArray dflt);
}
