package com.vocrest.vox;

/** Test-only natives: generated model resources and spoken takes. */
public final class VoxFixture {
    static {
        System.loadLibrary("voxprint_jvm_fixture");
    }

    private VoxFixture() {}

    public static native byte[] backgroundResource();
    public static native byte[] phraseResource(String phrase);
    /** 16-bit little-endian samples at 16 kHz. */
    public static native byte[] speak(String text, String voice, int speed);
}
