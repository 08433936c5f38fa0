package log;

import pi.ITable;

/** The natives of liblogreport as the application declares them. */
public final class Log {
    private Log() {}

    public static native int start(ITable config);
    public static native void stop();
    public static native void printMessage(String file, int line, int level, String message);
    public static native void setLogLevel(int level);
    public static native void report();
    public static native int isReporting();
    public static native void setUserData(ITable userData);
    public static native long getNativeFacadePtr();
}
