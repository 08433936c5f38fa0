package com.brisket.http;

/** The network layer's view of libpacketsdk. */
public final class NativeNetUtil {
    static {
        System.loadLibrary("packetsdk");
    }

    private NativeNetUtil() {}

    public static native byte[] PackDataPacket(int kind, byte[] a, byte[] b, byte[] c, String d);

    public static native String UnPackDataPacket(byte[] packet);
}
